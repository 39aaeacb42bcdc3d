// The session recorder: what the user does in the window, written as a replay script (see
// replay_device.h) that does the same again. The window device reports each key it gives the
// program, each pointer move and each button press; the script holds them as the program took
// them, so that replaying it, with every key, click and move held until the program has read
// it, ends on the same screen and saves the same files:
//   - a key is one `key` line, in the order the keys went into the keyboard buffer;
//   - a pointer move becomes a `move` line once the program has read the position (positions
//     it never saw are left out);
//   - a press becomes a `click` line once the program has read it, with its position where the
//     program has not seen the pointer there (`click left X Y`); presses of a button made
//     before the program reads one are one click, at the last one's position, as the PC's
//     mouse driver counts them. A press the program never reads (in text mode, or one left
//     unread when the screen mode changes) is left out.
// Every line reaches the file at once, so a session that ends in a crash leaves its script.
#pragma once

#include <cstdint>
#include <string>

namespace recorder {

// Starts recording into a new file at path (replaced if it exists). adapterOption is the
// command-line option the session runs with ("" for the default VGA), named in the script's
// header for its replay. False with a one-line reason when the file cannot be made.
bool Start(const std::string& path, const std::string& adapterOption, std::string* error);
// Ends recording and closes the file (tests; the program's end closes it too).
void Stop();

// The window device's reports; each does nothing while no recording runs.
// Before the device handles the events of an input request.
void BeforeInput();
// After the device put a key code into the keyboard buffer.
void KeyPushed(uint16_t code);
// After the device moved the pointer.
void PointerMoved();
// Before the device presses a button (0 left, 1 right) at the pointer's position.
void ButtonPressing(int button);

}  // namespace recorder
