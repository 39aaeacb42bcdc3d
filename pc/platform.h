// The PC that GYROLUX was written for: text console, keyboard, graphics, mouse driver and
// program services. This is the only header the program above pc/ includes to reach
// the machine. Every operation here works on an in-memory model of the PC; a device (the SDL
// window or the replay script) shows that model and feeds it input.
//
// Conventions: text positions are (column, row) from 1; graphics positions are pixels from 0;
// colours are the 16 PC colour numbers. Nothing here blocks without pumping the device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------------------------------------
// Text console: an 80 x 25 screen of (character, attribute) cells, code page 437.
// ---------------------------------------------------------------------------------------------

// The text state that gettextinfo reports.
struct TextInfo {
  int16_t winLeft, winTop, winRight, winBottom;  // the text window, screen coordinates
  uint8_t attribute;                             // current attribute: fg low 4 bits, bg bits 4-6
  int16_t curX, curY;                            // cursor, relative to the window, from 1
};

// Sets the text window (screen coordinates); the cursor goes to its top left corner.
void window(int left, int top, int right, int bottom);
// Puts the cursor at (x, y) of the text window; a position outside the window is ignored.
void gotoxy(int x, int y);
// Cursor column relative to the text window, from 1.
int wherex();
// Cursor row relative to the text window, from 1.
int wherey();
// Sets the foreground of the current attribute (low four bits).
void textcolor(int color);
// Sets the background of the current attribute; only the three low bits are kept.
void textbackground(int color);
// Sets the whole current attribute byte (bit 7 is kept as given but never shown blinking).
void textattr(int attribute);
// Reports the window, the current attribute and the cursor.
void gettextinfo(TextInfo* info);
// Fills the text window with blanks in the current attribute; cursor to (1, 1).
void clrscr();
// Direct console output: formats into the window at the cursor in the current attribute.
// '\n' moves one row down (same column), '\r' goes to the window's first column; writing past
// the window's last row scrolls the window up. Returns the number of characters written.
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Direct console output of one character, as cprintf.
int putch(int c);
// Copies the cells of a screen rectangle into dest, 2 bytes a cell (character, attribute),
// row by row. Returns 1, or 0 when the rectangle is not on the screen.
int gettext(int left, int top, int right, int bottom, void* dest);
// Puts cells copied by gettext back into a screen rectangle. Returns 1 or 0 as gettext.
int puttext(int left, int top, int right, int bottom, const void* source);
// Switches the advance to the next row after writing the window's last column (on at start).
// With it off, writing the bottom right cell neither moves to a new row nor scrolls.
void SetLastColumnAdvance(bool on);
// Teletype output at the cursor (what the program's messages use): keeps the attribute already
// in each cell, '\n' is carriage return plus line feed, ignores the text window and scrolls the
// whole screen at the bottom row. Returns the number of characters written.
int ttyprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---------------------------------------------------------------------------------------------
// Keyboard: 16-bit key codes, scan code in the high byte and character in the low byte.
// ---------------------------------------------------------------------------------------------

// Command 1: the code of the waiting key without taking it, or 0 when none waits (never blocks).
// Command 0: waits for a key and takes it, returning its code.
int bioskey(int command);
// Waits for a key and returns its character byte; for a key without one (F1, arrows) it returns
// 0 and the scan code comes at the next call, as on the PC.
int getch();

// The codes of the keys the program names, as bioskey returns them. The devices make the same
// codes for those keys (pc/pc_keys.h has the rest: typed characters and key names).
namespace pckeys {
constexpr uint16_t Enter = 0x1C0D;
constexpr uint16_t Esc = 0x011B;
constexpr uint16_t Backspace = 0x0E08;
constexpr uint16_t Tab = 0x0F09;
constexpr uint16_t ShiftTab = 0x0F00;
constexpr uint16_t Space = 0x3920;
constexpr uint16_t Up = 0x4800;
constexpr uint16_t Down = 0x5000;
constexpr uint16_t Left = 0x4B00;
constexpr uint16_t Right = 0x4D00;
constexpr uint16_t Home = 0x4700;
constexpr uint16_t End = 0x4F00;
constexpr uint16_t PgUp = 0x4900;
constexpr uint16_t PgDn = 0x5100;
constexpr uint16_t Ins = 0x5200;
constexpr uint16_t Del = 0x5300;
// F1 to F10 are 0x3B00 to 0x4400, one scan code apart.
constexpr uint16_t F1 = 0x3B00;
constexpr uint16_t F10 = 0x4400;
// The code of function key n, 1 to 10.
constexpr uint16_t FunctionKey(int n) { return static_cast<uint16_t>(F1 + ((n - 1) << 8)); }
static_assert(FunctionKey(10) == F10);
}  // namespace pckeys

// ---------------------------------------------------------------------------------------------
// Graphics: 640 x 480 (VGA) or 640 x 350 (EGA) pixels of 16 colours.
// ---------------------------------------------------------------------------------------------

