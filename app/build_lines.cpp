// The batch's one-line messages.
#include "app/build_lines.h"

#include <cstdio>

#include "pc/platform.h"
#include "text/escape_text.h"

int Fail(int status, const std::string& reason) {
  std::fprintf(stderr, "gyrolux build: %s\n", EscapeControlCharacters(reason).c_str());
  return status;
}

void Note(const std::string& text) {
  std::fprintf(stderr, "gyrolux build: %s\n", EscapeControlCharacters(text).c_str());
}

// The cause comes from the save that failed last, which is the one being worded.
std::string CantCreate(const std::string& path) {
  if (LastSaveFailure() == SaveFailure::IsFolder)
    return "cannot create " + path + ": " + path + " is a folder; give the name of a file to write";
  return "cannot create " + path + "; check that its folder exists and may be written";
}
std::string WriteError(const std::string& path) {
  if (LastSaveFailure() == SaveFailure::FolderGone)
    return "error writing " + path + ": the folder of " + path + " is gone (removed while the file was "
           "written); nothing was saved";
  return "error writing " + path + " (is the disk full?); nothing was saved, any old file of "
         "that name is unchanged";
}
std::string NotFinite() {
  return "the solid is too large to write (numbers not finite); give a smaller --scale";
}

std::string WriteFailureLine(WriteResult result, const std::string& path, ExportFormat format,
                             const std::string& refusal) {
  switch (result) {
    case WriteResult::Written: break;
    case WriteResult::OpenFailed: return CantCreate(path);
    case WriteResult::WriteFailed: return WriteError(path);
    case WriteResult::NotFinite: return NotFinite();
    case WriteResult::Refused: return refusal + "; nothing was written";
    case WriteResult::TooLarge:
      return std::string("the mesh is too large for ") + InfoOf(format).exportName +
             "; lower --segments or --revolutions";
    case WriteResult::NoTriangles:
      return "no facet of the solid has an area as the classic format prints it, so " + path +
             " would hold no triangle; nothing was written (mend the profile, or raise --segments)";
  }
  return "";
}
