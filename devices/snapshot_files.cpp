// The snapshot files of the replay device: the screen as PNG (libpng) and the text screen's
// characters and attributes, each written beside its target and renamed over it when complete.
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pc/machine.h"
#include "devices/snapshot.h"

namespace snapshot {

namespace {

std::string Reason() { return std::strerror(errno); }

// Writes bytes to path through a temporary file in the same folder, renamed over the target
// only once every byte is written and the file is closed.
bool WriteWhole(const std::string& path, const std::string& bytes, std::string* error) {
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    *error = "cannot write " + path + ": " + Reason();
    return false;
  }
  // mkstemp creates the file for the owner only; a snapshot is an ordinary file.
  fchmod(fd, 0644);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = "cannot write " + path + ": " + Reason();
      close(fd);
      unlink(temp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (close(fd) != 0) {
    *error = "cannot write " + path + ": " + Reason();
    unlink(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    *error = "cannot write " + path + ": " + Reason();
    unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::string EncodePng(const Image& image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB_COLORMAP;
  png.colormap_entries = 16;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), image.width,
                                 Palette)) {
    png_image_free(&png);
    return "";
  }
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), image.width,
                                 Palette)) {
    png_image_free(&png);
    return "";
  }
  bytes.resize(size);
  return bytes;
}

std::string EncodeRgbPng(int width, int height, const uint32_t* pixels) {
  std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i)
    std::memcpy(&rgb[i * 3], reinterpret_cast<const uint8_t*>(pixels + i), 3);
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, rgb.data(), width * 3, nullptr)) {
    png_image_free(&png);
    return "";
  }
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, rgb.data(), width * 3, nullptr)) {
    png_image_free(&png);
    return "";
  }
  bytes.resize(size);
  return bytes;
}

bool WriteFileWhole(const std::string& path, const std::string& bytes, std::string* error) {
  return WriteWhole(path, bytes, error);
}

bool PrepareFolder(const std::string& folder, std::string* error) {
  if (folder.empty()) {
    *error = "the snapshot folder name is empty";
    return false;
  }
  // Create each missing level, as mkdir -p does.
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    std::string part = folder.substr(0, at);
    if (mkdir(part.c_str(), 0777) == 0 || errno == EEXIST) continue;
    *error = "cannot create the snapshot folder " + folder + ": " + Reason();
    return false;
  }
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) {
    *error = "cannot create the snapshot folder " + folder + ": " + Reason();
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    *error = "cannot create the snapshot folder " + folder + ": a file of that name is in the way";
    return false;
  }
  std::string probe = folder + "/.gyrolux-probe-XXXXXX";
  int fd = mkstemp(probe.data());
  if (fd < 0) {
    *error = "cannot write into the snapshot folder " + folder + ": " + Reason();
    return false;
  }
  close(fd);
  unlink(probe.c_str());
  return true;
}

bool Write(const std::string& folder, const std::string& name, std::string* error) {
  std::string base = folder + "/" + name;
  // The text files first, so that a complete PNG means a complete snapshot.
  if (!machine::GraphicsMode) {
    if (!WriteWhole(base + ".txt", TextLines(), error)) return false;
    if (!WriteWhole(base + ".attr", AttrLines(), error)) return false;
  }
  std::string png = EncodePng(RenderScreen());
  if (png.empty()) {
    *error = "cannot encode " + base + ".png";
    return false;
  }
  return WriteWhole(base + ".png", png, error);
}

}  // namespace snapshot
