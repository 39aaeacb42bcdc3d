// The batch's one-line messages.
#include "app/build_lines.h"

#include <cstdio>

#include "text/escape_text.h"

int Fail(int status, const std::string& reason) {
  std::fprintf(stderr, "gyrolux build: %s\n", EscapeControlCharacters(reason).c_str());
  return status;
}

std::string CantCreate(const std::string& path) {
  return "cannot create " + path + "; check that its folder exists and may be written";
}
std::string WriteError(const std::string& path) {
  return "error writing " + path + " (is the disk full?); nothing was saved, any old file of "
         "that name is unchanged";
}
std::string NotFinite() {
  return "the solid is too large to write (numbers not finite); give a smaller --scale";
}
