// libFuzzer harness for the profile-file reader: any bytes as a profile file are read or refused
// with a message, without a crash, a sanitizer report or a hang; read by name and read from
// bytes already in memory, they give the same outcome.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "profile/profile_file.h"

namespace {

// One file per fuzzing process, rewritten for every input. It is unlinked as soon as it is made
// and reached through /proc/self/fd, so nothing is left behind however the process ends.
struct InputFile {
  int fd = -1;
  std::string path;
  InputFile() {
    char pattern[] = "/tmp/gyrolux-fuzz-profile-XXXXXX";
    fd = mkstemp(pattern);
    if (fd < 0 || unlink(pattern) != 0) std::abort();
    path = "/proc/self/fd/" + std::to_string(fd);
  }
  void Write(const uint8_t* data, size_t size) {
    if (ftruncate(fd, 0) != 0) std::abort();
    size_t done = 0;
    while (done < size) {
      const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
      if (n <= 0) std::abort();
      done += static_cast<size_t>(n);
    }
  }
};

// The input's bytes as the reader takes them from a source it did not open.
class MemoryInput final : public ProfileInput {
 public:
  MemoryInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int Next() override { return at_ < size_ ? data_[at_++] : EOF; }
  bool Failed() const override { return false; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static InputFile input;
  input.Write(data, size);
  static ProfileFileData profile, fromMemory;
  const ProfileReadError error = ReadProfileFile(input.path.c_str(), &profile);
  MemoryInput memory(data, size);
  const ProfileReadError memoryError = ReadProfileFrom(memory, &fromMemory);
  if (error.problem != memoryError.problem || error.line != memoryError.line || error.detail != memoryError.detail)
    std::abort();
  if (error) {
    // A refusal always says why.
    if (ProfileReadMessage(error, input.path.c_str()).empty()) std::abort();
    return 0;
  }
  if (profile.count < 0 || profile.count > MaxProfilePoints) std::abort();
  if (profile.count != fromMemory.count || profile.xSnap != fromMemory.xSnap || profile.ySnap != fromMemory.ySnap)
    std::abort();
  for (int i = 0; i < profile.count; ++i)
    if (std::memcmp(&profile.points[i], &fromMemory.points[i], sizeof profile.points[i]) != 0) std::abort();
  return 0;
}
