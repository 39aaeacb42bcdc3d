#include "devices/replay_device.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "text/escape_text.h"
#include "pc/machine.h"
#include "pc/pc_keys.h"
#include "pc/platform.h"
#include "devices/panel_source.h"
#include "devices/snapshot.h"

namespace replay {

namespace {

// A key, click or move that stays unread for this many input requests is taken as made while
// the program was not looking, and the script goes on; without this a loop that never reads the
// keyboard (or the mouse) would wait for ever.
constexpr int StaleRequests = 1000;

// The mouse event delivered last, which holds the script until the program has read it.
enum class MouseAwaited { Nothing, Press, Position };

// The largest script file and script line that are read.
constexpr std::size_t MaxScriptBytes = std::size_t{16} << 20;
constexpr std::size_t MaxScriptLineLength = 4096;

struct State {
  std::vector<Event> events;
  size_t next = 0;
  long idleLeft = 0;
  int staleRequests = 0;
  MouseAwaited mouseAwaited = MouseAwaited::Nothing;
  int awaitedButton = 0;  // the button of an awaited press
  std::string scriptName;
  std::string snapFolder;
};
State state;

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// A whole decimal integer (optional sign) within [low, high].
bool ParseInteger(const std::string& text, long low, long high, long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  if (!(text[0] == '-' || text[0] == '+' || (text[0] >= '0' && text[0] <= '9'))) return false;
  *value = v;
  return true;
}

// The key codes of typed text (UTF-8), or false with the reason in *bad.
bool CharacterKeys(const std::string& text, std::vector<uint16_t>* keys, std::string* bad) {
  size_t at = 0;
  while (at < text.size()) {
    size_t start = at;
    char32_t c = 0;
    uint16_t code = 0;
    if (!pckeys::DecodeUtf8(text, &at, &c)) {
      *bad = "the text is not valid UTF-8";
      return false;
    }
    if (!pckeys::ForUnicode(c, &code)) {
      // Built piece by piece: GCC 12 warns falsely (-Wrestrict) on "\"" + std::string.
      std::string message = "\"";
      message += text.substr(start, at - start);
      message += "\" cannot be typed on this keyboard";
      *bad = message;
      return false;
    }
    keys->push_back(code);
  }
  return true;
}

// Parses the argument of `key`.
bool ParseKey(const std::string& arg, uint16_t* code, std::string* reason) {
  if (arg.size() > 2 && arg[0] == '0' && (arg[1] == 'x' || arg[1] == 'X')) {
    char* end = nullptr;
    errno = 0;
    unsigned long v = std::strtoul(arg.c_str() + 2, &end, 16);
    if (errno != 0 || *end != '\0' || v > 0xFFFF || arg.size() > 6 || arg[2] == '-' ||
        arg[2] == '+') {
      *reason = "bad key code \"" + arg + "\" (expected 0x0000 to 0xFFFF)";
      return false;
    }
    *code = static_cast<uint16_t>(v);
    return true;
  }
  if (pckeys::ForName(arg, code)) return true;
  std::vector<uint16_t> keys;
  std::string bad;
  if (CharacterKeys(arg, &keys, &bad) && keys.size() == 1) {
    *code = keys[0];
    return true;
  }
  *reason = "unknown key \"" + arg + "\"";
  return false;
}

// Parses one line that is not blank or a comment; appends its events.
bool ParseLine(const std::string& line, int number, std::vector<Event>* events,
               std::string* reason) {
  size_t start = line.find_first_not_of(" \t");
  size_t verbEnd = line.find_first_of(" \t", start);
  std::string verb = line.substr(start, verbEnd == std::string::npos ? std::string::npos : verbEnd - start);
  std::string rest = verbEnd == std::string::npos ? "" : line.substr(verbEnd);
  std::vector<std::string> args = Words(rest);
  Event event;
  event.line = number;

  if (verb == "type") {
    // The text is the rest of the line after one blank; further blanks are typed.
    std::string text = rest.empty() ? "" : rest.substr(1);
    if (text.empty()) {
      *reason = "missing argument: type needs a text";
      return false;
    }
    std::vector<uint16_t> keys;
    std::string bad;
    if (!CharacterKeys(text, &keys, &bad)) {
      *reason = bad;
      return false;
    }
    for (uint16_t key : keys) {
      event.kind = Event::Kind::Key;
      event.key = key;
      events->push_back(event);
    }
    return true;
  }

  auto needArgs = [&](size_t low, size_t high, const char* what) {
    if (args.size() < low) {
      *reason = std::string("missing argument: ") + verb + " needs " + what;
      return false;
    }
    if (args.size() > high) {
      *reason = std::string("too many arguments: ") + verb + " takes " + what;
      return false;
    }
    return true;
  };

  if (verb == "key") {
    if (!needArgs(1, 1, "one key (a character, a key name or a code like 0x3B00)")) return false;
    event.kind = Event::Kind::Key;
    if (!ParseKey(args[0], &event.key, reason)) return false;
  } else if (verb == "move") {
    if (!needArgs(2, 2, "X and Y")) return false;
    long x = 0, y = 0;
    for (int i = 0; i < 2; ++i) {
      if (!ParseInteger(args[i], -32768, 32767, i == 0 ? &x : &y)) {
        *reason = "bad number \"" + args[i] + "\" in move";
        return false;
      }
    }
    event.kind = Event::Kind::Move;
    event.x = static_cast<int>(x);
    event.y = static_cast<int>(y);
  } else if (verb == "click") {
    if (!needArgs(1, 3, "left or right, and an X and Y")) return false;
    if (args.size() == 2) {
      *reason = "click takes left or right alone, or with both X and Y";
      return false;
    }
    if (args.size() == 3) {
      long x = 0, y = 0;
      for (int i = 1; i < 3; ++i) {
        if (!ParseInteger(args[i], -32768, 32767, i == 1 ? &x : &y)) {
          *reason = "bad number \"" + args[i] + "\" in click";
          return false;
        }
      }
      event.at = true;
      event.x = static_cast<int>(x);
      event.y = static_cast<int>(y);
    }
    if (args[0] == "left") {
      event.button = 0;
    } else if (args[0] == "right") {
      event.button = 1;
    } else {
      *reason = "click needs left or right, not \"" + args[0] + "\"";
      return false;
    }
    event.kind = Event::Kind::Click;
  } else if (verb == "idle") {
    if (!needArgs(0, 1, "at most one count")) return false;
    event.kind = Event::Kind::Idle;
    if (!args.empty() && !ParseInteger(args[0], 0, 100000000, &event.count)) {
      *reason = "bad number \"" + args[0] + "\" in idle (expected 0 to 100000000)";
      return false;
    }
  } else if (verb == "snap" || verb == "snap3d" || verb == "save3d") {
    if (!needArgs(1, 1, "a name")) return false;
    const std::string& name = args[0];
    bool good = name[0] != '.';
    for (char c : name) {
      bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   c == '_' || c == '-' || c == '.';
      good = good && plain;
    }
    if (!good) {
      *reason = "bad snapshot name \"" + name + "\" (letters, digits, '_', '-' and '.' only)";
      return false;
    }
    event.kind = verb == "snap" ? Event::Kind::Snap : verb == "snap3d" ? Event::Kind::Snap3d : Event::Kind::Save3d;
    event.name = name;
  } else {
    *reason = "unknown event \"" + verb + "\" (expected key, type, move, click, idle, snap, snap3d or save3d)";
    return false;
  }
  events->push_back(event);
  return true;
}

void TakeSnapshot(const Event& event) {
  std::string error;
  if (!snapshot::Write(state.snapFolder, event.name, &error)) {
    const std::string message = state.scriptName + ":" + std::to_string(event.line) + ": " + error;
    std::fprintf(stderr, "gyrolux: %s\n", EscapeControlCharacters(message).c_str());
    EndProgram(SnapshotFailedStatus);
  }
}

// Writes the 3D panel as the program draws it now into NAME.png.
void TakePanelSnapshot(const Event& event) {
  std::string error;
  const panel::Source* source = panel::Installed();
  if (source == nullptr) {
    error = "this program has no 3D panel to snap";
  } else {
    std::vector<uint32_t> pixels;
    source->draw(PanelSnapWidth, PanelSnapHeight, &pixels);
    const std::string path = state.snapFolder + "/" + event.name + ".png";
    const std::string png = snapshot::EncodeRgbPng(PanelSnapWidth, PanelSnapHeight, pixels.data());
    if (png.empty()) error = "cannot encode " + path;
    else snapshot::WriteFileWhole(path, png, &error);
  }
  if (!error.empty()) {
    const std::string message = state.scriptName + ":" + std::to_string(event.line) + ": " + error;
    std::fprintf(stderr, "gyrolux: %s\n", EscapeControlCharacters(message).c_str());
    EndProgram(SnapshotFailedStatus);
  }
}

// Writes the 3D panel's solid as its download writes it into NAME.
void SavePanelSolid(const Event& event) {
  std::string error;
  const panel::Source* source = panel::Installed();
  if (source == nullptr || source->save == nullptr) {
    error = "this program has no 3D panel to save";
  } else {
    std::string line;
    const std::string path = state.snapFolder + "/" + event.name;
    if (!source->save(path.c_str(), &line)) error = "cannot save the panel's solid as " + path + ": " + line;
  }
  if (!error.empty()) {
    const std::string message = state.scriptName + ":" + std::to_string(event.line) + ": " + error;
    std::fprintf(stderr, "gyrolux: %s\n", EscapeControlCharacters(message).c_str());
    EndProgram(SnapshotFailedStatus);
  }
}

// True while the program has not read what the script delivered: a key not yet taken, a click
// that no press read has reported, a move that no position read has reported.
bool DeliveryUnread() {
  if (machine::KeyWaiting()) return true;
  switch (state.mouseAwaited) {
    case MouseAwaited::Press:
      return machine::MousePressesUnread(state.awaitedButton) > 0;
    case MouseAwaited::Position:
      return machine::MousePositionUnread();
    case MouseAwaited::Nothing:
      break;
  }
  return false;
}

// The device's side of every input request.
void OnInputRequest() {
  // The program sees what was delivered before the script goes on, so that two clicks stay two
  // and a snap after an event shows what the program made of it.
  if (DeliveryUnread() && ++state.staleRequests < StaleRequests) return;
  state.staleRequests = 0;
  state.mouseAwaited = MouseAwaited::Nothing;
  if (state.idleLeft > 0) {
    --state.idleLeft;
    return;
  }
  while (state.next < state.events.size()) {
    const Event& event = state.events[state.next++];
    switch (event.kind) {
      case Event::Kind::Snap:
        TakeSnapshot(event);
        continue;
      case Event::Kind::Snap3d:
        TakePanelSnapshot(event);
        continue;
      case Event::Kind::Save3d:
        SavePanelSolid(event);
        continue;
      case Event::Kind::Idle:
        if (event.count == 0) continue;
        // This request is the first of the idle ones.
        state.idleLeft = event.count - 1;
        return;
      case Event::Kind::Key:
        machine::PushKey(event.key);
        return;
      case Event::Kind::Move:
        machine::MouseMoveTo(event.x, event.y);
        state.mouseAwaited = MouseAwaited::Position;
        return;
      case Event::Kind::Click:
        if (event.at) machine::MouseMoveTo(event.x, event.y);
        machine::MouseButton(event.button, true);
        machine::MouseButton(event.button, false);
        state.mouseAwaited = MouseAwaited::Press;
        state.awaitedButton = event.button;
        return;
    }
  }
  std::fprintf(stderr, "gyrolux: replay script ended while the program waited for input\n");
  EndProgram(3);
}

// Reads a whole script file. Reading stops, and the script is refused, at the first line longer
// than MaxScriptLineLength or once the file passes MaxScriptBytes, so that endless input (a
// device, a pipe that never ends) neither hangs the run nor fills the memory. A pipe is read
// like a file; a folder is refused.
bool ReadScriptFile(const std::string& path, std::string* text, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = "cannot read the replay script " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat info;
  if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(file);
    *error = "the replay script " + path + " is a folder, not a file";
    return false;
  }
  text->clear();
  char buffer[65536];
  std::size_t lineLength = 0;  // characters of the current line so far, its line end not counted
  int lineNumber = 1;
  std::size_t n = 0;
  while (error->empty() && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    for (std::size_t i = 0; i < n; ++i) {
      if (buffer[i] == '\n') {
        ++lineNumber;
        lineLength = 0;
      } else if (++lineLength > MaxScriptLineLength && !(lineLength == MaxScriptLineLength + 1 &&
                                                         buffer[i] == '\r')) {
        *error = path + ":" + std::to_string(lineNumber) + ": the line is longer than " +
                 std::to_string(MaxScriptLineLength) + " characters";
        break;
      }
    }
    if (error->empty() && text->size() + n > MaxScriptBytes)
      *error = "the replay script " + path + " is larger than " +
               std::to_string(MaxScriptBytes >> 20) + " MB";
    text->append(buffer, n);
  }
  const bool readFailed = error->empty() && std::ferror(file);
  std::fclose(file);
  if (readFailed) *error = "cannot read the replay script " + path;
  return error->empty();
}

}  // namespace

