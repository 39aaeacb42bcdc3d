// The view window.
#include "devices/sdl_view.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "devices/panel_source.h"
#include "devices/sdl_panel.h"
#include "devices/sdl_x11_errors.h"

namespace sdlview {

namespace {

// How often the watched file is looked at; also the longest sleep.
constexpr Uint32 WatchMs = 250;

// What identifies a version of the file: its change time, size and inode (an editor that saves
// by renaming a new file over the old gives a new inode).
struct FileStamp {
  bool exists = false;
  int64_t seconds = 0, nanoseconds = 0, size = 0, inode = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path) {
  FileStamp stamp;
  struct stat info;
  if (path.empty() || stat(path.c_str(), &info) != 0) return stamp;
  stamp.exists = true;
  stamp.seconds = info.st_mtim.tv_sec;
  stamp.nanoseconds = info.st_mtim.tv_nsec;
  stamp.size = info.st_size;
  stamp.inode = static_cast<int64_t>(info.st_ino);
  return stamp;
}

// The whole window, where the mouse turns the panel.
sdlwindow::Placement WholeWindow(SDL_Window* window) {
  sdlwindow::Placement rect;
  SDL_GetWindowSize(window, &rect.width, &rect.height);
  return rect;
}

// The whole window surface, which the panel fills.
sdlwindow::Placement WholeSurface(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  return surface == nullptr ? sdlwindow::Placement{} : sdlwindow::Placement{0, 0, surface->w, surface->h};
}

// Draws the panel into the window's surface and shows it.
void Draw(SDL_Window* window, sdlpanel::Panel* panel) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const bool painted = panel->Paint(surface, WholeSurface(window));
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (painted) SDL_UpdateWindowSurface(window);
}

}  // namespace

bool Run(const Options& options, std::string* error) {
  const panel::Source* source = panel::Installed();
  if (source == nullptr) {
    *error = "no 3D panel to show";
    return false;
  }
  // Before SDL starts, so that SDL keeps the handler and puts it back when it quits.
  sdlx11::PassOverEventsToDestroyedWindows();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = SDL_GetError();
    SDL_Quit();
    return false;
  }
  // A driver that shows nothing is taken only when asked for by name (the tests): otherwise the
  // view would run unseen.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const bool invisible = driver != nullptr && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
  if (invisible && (asked == nullptr || *asked == '\0')) {
    *error = "no display found (set DISPLAY or WAYLAND_DISPLAY)";
    SDL_Quit();
    return false;
  }
  // The picture goes straight into the window's surface: where the driver has a surface of its
  // own, no GL texture behind it.
  if (driver != nullptr && (SDL_strcmp(driver, "x11") == 0 || SDL_strcmp(driver, "offscreen") == 0))
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, SDL_WINDOW_RESIZABLE);
  if (window == nullptr || SDL_GetWindowSurface(window) == nullptr) {
    *error = SDL_GetError();
    if (window != nullptr) {
      sdlx11::WindowGoing(window);
      SDL_DestroyWindow(window);
    }
    SDL_Quit();
    return false;
  }
  sdlpanel::Panel panel;
  FileStamp stamp = StampOf(options.watched);
  Uint32 lastWatch = SDL_GetTicks();
  bool running = true;
  while (running) {
    if (SDL_GetTicks() - lastWatch >= WatchMs) {
      lastWatch = SDL_GetTicks();
      const FileStamp now = StampOf(options.watched);
      if (!(now == stamp) && options.reload != nullptr) {
        stamp = now;
        SDL_SetWindowTitle(window, options.reload().c_str());
      }
    }
    if (panel.Stale(WholeSurface(window))) Draw(window, &panel);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(WatchMs)) != 1) continue;
    do {
      switch (event.type) {
        case SDL_QUIT: running = false; break;
        case SDL_KEYDOWN:
          if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_q) running = false;
          break;
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_EXPOSED)
            panel.Invalidate();
          break;
        default:
          panel.HandleEvent(event, WholeWindow(window));
          break;
      }
    } while (running && SDL_PollEvent(&event) == 1);
  }
  sdlx11::WindowGoing(window);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return true;
}

}  // namespace sdlview
