// The window device: an SDL2 window that shows the machine's screen (text with the 8 x 16
// glyphs and a blinking cursor, or graphics pixel for pixel with the mouse pointer) at one scale
// with square pixels, centred with black borders, and feeds the keyboard and the mouse. The
// program loads it at run time from a module beside the executable (window_loader.h), so that
// runs without a window load no display library. This header does not expose SDL.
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
