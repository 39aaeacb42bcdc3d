// Running povray on the written scene, its complaint passed on in one line.
#include "app/povray_render.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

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

// A folder of the system's temporary one, of an ASCII name of its own, removed with what it
// holds when the render is done.
class RenderFolder {
 public:
  RenderFolder() {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error) return;
    std::random_device random;
    for (int attempt = 0; attempt < 16 && path_.empty(); ++attempt) {
      char name[40];
      std::snprintf(name, sizeof name, "gyrolux-render-%08x", static_cast<unsigned>(random()));
      if (fs::create_directory(base / name, error)) path_ = (base / name).string();
    }
  }
  ~RenderFolder() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

// povray reads only ASCII file names well: it renders a copy of the scene under an ASCII name
// in a folder of its own, and the picture is moved into place under the name given.
int RenderWithPovray(const BuildOptions& o) {
  const RenderFolder folder;
  std::error_code copyError;
  const std::string scene = folder.Path() + "/scene.pov", temp = folder.Path() + "/picture.png";
  if (folder.Path().empty() ||
      !std::filesystem::copy_file(o.output, scene, std::filesystem::copy_options::overwrite_existing, copyError))
    return Fail(BuildFailed, "cannot make a temporary copy of " + o.output + " for povray (" + o.output +
                                 " was written)");
  std::string input, output;
  if (!PovOption("Input_File_Name", scene, &input) || !PovOption("Output_File_Name", temp, &output))
    return Fail(BuildFailed, "cannot pass the temporary folder's name to povray");
  std::string width = "+W" + std::to_string(o.width), height = "+H" + std::to_string(o.height);
  const char* args[] = {"povray", input.c_str(), output.c_str(), width.c_str(), height.c_str(),
                        "-D", "+FN", "+A", "-V", "-GS", "-GR", nullptr};
  // povray's banner and statistics go to a log; only its error, if any, reaches the user.
  const std::string log = folder.Path() + "/povray.log";
  int status = RunProgram(args, log.c_str());
  std::string povrayError = PovrayComplaint(log);
  if (status == 127) {
    return Fail(BuildFailed, "cannot run povray: is POV-Ray installed and on the PATH? (" +
                                 o.output + " was written)");
  }
  std::FILE* rendered = status == 0 ? std::fopen(temp.c_str(), "rb") : nullptr;
  if (rendered == nullptr) {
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

