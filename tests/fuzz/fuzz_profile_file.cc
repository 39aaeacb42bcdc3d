// libFuzzer harness for the profile-file reader: any bytes as a profile file are read or refused
// with a message, without a crash, a sanitizer report or a hang.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "profile/profile_file.h"

namespace {

// One file per fuzzing process, rewritten for every input.
const std::string& InputPath() {
  static const std::string path = [] {
    char pattern[] = "/tmp/gyrolux-fuzz-profile-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) std::abort();
    close(fd);
    return std::string(pattern);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  static ProfileFileData profile;
  if (const ProfileReadError error = ReadProfileFile(InputPath().c_str(), &profile)) {
    // A refusal always says why.
    if (ProfileReadMessage(error, InputPath().c_str()).empty()) std::abort();
    return 0;
  }
  if (profile.count < 0 || profile.count > MaxProfilePoints) std::abort();
  return 0;
}
