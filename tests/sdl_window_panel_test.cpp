// The 3D panel in the window device: where it goes beside the PC screen, and, under SDL's
// offscreen driver with a panel of the test's own, that it shows, is drawn only when its
// picture changes, takes the mouse over it from the program, and that F12 hides and shows it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "devices/panel_source.h"
#include "devices/sdl_window.h"
#include "pc/machine.h"
#include "pc/platform.h"

namespace sdlwindow {
bool operator==(const Placement& a, const Placement& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
std::ostream& operator<<(std::ostream& out, const Placement& p) {
  return out << p.width << "x" << p.height << " at " << p.x << "," << p.y;
}
}  // namespace sdlwindow

namespace {

using sdlwindow::Placement;

struct LayoutCase {
  const char* name;
  int windowWidth, windowHeight, screenHeight;
  bool panel;
  Placement screen, shownPanel;
};


TEST(WindowLayout, TheScreenKeepsAWholeNumberScaleAndThePanelTakesTheRest) {
  const LayoutCase cases[] = {
      {"1x with a 480 panel", 1120, 480, 480, true, {0, 0, 640, 480}, {640, 0, 480, 480}},
      {"text screen, as high as PlacePicture puts it", 1120, 480, 400, true, {0, 40, 640, 400}, {640, 0, 480, 480}},
      {"2x with a 480 panel", 1760, 960, 480, true, {0, 0, 1280, 960}, {1280, 0, 480, 960}},
      {"2x needs room for the narrowest panel too", 1500, 960, 480, true, {0, 240, 640, 480}, {640, 0, 860, 960}},
      {"no room beside a 1x screen: the screen alone", 879, 480, 480, true, {119, 0, 640, 480}, {}},
      {"just room for the narrowest panel", 880, 480, 480, true, {0, 0, 640, 480}, {640, 0, 240, 480}},
      {"hidden", 1760, 960, 480, false, {240, 0, 1280, 960}, {}},
  };
  for (const LayoutCase& c : cases) {
    const sdlwindow::Layout layout = sdlwindow::LayOut(c.windowWidth, c.windowHeight, c.screenHeight, c.panel);
    EXPECT_EQ(layout.screen, c.screen) << c.name;
    EXPECT_EQ(layout.panel, c.shownPanel) << c.name;
    if (layout.screen.width >= 640) {
      EXPECT_EQ(layout.screen.width % 640, 0) << c.name;
    }
  }
}

TEST(WindowLayout, ThePanelOpensWhereTheDisplayHasRoomForIt) {
  // {room beside the screen, scale, opening width}
  const int cases[][3] = {{726, 1, 480}, {479, 1, 0}, {1000, 1, 480}, {636, 2, 636}, {2000, 2, 960}, {0, 3, 0}};
  for (const auto& c : cases) EXPECT_EQ(sdlwindow::OpeningPanelWidth(c[0], c[1]), c[2]) << c[0] << " at " << c[1] << "x";
  // As the window opens, a screen at 1x (a 1366 x 768 laptop) opens without the panel, whose
  // room would leave its text 8 pixels high; F12 still shows it there.
  const int starting[][3] = {{726, 1, 0}, {1000, 1, 0}, {636, 2, 636}, {2000, 2, 960}, {479, 2, 0}};
  for (const auto& c : starting)
    EXPECT_EQ(sdlwindow::StartingPanelWidth(c[0], c[1]), c[2]) << c[0] << " at " << c[1] << "x";
}

// The test's panel: one colour, its calls counted.
int draws = 0, resets = 0;
uint64_t revision = 1;
double yawTurned = 0, zoomed = 1;
constexpr uint32_t PanelColour = 0xFF336699u;  // R 0x99, G 0x66, B 0x33 in memory order

void Draw(int width, int height, std::vector<uint32_t>* pixels) {
  pixels->assign(static_cast<std::size_t>(width) * height, PanelColour);
  ++draws;
}
uint64_t Revision() { return revision; }
void Orbit(double yaw, double) {
  yawTurned += yaw;
  ++revision;
}
void Zoom(double factor) {
  zoomed *= factor;
  ++revision;
}
void Reset() {
  ++resets;
  ++revision;
}
const panel::Source TestPanel = {Draw, Revision, Orbit, Zoom, Reset, nullptr, nullptr};

class WindowWithPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    machine::Reset();
    machine::SetAdapter(machine::Adapter::Vga);
    draws = resets = 0;
    yawTurned = 0;
    zoomed = 1;
    panel::Install(&TestPanel);
    sdlwindow::Options options;
    options.width = 1120;
    options.height = 480;
    std::string error;
    ASSERT_TRUE(sdlwindow::Open(options, &error)) << error;
  }
  void TearDown() override {
    sdlwindow::Close();
    panel::Install(nullptr);
    machine::Reset();
  }
  // RGB of a window pixel as 0xRRGGBB, and the window's width.
  uint32_t PixelAt(int x, int y, int* width = nullptr) {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    EXPECT_TRUE(sdlwindow::ReadPixels(&rgb, &w, &h));
    if (width != nullptr) *width = w;
    if (x >= w || y >= h || rgb.empty()) return 0xDEADBEEF;
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
  // Puts an SDL event in the window's queue and lets the device take it with an input request.
  static void Feed(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    bioskey(1);
  }
  static SDL_Event Button(bool down, int x, int y, int clicks = 1) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    event.button.clicks = static_cast<uint8_t>(clicks);
    return event;
  }
  static SDL_Event Motion(int x, int y, int xrel) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = xrel;
    return event;
  }
  static SDL_Event Key(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    return event;
  }
  static MouseRegs Service(int16_t ax) {
    MouseRegs regs{ax, 0, 0, 0};
    mousedriver(&regs);
    return regs;
  }
};

