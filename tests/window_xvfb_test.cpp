// The real program in its window on a virtual X display (Xvfb) of 1366 x 768: the window opens
// inside the screen, keys typed with xdotool reach the program, the pointer follows the host
// pointer when drawing a profile, and Quit ends the program with status 0. And the window device
// on that display: an event that reaches its X window after it closed ends nothing.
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
#include <sstream>
#include <string>
#include <vector>

#include "devices/sdl_window.h"
#include "devices/snapshot.h"
#include "tests/support/replay_run.h"

// Last: Xlib's macros (Bool, Status, None...) would change the headers above.
#include <X11/Xlib.h>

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
    // Without -noreset it would reset whenever its last client leaves, and drop a connection
    // being made meanwhile: the program's, while the search for its window is the only client
    // and ends (the program then said "cannot open a window: x11 not available").
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                  std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + "x24",
                  "-nolisten", "tcp", "-noreset"},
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

  // A laptop's screen, on which a window of 1280 x 960 would not fit.
  static constexpr int ScreenWidth = 1366, ScreenHeight = 768;

 private:
  pid_t pid_ = -1;
  std::string name_;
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
constexpr uint32_t White = 0xFFFFFF;

// The program started in its window on a virtual display of its own, as a new user meets it.
class ProgramInWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FindOnPath("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_FALSE(FindOnPath("xdotool").empty()) << "xdotool is needed with Xvfb";
    ASSERT_FALSE(FindOnPath("import").empty()) << "ImageMagick's import is needed with Xvfb";
    ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not start";
    // The system's D-Bus and X libraries keep allocations to the end, which the leak checker
    // of a sanitizer build would report; our own code's leaks are checked by the other tests.
    env_ = Environment({{"DISPLAY", display_.Name()},
                        {"SDL_VIDEODRIVER", "x11"},
                        {"WAYLAND_DISPLAY", ""},
                        {"ASAN_OPTIONS", "detect_leaks=0"}});
    char pattern[] = "/tmp/gyrolux-xvfb-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    work_ = pattern;
    // The program's own messages (a sanitizer report, say) go into a log for the failure text.
    int log = open((work_ + "/gyrolux.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(log, 0);
    program_ = Spawn(CommandLine(), env_, log, work_, log);
    close(log);
    ASSERT_GT(program_, 0);

    for (auto end = StepDeadline(); window_.empty() && Clock::now() < end;) {
      int status = 0;  // 1 while there is no such window yet
      std::string found = Capture({"xdotool", "search", "--name", "^GYROLUX$"}, env_, &status);
      window_ = found.substr(0, found.find('\n'));
      if (window_.empty()) usleep(PollMs * 1000);
    }
    ASSERT_FALSE(window_.empty()) << "no GYROLUX window\n" << Log();
    Xdo({"windowfocus", "--sync", window_});
  }
  // The program's command line.
  virtual std::vector<std::string> CommandLine() { return {GYROLUX_BINARY}; }
  void TearDown() override {
    if (program_ > 0 && !reaped_) {
      kill(program_, SIGKILL);
      waitpid(program_, nullptr, 0);
    }
    if (!work_.empty() && !HasFailure()) std::filesystem::remove_all(work_);
  }

  // Runs xdotool with the arguments and returns its output; a failure fails the test.
  std::string Xdo(const std::vector<std::string>& args) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    int status = 0;
    std::string out = Capture(command, env_, &status);
    EXPECT_EQ(status, 0) << "xdotool " << args[0];
    return out;
  }
  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) Xdo({"key", "--clearmodifiers", key});
  }
  // The NAME=number lines of an xdotool command's --shell output: the window's position and
  // size (getwindowgeometry), the host pointer's position (getmouselocation).
  std::map<std::string, int> ShellValues(const std::vector<std::string>& args) {
    std::map<std::string, int> values;
    std::istringstream lines(Xdo(args));
    std::string line;
    while (std::getline(lines, line)) {
      size_t eq = line.find('=');
      if (eq != std::string::npos) values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    }
    return values;
  }
  // A screenshot of the window; ok is false when none could be taken.
  PngImage Shot() {
    std::string shot = work_ + "/shot.png";
    int status = 0;
    Capture({"import", "-window", window_, "PNG24:" + shot}, env_, &status);
    return status == 0 ? ReadPng(shot) : PngImage{false, 0, 0, {}};
  }
  // Takes screenshots until one satisfies the test; false when none did within the step limit.
  template <typename Test>
  bool WaitForScreen(Test test) {
    for (auto end = StepDeadline(); Clock::now() < end;) {
      PngImage image = Shot();
      if (image.ok && test(image)) return true;
      usleep(PollMs * 1000);
    }
    return false;
  }
  // The profile editor's screen in the window (where the editor-start wait found it), and its
  // scale.
  sdlwindow::Placement editor_{};
  int Scale() const { return editor_.width / 640; }
  // The screen pixel (x, y) in the window: the middle of its square.
  int WindowX(int x) const { return editor_.x + x * Scale() + Scale() / 2; }
  int WindowY(int y) const { return editor_.y + y * Scale() + Scale() / 2; }
  // The screen shows a white line from one screen pixel to another: a white pixel at, or next
  // to, each of the points a quarter, a half and three quarters of the way.
  bool LineShown(const PngImage& image, const int from[2], const int to[2]) const {
    for (int quarter = 1; quarter <= 3; ++quarter) {
      int x = from[0] + (to[0] - from[0]) * quarter / 4, y = from[1] + (to[1] - from[1]) * quarter / 4;
      if (ShareOf(image, White, WindowX(x - 1), WindowY(y - 1), WindowX(x + 1) + 1, WindowY(y + 1) + 1) == 0.0)
        return false;
    }
    return true;
  }
  // Waits until the editor's band from one point to another is on the screen (shown) or off it.
  bool WaitForBand(const int from[2], const int to[2], bool shown) {
    return WaitForScreen([&](const PngImage& image) { return LineShown(image, from, to) == shown; });
  }
  // Draws a profile in the editor, each step once the program has taken the one before, as the
  // screen shows it: the pointer goes to each point and the left button places it there (the
  // band to the next point shows that the point was placed and the pointer's new position read;
  // two presses the program reads together would count as one). The pointer wanders to
  // wander[] before the right button ends drawing (the band goes) and, pressed again, asks
  // whether to close the profile (its question shows). Presses of one button read together
  // would count as one.
  void DrawProfile(const int (*points)[2], int count, const int wander[2]) {
    for (int i = 0; i <= count; ++i) {
      const int* at = i < count ? points[i] : wander;
      Xdo({"mousemove", "--window", window_, std::to_string(WindowX(at[0])), std::to_string(WindowY(at[1]))});
      if (i > 0) {
        ASSERT_TRUE(WaitForBand(points[i - 1], at, true)) << "point " << i << " was not placed\n" << Log();
      }
      if (i < count) Xdo({"click", "1"});
    }
    Xdo({"click", "3"});
    ASSERT_TRUE(WaitForBand(points[count - 1], wander, false)) << "drawing did not end\n" << Log();
    Xdo({"click", "3"});
    // "Profile does not begin and end on Y axis and is not closed", white at (50, 429).
    bool question = WaitForScreen([&](const PngImage& image) {
      return ShareOf(image, White, WindowX(50), WindowY(429), WindowX(50 + 8 * 58), WindowY(437)) > 0.15;
    });
    ASSERT_TRUE(question) << "no question whether to close the profile\n" << Log();
  }
  // Starts the profile editor from the start screen (Return, Profile, Draw) and waits for it:
  // it is on when its X axis runs across the middle row (239) of the screen.
  void StartEditor() {
    Keys({"Return", "p", "d"});
    bool editor = WaitForScreen([&](const PngImage& image) {
      editor_ = sdlwindow::LayOut(image.width, image.height, 480, true).screen;
      int row = editor_.y + 239 * editor_.height / 480;
      return ShareOf(image, White, editor_.x + editor_.width / 2, row, editor_.x + editor_.width, row + 1) > 0.9;
    });
    ASSERT_TRUE(editor) << "the profile editor did not start\n" << Log();
  }
  int WaitForEnd() {
    int status = WaitFor(program_);
    reaped_ = true;
    return status;
  }
  std::string Log() { return ReadFile(work_ + "/gyrolux.log"); }

  VirtualDisplay display_;
  std::vector<std::string> env_;
  std::string work_, window_;
  pid_t program_ = -1;
  bool reaped_ = false;
};

