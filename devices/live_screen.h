// What the two devices that show the screen live, the window and the browser page, both do: keep
// the picture of the screen memory until it changes, blink the text cursor, present at most one
// picture a display frame, and give a Ctrl-letter the PC's code. Times are milliseconds on the
// device's own clock (SDL's ticks, the page's performance clock); no SDL and no emscripten here.
#pragma once

#include <cstdint>

#include "devices/snapshot.h"

namespace livescreen {

// The text cursor shows for this long, then hides for as long: the PC's underline blink.
constexpr double CursorBlinkMs = 250;
// At most one picture a display frame.
constexpr double FrameMs = 16;

// True in the "on" half of the cursor blink at time nowMs (the first 250 ms of every 500).
bool BlinkOn(double nowMs);
// Milliseconds from nowMs until the blink next turns on or off (more than 0, at most 250).
double UntilBlinkChange(double nowMs);

// The time of the last picture, so that a change within a frame waits until the frame is over.
struct FramePacer {
  double lastPresentMs = 0;
  // True when a picture may be presented at nowMs.
  bool Due(double nowMs) const { return nowMs - lastPresentMs >= FrameMs; }
  // Milliseconds from nowMs until a picture may be presented (0 when it may now).
  double UntilDue(double nowMs) const;
  void Presented(double nowMs) { lastPresentMs = nowMs; }
};

// The screen as snapshot::RenderScreen draws it, rendered again only when the screen memory has
// changed since (machine::ScreenVersion moved).
class ScreenCache {
 public:
  // The picture of the screen as it stands.
  const snapshot::Image& Current();
  // True when the screen memory changed since the picture was rendered (or none was yet).
  bool Stale() const;
  // The screen version the picture shows.
  uint64_t Version() const { return version_; }

 private:
  snapshot::Image image_;
  uint64_t version_ = ~uint64_t{0};
};

// The PC code of Ctrl with a letter ('a' to 'z', either case): the letter's scan code with the
// control character 1 to 26. 0 for anything else.
uint16_t CtrlLetterCode(char32_t letter);

}  // namespace livescreen
