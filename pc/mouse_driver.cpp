// The mouse driver: pointer position within ranges, the show/hide counter, button state with
// press counts, and the mickey ratio that turns motion into pixels.
#include <algorithm>
#include <cstdint>

#include "pc/machine.h"
#include "pc/machine_internal.h"
#include "pc/platform.h"

namespace {

constexpr int Buttons = 2;

struct ButtonRecord {
  int presses, pressX, pressY;
  int releases, releaseX, releaseY;
};

struct MouseState {
  int x, y;
  int xMin, xMax, yMin, yMax;
  int counter;                // the pointer shows at 0
  int ratioX, ratioY;         // mickeys per 8 pixels
  long remainderX, remainderY;  // motion not yet a whole pixel, in mickeys * 8
  int held;                   // bit 0 left, bit 1 right
  bool positionUnread;        // a device moved the pointer and no position read followed
  ButtonRecord record[Buttons];
};

constinit MouseState m{};
// False when the machine has no mouse driver: the reset service then finds nothing.
constinit bool present = true;

void Clamp() {
  m.x = std::clamp(m.x, m.xMin, m.xMax);
  m.y = std::clamp(m.y, m.yMin, m.yMax);
}

// The driver's reset: whole screen, centred, hidden, default ratio, no presses recorded.
void DriverReset() {
  m.xMin = 0;
  m.xMax = machine::GraphicsWidth - 1;
  m.yMin = 0;
  m.yMax = machine::GraphicsHeight() - 1;
  m.x = (m.xMax + 1) / 2;
  m.y = (m.yMax + 1) / 2;
  m.counter = -1;
  m.ratioX = 8;
  m.ratioY = 16;
  m.remainderX = m.remainderY = 0;
  for (ButtonRecord& r : m.record) r = ButtonRecord{};
}

// Moves pixels of motion from mickeys, keeping the fraction of a pixel for the next motion.
int TakePixels(long& remainder, int mickeys, int ratio) {
  remainder += static_cast<long>(mickeys) * 8;
  long pixels = remainder / ratio;
  remainder -= pixels * ratio;
  return static_cast<int>(pixels);
}

int16_t Narrow(int v) { return static_cast<int16_t>(v); }

}  // namespace

namespace machine {

namespace internal {
void ResetMouse() {
  m = MouseState{};
  DriverReset();
  present = true;
}

void HideMousePointer() {
  if (m.counter == 0) Touch();
  m.counter = -1;
}
}  // namespace internal

void MouseMoveTo(int x, int y) {
  m.x = x;
  m.y = y;
  Clamp();
  m.positionUnread = true;
  if (m.counter == 0) internal::Touch();
}

void MouseMickeys(int dx, int dy) {
  m.x += TakePixels(m.remainderX, dx, m.ratioX);
  m.y += TakePixels(m.remainderY, dy, m.ratioY);
  Clamp();
  m.positionUnread = true;
  if (m.counter == 0) internal::Touch();
}

void MouseButton(int button, bool down) {
  if (button < 0 || button >= Buttons) return;
  int bit = 1 << button;
  ButtonRecord& r = m.record[button];
  if (down && (m.held & bit) == 0) {
    ++r.presses;
    r.pressX = m.x;
    r.pressY = m.y;
    m.held |= bit;
  } else if (!down && (m.held & bit) != 0) {
    ++r.releases;
    r.releaseX = m.x;
    r.releaseY = m.y;
    m.held &= ~bit;
  }
}

int MouseX() { return m.x; }

int MouseY() { return m.y; }

bool MousePointerShown() { return m.counter == 0; }

void SetMousePresent(bool isPresent) { present = isPresent; }

int MousePressesUnread(int button) {
  return button >= 0 && button < Buttons ? m.record[button].presses : 0;
}

bool MousePositionUnread() { return m.positionUnread; }

}  // namespace machine

void mousedriver(MouseRegs* regs) {
  switch (regs->ax) {
    case mouseservice::Reset:
      if (!present) {  // no driver: no mouse, no buttons
        regs->ax = 0;
        regs->bx = 0;
        break;
      }
      DriverReset();
      regs->ax = -1;
      regs->bx = Buttons;
      machine::internal::Touch();
      break;
    case mouseservice::Show:
      if (m.counter < 0) ++m.counter;
      machine::internal::Touch();
      break;
    case mouseservice::Hide:
      --m.counter;
      machine::internal::Touch();
      break;
    case mouseservice::Position:
      machine::RequestInput();
      regs->bx = Narrow(m.held);
      regs->cx = Narrow(m.x);
      regs->dx = Narrow(m.y);
      m.positionUnread = false;
      break;
    case mouseservice::SetPosition:
      m.x = regs->cx;
      m.y = regs->dx;
      Clamp();
      machine::internal::Touch();
      break;
    case mouseservice::Presses:
    case mouseservice::Releases: {
      machine::RequestInput();
      bool presses = regs->ax == mouseservice::Presses;
      int button = regs->bx;
      regs->ax = Narrow(m.held);
      if (button < 0 || button >= Buttons) {
        regs->bx = regs->cx = regs->dx = 0;
        break;
      }
      ButtonRecord& r = m.record[button];
      int& count = presses ? r.presses : r.releases;
      int& x = presses ? r.pressX : r.releaseX;
      int& y = presses ? r.pressY : r.releaseY;
      regs->bx = Narrow(count);
      regs->cx = Narrow(x);
      regs->dx = Narrow(y);
      count = x = y = 0;
      break;
    }
    case mouseservice::XRange:
      m.xMin = std::min<int>(regs->cx, regs->dx);
      m.xMax = std::max<int>(regs->cx, regs->dx);
      Clamp();
      machine::internal::Touch();
      break;
    case mouseservice::YRange:
      m.yMin = std::min<int>(regs->cx, regs->dx);
      m.yMax = std::max<int>(regs->cx, regs->dx);
      Clamp();
      machine::internal::Touch();
      break;
    case mouseservice::MickeyRatio:
      // A ratio of zero or less would stop the pointer (or divide by zero): it is ignored.
      if (regs->cx > 0) m.ratioX = regs->cx;
      if (regs->dx > 0) m.ratioY = regs->dx;
      break;
    default:
      break;
  }
}
