// The view window of `gyrolux view`: the 3D panel alone in an SDL2 window, with the mesh report
// in its title. A left drag turns the solid, the wheel zooms, a double click resets the camera;
// Esc, Q or closing the window ends it. It watches a file (the profile) and asks the program to
// reload when the file changes. It draws only when the panel's picture changes, and sleeps in
// between. Lives in the window module (window_loader.h); this header does not expose SDL.
#pragma once

#include <string>

namespace sdlview {

struct Options {
  int width = 800, height = 600;  // the window's first size
  std::string watched;            // the file whose changes call reload
  // Reloads after the watched file changed; returns the window's new title.
  std::string (*reload)() = nullptr;
  std::string title;              // the first title
};

// Runs the view window until it is closed (true) or cannot open (false, with the reason in
// *error). The panel source must be installed (devices/panel_source.h).
bool Run(const Options& options, std::string* error);

// The window module's entry point for the view, looked up by name.
using RunEntry = bool (*)(const Options* options, std::string* error);
constexpr char RunEntryName[] = "GyroluxRunView";

}  // namespace sdlview
