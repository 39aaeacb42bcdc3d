// The window device: the key mapping, what the window shows (under SDL's offscreen video
// driver, read back from the renderer), and the start without a display.
#include "devices/sdl_window.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/platform.h"

namespace {

struct KeyCase {
  const char* name;
  int32_t keycode;
  uint16_t modifiers;
  uint16_t code;
};

TEST(WindowKeys, EveryNamedKeyGivesItsPcCode) {
  const KeyCase cases[] = {
      {"Enter", SDLK_RETURN, 0, 0x1C0D},
      {"keypad Enter", SDLK_KP_ENTER, 0, 0x1C0D},
      {"Esc", SDLK_ESCAPE, 0, 0x011B},
      {"Backspace", SDLK_BACKSPACE, 0, 0x0E08},
      {"Tab", SDLK_TAB, 0, 0x0F09},
      {"Shift Tab", SDLK_TAB, KMOD_LSHIFT, 0x0F00},
      {"Del", SDLK_DELETE, 0, 0x5300},
      {"Ins", SDLK_INSERT, 0, 0x5200},
      {"Up", SDLK_UP, 0, 0x4800},
      {"Down", SDLK_DOWN, 0, 0x5000},
      {"Left", SDLK_LEFT, 0, 0x4B00},
      {"Right", SDLK_RIGHT, 0, 0x4D00},
      {"Home", SDLK_HOME, 0, 0x4700},
      {"End", SDLK_END, 0, 0x4F00},
      {"PgUp", SDLK_PAGEUP, 0, 0x4900},
      {"PgDn", SDLK_PAGEDOWN, 0, 0x5100},
      {"F1", SDLK_F1, 0, 0x3B00},
      {"F2", SDLK_F2, 0, 0x3C00},
      {"F3", SDLK_F3, 0, 0x3D00},
      {"F4", SDLK_F4, 0, 0x3E00},
      {"F5", SDLK_F5, 0, 0x3F00},
      {"F6", SDLK_F6, 0, 0x4000},
      {"F7", SDLK_F7, 0, 0x4100},
      {"F8", SDLK_F8, 0, 0x4200},
      {"F9", SDLK_F9, 0, 0x4300},
      {"F10", SDLK_F10, 0, 0x4400},
      {"Up with Num Lock on", SDLK_UP, KMOD_NUM, 0x4800},
      {"keypad 8, Num Lock off", SDLK_KP_8, 0, 0x4800},
      {"keypad 2, Num Lock off", SDLK_KP_2, 0, 0x5000},
      {"keypad 4, Num Lock off", SDLK_KP_4, 0, 0x4B00},
      {"keypad 6, Num Lock off", SDLK_KP_6, 0, 0x4D00},
      {"keypad 7, Num Lock off", SDLK_KP_7, 0, 0x4700},
      {"keypad 1, Num Lock off", SDLK_KP_1, 0, 0x4F00},
      {"keypad 9, Num Lock off", SDLK_KP_9, 0, 0x4900},
      {"keypad 3, Num Lock off", SDLK_KP_3, 0, 0x5100},
      {"keypad ., Num Lock off", SDLK_KP_PERIOD, 0, 0x5300},
      {"Ctrl A", SDLK_a, KMOD_LCTRL, 0x1E01},
      {"Ctrl Z", SDLK_z, KMOD_RCTRL, 0x2C1A},
      // Keys whose character comes as text input give nothing here: no double delivery.
      {"a", SDLK_a, 0, 0},
      {"Shift a", SDLK_a, KMOD_LSHIFT, 0},
      {"1", SDLK_1, 0, 0},
      {"Space", SDLK_SPACE, 0, 0},
      {"minus", SDLK_MINUS, 0, 0},
      {"keypad 8, Num Lock on", SDLK_KP_8, KMOD_NUM, 0},
      {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, 0},
      {"F11", SDLK_F11, 0, 0},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(sdlwindow::KeyDownCode(c.keycode, c.modifiers), c.code) << c.name;
  }
}

TEST(WindowKeys, TextInputGivesCharacterAndScanCode) {
  struct TextCase {
    const char* text;
    std::vector<uint16_t> codes;
  };
  const TextCase cases[] = {
      {"a", {0x1E61}},
      {"A", {0x1E41}},
      {" ", {0x3920}},
      {"7", {0x0837}},
      {"&", {0x0826}},
      {"q.", {0x1071, 0x342E}},
      {"~", {0x297E}},
      {"\xC3\xA9", {0x0082}},  // é
      {"\xC3\xBC", {0x0081}},  // ü
      {"\xE2\x82\xAC", {}},    // € has no code page 437 byte
      {"", {}},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(sdlwindow::TextInputCodes(c.text), c.codes) << c.text;
  }
}

TEST(WindowKeys, F11AndAltEnterSwitchFullScreenAndReachNoProgram) {
  EXPECT_TRUE(sdlwindow::IsFullScreenKey(SDLK_F11, 0));
  EXPECT_TRUE(sdlwindow::IsFullScreenKey(SDLK_RETURN, KMOD_LALT));
  EXPECT_TRUE(sdlwindow::IsFullScreenKey(SDLK_KP_ENTER, KMOD_RALT));
  EXPECT_FALSE(sdlwindow::IsFullScreenKey(SDLK_RETURN, 0));
  EXPECT_FALSE(sdlwindow::IsFullScreenKey(SDLK_RETURN, KMOD_LCTRL));
  EXPECT_FALSE(sdlwindow::IsFullScreenKey(SDLK_F10, 0));
}

struct PlacementCase {
  const char* name;
  int windowWidth, windowHeight, screenHeight;
  sdlwindow::Placement expected;
};

// One scale for every screen mode, the one at which 640 x 480 fits: a whole number from 1x up,
// the picture centred.
TEST(WindowPlacement, WholeNumberScaleCentredForEveryScreen) {
  const PlacementCase cases[] = {
      {"VGA at 2x", 1280, 960, 480, {0, 0, 1280, 960}},
      {"text at 2x", 1280, 960, 400, {0, 80, 1280, 800}},
      {"EGA at 2x", 1280, 960, 350, {0, 130, 1280, 700}},
      {"1x in a 1366 x 768 full screen", 1366, 768, 480, {363, 144, 640, 480}},
      {"not 1.6x but 1x", 1024, 768, 400, {192, 184, 640, 400}},
      {"just short of 3x", 1919, 1440, 480, {319, 240, 1280, 960}},
      {"wide window at 2x", 1920, 1080, 480, {320, 60, 1280, 960}},
      {"3x", 1920, 1440, 400, {0, 120, 1920, 1200}},
      {"below 1x: half", 320, 240, 480, {0, 0, 320, 240}},
      {"below 1x, text", 400, 240, 400, {40, 20, 320, 200}},
  };
  for (const PlacementCase& c : cases) {
    sdlwindow::Placement p = sdlwindow::PlacePicture(c.windowWidth, c.windowHeight, c.screenHeight);
    EXPECT_EQ((std::vector<int>{p.x, p.y, p.width, p.height}),
              (std::vector<int>{c.expected.x, c.expected.y, c.expected.width, c.expected.height}))
        << c.name;
  }
}

TEST(WindowPlacement, OpeningScaleIsTheLargestWholeNumberThatFits) {
  struct Case {
    int width, height, scale;
  };
  const Case cases[] = {{1366, 738, 1}, {1920, 1010, 2}, {1280, 960, 2}, {1279, 960, 1},
                        {1280, 959, 1}, {3840, 2100, 4}, {2560, 1400, 2}, {600, 400, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(sdlwindow::OpeningScale(c.width, c.height), c.scale) << c.width << " x " << c.height;
  }
}

// Every screen pixel covers the same number of window pixels (even columns and rows), and a
// window position maps back to the pixel whose square it lies in; beyond the picture the pixel
// lies beyond the screen.
TEST(WindowPlacement, WindowPositionsMapToEvenScreenPixels) {
  for (int scale = 1; scale <= 3; ++scale) {
    sdlwindow::Placement p = sdlwindow::PlacePicture(640 * scale + 10, 480 * scale + 6, 400);
    std::vector<int> columns(640, 0), rows(400, 0);
    for (int wx = p.x; wx < p.x + p.width; ++wx) {
      int x = 0, y = 0;
      sdlwindow::ScreenPixelAt(p, 400, wx, p.y, &x, &y);
      ASSERT_TRUE(x >= 0 && x < 640) << wx;
      ++columns[x];
    }
    for (int wy = p.y; wy < p.y + p.height; ++wy) {
      int x = 0, y = 0;
      sdlwindow::ScreenPixelAt(p, 400, p.x, wy, &x, &y);
      ASSERT_TRUE(y >= 0 && y < 400) << wy;
      ++rows[y];
    }
    EXPECT_EQ(std::count(columns.begin(), columns.end(), scale), 640) << scale << "x";
    EXPECT_EQ(std::count(rows.begin(), rows.end(), scale), 400) << scale << "x";
    int x = 0, y = 0;
    sdlwindow::ScreenPixelAt(p, 400, p.x - 1, p.y + p.height, &x, &y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, 400);
  }
}

// The window under SDL's offscreen driver, 1280 x 960: the 640 x 480 screen at 2x, so graphics
// pixels are 2 x 2; text (640 x 400 at 2x) sits between black bands of 80 rows, its cells
// 16 x 32 pixels.
class OffscreenWindow : public ::testing::Test {
 protected:
  void SetUp() override { OpenWith(sdlwindow::MouseMode::Absolute); }
  void TearDown() override {
    sdlwindow::Close();
    machine::Reset();
  }
  void OpenWith(sdlwindow::MouseMode mouse) {
    sdlwindow::Close();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    machine::Reset();
    machine::SetAdapter(machine::Adapter::Vga);
    std::string error;
    sdlwindow::Options options;
    options.mouse = mouse;
    options.width = 1280;
    options.height = 960;
    ASSERT_TRUE(sdlwindow::Open(options, &error)) << error;
  }
  // RGB of a window pixel as 0xRRGGBB.
  uint32_t PixelAt(int x, int y) {
    std::vector<uint8_t> rgb;
    int width = 0, height = 0;
    EXPECT_TRUE(sdlwindow::ReadPixels(&rgb, &width, &height));
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 960);
    if (x >= width || y >= height || rgb.empty()) return 0xDEADBEEF;
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
  // Puts an SDL event in the window's queue and lets the device take it with one input request.
  void Feed(const SDL_Event& event) {
    SDL_Event copy = event;
    ASSERT_EQ(SDL_PushEvent(&copy), 1);
    bioskey(1);
  }
  static SDL_Event Motion(int x, int y, int xrel = 0, int yrel = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = xrel;
    event.motion.yrel = yrel;
    return event;
  }
  static SDL_Event Button(bool down, uint8_t button, int x, int y) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
  }
  static void StartGraphics() {
    int driver = 0, mode = 0;
    initgraph(&driver, &mode, "");
    MouseRegs regs{0, 0, 0, 0};
    mousedriver(&regs);
  }
  static MouseRegs Service(int16_t ax, int16_t bx = 0, int16_t cx = 0, int16_t dx = 0) {
    MouseRegs regs{ax, bx, cx, dx};
    mousedriver(&regs);
    return regs;
  }
};

TEST_F(OffscreenWindow, TextCellShowsGlyphInItsColoursBetweenBlackBands) {
  gotoxy(80, 25);  // the cursor out of the way
  machine::Text[2][3] = {0xDB, 0x1E};  // yellow full block on blue
  machine::Text[2][4] = {' ', 0xC4};   // blank, background red (bit 7 not shown)
  machine::Text[0][0] = {' ', 0x70};   // light grey at the top left
  machine::Text[24][79] = {' ', 0x70};  // and at the bottom right
  ++machine::ScreenVersion;
  // Cell (4, 3) spans x 48..63, y 80 + 64..95; every pixel of it is yellow.
  for (int y = 144; y < 176; ++y) {
    for (int x = 48; x < 64; ++x) ASSERT_EQ(PixelAt(x, y), 0xFFFF55u) << x << ", " << y;
  }
  EXPECT_EQ(PixelAt(72, 160), 0xAA0000u);
  EXPECT_EQ(PixelAt(0, 80), 0xAAAAAAu);
  EXPECT_EQ(PixelAt(1279, 879), 0xAAAAAAu);
  // The bands above and below the text are black.
  EXPECT_EQ(PixelAt(0, 79), 0x000000u);
  EXPECT_EQ(PixelAt(1279, 880), 0x000000u);
}

TEST_F(OffscreenWindow, GraphicsPixelIsScaledAndPointerDrawnOnlyWhenShown) {
  int driver = 0, mode = 0;
  initgraph(&driver, &mode, "");
  ASSERT_EQ(graphresult(), grOk);
  setcolor(12);
  line(200, 100, 200, 100);
  EXPECT_EQ(PixelAt(400, 200), 0xFF5555u);
  EXPECT_EQ(PixelAt(401, 201), 0xFF5555u);
  EXPECT_EQ(PixelAt(402, 200), 0x000000u);
  EXPECT_EQ(PixelAt(399, 200), 0x000000u);

  Service(0);
  Service(4, 0, 320, 240);
  // Hidden after the reset: nothing at the pointer.
  EXPECT_EQ(PixelAt(643, 485), 0x000000u);
  Service(1);
  // Shown: its white inside just below and right of the hot spot.
  EXPECT_EQ(PixelAt(643, 485), 0xFFFFFFu);
  closegraph();
  // Back in text mode the pointer is not drawn.
  gotoxy(80, 25);
  EXPECT_EQ(PixelAt(643, 485), 0x000000u);
}

// A screen change drawn after the first picture reaches the window in the part that changed,
// and everything else stays as it was.
TEST_F(OffscreenWindow, LaterChangesReachTheWindow) {
  int driver = 0, mode = 0;
  initgraph(&driver, &mode, "");
  setcolor(14);
  line(10, 10, 10, 10);
  EXPECT_EQ(PixelAt(20, 20), 0xFFFF55u);
  line(600, 400, 600, 400);
  EXPECT_EQ(PixelAt(1200, 800), 0xFFFF55u);
  EXPECT_EQ(PixelAt(21, 21), 0xFFFF55u);
  setwritemode(1);
  line(10, 10, 10, 10);  // exclusive-or again: black
  EXPECT_EQ(PixelAt(20, 20), 0x000000u);
  EXPECT_EQ(PixelAt(1201, 801), 0xFFFF55u);
}

// Keys typed ahead while the program was busy all wait in the window's queue; they reach the
// program in order, more of them than the keyboard buffer's 16 places.
TEST_F(OffscreenWindow, TypedAheadKeysBeyondTheBufferAreNotLost) {
  const std::string typed = "abcdefghijklmnopqrstuvwxyz0123";
  for (char c : typed) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.text[0] = c;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }
  std::string read;
  for (int polls = 0; polls < 200 && read.size() < typed.size(); ++polls) {
    if (bioskey(1) != 0) read += static_cast<char>(bioskey(0) & 0xFF);
  }
  EXPECT_EQ(read, typed);
}

