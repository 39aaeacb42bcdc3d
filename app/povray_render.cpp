// Running povray on the written scene, its complaint passed on in one line.
#include "app/povray_render.h"

#include <cstdio>
#include <string>

#include "app/build_lines.h"
#include "pc/platform.h"
#include "text/escape_text.h"

namespace {

// Puts a file name into a povray option; false when no quoting can hold it.
bool PovOption(const char* key, const std::string& path, std::string* option) {
  char quote = '\'';
  if (path.find('\'') != std::string::npos) quote = '"';
  if (quote == '"' && path.find('"') != std::string::npos) return false;
  *option = std::string(key) + "=" + quote + path + quote;
  return true;
}

// The line of a povray log that says what went wrong: the first that reports an error
// ("Parse Error: ...", "Cannot create ..."), or else the last line with text. Empty when the log
// has none.
std::string PovrayComplaint(const std::string& logPath) {
  std::FILE* f = std::fopen(logPath.c_str(), "r");
  if (f == nullptr) return "";
  std::string last, complaint;
  char line[1024];
  while (complaint.empty() && std::fgets(line, sizeof line, f) != nullptr) {
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
      text.pop_back();
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) continue;
    last = text.substr(begin);
    if (last.find("Error") != std::string::npos || last.find("Cannot") != std::string::npos)
      complaint = last;
  }
  std::fclose(f);
  return complaint.empty() ? last : complaint;
}

}  // namespace

int RenderWithPovray(const BuildOptions& o) {
  std::string temp = o.image + ".gyrolux-render.png";
  std::string input, output;
  if (!PovOption("Input_File_Name", o.output, &input) || !PovOption("Output_File_Name", temp, &output))
    return Fail(BuildFailed, "cannot pass a file name holding both kinds of quotes to povray");
  std::string width = "+W" + std::to_string(o.width), height = "+H" + std::to_string(o.height);
  const char* args[] = {"povray", input.c_str(), output.c_str(), width.c_str(), height.c_str(),
                        "-D", "+FN", "+A", "-V", "-GS", "-GR", nullptr};
  std::remove(temp.c_str());
  // povray's banner and statistics go to a log; only its error, if any, reaches the user.
  // The log sits beside the pov file, whose folder is known to be writable.
  std::string log = o.output + ".gyrolux-povray.log";
  int status = RunProgram(args, log.c_str());
  std::string povrayError = PovrayComplaint(log);
  std::remove(log.c_str());
  if (status == 127) {
    std::remove(temp.c_str());
    return Fail(BuildFailed, "cannot run povray: is POV-Ray installed and on the PATH? (" +
                                 o.output + " was written)");
  }
  std::FILE* rendered = status == 0 ? std::fopen(temp.c_str(), "rb") : nullptr;
  if (rendered == nullptr) {
    std::remove(temp.c_str());
    if (status == 0) return Fail(BuildFailed, "povray made no picture of " + o.output);
    return Fail(BuildFailed, "povray failed on " + o.output + " (exit status " +
                                 std::to_string(status) + (povrayError.empty() ? "" : ": ") +
                                 povrayError + "), no picture written");
  }
  SaveFile* save = SaveOpen(o.image.c_str());
  bool ok = save != nullptr;
  char buffer[65536];
  std::size_t n = 0;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, rendered)) > 0) SaveWrite(save, buffer, n);
  if (std::ferror(rendered)) ok = false;
  std::fclose(rendered);
  std::remove(temp.c_str());
  if (save == nullptr) return Fail(BuildFailed, CantCreate(o.image));
  if (!ok) {
    SaveAbandon(save);
    return Fail(BuildFailed, "cannot read the picture that povray made");
  }
  if (!SaveCommit(save)) return Fail(BuildFailed, WriteError(o.image));
  if (!o.quiet)
    std::printf("%s: picture %dx%d\n", EscapeControlCharacters(o.image).c_str(), o.width, o.height);
  return BuildOk;
}

