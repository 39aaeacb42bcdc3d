// The 3D panel in an SDL window, for the window device (beside the PC screen) and the view
// window (alone): paints the installed panel (devices/panel_source.h) into a rectangle of the
// window surface when its picture changed, and turns its camera with the mouse over that
// rectangle: a left drag orbits, the wheel zooms, a double click resets. Only devices/ include
// this header; it exposes SDL.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "devices/sdl_window.h"

namespace sdlpanel {

// Degrees the solid turns per pixel of drag, and the zoom per wheel notch.
constexpr double DegreesPerPixel = 0.4;
constexpr double ZoomPerNotch = 1.12;

class Panel {
 public:
  // Takes a mouse event if it is the panel's: a press or the wheel over rect, or any motion or
  // release while a drag that began there lasts. True when taken.
  bool HandleEvent(const SDL_Event& event, const sdlwindow::Placement& rect);
  // True while a left drag that began over the panel lasts.
  bool Dragging() const { return dragging_; }
  // Ends a drag (the window lost the mouse, or the panel was hidden).
  void EndDrag() { dragging_ = false; }
  // True when the picture in rect is out of date: the panel's revision moved, or rect is not
  // where it was last painted, or Invalidate was called.
  bool Stale(const sdlwindow::Placement& rect) const;
  void Invalidate() { painted_ = false; }
  // Draws the panel into rect of the surface (locked by the caller where it must be) and notes
  // what it shows. Returns false with nothing painted when there is no panel or rect is empty.
  bool Paint(SDL_Surface* surface, const sdlwindow::Placement& rect);

 private:
  bool dragging_ = false;
  bool painted_ = false;
  uint64_t revision_ = 0;
  sdlwindow::Placement rect_;
  std::vector<uint32_t> pixels_;
};

}  // namespace sdlpanel
