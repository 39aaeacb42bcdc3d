// The window device: the key mapping, what the window shows (under SDL's offscreen video
// driver, read back from the renderer), and the start without a display.
#include "platform/sdl_window.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"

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

// The window under SDL's offscreen driver, 1280 x 960: text cells are 16 x 38.4 pixels,
// graphics pixels 2 x 2.
class OffscreenWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The software renderer without an accelerated window surface: the GL drivers leave
    // allocations behind that the leak checker would report.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    machine::Reset();
    machine::SetAdapter(machine::Adapter::Vga);
    std::string error;
    ASSERT_TRUE(sdlwindow::Open(&error, 1280, 960)) << error;
  }
  void TearDown() override {
    sdlwindow::Close();
    machine::Reset();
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
};

TEST_F(OffscreenWindow, TextCellShowsGlyphInItsColours) {
  gotoxy(80, 25);  // the cursor out of the way
  machine::Text[2][3] = {0xDB, 0x1E};  // yellow full block on blue
  machine::Text[2][4] = {' ', 0xC4};   // blank, background red (bit 7 not shown)
  ++machine::ScreenVersion;
  // Cell (4, 3) spans x 48..63, y 76.8..115.2.
  EXPECT_EQ(PixelAt(56, 90), 0xFFFF55u);
  EXPECT_EQ(PixelAt(72, 90), 0xAA0000u);
  EXPECT_EQ(PixelAt(100, 300), 0x000000u);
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

  MouseRegs regs{0, 0, 0, 0};
  mousedriver(&regs);
  regs = {4, 0, 320, 240};
  mousedriver(&regs);
  // Hidden after the reset: nothing at the pointer.
  EXPECT_EQ(PixelAt(643, 485), 0x000000u);
  regs = {1, 0, 0, 0};
  mousedriver(&regs);
  // Shown: its white inside just below and right of the hot spot.
  EXPECT_EQ(PixelAt(643, 485), 0xFFFFFFu);
  closegraph();
  // Back in text mode the pointer is not drawn.
  gotoxy(80, 25);
  EXPECT_EQ(PixelAt(643, 485), 0x000000u);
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

TEST_F(OffscreenWindow, EgaScreenFillsTheSameFourByThreePicture) {
  closegraph();
  machine::SetAdapter(machine::Adapter::Ega);
  int driver = 0, mode = 0;
  initgraph(&driver, &mode, "");
  ASSERT_EQ(getmaxy(), 349);
  setcolor(10);
  line(0, 349, 639, 349);
  EXPECT_EQ(PixelAt(10, 958), 0x55FF55u);
  EXPECT_EQ(PixelAt(10, 940), 0x000000u);
  closegraph();
}

// Without a display SDL falls back to its invisible offscreen driver unless a driver is named;
// the program must refuse that fallback instead of running where nobody can see or type.
// The alarm ends a program that runs anyway, so that the test fails instead of waiting forever.
TEST(WindowStart, WithoutADisplayOneLineOnStderrAndNonZeroExit) {
  for (const char* videoDriver : {"x11", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(videoDriver == nullptr ? "no video driver named" : videoDriver);
    int errPipe[2];
    ASSERT_EQ(pipe(errPipe), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      dup2(errPipe[1], STDERR_FILENO);
      close(errPipe[0]);
      close(errPipe[1]);
      int devNull = open("/dev/null", O_RDWR);
      dup2(devNull, STDIN_FILENO);
      dup2(devNull, STDOUT_FILENO);
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      if (videoDriver != nullptr) {
        setenv("SDL_VIDEODRIVER", videoDriver, 1);
      } else {
        unsetenv("SDL_VIDEODRIVER");
        // A runtime folder without a Wayland socket keeps the Wayland probe from warning on stderr.
        setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);
      }
      alarm(20);
      execl(GYROLUX_BINARY, GYROLUX_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(errPipe[1]);
    std::string err;
    char buffer[512];
    ssize_t n;
    while ((n = read(errPipe[0], buffer, sizeof buffer)) > 0) err.append(buffer, n);
    close(errPipe[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_EQ(err.rfind("gyrolux: cannot open a window: ", 0), 0u) << err;
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  }
}

}  // namespace
