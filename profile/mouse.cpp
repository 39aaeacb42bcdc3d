// The mouse interface: eight operations, each one to three calls of the mouse driver. The layer
// keeps no state; the driver holds the position, the press counters, the ranges and the speed.
#include "profile/mouse.h"

#include "pc/platform.h"

namespace {

// One driver call with the given registers; returns them as the driver left them.
MouseRegs CallDriver(int16_t service, int16_t bx = 0, int16_t cx = 0, int16_t dx = 0) {
  MouseRegs regs{service, bx, cx, dx};
  mousedriver(&regs);
  return regs;
}

}  // namespace

int16_t MouseReset() { return CallDriver(mouseservice::Reset).ax; }

void MouseShowCursor() { CallDriver(mouseservice::Show); }

void MouseHideCursor() { CallDriver(mouseservice::Hide); }

// A left press wins over a right press since the same read; the right press stays counted by
// the driver and comes with the next read, because the right button is not asked then.
void MouseRead(int16_t* button, int16_t* x, int16_t* y) {
  MouseRegs left = CallDriver(mouseservice::Presses, 0);
  if (left.bx > 0) {
    *button = 1;
    *x = left.cx;
    *y = left.dx;
    return;
  }
  MouseRegs right = CallDriver(mouseservice::Presses, 1);
  if (right.bx > 0) {
    *button = 2;
    *x = right.cx;
    *y = right.dx;
    return;
  }
  MouseRegs now = CallDriver(mouseservice::Position);
  *button = 0;
  *x = now.cx;
  *y = now.dx;
}

void MouseSetPosition(int16_t x, int16_t y) { CallDriver(mouseservice::SetPosition, 0, x, y); }

void MouseSetXRange(int16_t minimum, int16_t maximum) {
  CallDriver(mouseservice::XRange, 0, minimum, maximum);
}

void MouseSetYRange(int16_t minimum, int16_t maximum) {
  CallDriver(mouseservice::YRange, 0, minimum, maximum);
}

// The standard speed is 8 mickeys per 8 pixels across and 16 down. The quotients come from the
// single-precision factor and are truncated, so 0.2 (a little above 0.2 in single precision)
// gives 39 and 79, not 40 and 80. The test is written so that a NaN factor is ignored too.
void MouseSetSpeed(float factor) {
  if (!(factor >= 0.126 && factor <= 8.0)) return;
  auto horizontal = static_cast<int16_t>(8.0 / static_cast<double>(factor));
  auto vertical = static_cast<int16_t>(16.0 / static_cast<double>(factor));
  CallDriver(mouseservice::MickeyRatio, 0, horizontal, vertical);
}
