/*
 * Works out blink and frame timing from a time the caller passes in, and redraws the cached
 * picture only when its version is out of date.
 */
#include "devices/live_screen.h"

#include <cmath>

#include "pc/machine.h"
#include "pc/pc_keys.h"

namespace livescreen {

bool BlinkOn(double nowMs) { return static_cast<uint64_t>(nowMs / CursorBlinkMs) % 2 == 0; }

// At 600 ms two half-periods are over, so the next change is at 750 and 150 remain; exactly on a
// change the result is the full 250.
double UntilBlinkChange(double nowMs) {
  return (std::floor(nowMs / CursorBlinkMs) + 1) * CursorBlinkMs - nowMs;
}

double FramePacer::UntilDue(double nowMs) const {
  double since = nowMs - lastPresentMs;
  return since < FrameMs ? FrameMs - since : 0;
}

const snapshot::Image& ScreenCache::Current() {
  if (Stale()) {
    image_ = snapshot::RenderScreen();
    version_ = machine::ScreenVersion;
  }
  return image_;
}

bool ScreenCache::Stale() const { return version_ != machine::ScreenVersion || image_.pixels.empty(); }

uint16_t CtrlLetterCode(char32_t letter) {
  char32_t lower = letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter;
  if (lower < 'a' || lower > 'z') return 0;
  // The mask drops the character byte so that the control number can take its place, 3 for 'c'.
  uint16_t scan = pckeys::ForCharacter(static_cast<uint8_t>(lower)) & 0xFF00;
  return static_cast<uint16_t>(scan | (lower - 'a' + 1));
}

}  // namespace livescreen
