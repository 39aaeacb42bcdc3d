// The inside of the machine, for the devices and for tests: the screens as memory, the input
// queues, and the hook through which the platform asks the device for input.
// Only pc/, devices/ and app/ include this header (the build checks it); the program sees the
// PC through pc/platform.h alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace machine {

constexpr int TextColumns = 80;
constexpr int TextRows = 25;
constexpr int GraphicsWidth = 640;
constexpr int GraphicsMaxHeight = 480;

enum class Adapter { Vga, Ega };

struct Cell {
  uint8_t ch;    // code page 437 character
  uint8_t attr;  // foreground low 4 bits, background bits 4-6
};

// Text screen, row-major, [row][column] from 0.
extern Cell Text[TextRows][TextColumns];
// Text cursor in screen coordinates, from 1.
extern int CursorX, CursorY;
// Graphics pixels, colour numbers 0-15, [y][x]; rows beyond GraphicsHeight() are unused.
extern uint8_t Pixels[GraphicsMaxHeight][GraphicsWidth];
// True between initgraph and closegraph: the graphics screen is on display.
extern bool GraphicsMode;
// Bumped by every operation that changes what is on display; a device presents when it moved.
extern uint64_t ScreenVersion;

// The adapter that initgraph detects; set by main() before the program starts (VGA by default).
void SetAdapter(Adapter adapter);
Adapter CurrentAdapter();
// Height of the graphics screen of the current adapter: 480 or 350.
int GraphicsHeight();
// Makes initgraph fail with this negative graphresult code and stay in text mode (tests); 0 works.
void SetGraphicsFailure(int code);

// Puts a key code at the end of the keyboard buffer (a full buffer of 16 drops it).
void PushKey(uint16_t code);
// True when the keyboard buffer holds a key.
bool KeyWaiting();
// All 16 places of the keyboard buffer are taken: a further key would be lost.
bool KeyBufferFull();

// Mouse input from a device. Positions are graphics pixels, kept within the driver's ranges.
void MouseMoveTo(int x, int y);
// Relative motion in mickeys, turned into pixels with the driver's mickey ratio.
void MouseMickeys(int dx, int dy);
// A button (0 left, 1 right) goes down or up; a down counts one press at the pointer position.
void MouseButton(int button, bool down);
// Pointer position and whether the driver shows it (show/hide counter at 0).
int MouseX();
int MouseY();
bool MousePointerShown();
// Whether a mouse driver is installed (tests; yes by default); without one service 0 reports ax = 0.
void SetMousePresent(bool present);
// Presses of a button (0 left, 1 right) that no press read (service 5) has reported yet.
int MousePressesUnread(int button);
// True from a device's move (MouseMoveTo, MouseMickeys) until a position read (service 3).
bool MousePositionUnread();

// The device's side of every input request: a key test, a key read, a mouse read. It may feed
// keys and mouse events, present the screen when ScreenVersion moved, sleep briefly when a poll
// finds nothing, or end the program. Called with nothing installed, an input request that finds
// no input ends the program with status 3 and a message on stderr, so nothing can hang.
using InputRequestHandler = void (*)();
void SetInputRequestHandler(InputRequestHandler handler);
// The platform calls this for each input request; devices never call it themselves.
void RequestInput();

// Called by EndProgram before the process exits, so a device can present or clean up.
using ShutdownHandler = void (*)(int status);
void SetShutdownHandler(ShutdownHandler handler);

// Called by a save each time it has handed bytes to the system, with the file's byte count so
// far (tests: a hook can end the process in the middle of a save's writing).
using SaveWriteHook = void (*)(std::size_t bytesWritten);
void SetSaveWriteHook(SaveWriteHook hook);

// Called when a file the program saved is complete (SaveCommit succeeded), with its path, so a
// device can hand it on: the web page offers it as a download.
using FileSavedHandler = void (*)(const char* path);
void SetFileSavedHandler(FileSavedHandler handler);

// The folder of the running executable; empty when it cannot be found.
std::string ExecutableDirectory();

// Puts the whole machine back to its power-on state (tests): screens, queues, mouse, heap hook;
// a mouse is present again and initgraph works again.
void Reset();

}  // namespace machine