TEST_F(OffscreenWindow, EgaScreenIsCentredAtTheSameScale) {
  closegraph();
  machine::SetAdapter(machine::Adapter::Ega);
  int driver = 0, mode = 0;
  initgraph(&driver, &mode, "");
  ASSERT_EQ(getmaxy(), 349);
  setcolor(10);
  line(0, 0, 639, 0);
  line(0, 349, 639, 349);
  // 640 x 350 at 2x is 1280 x 700, 130 rows of black above and below.
  EXPECT_EQ(PixelAt(10, 129), 0x000000u);
  EXPECT_EQ(PixelAt(10, 130), 0x55FF55u);
  EXPECT_EQ(PixelAt(10, 131), 0x55FF55u);
  EXPECT_EQ(PixelAt(10, 132), 0x000000u);
  EXPECT_EQ(PixelAt(10, 828), 0x55FF55u);
  EXPECT_EQ(PixelAt(10, 829), 0x55FF55u);
  EXPECT_EQ(PixelAt(10, 830), 0x000000u);
  closegraph();
}

// In graphics mode the PC pointer goes to the screen pixel under the host pointer, within the
// driver's ranges; a press counts where the host pointer was, motion or not.
TEST_F(OffscreenWindow, AbsolutePointerFollowsTheHostPointer) {
  StartGraphics();
  Feed(Motion(401, 201));
  EXPECT_EQ(machine::MouseX(), 200);
  EXPECT_EQ(machine::MouseY(), 100);
  Feed(Motion(0, 959));
  EXPECT_EQ(machine::MouseX(), 0);
  EXPECT_EQ(machine::MouseY(), 479);
  Service(7, 0, 100, 300);  // the ranges keep it in
  Service(8, 0, 50, 60);
  Feed(Motion(1279, 0));
  EXPECT_EQ(machine::MouseX(), 300);
  EXPECT_EQ(machine::MouseY(), 50);
  Service(7, 0, 0, 639);
  Service(8, 0, 0, 479);
  Feed(Button(true, SDL_BUTTON_LEFT, 600, 300));
  Feed(Button(false, SDL_BUTTON_LEFT, 600, 300));
  MouseRegs press = Service(5, 0);
  EXPECT_EQ(press.bx, 1);
  EXPECT_EQ(press.cx, 300);
  EXPECT_EQ(press.dx, 150);
  // The speed service does not change where the pointer stands.
  Service(15, 0, 39, 79);
  Feed(Motion(801, 601));
  EXPECT_EQ(machine::MouseX(), 400);
  EXPECT_EQ(machine::MouseY(), 300);
}

