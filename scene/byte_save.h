// Saving a file that a writer has put together in memory (glTF, 3MF).
#pragma once
#include <vector>

enum class ByteSaveResult {
  Saved,        // every byte is on disk under the name
  OpenFailed,   // the file could not be created; nothing changed
  WriteFailed,  // writing or closing failed; any old file of that name is as it was
};

// Saves the bytes under path through the platform's atomic save: the old file, if any, is
// replaced only once the new one is complete.
ByteSaveResult SaveBytes(const char* path, const std::vector<unsigned char>& bytes);
