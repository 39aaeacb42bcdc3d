/*
 * Runs the built program in a child process on a replay script, then reads back the text and
 * picture snapshots it leaves. RunReplay writes the script into a work folder, forks, gathers
 * stderr through a pipe and returns once the child has been reaped, so the snapshot readers belong
 * after it. Trouble in starting or ending a run is recorded as a failure of the current gtest
 * test, while the snapshot readers print the reason and return a result whose ok is false.
 */
#include "tests/support/replay_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "pc/pc_keys.h"
#include "devices/snapshot.h"

namespace {

// A run that has not ended after this long is taken to hang and is killed, so a broken build
// fails its test instead of stalling the whole suite.
constexpr int HangLimitSeconds = 300;

// The folders RunReplay made for itself, removed with everything in them when the test process
// ends, unless GYROLUX_KEEP_TEST_DIRS is set (to look at the snapshots by hand). Folders a
// caller passes in are the caller's and stay. Each folder is removed only by the process that
// made it: a forked child that ends through exit() (a death test, say) leaves its parent's alone.
class MadeFolders {
 public:
  void Add(const std::string& path) { folders_.push_back({getpid(), path}); }
  ~MadeFolders() {
    if (std::getenv("GYROLUX_KEEP_TEST_DIRS") != nullptr) return;
    for (const Folder& folder : folders_) {
      if (folder.maker != getpid()) continue;
      // With an error_code, a filesystem error leaves the folder behind instead of throwing out of
      // a destructor, which would terminate the process.
      std::error_code ignored;
      std::filesystem::remove_all(folder.path, ignored);
    }
  }

 private:
  struct Folder {
    pid_t maker;
    std::string path;
  };
  std::vector<Folder> folders_;
};

MadeFolders& Made() {
  static MadeFolders folders;
  return folders;
}

std::string MakeTempDir() {
  // A writable array, because mkdtemp replaces the X's in place and the array then holds the new
  // path.
  char pattern[] = "/tmp/gyrolux-e2e-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    // Returned without being added to Made(), so the shared folder is not deleted at exit.
    return "/tmp";
  }
  Made().Add(pattern);
  return pattern;
}

// Decodes UTF-8; a malformed sequence becomes U+FFFD.
std::u32string DecodeUtf8(const std::string& text) {
  std::u32string out;
  size_t at = 0;
  while (at < text.size()) {
    char32_t c;
    if (pckeys::DecodeUtf8(text, &at, &c)) {
      out += c;
    } else {
      out += U'\uFFFD';
      // Steps on by a byte here, so the loop does not rely on the decoder to move past what it
      // rejects.
      ++at;
    }
  }
  return out;
}

// A final newline adds no empty line: "a\nb\n" gives two lines, which the row count in
// ReadTextSnap depends on.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

}  // namespace

