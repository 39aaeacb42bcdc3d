// The bytes that a writer puts into a save, read back from the file it saved: the streamed
// writers (glTF, 3MF) write into the platform's save, and their tests read what reached the disk.
#pragma once

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/platform.h"

// Runs write on a save of a fresh temporary file and returns the file's bytes; empty when write
// returns false (the save is then given up, and no file is left).
template <typename Write>
std::vector<unsigned char> SavedBytes(Write write) {
  char pattern[] = "/tmp/gyrolux-saved-XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd < 0) return {};
  close(fd);
  std::vector<unsigned char> bytes;
  SaveFile* file = SaveOpen(pattern);
  if (file != nullptr && write(file)) {
    if (SaveCommit(file)) {
      std::ifstream in(pattern, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  } else {
    SaveAbandon(file);
  }
  unlink(pattern);
  return bytes;
}
