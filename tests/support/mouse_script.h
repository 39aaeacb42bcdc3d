// In-process input scripts for the graphics-mode code (profile editor, mouse help overlay,
// wireframe viewer): the key scripts with pointer moves and button clicks among the keys, handed
// to the program one per input request through the machine's input hook, as the replay device
// does, with looks at the machine at the moment the program next asks for input.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "pc/machine.h"
#include "pc/platform.h"
#include "tests/support/key_script.h"

namespace mousescript {

// The key codes and the text screen readers are those of the text-mode key scripts.
using keyscript::Enter;
using keyscript::Esc;
using keyscript::F1;
using keyscript::PgDn;
using keyscript::PgUp;
using keyscript::Right;
using keyscript::Cells;
using keyscript::Row;

// Scripts are key scripts: the mouse events are actions taken in place of a key.
using keyscript::Action;
using keyscript::Load;
using keyscript::Look;
using keyscript::OutOfInput;
using keyscript::Pending;
using keyscript::Script;
using keyscript::Start;
using keyscript::Step;
using keyscript::Stop;
using keyscript::operator+;

// Steps the program has not taken yet (looks included), apart from idle requests, which a
// program that has ended has no reason to make.
inline size_t Unread() {
  size_t count = 0;
  for (const Step& step : Pending()) count += step.kind != Step::Idle;
  return count;
}

inline Script Key(uint16_t code) { return keyscript::Keys({code}); }
// The character keys of text, one after another (the program reads the low byte).
inline Script Keys(const char* text) { return keyscript::Typed(text); }
// Enough idle requests for a poll loop to catch up: a mouse read alone makes three requests.
inline Script Idle(int requests = 8) { return keyscript::Idle(requests); }
inline Script Move(int x, int y) { return Action([x, y] { machine::MouseMoveTo(x, y); }) + Idle(); }
// A press and release of the button (0 left, 1 right) where the pointer is.
inline Script Click(int button) {
  return Action([button] {
           machine::MouseButton(button, true);
           machine::MouseButton(button, false);
         }) +
         Idle();
}
inline Script LeftClick() { return Click(0); }
inline Script RightClick() { return Click(1); }
// Moves to (x, y) and clicks the left button there.
inline Script ClickAt(int x, int y) { return Move(x, y) + LeftClick(); }

// A copy of the graphics screen.
struct Picture {
  uint8_t pixels[machine::GraphicsMaxHeight][machine::GraphicsWidth];
  bool operator==(const Picture& other) const {
    return std::memcmp(pixels, other.pixels, sizeof pixels) == 0;
  }
};

inline Picture CopyPicture() {
  Picture p;
  std::memcpy(p.pixels, machine::Pixels, sizeof p.pixels);
  return p;
}

// Number of pixels of one colour in the rectangle (inclusive).
inline int CountColor(const Picture& p, int left, int top, int right, int bottom, int color) {
  int count = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) count += p.pixels[y][x] == color;
  return count;
}

// What exclusive-or lines in colour 15 alone make of a black screen: the picture the editor
// should show for a set of segments, whatever order it drew and erased them in. Drawn with the
// platform's own line on the live screen, which is put back afterwards.
inline Picture XorPicture(const std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>>& lines) {
  Picture saved = CopyPicture();
  int color = getcolor();
  std::memset(machine::Pixels, 0, sizeof machine::Pixels);
  setwritemode(XOR_PUT);
  setcolor(15);
  for (const auto& l : lines) ::line(l.first.first, l.first.second, l.second.first, l.second.second);
  Picture out = CopyPicture();
  std::memcpy(machine::Pixels, saved.pixels, sizeof saved.pixels);
  setcolor(color);
  return out;
}

// True when the two pictures agree in every pixel of the rows top..bottom.
inline bool SameRows(const Picture& a, const Picture& b, int top, int bottom) {
  for (int y = top; y <= bottom; ++y)
    if (std::memcmp(a.pixels[y], b.pixels[y], machine::GraphicsWidth) != 0) return false;
  return true;
}

}  // namespace mousescript
