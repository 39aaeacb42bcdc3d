#include "devices/sdl_panel.h"

#include <cmath>

#include "devices/panel_source.h"

namespace sdlpanel {

namespace {

bool Inside(const sdlwindow::Placement& rect, int x, int y) {
  return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

bool Same(const sdlwindow::Placement& a, const sdlwindow::Placement& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

bool Panel::HandleEvent(const SDL_Event& event, const sdlwindow::Placement& rect) {
  const panel::Source* source = panel::Installed();
  if (source == nullptr) return false;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (!Inside(rect, event.button.x, event.button.y)) return false;
      if (event.button.button == SDL_BUTTON_LEFT) {
        if (event.button.clicks >= 2) source->reset();
        dragging_ = true;
      }
      return true;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && dragging_) {
        dragging_ = false;
        return true;
      }
      return Inside(rect, event.button.x, event.button.y);
    case SDL_MOUSEMOTION:
      if (dragging_) {
        // Dragging right turns the solid to the right: the eye goes left round it.
        if (event.motion.xrel != 0 || event.motion.yrel != 0)
          source->orbit(-event.motion.xrel * DegreesPerPixel, event.motion.yrel * DegreesPerPixel);
        return true;
      }
      return Inside(rect, event.motion.x, event.motion.y);
    case SDL_MOUSEWHEEL:
      if (!Inside(rect, event.wheel.mouseX, event.wheel.mouseY)) return false;
      if (event.wheel.y != 0) source->zoom(std::pow(ZoomPerNotch, event.wheel.y));
      return true;
    default:
      return false;
  }
}

bool Panel::Stale(const sdlwindow::Placement& rect) const {
  const panel::Source* source = panel::Installed();
  if (source == nullptr) return false;
  return !painted_ || !Same(rect, rect_) || source->revision() != revision_;
}

bool Panel::Paint(SDL_Surface* surface, const sdlwindow::Placement& rect) {
  const panel::Source* source = panel::Installed();
  if (source == nullptr || rect.width <= 0 || rect.height <= 0) return false;
  // The revision before the drawing: a change made while it draws shows in the next picture.
  revision_ = source->revision();
  source->draw(rect.width, rect.height, &pixels_);
  auto* at = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(rect.y) * surface->pitch +
             static_cast<size_t>(rect.x) * surface->format->BytesPerPixel;
  SDL_ConvertPixels(rect.width, rect.height, SDL_PIXELFORMAT_RGBA32, pixels_.data(), rect.width * 4,
                    surface->format->format, at, surface->pitch);
  rect_ = rect;
  painted_ = true;
  return true;
}

}  // namespace sdlpanel
