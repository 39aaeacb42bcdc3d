#include "devices/sdl_x11_errors.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <algorithm>
#include <vector>

// SDL's system window header brings Xlib's declarations where SDL has its X11 driver; the
// request codes come from the protocol header.
#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/Xproto.h>)
#include <X11/Xproto.h>
#define GYROLUX_X11_ERRORS 1
#endif

namespace sdlx11 {

#ifdef GYROLUX_X11_ERRORS

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

bool installed = false;
ErrorHandler replaced = nullptr;
// The X windows of the windows destroyed so far; X gives no window id twice to one connection.
std::vector<Window> destroyed;

int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent &&
      std::find(destroyed.begin(), destroyed.end(), error->resourceid) != destroyed.end()) {
    return 0;
  }
  return replaced(display, error);
}

}  // namespace

void PassOverEventsToDestroyedWindows() {
  if (installed) return;
  // The library SDL uses (or is about to load): one copy of it is in the process, and its
  // error handler is one for all its connections. It stays loaded, as it does for SDL.
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY);
  if (xlib == nullptr) return;
  auto set = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
  if (set == nullptr) return;
  // Xlib gives its default handler when none was set before.
  replaced = set(OnXError);
  installed = true;
}

void WindowGoing(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return;
  if (info.subsystem == SDL_SYSWM_X11) destroyed.push_back(info.info.x11.window);
}

#else

void PassOverEventsToDestroyedWindows() {}
void WindowGoing(SDL_Window*) {}

#endif

}  // namespace sdlx11
