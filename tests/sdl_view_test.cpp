// The view window under SDL's offscreen driver, with a panel of the test's own: it draws once
// and then sleeps while nothing changes, passes the mouse to the panel's camera, and reloads
// when the watched file changes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "devices/panel_source.h"
#include "devices/sdl_view.h"
#include "tests/support/replay_run.h"

namespace {

std::atomic<int> draws{0}, reloads{0}, resets{0};
std::atomic<uint64_t> revision{1};
double zoomed = 1.0, yawTurned = 0.0;

void Draw(int width, int height, std::vector<uint32_t>* pixels) {
  pixels->assign(static_cast<std::size_t>(width) * height, 0xFF336699u);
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

std::string Reload() {
  ++reloads;
  SDL_Event quit = {};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  return "reloaded";
}

void Push(SDL_Event event) { SDL_PushEvent(&event); }

TEST(ViewWindow, DrawsOnlyOnChangeTurnsWithTheMouseAndReloadsOnAFileChange) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const std::string watched = (std::filesystem::temp_directory_path() / "gyrolux-view-test.prf").string();
  WriteFile(watched, "first\n");
  panel::Install(&TestPanel);
  int drawsWhileIdle = -1, drawsAfterWheel = -1;
  std::thread driver([&] {
    using namespace std::chrono_literals;
    std::this_thread::sleep_for(1200ms);  // four looks at the file, nothing changed
    drawsWhileIdle = draws;
    SDL_Event wheel = {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    Push(wheel);
    SDL_Event press = {};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.clicks = 1;
    Push(press);
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 10;
    Push(motion);
    SDL_Event release = press;
    release.type = SDL_MOUSEBUTTONUP;
    Push(release);
    press.button.clicks = 2;
    Push(press);
    Push(release);
    std::this_thread::sleep_for(400ms);
    drawsAfterWheel = draws;
    WriteFile(watched, "second, longer\n");
  });
  sdlview::Options options;
  options.width = 64;
  options.height = 48;
  options.watched = watched;
  options.reload = Reload;
  options.title = "test";
  std::string error;
  const bool ran = sdlview::Run(options, &error);
  driver.join();
  panel::Install(nullptr);
  std::filesystem::remove(watched);
  ASSERT_TRUE(ran) << error;
  EXPECT_EQ(drawsWhileIdle, 1);
  EXPECT_GT(drawsAfterWheel, drawsWhileIdle);
  EXPECT_NEAR(zoomed, 1.12 * 1.12, 1e-12);
  EXPECT_LT(yawTurned, 0.0);  // dragging right turns the solid to the right: the eye goes left
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(reloads, 1);
}

}  // namespace