ReplayRun RunReplay(const std::string& script, const std::vector<std::string>& extraArgs,
                    const std::string& workDir) {
  // The status stays -1 when the pipe or the fork fails.
  ReplayRun run{-1, "", "", workDir.empty() ? MakeTempDir() : workDir};
  run.snapDir = run.workDir + "/snaps";
  WriteFile(run.workDir + "/script.txt", script);

  std::vector<std::string> args = {GYROLUX_BINARY, "--replay", "script.txt", "--snapshots",
                                   run.snapDir};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  // These pointers lead into the strings of args, so args must be complete before this and stay
  // unchanged until execv.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int errPipe[2];
  // Close-on-exec drops both pipe ends in the started program; the copy dup2 puts on stderr does
  // not carry the flag and stays open.
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return run;
  }
  // Output still buffered at the fork would be duplicated in the child.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    close(errPipe[0]);
    close(errPipe[1]);
    return run;
  }
  if (pid == 0) {
    // Child: run in workDir with stderr into the pipe and stdout discarded.
    dup2(errPipe[1], STDERR_FILENO);
    int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
      dup2(devNull, STDOUT_FILENO);
      dup2(devNull, STDIN_FILENO);
    }
    // _exit skips the exit handlers and static destructors copied from the test process. The codes
    // 126 and 127 reach the caller as run.status.
    if (chdir(run.workDir.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    std::fprintf(stderr, "RunReplay: cannot start %s: %s\n", argv[0], std::strerror(errno));
    _exit(127);
  }
  // While the parent held this write end, read would never report end of file and each run would
  // last until the deadline.
  close(errPipe[1]);

  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(HangLimitSeconds);
  bool killed = false;
  char buffer[4096];
  for (;;) {
    // Recomputed each round, so steady output cannot extend the limit: after 100 s, poll waits at
    // most 200000 ms.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    pollfd p{errPipe[0], POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // A timeout goes back to the top, where the deadline check kills the child.
    if (ready <= 0) continue;
    ssize_t n = read(errPipe[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    run.stderrText.append(buffer, static_cast<size_t>(n));
  }
  close(errPipe[0]);

  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(wstatus)) {
    run.status = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    // The shell's convention: a run killed by SIGKILL (9) gives 137.
    run.status = 128 + WTERMSIG(wstatus);
  }
  if (killed) {
    ADD_FAILURE() << "gyrolux did not end within " << HangLimitSeconds
                  << " s and was killed; script:\n"
                  << script;
  }
  return run;
}

// Positions count from 1. Outside the snapshot the result is 0, which Text takes as the end of the
// row.
char32_t TextSnap::Cell(int x, int y) const {
  if (y < 1 || y > static_cast<int>(rows.size())) return 0;
  const std::u32string& row = rows[y - 1];
  if (x < 1 || x > static_cast<int>(row.size())) return 0;
  return row[x - 1];
}

uint8_t TextSnap::Attr(int x, int y) const {
  if (y < 1 || y > static_cast<int>(attrs.size())) return 0;
  const std::vector<uint8_t>& row = attrs[y - 1];
  if (x < 1 || x > static_cast<int>(row.size())) return 0;
  return row[x - 1];
}

// Stops at the first cell outside, so Text(78, 1, 10) on an 80-cell row gives three characters.
std::string TextSnap::Text(int x, int y, int length) const {
  std::string out;
  for (int i = 0; i < length; ++i) {
    char32_t c = Cell(x + i, y);
    if (c == 0) break;
    pckeys::AppendUtf8(out, c);
  }
  return out;
}

std::string TextSnap::Row(int y) const {
  if (y < 1 || y > static_cast<int>(rows.size())) return "";
  return Text(1, y, static_cast<int>(rows[y - 1].size()));
}

TextSnap ReadTextSnap(const std::string& snapDir, const std::string& name) {
  TextSnap snap{false, {}, {}};
  std::string base = snapDir + "/" + name;
  std::string text = ReadFile(base + ".txt");
  std::string attr = ReadFile(base + ".attr");
  // ReadFile returns "" for a missing file too, so missing and empty count alike.
  if (text.empty() || attr.empty()) {
    std::fprintf(stderr, "ReadTextSnap: no %s.txt or %s.attr\n", base.c_str(), base.c_str());
    return snap;
  }
  for (const std::string& line : SplitLines(text)) snap.rows.push_back(DecodeUtf8(line));
  for (const std::string& line : SplitLines(attr)) {
    std::vector<uint8_t> row;
    // Two hex digits per cell: "1f70" gives 0x1f and 0x70, and 80 cells take 160 digits.
    for (size_t i = 0; i + 2 <= line.size(); i += 2) {
      row.push_back(static_cast<uint8_t>(std::strtoul(line.substr(i, 2).c_str(), nullptr, 16)));
    }
    snap.attrs.push_back(row);
  }
  bool shapeOk = snap.rows.size() == 25 && snap.attrs.size() == 25;
  // The row counts are checked first, so indexing up to 24 stays in range.
  for (size_t r = 0; shapeOk && r < 25; ++r) {
    shapeOk = snap.rows[r].size() == 80 && snap.attrs[r].size() == 80;
  }
  if (!shapeOk) {
    std::fprintf(stderr, "ReadTextSnap: %s is not 25 rows of 80 cells\n", base.c_str());
    return snap;
  }
  snap.ok = true;
  return snap;
}

// Pixels are three bytes each, in rows without padding: (2, 1) at width 640 starts at byte 1926.
// Only an exact palette match gives an index.
int PngImage::ColorIndex(int x, int y) const {
  if (!ok || x < 0 || y < 0 || x >= width || y >= height) return -1;
  const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
  for (int i = 0; i < 16; ++i) {
    const uint8_t* rgb = snapshot::Palette[i];
    if (p[0] == rgb[0] && p[1] == rgb[1] && p[2] == rgb[2]) return i;
  }
  return -1;
}

PngImage ReadPng(const std::string& path) {
  PngImage image{false, 0, 0, {}};
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    std::fprintf(stderr, "ReadPng: cannot read %s: %s\n", path.c_str(), png.message);
    return image;
  }
  // Must precede PNG_IMAGE_SIZE, which computes the buffer size from the format.
  png.format = PNG_FORMAT_RGB;
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
    std::fprintf(stderr, "ReadPng: cannot decode %s: %s\n", path.c_str(), png.message);
    png_image_free(&png);
    image.rgb.clear();
    return image;
  }
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.ok = true;
  return image;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing first flushes the buffer, so the check below also catches late write errors.
  out.close();
  if (!out) ADD_FAILURE() << "cannot write " << path;
}
