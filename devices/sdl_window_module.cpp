// The entry point of the window module, gyrolux-window.so: the one symbol it exports. The
// machine it shows and feeds is the executable's (the module carries no platform of its own).
#include <string_view>
#include <type_traits>

#include "devices/sdl_view.h"
#include "devices/sdl_window.h"

extern "C" __attribute__((visibility("default"))) bool GyroluxOpenWindow(
    const sdlwindow::Options* options, std::string* error) {
  return sdlwindow::Open(*options, error);
}

extern "C" __attribute__((visibility("default"))) bool GyroluxRunView(const sdlview::Options* options,
                                                                   std::string* error) {
  return sdlview::Run(*options, error);
}

// The loader finds these functions by the name and type that sdl_window.h gives.
static_assert(std::string_view(sdlwindow::OpenEntryName) == "GyroluxOpenWindow");
static_assert(std::is_same_v<decltype(&GyroluxOpenWindow), sdlwindow::OpenEntry>);
static_assert(std::string_view(sdlview::RunEntryName) == "GyroluxRunView");
static_assert(std::is_same_v<decltype(&GyroluxRunView), sdlview::RunEntry>);
