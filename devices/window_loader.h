// Opens the program's window. The window device and SDL with it live in a module of their own,
// gyrolux-window.so beside the executable, which is loaded only here: batch and replay runs
// load no window, sound or display library.
#pragma once

#include <string>

#include "devices/sdl_window.h"

namespace windowloader {

// The window module's file name, looked for in the executable's folder.
constexpr char ModuleFileName[] = "gyrolux-window.so";

// Loads the window module and opens the window with it. On failure (no module, a module that
// cannot be loaded, no display) returns false with a one-line reason in *error.
bool OpenWindow(const sdlwindow::Options& options, std::string* error);

}  // namespace windowloader
