#include "devices/session_recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pc/machine.h"
#include "pc/pc_keys.h"

namespace recorder {

namespace {

// The key names the replay script reads; a code with one of them is written by name.
const char* const KeyNames[] = {"Enter", "Esc",  "Backspace", "Tab", "Space", "Up",  "Down",
                                "Left",  "Right", "Home",     "End", "PgUp",  "PgDn", "Del",
                                "F1",    "F2",   "F3",        "F4",  "F5",    "F6",  "F7",
                                "F8",    "F9",   "F10"};

// A press of one button that the program has not read yet; presses made before it reads one
// count as one, at the last press's position.
struct Press {
  bool unread = false;
  int x = 0, y = 0;
};

struct State {
  std::FILE* file = nullptr;
  bool moved = false;                // the device moved the pointer since the last move line
  int writtenX = -1, writtenY = -1;  // where the script's pointer stands after its last line
  Press presses[2];                  // left, right
  bool graphics = false;             // the screen mode at the last input request
};
State state;

void WriteLine(const std::string& line) {
  std::fputs(line.c_str(), state.file);
  std::fputc('\n', state.file);
  std::fflush(state.file);
}

// The `key` argument for a code: a key name, a printable ASCII character, or the code itself.
std::string KeyArgument(uint16_t code) {
  for (const char* name : KeyNames) {
    uint16_t named = 0;
    if (pckeys::ForName(name, &named) && named == code) return name;
  }
  const uint8_t ch = static_cast<uint8_t>(code & 0xFF);
  if (ch > 0x20 && ch < 0x7F && pckeys::ForCharacter(ch) == code) return std::string(1, static_cast<char>(ch));
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(code));
  return text;
}

// Writes the pointer's position as a move line, unless the last one already put it there.
void WriteMove() {
  state.moved = false;
  const int x = machine::MouseX(), y = machine::MouseY();
  if (x == state.writtenX && y == state.writtenY) return;
  state.writtenX = x;
  state.writtenY = y;
  WriteLine("move " + std::to_string(x) + " " + std::to_string(y));
}

// Writes a press the program has read as a click line; with the press's position when the
// script's pointer stands elsewhere.
void WriteClick(int button) {
  Press& press = state.presses[button];
  press.unread = false;
  std::string line = button == 0 ? "click left" : "click right";
  if (press.x != state.writtenX || press.y != state.writtenY) {
    line += " " + std::to_string(press.x) + " " + std::to_string(press.y);
    state.writtenX = press.x;
    state.writtenY = press.y;
  }
  if (machine::MouseX() == press.x && machine::MouseY() == press.y) state.moved = false;
  WriteLine(line);
}

}  // namespace

bool Start(const std::string& path, const std::string& adapterOption, std::string* error) {
  Stop();
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    *error = "cannot write the recording " + path + ": " + std::strerror(errno);
    return false;
  }
  state = State{};
  state.file = file;
  WriteLine("# A GYROLUX session, recorded with --record. It runs again with");
  WriteLine("#   gyrolux --replay " + path + (adapterOption.empty() ? "" : " " + adapterOption) +
            " --snapshots DIR");
  WriteLine("# and a line `snap NAME` anywhere writes the screen there into DIR/NAME.png.");
  return true;
}

void Stop() {
  if (state.file != nullptr) std::fclose(state.file);
  state = State{};
}

// The program has read what it read since the last input request: presses (before the position,
// as the program's mouse read asks for them first) and the pointer's position.
void BeforeInput() {
  if (state.file == nullptr) return;
  for (int button = 0; button < 2; ++button)
    if (state.presses[button].unread && machine::MousePressesUnread(button) == 0) WriteClick(button);
  // The program reads the mouse only in graphics mode and resets the driver when it goes there
  // again, so a press still unread when the mode changes is one it never sees.
  if (machine::GraphicsMode != state.graphics) {
    state.graphics = machine::GraphicsMode;
    for (Press& press : state.presses) press.unread = false;
  }
  if (state.moved && !machine::MousePositionUnread()) WriteMove();
}

void KeyPushed(uint16_t code) {
  if (state.file != nullptr) WriteLine("key " + KeyArgument(code));
}

void PointerMoved() {
  if (state.file != nullptr) state.moved = true;
}

void ButtonPressing(int button) {
  if (state.file == nullptr || button < 0 || button > 1 || !machine::GraphicsMode) return;
  state.presses[button] = Press{true, machine::MouseX(), machine::MouseY()};
}

}  // namespace recorder
