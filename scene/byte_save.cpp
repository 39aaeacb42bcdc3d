#include "scene/byte_save.h"

#include "pc/platform.h"

ByteSaveResult SaveBytes(const char* path, const std::vector<unsigned char>& bytes) {
  SaveFile* file = SaveOpen(path);
  if (file == nullptr) return ByteSaveResult::OpenFailed;
  SaveWrite(file, bytes.data(), bytes.size());
  return SaveCommit(file) ? ByteSaveResult::Saved : ByteSaveResult::WriteFailed;
}
