// The replay device: input from a script, one event each time the program asks for input, and
// snapshots of the screen as the program shows it. A key, a click or a move holds the script
// until the program has read it (a click: a press read reported it; a move: a position read);
// one the program never reads is let go after 1000 input requests. Headless; nothing can hang,
// because a run whose script has ended while the program waits for input ends with status 3.
//
// Implemented:
//  [X] Keys: any PC code (0x0000 to 0xFFFF), the named keys, characters of code page 437.
//  [X] Mouse, absolute: moves to a pixel and clicks of the left or right button.
//  [X] Snapshots: the screen as PNG (16-colour map), in text mode also its characters (UTF-8)
//      and attributes; each file is written beside its target and renamed over it.
// Not implemented:
//  [ ] Time: nothing waits for the clock; `idle` counts input requests, not milliseconds.
//  [ ] Blink, and the cursor and the pointer in snapshots: a snapshot shows the screen memory.
//  [ ] Relative mouse (mickeys), a held button, a drag, the middle button.
//  [ ] Full screen, downloads: there is no screen to show.
// Limits: a script file of at most 16 MB and lines of at most 4096 characters; status 2 for a
// malformed script (nothing runs), 3 when it ends while the program waits, 4 when a snapshot
// cannot be written.
//
// Script lines (blank lines and lines starting with '#' are skipped):
//   key K        one key: a character, a key name (Enter, Esc, F1..F10, Backspace, Del, Tab, Up,
//                Down, Left, Right, Home, End, PgUp, PgDn, Space) or a code such as 0x3B00
//   type TEXT    each character of the rest of the line after one blank, as keys
//   move X Y     the pointer to pixel (X, Y), kept within the driver's ranges
//   click left   a press and release of the left (or right) button where the pointer is;
//                `click left X Y` moves the pointer to (X, Y) first, without waiting for the
//                program to read the position (a press made before the program saw the move)
//   idle N       N input requests pass with nothing new (N defaults to 1)
//   snap NAME    the screen into the snapshot folder as NAME.png (+ NAME.txt, NAME.attr in text
//                mode), taken at the next input request after the line before it
//   snap3d NAME  the 3D panel, as the program would show it now, into NAME.png
//                (PanelSnapWidth x PanelSnapHeight), taken as snap is
//   save3d NAME  the 3D panel's download: the solid it shows, written into the snapshot folder
//                as NAME in the format its extension names (.stl, .3mf, .glb, ...), taken as
//                snap is
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace replay {

// The exit status of a run whose snapshot could not be written.
constexpr int SnapshotFailedStatus = 4;

// The size of the 3D panel's snapshots.
constexpr int PanelSnapWidth = 480, PanelSnapHeight = 360;

// One script event.
struct Event {
  enum class Kind { Key, Move, Click, Idle, Snap, Snap3d, Save3d };
  Kind kind = Kind::Idle;
  int line = 0;        // script line, from 1
  uint16_t key = 0;    // Key: the PC key code
  int x = 0, y = 0;    // Move, and Click with at: pixel position
  int button = 0;      // Click: 0 left, 1 right
  bool at = false;     // Click: at (x, y) rather than where the pointer is
  long count = 1;      // Idle: requests to pass
  std::string name;    // Snap, Snap3d: file name without extension; Save3d: with it
};

// Parses a whole script; `type` lines become one Key event per character. On a malformed line
// returns false with "LINE: reason" in *error.
bool ParseScript(const std::string& script, std::vector<Event>* events, std::string* error);

// Parses a script and installs the device. snapFolder empty means the current directory, which
// is then checked only when the script takes snapshots. scriptName goes into the messages.
// On failure nothing is installed and *error holds a one-line reason ("NAME:LINE: reason" for a
// malformed line).
bool StartFromText(const std::string& script, const std::string& snapFolder, std::string* error,
                   const std::string& scriptName = "script");
// As StartFromText with the script read from a file.
bool StartFromFile(const std::string& path, const std::string& snapFolder, std::string* error);

// Removes the device (tests).
void Stop();

// Events not yet delivered (tests).
size_t EventsLeft();

}  // namespace replay