// The window device on the X server, in a process of its own (a death test's): the window
// opens and closes, then an event is sent to an X window. SDL wakes a waiting window with such
// an event over a connection of its own, and the server may take it only once the window is
// gone: that error ends nothing, where Xlib's default handling of it ended the program with
// status 1 on its way out. An event sent to a window that was never the device's still gets
// Xlib's default handling: the message and status 1.
TEST(WindowOnX11, AnEventThatReachesTheWindowAfterItClosedEndsNothing) {
  if (FindOnPath("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
  VirtualDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  struct Case {
    const char* name;
    bool toTheClosedWindow;  // else to a window id never created
    int status;
    const char* message;  // what the process writes on its standard error
  };
  const Case cases[] = {
      {"to the closed window", true, 0, "^$"},
      {"to a window never created", false, 1, "BadWindow.*X_SendEvent"},
  };
  for (const Case& c : cases) {
    auto sendAfterClosing = [&] {
      setenv("DISPLAY", display.Name().c_str(), 1);
      setenv("SDL_VIDEODRIVER", "x11", 1);
      unsetenv("WAYLAND_DISPLAY");
      sdlwindow::Options options;
      options.width = 640;
      options.height = 480;
      std::string error;
      if (!sdlwindow::Open(options, &error)) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        _exit(2);
      }
      Display* x = XOpenDisplay(nullptr);
      if (x == nullptr) _exit(3);
      // The device's window: the one child of the root named GYROLUX (there is no window
      // manager to frame it).
      Window root = 0, parent = 0, *children = nullptr, window = 0;
      unsigned count = 0;
      XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count);
      for (unsigned i = 0; i < count; ++i) {
        char* name = nullptr;
        if (XFetchName(x, children[i], &name) != 0 && name != nullptr) {
          if (std::strcmp(name, "GYROLUX") == 0) window = children[i];
          XFree(name);
        }
      }
      if (children != nullptr) XFree(children);
      if (window == 0) _exit(4);
      sdlwindow::Close();
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = c.toTheClosedWindow ? window : XAllocID(x);
      event.xclient.message_type = XInternAtom(x, "WAKE_UP", False);
      event.xclient.format = 8;
      XSendEvent(x, event.xclient.window, False, NoEventMask, &event);
      XSync(x, False);
      _exit(0);
    };
    EXPECT_EXIT(sendAfterClosing(), ::testing::ExitedWithCode(c.status), c.message) << c.name;
  }
}