constexpr int COPY_PUT = 0;  // setwritemode / putimage: replace the pixels
constexpr int XOR_PUT = 1;   // setwritemode: exclusive-or lines onto the screen
constexpr int LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2;  // settextjustify horizontal
constexpr int BOTTOM_TEXT = 0, TOP_TEXT = 2;                   // settextjustify vertical
constexpr int SOLID_FILL = 1;                                  // setfillstyle pattern
constexpr int grOk = 0;                                        // graphresult: success

// Registers the built-in EGA/VGA driver; returns a value >= 0 on success.
int registerbgidriver();
// Enters graphics mode with automatic detection (*driver 0): clears the graphics screen, sets the
// viewport to the whole screen with clipping, colour 15, copy mode, position (0, 0). On
// success *driver and *mode name the detected adapter; graphresult reports the outcome.
void initgraph(int* driver, int* mode, const char* path);
// The result of the last graphics operation that reports one (grOk = 0); reading it resets it.
int graphresult();
// A text for a graphresult code.
const char* grapherrormsg(int code);
// Leaves graphics mode: back to a cleared text screen (attribute 0x07), cursor at the top left.
void closegraph();
// Largest x coordinate of the graphics screen (639).
int getmaxx();
// Largest y coordinate of the graphics screen (479 on VGA, 349 on EGA).
int getmaxy();
// COPY_PUT or XOR_PUT; applies to line and lineto only.
void setwritemode(int mode);
// The drawing colour of lines and text.
void setcolor(int color);
// The current drawing colour.
int getcolor();
// Draws a line in viewport coordinates, clipped before any pixel is touched, so that far-off end
// points cost no more than an on-screen line. Exclusive-or twice restores every pixel.
void line(int x1, int y1, int x2, int y2);
// Sets the current position (viewport coordinates).
void moveto(int x, int y);
// Draws a line from the current position to (x, y), which becomes the current position.
void lineto(int x, int y);
// Fills the viewport with colour 0 and moves the current position to (0, 0).
void clearviewport();
// Sets the viewport (screen coordinates); clip != 0 clips drawing to it.
void setviewport(int left, int top, int right, int bottom, int clip);
// The pattern (SOLID_FILL) and colour of bar.
void setfillstyle(int pattern, int color);
// Fills a rectangle given in viewport coordinates, clipped; always in copy mode.
void bar(int left, int top, int right, int bottom);
// Writes text with the 8 x 8 font in the drawing colour at (x, y) of the viewport, justified as
// settextjustify says; characters that would cross a clipping edge are left out.
void outtextxy(int x, int y, const char* text);
// Width in pixels of a text in the 8 x 8 font (8 a character).
int textwidth(const char* text);
// Height in pixels of a text in the 8 x 8 font (8).
int textheight(const char* text);
// Horizontal and vertical justification of outtextxy.
void settextjustify(int horizontal, int vertical);
// Bytes that getimage needs for a rectangle (screen coordinates relative to the viewport).
unsigned imagesize(int left, int top, int right, int bottom);
// Copies the pixels of a rectangle (viewport coordinates) into a buffer of imagesize bytes.
void getimage(int left, int top, int right, int bottom, void* buffer);
// Puts pixels saved by getimage back with their top left corner at (left, top); copy mode.
void putimage(int left, int top, const void* buffer, int op);

// ---------------------------------------------------------------------------------------------
// Mouse driver (the PC's interrupt 33h): the service number goes in ax, results come back in
// the same registers.
// ---------------------------------------------------------------------------------------------

struct MouseRegs {
  int16_t ax, bx, cx, dx;
};

// The services the driver implements, by their number in ax; any other number does nothing.
namespace mouseservice {
// ax = -1 when a mouse is present (0 when none), bx = buttons; pointer hidden (counter -1),
// centred, ranges the whole graphics screen, ratio 8 and 16 mickeys per 8 pixels.
constexpr int16_t Reset = 0;
// Show adds 1 to the pointer's counter (at most 0), Hide takes 1; it shows at counter 0.
constexpr int16_t Show = 1;
constexpr int16_t Hide = 2;
// bx = buttons held (bit 0 left, bit 1 right), cx = x, dx = y.
constexpr int16_t Position = 3;
// cx = x, dx = y, kept within the ranges.
constexpr int16_t SetPosition = 4;
// For button bx (0 left, 1 right): ax = buttons held, bx = presses (releases) since the last
// call of this service for that button, cx/dx = position of the last one; both are cleared.
constexpr int16_t Presses = 5;
constexpr int16_t Releases = 6;
// The horizontal (vertical) range cx..dx; the pointer is moved inside.
constexpr int16_t XRange = 7;
constexpr int16_t YRange = 8;
// Mickeys per 8 pixels: cx horizontal, dx vertical (a value of 0 or less is ignored).
constexpr int16_t MickeyRatio = 15;
}  // namespace mouseservice
void mousedriver(MouseRegs* regs);