// Text mode has no PC pointer: host motion there leaves the driver alone.
TEST_F(OffscreenWindow, HostPointerMovesNoPcPointerInTextMode) {
  MouseRegs regs = Service(3);
  Feed(Motion(100, 100));
  EXPECT_EQ(machine::MouseX(), regs.cx);
  EXPECT_EQ(machine::MouseY(), regs.dx);
}

// With --mouse relative, motion is mickeys at the driver's ratio, wherever the host pointer is.
TEST_F(OffscreenWindow, RelativeMouseMovesByMickeys) {
  OpenWith(sdlwindow::MouseMode::Relative);
  StartGraphics();  // centred at (320, 240), 8 and 16 mickeys per 8 pixels
  Feed(Motion(0, 0, 16, 16));
  EXPECT_EQ(machine::MouseX(), 336);
  EXPECT_EQ(machine::MouseY(), 248);
  Service(15, 0, 39, 79);  // the editor's slow pointer: 39 and 79 mickeys per 8 pixels
  Feed(Motion(0, 0, 39, 79));
  EXPECT_EQ(machine::MouseX(), 344);
  EXPECT_EQ(machine::MouseY(), 256);
}

// Runs the program with the arguments in dir and returns its exit status (-1 when it did not
// end normally) and everything it wrote on stderr. env sets variables (a null value removes
// one). The alarm ends a program that would run on, so that its test fails instead of waiting.
struct Outcome {
  int status;
  std::string err;
};
using EnvChanges = std::vector<std::pair<std::string, const char*>>;
Outcome RunProgram(const std::string& binary, const std::vector<std::string>& args,
                   const std::string& dir, const EnvChanges& env = {}) {
  int errPipe[2];
  if (pipe(errPipe) != 0) return {-1, "pipe"};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(errPipe[1], STDERR_FILENO);
    close(errPipe[0]);
    close(errPipe[1]);
    int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    for (const auto& [name, value] : env) {
      if (value == nullptr) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value, 1);
      }
    }
    if (chdir(dir.c_str()) != 0) _exit(126);
    alarm(20);
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  close(errPipe[1]);
  std::string err;
  char buffer[4096];
  ssize_t n;
  while ((n = read(errPipe[0], buffer, sizeof buffer)) > 0) err.append(buffer, n);
  close(errPipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

std::string TempDir() {
  char pattern[] = "/tmp/gyrolux-window-XXXXXX";
  EXPECT_NE(mkdtemp(pattern), nullptr);
  return pattern;
}

// The batch command and the replay device need no window: the dynamic loader starts none of
// the window, display, sound or GL libraries for them (the window module is not loaded).
TEST(WindowStart, BuildAndReplayStartNoWindowSoundOrDisplayLibrary) {
  std::string dir = TempDir();
  std::ofstream(dir + "/script.txt") << "key Space\nkey q\n";
  const std::vector<std::vector<std::string>> runs = {
      {"build", GYROLUX_SOURCE_DIR "/docs/VASE.PRF", "-o", "vase.stl", "--segments", "24"},
      {"--replay", "script.txt"},
  };
  const char* const display[] = {"sdl2", "gyrolux-window", "x11", "xcb", "wayland", "pulse",
                                 "asound", "libgl", "egl", "drm", "gbm", "decor"};
  for (const auto& args : runs) {
    SCOPED_TRACE(args[0]);
    Outcome run = RunProgram(GYROLUX_BINARY, args, dir, {{"LD_DEBUG", "libs"}});
    EXPECT_EQ(run.status, 0);
    std::istringstream lines(run.err);
    std::string line;
    int started = 0;
    while (std::getline(lines, line)) {
      if (line.find("calling init: ") == std::string::npos) continue;
      ++started;
      std::string lower = line;
      std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
      for (const char* name : display) {
        EXPECT_EQ(lower.find(name), std::string::npos) << line;
      }
    }
    EXPECT_GT(started, 0) << "no LD_DEBUG output to check";
  }
  std::filesystem::remove_all(dir);
}

// The program without its window module beside it or in its installed place: one line on
// stderr, exit status 1.
TEST(WindowStart, MissingWindowModuleIsOneLineAndStatus1) {
  std::string dir = TempDir();
  std::filesystem::copy_file(GYROLUX_BINARY, dir + "/gyrolux");
  Outcome run = RunProgram(dir + "/gyrolux", {}, dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "gyrolux: cannot open a window: the window module " + dir +
                "/gyrolux-window.so is missing, and so is " + dir +
                "/../lib/gyrolux/gyrolux-window.so\n");
  std::filesystem::remove_all(dir);
}

// Without a display SDL falls back to its invisible offscreen driver unless a driver is named;
// the program must refuse that fallback instead of running where nobody can see or type.
TEST(WindowStart, WithoutADisplayOneLineOnStderrAndNonZeroExit) {
  for (const char* videoDriver : {"x11", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(videoDriver == nullptr ? "no video driver named" : videoDriver);
    EnvChanges env = {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr},
                      {"SDL_VIDEODRIVER", videoDriver}};
    // A runtime folder without a Wayland socket keeps the Wayland probe from warning on stderr.
    if (videoDriver == nullptr) env.push_back({"XDG_RUNTIME_DIR", "/nonexistent"});
    Outcome run = RunProgram(GYROLUX_BINARY, {}, "/", env);
    EXPECT_GT(run.status, 0);
    EXPECT_EQ(run.err.rfind("gyrolux: cannot open a window: ", 0), 0u) << run.err;
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
}

}  // namespace