// The start screen, the menu bar and Quit through the X server; the window opened at the
// largest whole-number scale that fits the screen (1x: 2x would be 1280 x 960) and inside it,
// without the 3D panel, which would leave the screen's text 8 pixels high beside it.
TEST_F(ProgramInWindow, OpensInsideTheScreenAndKeysShowTheMenuBarAndQuitEndsWithStatus0) {
  std::map<std::string, int> at = ShellValues({"getwindowgeometry", "--shell", window_});
  EXPECT_EQ(at["WIDTH"], 640);
  EXPECT_EQ(at["HEIGHT"], 480);
  EXPECT_GE(at["X"], 0);
  EXPECT_GE(at["Y"], 0);
  EXPECT_LE(at["X"] + at["WIDTH"], VirtualDisplay::ScreenWidth);
  EXPECT_LE(at["Y"] + at["HEIGHT"], VirtualDisplay::ScreenHeight);
  EXPECT_EQ(Xdo({"getwindowname", window_}), "GYROLUX\n");

  // A key ends the memory report. The main screen then shows the menu bar on row 1: " Profile "
  // (columns 2 to 10) highlighted in green, the rest of the bar (columns 11 to 46) light grey.
  Keys({"Return"});
  double green = 0.0, grey = 0.0;
  bool menuBar = WaitForScreen([&](const PngImage& image) {
    sdlwindow::Placement p = sdlwindow::LayOut(image.width, image.height, 400, true).screen;
    int cellW = p.width / 80, cellH = p.height / 25;
    green = ShareOf(image, Green, p.x + cellW * 1, p.y, p.x + cellW * 10, p.y + cellH);
    grey = ShareOf(image, LightGrey, p.x + cellW * 10, p.y, p.x + cellW * 46, p.y + cellH);
    return green > 0.4 && grey > 0.4;
  });
  EXPECT_TRUE(menuBar) << "no light grey menu bar with Profile highlighted in green (green "
                       << green << ", light grey " << grey << ")";

  // Q, the hot letter of Quit, ends the program with status 0.
  Keys({"Q"});
  EXPECT_EQ(WaitForEnd(), 0) << Log();
}

