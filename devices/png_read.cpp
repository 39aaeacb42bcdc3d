// PNG reading through libpng's simplified interface, which decodes and converts to 8-bit grey.
#include "devices/png_read.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "pc/platform.h"

std::string ReadGreyPng(const std::string& path, GreyPicture* picture) {
  InputProblem problem = InputProblem::None;
  FILE* file = OpenBinaryInput(path.c_str(), &problem);
  if (file == nullptr) {
    switch (problem) {
      case InputProblem::Folder: return "it is a folder";
      case InputProblem::Missing: return "no file has that name";
      case InputProblem::NotPermitted: return "it may not be read";
      default: return "cannot open it";
    }
  }
  unsigned char signature[8] = {};
  const bool png = std::fread(signature, 1, 8, file) == 8 && png_sig_cmp(signature, 0, 8) == 0;
  std::fclose(file);
  if (!png) return "it is not a PNG file";
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    png_image_free(&image);
    return "it is not a PNG file libpng can read";
  }
  image.format = PNG_FORMAT_GRAY;
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    png_image_free(&image);
    return "its size must be 1 to 16384 pixels each way";
  }
  std::vector<unsigned char> bytes(PNG_IMAGE_SIZE(image));
  const png_color black = {0, 0, 0};
  if (!png_image_finish_read(&image, &black, bytes.data(), 0, nullptr)) {
    png_image_free(&image);
    return "its pixels cannot be read";
  }
  picture->width = static_cast<int>(image.width);
  picture->height = static_cast<int>(image.height);
  picture->grey.resize(bytes.size());
  for (std::size_t k = 0; k < bytes.size(); ++k) picture->grey[k] = bytes[k] / 255.0f;
  png_image_free(&image);
  return "";
}