bool ParseScript(const std::string& script, std::vector<Event>* events, std::string* error) {
  events->clear();
  std::istringstream in(script);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::string reason;
    if (!ParseLine(line, number, events, &reason)) {
      *error = std::to_string(number) + ": " + reason;
      return false;
    }
  }
  return true;
}

bool StartFromText(const std::string& script, const std::string& snapFolder, std::string* error,
                   const std::string& scriptName) {
  std::vector<Event> events;
  std::string reason;
  if (!ParseScript(script, &events, &reason)) {
    *error = scriptName + ":" + reason;
    return false;
  }
  bool snaps = false;
  for (const Event& event : events) snaps = snaps || event.kind == Event::Kind::Snap || event.kind == Event::Kind::Snap3d ||
                                         event.kind == Event::Kind::Save3d;
  std::string folder = snapFolder.empty() ? "." : snapFolder;
  if ((snaps || !snapFolder.empty()) && !snapshot::PrepareFolder(folder, error)) return false;
  state = State{};
  state.events = std::move(events);
  state.scriptName = scriptName;
  state.snapFolder = folder;
  machine::SetInputRequestHandler(OnInputRequest);
  return true;
}

bool StartFromFile(const std::string& path, const std::string& snapFolder, std::string* error) {
  std::string text;
  if (!ReadScriptFile(path, &text, error)) return false;
  return StartFromText(text, snapFolder, error, path);
}

void Stop() {
  machine::SetInputRequestHandler(nullptr);
  state = State{};
}

size_t EventsLeft() { return state.events.size() - state.next; }

}  // namespace replay