// ---------------------------------------------------------------------------------------------
// Program services.
// ---------------------------------------------------------------------------------------------

// Bytes of free memory for the start-up report (the system's available physical memory).
unsigned long FreeMemoryBytes();
// Allocates a heap block; returns null when the block cannot be had (see HeapFailFrom).
void* HeapAlloc(std::size_t bytes);
// Releases a block of HeapAlloc; null is ignored.
void HeapFree(void* block);
// Makes the Nth HeapAlloc from now on (1 = the next) and every later one fail; 0 switches off.
void HeapFailFrom(long n);
// Ends the program with the given exit status after the device has shown its last screen.
[[noreturn]] void EndProgram(int status);

// A file being saved: written to a temporary file beside the target and renamed over it only
// when every byte is written and synced, so a failed save leaves the old file, and a save
// killed while it writes leaves no temporary file behind where the file system allows it (and,
// where it has no unnamed files, when it is ended by SIGTERM or SIGHUP that it does not handle
// itself). A target that is a
// symbolic link is written through it: the file it names (even one that does not exist yet) is
// replaced, and the link stays.
struct SaveFile;
// Starts saving to path; null when the target is a folder, exists but may not be written, or no
// temporary file can be created beside it (nothing is changed; LastSaveFailure says why).
SaveFile* SaveOpen(const char* path);
// Formatted text into the file; a failure is remembered and reported by SaveCommit.
void SavePrintf(SaveFile* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Raw bytes into the file (binary formats, or text built by the caller); a failure is
// remembered as for SavePrintf. Large blocks go to the system at once.
void SaveWrite(SaveFile* file, const void* bytes, std::size_t count);
// Finishes the save: true when every byte reached the disk and the target was replaced; on false
// the target is as it was before SaveOpen and the temporary file is gone.
bool SaveCommit(SaveFile* file);
// Gives a save up: the temporary file is removed and the target left alone.
void SaveAbandon(SaveFile* file);

// Why the last SaveOpen or SaveCommit that failed did so, for the message that names the cause.
enum class SaveFailure {
  None,
  IsFolder,      // the target is a folder
  NoFolder,      // the target's folder does not exist
  FolderGone,    // the target's folder was there when the save began and is gone now
  NotPermitted,  // the target or its folder may not be written
  DiskFull,      // no room left on the disk, or in the user's quota
  Failed,        // the system refused for another reason
};
// The cause of the last failed SaveOpen or SaveCommit; None when none has failed since the
// last SaveOpen that succeeded.
SaveFailure LastSaveFailure();

// How a file to be read was found under the name asked for.
enum class NameMatch {
  Exact,         // the name exists as it was given
  IgnoringCase,  // it does not, but one file of its folder has that name in other letter cases
  None,          // no file has the name, in any case
  Several,       // it does not, and two or more files of its folder have it in other cases
};

// Why a file to be read did not open.
enum class InputProblem {
  None,          // it opened
  Missing,       // no file has the name
  Folder,        // the name is a folder's
  NotPermitted,  // the file may not be read
  Other,         // the system refused for another reason (or several files match but for case)
};

// Opens a file for reading in text mode under its name as the PC's file system knew it, blind to
// the case of letters: the name as given when it exists, otherwise the one regular file in that
// folder whose name differs from it only in the case of the letters A to Z (the folder itself
// is taken as given). Null when no file matches, when two or more do, when the name is a
// folder's, or when the file cannot be opened; match, when given, says which of the first three,
// and problem why it did not open. Saving keeps the name as given.
std::FILE* OpenInputFile(const char* path, NameMatch* match = nullptr, InputProblem* problem = nullptr);

// Opens a file for reading in binary mode under its name exactly as given (a picture); null when
// it does not open, and problem, when given, says why (a folder is refused).
std::FILE* OpenBinaryInput(const char* path, InputProblem* problem = nullptr);

// Standard input as a file to read, for a name of "-"; it stays open (the caller does not close
// it), and like a pipe its bytes can be read only once.
std::FILE* StandardInput();

// Opens a data file of the program for reading in text mode: the current directory first, then
// the installed data directory, then the executable's directory, each found as OpenInputFile
// finds names. Null when none holds it, or when two or more files of the first folder that has
// the name in any case match it (match is then Several).
std::FILE* OpenDataFile(const char* name, NameMatch* match = nullptr);

// Runs a program with an argument list (argv[0] is looked up on PATH; no shell is involved) and
// waits for it. With a log path, the program's output and error output go to that file (created
// or emptied) instead of ours. Returns its exit status, 127 when it could not be started (or the
// log could not be created), or 128 + signal.
int RunProgram(const char* const argv[], const char* logPath = nullptr);
