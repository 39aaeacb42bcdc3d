// The real program in its window on a virtual X display (Xvfb): keys typed with xdotool reach
// it, its main screen shows in the window, and Quit ends it with status 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/replay_run.h"

extern char** environ;

namespace {

// Bounds on the waits for the display, the window and the program, so that a broken run fails
// instead of hanging; they are far above what a working run needs.
constexpr int StepLimitMs = 60000;
constexpr int PollMs = 100;

using Clock = std::chrono::steady_clock;
// The end of one step's wait, however long its tries take.
Clock::time_point StepDeadline() { return Clock::now() + std::chrono::milliseconds(StepLimitMs); }

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

// The current environment with some variables set (an empty value removes the variable).
std::vector<std::string> Environment(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    std::string key = entry.substr(0, entry.find('='));
    if (changes.count(key) == 0) env.push_back(entry);
  }
  for (const auto& [key, value] : changes) {
    if (!value.empty()) env.push_back(key + "=" + value);
  }
  return env;
}

// Starts a program (looked up on PATH) with stdout into outFd and stderr into errFd (each
// /dev/null when -1), in dir when given, with the given environment; returns its pid.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            int outFd = -1, const std::string& dir = "", int errFd = -1) {
  std::vector<char*> argv, envp;
  std::vector<std::string> argCopy = args, envCopy = env;
  for (std::string& a : argCopy) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : envCopy) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    dup2(outFd >= 0 ? outFd : devNull, STDOUT_FILENO);
    dup2(errFd >= 0 ? errFd : devNull, STDERR_FILENO);
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

// Waits for a child within the limit; its exit status, 128 + signal, or -1 when it did not end
// (it is then killed).
int WaitFor(pid_t pid, int limitMs = StepLimitMs) {
  for (int waited = 0;; waited += PollMs) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (waited >= limitMs) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    usleep(PollMs * 1000);
  }
}

// Runs a program to its end and returns its standard output; *status gets its exit status.
std::string Capture(const std::vector<std::string>& args, const std::vector<std::string>& env,
                    int* status) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return "";
  pid_t pid = Spawn(args, env, out[1]);
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (int waited = 0; waited < StepLimitMs;) {
    pollfd p{out[0], POLLIN, 0};
    int ready = poll(&p, 1, PollMs);
    if (ready == 0) {
      waited += PollMs;
      continue;
    }
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  *status = WaitFor(pid);
  return text;
}

// An X server of our own on a free display number, stopped when the object goes.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    // Xvfb picks a free display and writes its number to the descriptor once it accepts clients.
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x1200x24",
                  "-nolisten", "tcp"},
                 Environment({}));
    close(fds[1]);
    std::string number;
    char c;
    for (int waited = 0; waited < StepLimitMs;) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, PollMs) == 0) {
        waited += PollMs;
        continue;
      }
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      WaitFor(pid_);
    }
  }
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// Kills a child that a failed test leaves running.
struct ChildGuard {
  pid_t pid;
  bool reaped = false;
  ~ChildGuard() {
    if (pid > 0 && !reaped) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

// Share of the pixels of a rectangle [left, right) x [top, bottom) that have one RGB colour.
double ShareOf(const PngImage& image, uint32_t rgb, int left, int top, int right, int bottom) {
  long hits = 0, all = 0;
  for (int y = top; y < bottom && y < image.height; ++y)
    for (int x = left; x < right && x < image.width; ++x, ++all) {
      const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
      if (((uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]) == rgb) ++hits;
    }
  return all == 0 ? 0.0 : static_cast<double>(hits) / static_cast<double>(all);
}

constexpr uint32_t LightGrey = 0xAAAAAA;  // background 7
constexpr uint32_t Green = 0x00AA00;      // background 10, of which three bits stay: 2

// The program as a new user meets it: started in its window, keys typed through the X server,
// the main screen read off a screenshot of the window, Quit by its hot letter.
TEST(WindowUnderXvfb, KeysThroughTheXServerShowTheMenuBarAndQuitEndsWithStatus0) {
  if (FindOnPath("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_FALSE(FindOnPath("xdotool").empty()) << "xdotool is needed with Xvfb";
  ASSERT_FALSE(FindOnPath("import").empty()) << "ImageMagick's import is needed with Xvfb";

  VirtualDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  // The system's GL and D-Bus libraries keep allocations to the end, which the leak checker of
  // a sanitizer build would report; our own code's leaks are checked by the other tests.
  std::vector<std::string> env = Environment({{"DISPLAY", display.Name()},
                                              {"SDL_VIDEODRIVER", "x11"},
                                              {"WAYLAND_DISPLAY", ""},
                                              {"ASAN_OPTIONS", "detect_leaks=0"}});
  char pattern[] = "/tmp/gyrolux-xvfb-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string work = pattern;
  // The program's own messages (a sanitizer report, say) go into a log for the failure text.
  int log = open((work + "/gyrolux.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(log, 0);
  pid_t program = Spawn({GYROLUX_BINARY}, env, log, work, log);
  close(log);
  ASSERT_GT(program, 0);
  ChildGuard guard{program};

  // The window appears.
  std::string windowId;
  int status = 0;
  for (auto end = StepDeadline(); windowId.empty() && Clock::now() < end;) {
    std::string found = Capture({"xdotool", "search", "--name", "^GYROLUX$"}, env, &status);
    windowId = found.substr(0, found.find('\n'));
    if (windowId.empty()) usleep(PollMs * 1000);
  }
  ASSERT_FALSE(windowId.empty()) << "no GYROLUX window\n" << ReadFile(work + "/gyrolux.log");
  Capture({"xdotool", "windowfocus", "--sync", windowId}, env, &status);

  // A key ends the memory report. The main screen then shows the menu bar on row 1: " Profile "
  // (columns 2 to 10) highlighted in green, the rest of the bar (columns 11 to 46) light grey.
  Capture({"xdotool", "key", "--clearmodifiers", "Return"}, env, &status);
  ASSERT_EQ(status, 0) << "xdotool key";
  std::string shot = work + "/shot.png";
  bool menuBar = false;
  double green = 0.0, grey = 0.0;
  for (auto end = StepDeadline(); !menuBar && Clock::now() < end;) {
    Capture({"import", "-window", windowId, "PNG24:" + shot}, env, &status);
    PngImage image = status == 0 ? ReadPng(shot) : PngImage{false, 0, 0, {}};
    if (image.ok && image.width >= 80 && image.height >= 25) {
      int cellW = image.width / 80, cellH = image.height / 25;
      green = ShareOf(image, Green, cellW * 1, 0, cellW * 10, cellH);
      grey = ShareOf(image, LightGrey, cellW * 10, 0, cellW * 46, cellH);
      menuBar = green > 0.4 && grey > 0.4;
    }
    if (!menuBar) usleep(PollMs * 1000);
  }
  EXPECT_TRUE(menuBar) << "no light grey menu bar with Profile highlighted in green in " << shot
                       << " (green " << green << ", light grey " << grey << ")";

  // Q, the hot letter of Quit, ends the program with status 0.
  Capture({"xdotool", "key", "--clearmodifiers", "Q"}, env, &status);
  EXPECT_EQ(WaitFor(program), 0) << ReadFile(work + "/gyrolux.log");
  guard.reaped = true;
  if (!HasFailure()) std::filesystem::remove_all(work);
}

}  // namespace
