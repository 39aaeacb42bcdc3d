// The view window of `gyrolux view`: the 3D panel alone in an SDL2 window, with the mesh report
// in its title. A left drag turns the solid, the wheel zooms, a double click resets the camera;
// Esc, Q or closing the window ends it. It watches a file (the profile) and asks the program to
// reload when the file changes. It draws only when the panel's picture changes, and sleeps in
// between. Lives in the window module (window_loader.h); this header does not expose SDL.
//
// Implemented:
//  [X] The panel at the window's own size, drawn again when its picture changes (a new
//      revision) and when the window is resized or uncovered; the window is resizable.
//  [X] Mouse: a left drag turns the solid (0.4 degrees a pixel), the wheel zooms (1.12 a notch),
//      a left double click resets the camera.
//  [X] Keyboard: Esc and Q end the view; no other key does anything.
//  [X] Watching: the file's change time, size and inode are looked at every 250 ms; a change
//      calls reload, whose text becomes the title.
//  [X] Idle: between events the view sleeps, at most 250 ms at a time, and draws nothing.
// Not implemented:
//  [ ] The PC screen and its keyboard and mouse: this window shows the panel alone.
//  [ ] Full screen, the right and middle buttons, touch.
//  [ ] A display driver that shows nothing (offscreen, dummy) unless SDL_VIDEODRIVER names it:
//      without a display the view refuses with a one-line reason.
// Limits: each side of the panel 1 to 16384 pixels (devices/panel_source.h).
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