// Drawing a profile with an absolute pointer, as a tablet, a touch screen or a remote desktop
// moves it: xdotool puts the host pointer on three window positions and clicks. The saved
// profile holds the screen pixels aimed at.
TEST_F(ProgramInWindow, PointsDrawnByAbsolutePointerPositionsAreTheOnesAimedAt) {
  ASSERT_NO_FATAL_FAILURE(StartEditor());
  // The editor put the pointer at (50, 50); the host pointer went there with it.
  std::map<std::string, int> window = ShellValues({"getwindowgeometry", "--shell", window_});
  std::map<std::string, int> host = ShellValues({"getmouselocation", "--shell"});
  EXPECT_EQ(host["X"], window["X"] + WindowX(50));
  EXPECT_EQ(host["Y"], window["Y"] + WindowY(50));

  const int aimed[3][2] = {{100, 300}, {250, 150}, {400, 350}};
  const int wander[2] = {300, 400};
  ASSERT_NO_FATAL_FAILURE(DrawProfile(aimed, 3, wander));
  // Any key but A or M leaves the profile open; a key leaves the listing. Then Profile-Save.
  Keys({"x", "Return", "s"});
  Xdo({"type", "DRAWN.PRF"});
  Keys({"Return", "Escape", "q"});
  ASSERT_EQ(WaitForEnd(), 0) << Log();

  std::istringstream saved(ReadFile(work_ + "/DRAWN.PRF"));
  int count = 0;
  ASSERT_TRUE(saved >> count) << "no profile saved";
  ASSERT_EQ(count, 3);
  std::string rest;
  std::getline(saved, rest);
  for (int i = 0; i < 3; ++i) {
    int index = 0, x = 0, y = 0;
    ASSERT_TRUE(saved >> index >> x >> y) << "point " << i;
    std::getline(saved, rest);
    EXPECT_NEAR(x, aimed[i][0], 1) << "point " << i;
    EXPECT_NEAR(y, aimed[i][1], 1) << "point " << i;
  }
}

// A session in the window recorded with --record: draw three points, save the profile, spin
// it, export it as OBJ. Replaying the recording ends on the screen the window showed last and
// saves the same files, byte for byte.
class RecordedSession : public ProgramInWindow {
 protected:
  std::vector<std::string> CommandLine() override {
    return {GYROLUX_BINARY, "--record", work_ + "/session.txt"};
  }
};

