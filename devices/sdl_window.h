// The window device: an SDL2 window that shows the machine's screen at one scale with square
// pixels, centred with black borders, and feeds the keyboard and the mouse. The program loads it
// at run time from a module beside the executable (window_loader.h), so that runs without a
// window load no display library. This header does not expose SDL.
//
// Implemented:
//  [X] Text screen with the 8 x 16 glyphs and the underline cursor, blinking 250 ms on, 250 ms
//      off for as long as the program waits (a cursor on a cell that already shows its colour
//      costs no wake-ups).
//  [X] Graphics screen (640 x 480 VGA, 640 x 350 EGA) pixel for pixel, with the PC pointer.
//  [X] Scale: the largest whole number that fits the display when it opens; resizable, below 1x
//      one factor for both directions.
//  [X] Full screen: F11 or Alt+Enter switch the desktop's full screen on and off (those keys
//      never reach the program).
//  [X] Mouse, absolute (default): the PC pointer stands where the host pointer is over the
//      screen, and goes there when the program sets its position (where the host allows it).
//  [X] Mouse, relative (MouseMode::Relative): in graphics mode the window captures the mouse and
//      feeds its motion as mickeys, at the driver's mickey ratio.
//  [X] Left and right buttons.
//  [X] Keyboard: characters as the system's text input, in code page 437; Enter, Esc,
//      Backspace, Tab and Shift+Tab, Insert, Delete, the cursor keys, Home, End, PgUp, PgDn,
//      F1 to F10, the keypad with Num Lock off, Ctrl with a letter.
//  [X] Type-ahead: keys wait in SDL's queue while the PC's 16-key buffer is full.
//  [X] The 3D panel (devices/panel_source.h) beside the screen, filling the rest of the window:
//      a left drag over it turns the solid, its wheel zooms, a double click resets; F12 shows
//      and hides it (growing the window by up to the screen's height where the display has
//      room, or shrinking it by the panel's width, so the screen keeps its scale). It opens shown
//      where the display has room for a panel at least PanelOpeningWidth wide beside the screen
//      at the scale it would have alone, that scale being PanelStartingScale or more, and a window
//      of a given size shows it where that size leaves room. It is drawn only when its picture
//      changed.
//  [X] Idle: after 16 input requests in a row that find nothing new the device sleeps until
//      the next event, the next blink or the end of a held-back frame (at most 1 s).
// Not implemented:
//  [ ] Alt with a letter; Shift, Ctrl or Alt with a function, cursor or editing key give the
//      plain key's code, not the PC's codes for those combinations.
//  [ ] The middle button and the wheel.
//  [ ] Downloads: a saved file stays where the program saved it (the browser device offers
//      each one as a download).
//  [ ] A question before the window closes: closing it ends the program at once with status 0,
//      whatever is unsaved.
//  [ ] Moving the host pointer under native Wayland: there only the PC pointer moves.
// Limits: at most one picture every 16 ms; the window is sized for 640 x 480 whatever the mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sdlwindow {

// Where the PC pointer's position comes from in graphics mode.
enum class MouseMode {
  Absolute,  // the PC pointer stands where the host pointer is over the PC screen
  Relative,  // the window captures the mouse and feeds its motion as mickeys
};

struct Options {
  MouseMode mouse = MouseMode::Absolute;
  // The window's size in pixels; 0 x 0 opens it at the largest whole-number scale of the
  // 640 x 480 screen that fits the display's usable area (at least 1x).
  int width = 0, height = 0;
};

// Opens the window and installs the device (input requests and the shutdown). On failure (no
// display) returns false with the reason in *error and leaves SDL shut down.
bool Open(const Options& options, std::string* error);
// Closes the window and removes the device (tests; the program just ends).
void Close();

// The window module's entry point, looked up by name after the module is loaded: it opens the
// window as Open does.
using OpenEntry = bool (*)(const Options* options, std::string* error);
constexpr char OpenEntryName[] = "GyroluxOpenWindow";

// Draws the screen as it stands now and presents it, whatever changed.
void PresentNow();
// The window's picture as last presented, 8-bit RGB, row by row (tests). False on failure.
bool ReadPixels(std::vector<uint8_t>* rgb, int* width, int* height);

// Where the picture of a screen 640 pixels wide and screenHeight high goes in a window: at the
// scale at which the 640 x 480 screen fits the window, the same for every screen mode; a whole
// number from 1x up (even pixels), below 1x the one factor that fits. Centred.
struct Placement {
  int x = 0, y = 0, width = 0, height = 0;
};
Placement PlacePicture(int windowWidth, int windowHeight, int screenHeight);
// A window's layout: the PC screen, and the 3D panel beside it (empty when it is not shown).
struct Layout {
  Placement screen, panel;
};
// The panel is never narrower than this; a window with less room beside a 1x screen hides it.
constexpr int MinPanelWidth = 240;
// Where the screen and the panel go in a window with the panel wanted (panel true): the screen
// at the left, at the scale at which 640 x 480 fits the window less the narrowest panel (a
// whole number from 1x up), as high in the window as PlacePicture puts it; the panel fills the
// rest of the window. Without the panel, or without room for it, the screen alone as
// PlacePicture places it.
Layout LayOut(int windowWidth, int windowHeight, int screenHeight, bool panel);
// The panel opens (at start and on F12) no narrower than this, in pixels.
constexpr int PanelOpeningWidth = 480;
// The panel's opening width beside a screen at that scale when room pixels are free beside it:
// as wide as the screen is high at most, and 0 (not shown) when that is below PanelOpeningWidth.
int OpeningPanelWidth(int room, int scale);
// The window opens with the panel only where the screen keeps this scale beside it: at 1x the
// text beside a panel is 8 pixels high. F12 shows the panel at any scale.
constexpr int PanelStartingScale = 2;
// The panel's width as the window opens: OpeningPanelWidth from PanelStartingScale up, else 0.
int StartingPanelWidth(int room, int scale);
// True for the key that shows and hides the panel (F12); it is not the program's.
bool IsPanelKey(int32_t keycode);

// The scale the window opens at: the largest whole number at which 640 x 480 fits into an area
// of that size, at least 1.
int OpeningScale(int areaWidth, int areaHeight);
// The screen pixel under a window position (it may lie outside the screen: the mouse driver
// keeps the pointer within its ranges).
void ScreenPixelAt(const Placement& placement, int screenHeight, int windowX, int windowY,
                   int* x, int* y);

// True for the keys that switch full screen on and off (F11, Alt+Enter); they are not the
// program's.
bool IsFullScreenKey(int32_t keycode, uint16_t modifiers);
// The PC code of a key press as SDL reports it (keycode SDL_Keycode, modifiers SDL_Keymod), or
// 0 when the key has no code or its character arrives as text input instead (letters, digits,
// punctuation and Space come only as text, so no key is delivered twice).
uint16_t KeyDownCode(int32_t keycode, uint16_t modifiers);
// The PC codes of the characters of an SDL text input event (UTF-8); characters that code page
// 437 cannot show are left out.
std::vector<uint16_t> TextInputCodes(const char* utf8);

}  // namespace sdlwindow
