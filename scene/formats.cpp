// Look-ups in the format table.
#include "scene/formats.h"

#include <cstddef>

namespace {

// Only text is lowered, so tail must already be lower case. "CUP.STL" with ".stl" drops three
// characters and compares the last four.
bool EndsWithIgnoringCase(std::string_view text, std::string_view tail) {
  // Without this test the subtraction below would wrap round for a short text.
  if (text.size() < tail.size()) return false;
  text.remove_prefix(text.size() - tail.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != tail[i]) return false;
  }
  return true;
}

}  // namespace

const FormatInfo& InfoOf(ExportFormat format) {
  for (const FormatInfo& info : Formats)
    if (info.format == format) return info;
  return Formats[0];  // every value has its row; the table test walks them
}

// Unlike extensions, build names must match in letter case.
const FormatInfo* FormatByBuildName(std::string_view name) {
  for (const FormatInfo& info : Formats)
    if (name == info.buildName) return &info;
  return nullptr;
}

const FormatInfo* FormatByExtension(std::string_view path) {
  for (const FormatInfo& info : Formats)
    for (const char* extension : info.extensions)
      if (extension != nullptr && EndsWithIgnoringCase(path, extension)) return &info;
  return nullptr;
}

// Unlisted rows carry 0, so numbers below 1 are turned away before the search could match one.
const FormatInfo* FormatByExportNumber(int number) {
  if (number < 1) return nullptr;
  for (const FormatInfo& info : Formats)
    if (info.exportNumber == number) return &info;
  return nullptr;
}

// Counts the rows that have a list number: seven of the table's eight, as classic has 0.
int ExportFormatCount() {
  int count = 0;
  for (const FormatInfo& info : Formats)
    if (info.exportNumber > 0) ++count;
  return count;
}