TEST_F(WindowWithPanel, ShowsBesideTheScreenAndDrawsOnlyWhenItsPictureChanges) {
  int driver = 0, mode = 0;
  initgraph(&driver, &mode, "");
  setcolor(12);
  line(639, 0, 639, 0);
  int width = 0;
  // The screen at 1x at the left, its last column red; the panel beside it.
  EXPECT_EQ(PixelAt(639, 0, &width), 0xFF5555u);
  EXPECT_EQ(width, 1120);
  EXPECT_EQ(PixelAt(640, 0), 0x996633u);
  EXPECT_EQ(PixelAt(1119, 479), 0x996633u);
  const int drawn = draws;
  EXPECT_GE(drawn, 1);
  // Input requests that find nothing new (enough for the device to sleep once), and a screen
  // change, draw no panel.
  for (int i = 0; i < 17; ++i) bioskey(1);
  line(0, 0, 0, 0);
  bioskey(1);
  EXPECT_EQ(PixelAt(0, 0), 0xFF5555u);
  EXPECT_EQ(draws, drawn);
  // A new picture of the panel is drawn once.
  ++revision;
  SDL_Delay(20);  // past the frame of the last picture
  bioskey(1);
  EXPECT_EQ(draws, drawn + 1);
  closegraph();
}

TEST_F(WindowWithPanel, TheMouseOverThePanelTurnsItAndNeverReachesTheProgram) {
  int driver = 0, mode = 0;
  initgraph(&driver, &mode, "");
  Service(0);
  // A drag that starts over the panel and runs over the screen turns the solid.
  Feed(Button(true, 800, 200));
  Feed(Motion(700, 200, -100));
  Feed(Motion(300, 200, -400));
  Feed(Button(false, 300, 200));
  EXPECT_GT(yawTurned, 0.0);  // dragged left: the eye goes right
  EXPECT_EQ(Service(3).bx, 0) << "no button reached the program";
  // The wheel over the panel zooms; over the screen it does nothing.
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 1;
  wheel.wheel.mouseX = 900;
  wheel.wheel.mouseY = 100;
  Feed(wheel);
  wheel.wheel.mouseX = 100;
  Feed(wheel);
  EXPECT_NEAR(zoomed, 1.12, 1e-12);
  // A double click resets it.
  Feed(Button(true, 900, 100, 2));
  Feed(Button(false, 900, 100, 2));
  EXPECT_EQ(resets, 1);
  // A press on the screen is the program's as before.
  Feed(Button(true, 100, 100));
  EXPECT_EQ(Service(3).bx, 1);
  Feed(Button(false, 100, 100));
  closegraph();
}

TEST_F(WindowWithPanel, F12HidesAndShowsThePanelAndTheScreenKeepsItsScale) {
  int driver = 0, mode = 0;
  initgraph(&driver, &mode, "");
  setcolor(12);
  line(639, 479, 639, 479);
  Feed(Key(SDLK_F12));
  // Hidden: the window shrank by the panel's width to the screen's.
  int width = 0;
  EXPECT_EQ(PixelAt(639, 479, &width), 0xFF5555u);
  EXPECT_EQ(width, 640);
  const int drawn = draws;
  Feed(Key(SDLK_F12));
  // Shown again: the window grew, the screen stays at 1x at the left, the panel is drawn.
  EXPECT_EQ(PixelAt(639, 479, &width), 0xFF5555u);
  EXPECT_GE(width, 640 + sdlwindow::MinPanelWidth);
  EXPECT_EQ(PixelAt(640, 479), 0x996633u);
  EXPECT_EQ(PixelAt(width - 1, 0), 0x996633u);
  EXPECT_GT(draws, drawn);
  // F12 is not a key of the program's.
  EXPECT_EQ(bioskey(1), 0);
  closegraph();
}

}  // namespace
