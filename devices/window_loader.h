// Opens the program's window. The window device and SDL with it live in a module of their own,
// gyrolux-window.so beside the executable or in lib/gyrolux/ of its installed tree, which is
// loaded only here: batch and replay runs
// load no window, sound or display library.
//
// Implemented:
//  [X] The module from the executable's own folder (the build tree and the installed bin/
//      alike), with the machine and the platform taken from the executable.
//  [X] A one-line reason for each failure: no module, a module that cannot be loaded, a file
//      that is no window module, no display.
// Not implemented:
//  [ ] A search path, or another device when the window cannot open: the program then ends
//      with status 1 (--replay is the headless way to run it).
#pragma once

#include <string>

#include "devices/sdl_view.h"
#include "devices/sdl_window.h"

namespace windowloader {

// The window module's file name, looked for in the executable's folder, then in
// ../lib/gyrolux from there.
constexpr char ModuleFileName[] = "gyrolux-window.so";

// Loads the window module and opens the window with it. On failure (no module, a module that
// cannot be loaded, no display) returns false with a one-line reason in *error.
bool OpenWindow(const sdlwindow::Options& options, std::string* error);

// Loads the window module and runs the view window with it until it is closed (true), or
// returns false with a one-line reason in *error as OpenWindow does.
bool RunView(const sdlview::Options& options, std::string* error);

}  // namespace windowloader