TEST_F(RecordedSession, ReplayingTheRecordingEndsOnTheSameScreenAndSavesTheSameFiles) {
  ASSERT_NO_FATAL_FAILURE(StartEditor());
  const int points[3][2] = {{120, 320}, {260, 140}, {420, 330}};
  // The pointer wanders before drawing ends, as a hand's does; the editor reads where it went.
  const int wander[2] = {300, 400};
  ASSERT_NO_FATAL_FAILURE(DrawProfile(points, 3, wander));
  Keys({"x", "Return", "s"});
  Xdo({"type", "DRAWN.PRF"});
  // Spin-Revolve shows the wireframe until a key; keys typed ahead wait in the keyboard buffer.
  Keys({"Return", "Escape", "s", "r", "space", "Escape", "d", "e"});
  Xdo({"type", "DRAWN.OBJ"});
  Keys({"Return", "F10"});
  // The export's report stays until a key: the session ends there. Once the OBJ file is saved
  // (by a rename: it is whole), F10 was the program's last key and the recording is whole.
  for (auto end = StepDeadline(); !std::filesystem::exists(work_ + "/DRAWN.OBJ") && Clock::now() < end;)
    usleep(PollMs * 1000);
  ASSERT_TRUE(std::filesystem::exists(work_ + "/DRAWN.OBJ")) << "no OBJ exported\n" << Log();

  std::string recording = ReadFile(work_ + "/session.txt");
  ASSERT_FALSE(recording.empty()) << "nothing recorded";
  EXPECT_NE(recording.find("\nclick left\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\nmove 300 400\nclick right\n"), std::string::npos) << recording;
  ReplayRun replayed = RunReplay(recording + "snap final\n");
  EXPECT_EQ(replayed.status, 3) << "the replay should end waiting, where the session ended\n"
                                << replayed.stderrText << recording;
  for (const char* file : {"DRAWN.PRF", "DRAWN.OBJ"}) {
    std::string live = ReadFile(work_ + "/" + file);
    EXPECT_FALSE(live.empty()) << file;
    EXPECT_EQ(ReadFile(replayed.workDir + "/" + file), live) << file << "\n" << recording;
  }
  // The replay's screen against the window's picture of it, pixel by pixel; only the text
  // cursor, which blinks in the window, may differ (one cell's underline). The window draws the
  // report after the file is saved: its pictures are taken until one is the replay's screen,
  // and the last one taken is compared.
  PngImage final = ReadPng(replayed.snapDir + "/final.png");
  ASSERT_TRUE(final.ok) << replayed.stderrText;
  const int scale = Scale();
  long differing = 0, lit = 0;
  bool placed = true;
  bool same = WaitForScreen([&](const PngImage& last) {
    sdlwindow::Placement at = sdlwindow::LayOut(last.width, last.height, final.height, true).screen;
    placed = at.width == final.width * scale;
    if (!placed) return false;
    differing = lit = 0;
    for (int y = 0; y < final.height; ++y)
      for (int x = 0; x < final.width; ++x) {
        const uint8_t* want = &final.rgb[(static_cast<size_t>(y) * final.width + x) * 3];
        const uint8_t* got = &last.rgb[(static_cast<size_t>(at.y + y * scale) * last.width +
                                         at.x + x * scale) * 3];
        differing += std::memcmp(want, got, 3) != 0;
        lit += want[0] != 0 || want[1] != 0 || want[2] != 0;
      }
    return differing <= snapshot::CellWidth * 2;
  });
  kill(program_, SIGKILL);
  WaitForEnd();
  ASSERT_TRUE(placed) << "the window's screen is not at the editor's scale";
  EXPECT_GT(lit, 1000) << "the final screen is empty";
  EXPECT_TRUE(same) << differing << " pixels differ between the window and the replay";
}

}  // namespace
