// In-process input scripts for the graphics-mode code (profile editor, mouse help overlay,
// wireframe viewer): keys, pointer moves and button clicks handed to the program one per input
// request through the machine's input hook, as the replay device does, with looks at the machine
// at the moment the program next asks for input.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"
#include "tests/support/key_script.h"

namespace mousescript {

// The key codes and the text screen readers are those of the text-mode key scripts; only PgUp,
// which just the mouse help overlay reads, is added here.
using keyscript::Enter;
using keyscript::Esc;
using keyscript::F1;
using keyscript::PgDn;
using keyscript::Right;
constexpr uint16_t PgUp = 0x4900;
using keyscript::Cells;
using keyscript::Row;

struct Event {
  enum Kind { Key, Move, Click, Press, Release, Idle, Look } kind;
  int a = 0, b = 0;  // key code; x, y; button (0 left, 1 right)
  std::function<void()> look;
};
using Script = std::vector<Event>;

// Thrown when the program asks for input the script does not have, so that a test fails
// instead of the process ending or hanging in a poll loop.
struct OutOfInput : std::runtime_error {
  OutOfInput() : std::runtime_error("the program asked for more input than the script has") {}
};

inline std::deque<Event>& Pending() {
  static std::deque<Event> events;
  return events;
}

// The input hook: looks run first, then one event. While a key waits nothing new arrives, so
// that the program takes its keys in script order relative to the mouse events.
inline void Feed() {
  if (machine::KeyWaiting()) return;
  auto& events = Pending();
  while (!events.empty() && events.front().kind == Event::Look) {
    auto look = std::move(events.front().look);
    events.pop_front();
    look();
  }
  if (events.empty()) throw OutOfInput();
  Event e = events.front();
  events.pop_front();
  switch (e.kind) {
    case Event::Key: machine::PushKey(static_cast<uint16_t>(e.a)); break;
    case Event::Move: machine::MouseMoveTo(e.a, e.b); break;
    case Event::Click:
      machine::MouseButton(e.a, true);
      machine::MouseButton(e.a, false);
      break;
    case Event::Press: machine::MouseButton(e.a, true); break;
    case Event::Release: machine::MouseButton(e.a, false); break;
    default: break;
  }
}

// Resets the machine and installs the hook with the script.
inline void Start(const Script& script) {
  machine::Reset();
  Pending().assign(script.begin(), script.end());
  machine::SetInputRequestHandler(Feed);
}

inline void Stop() {
  machine::SetInputRequestHandler(nullptr);
  Pending().clear();
}

// Events the program has not taken yet (looks included), apart from idle requests, which a
// program that has ended has no reason to make.
inline size_t Unread() {
  size_t count = 0;
  for (const Event& e : Pending()) count += e.kind != Event::Idle;
  return count;
}

inline Script operator+(Script a, const Script& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Script Key(uint16_t code) { return {{Event::Key, code, 0, {}}}; }
// The character keys of text, one after another (the program reads the low byte).
inline Script Keys(const char* text) {
  Script s;
  for (const char* p = text; *p != '\0'; ++p)
    s.push_back({Event::Key, static_cast<unsigned char>(*p), 0, {}});
  return s;
}
// Enough idle requests for a poll loop to catch up: a mouse read alone makes three requests.
inline Script Idle(int requests = 8) { return Script(requests, Event{Event::Idle, 0, 0, {}}); }
inline Script Move(int x, int y) { return Script{{Event::Move, x, y, {}}} + Idle(); }
inline Script LeftClick() { return Script{{Event::Click, 0, 0, {}}} + Idle(); }
inline Script RightClick() { return Script{{Event::Click, 1, 0, {}}} + Idle(); }
// Moves to (x, y) and clicks the left button there.
inline Script ClickAt(int x, int y) { return Move(x, y) + LeftClick(); }
inline Script Look(std::function<void()> look) { return {{Event::Look, 0, 0, std::move(look)}}; }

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
