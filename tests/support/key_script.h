// In-process key scripts for the text-mode commands: keys (or other input) handed to the program
// one per input request through the machine's input hook, with looks at the screen at the moment
// the program asks for the input after them, and readers for the cells of the text screen.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "pc/machine.h"
#include "pc/pc_keys.h"

namespace keyscript {

// The key codes the devices produce for the named keys.
using pckeys::Backspace;
using pckeys::Del;
using pckeys::Down;
using pckeys::End;
using pckeys::Enter;
using pckeys::Esc;
using pckeys::F1;
using pckeys::Home;
using pckeys::Left;
using pckeys::PgDn;
using pckeys::PgUp;
using pckeys::Right;
using pckeys::Space;
using pckeys::Tab;
using pckeys::Up;

// One step of a script, taken when the program asks for input: a key handed over, an action
// done in place of the key (a mouse event, say), or an idle request that passes with nothing
// new. A look is no input: it runs when the program asks for input after the steps before it.
struct Step {
  enum Kind { Key, Action, Idle, Look } kind = Key;
  uint16_t key = 0;             // Key: the code handed over
  std::function<void()> run;    // Action: what happens instead of a key; Look: the look
};
using Script = std::vector<Step>;

// Thrown when the program asks for input the script does not have, so that a test fails
// instead of the process ending or hanging in a poll loop.
struct OutOfInput : std::runtime_error {
  OutOfInput() : std::runtime_error("the program asked for more input than the script has") {}
};

inline std::deque<Step>& Pending() {
  static std::deque<Step> steps;
  return steps;
}

// The input hook: the looks first, then one step per request. While a key waits nothing new
// arrives, so that the program takes its keys in script order relative to the other steps.
inline void Feed() {
  if (machine::KeyWaiting()) return;
  auto& steps = Pending();
  while (!steps.empty() && steps.front().kind == Step::Look) {
    auto look = std::move(steps.front().run);
    steps.pop_front();
    look();
  }
  if (steps.empty()) throw OutOfInput();
  Step step = std::move(steps.front());
  steps.pop_front();
  if (step.kind == Step::Key) machine::PushKey(step.key);
  if (step.kind == Step::Action) step.run();
}

// Puts the script in place of the steps not yet taken; the machine stays as it is.
inline void Load(const Script& script) { Pending().assign(script.begin(), script.end()); }

// Resets the machine and installs the hook with the script.
inline void Start(const Script& script) {
  machine::Reset();
  Load(script);
  machine::SetInputRequestHandler(Feed);
}

inline void Stop() {
  machine::SetInputRequestHandler(nullptr);
  Pending().clear();
}

// Steps the program has not taken yet (looks and idle requests count as steps).
inline size_t Unread() { return Pending().size(); }

inline Script Keys(std::initializer_list<uint16_t> keys) {
  Script out;
  for (uint16_t k : keys) out.push_back({Step::Key, k, {}});
  return out;
}

// Typed characters: the character code alone is enough for the program, which reads the low byte.
inline Script Typed(const std::string& text) {
  Script out;
  for (unsigned char c : text) out.push_back({Step::Key, static_cast<uint16_t>(c), {}});
  return out;
}

inline Script Look(std::function<void()> look) { return {{Step::Look, 0, std::move(look)}}; }
// An input request answered by the action instead of a key.
inline Script Action(std::function<void()> action) {
  return {{Step::Action, 0, std::move(action)}};
}
// Input requests that pass with nothing new, as many as given.
inline Script Idle(int requests) { return Script(requests, Step{Step::Idle, 0, {}}); }

inline Script operator+(Script a, const Script& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The characters of cells x .. x + length - 1 on row y (1-based screen positions).
inline std::string Cells(int x, int y, int length) {
  std::string s;
  for (int i = 0; i < length; ++i) s += static_cast<char>(machine::Text[y - 1][x - 1 + i].ch);
  return s;
}

// The whole row y, trailing blanks removed.
inline std::string Row(int y) {
  std::string s = Cells(1, y, machine::TextColumns);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

inline uint8_t Attr(int x, int y) { return machine::Text[y - 1][x - 1].attr; }

// A copy of every cell of the text screen, for cell-for-cell comparison.
struct Screen {
  machine::Cell cells[machine::TextRows][machine::TextColumns];
  bool operator==(const Screen& other) const {
    return std::memcmp(cells, other.cells, sizeof cells) == 0;
  }
};

inline Screen CopyScreen() {
  Screen s;
  std::memcpy(s.cells, machine::Text, sizeof s.cells);
  return s;
}

// Fills the screen with a pattern of characters and attributes that no command writes, so that
// any cell a command fails to put back shows.
inline void FillPattern() {
  for (int y = 0; y < machine::TextRows; ++y) {
    for (int x = 0; x < machine::TextColumns; ++x) {
      machine::Text[y][x].ch = static_cast<uint8_t>('A' + (x * 7 + y * 3) % 26);
      machine::Text[y][x].attr = static_cast<uint8_t>((x + y) % 128);
    }
  }
}

}  // namespace keyscript
