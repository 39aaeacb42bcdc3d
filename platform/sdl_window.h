// The window device: an SDL2 window that shows the machine's screen (text with the 8 x 16
// glyphs and a blinking cursor, or graphics pixel for pixel with the mouse pointer), scaled into
// one 4:3 picture, and feeds the keyboard and the mouse. This header does not expose SDL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sdlwindow {

constexpr int DefaultWidth = 1280;
constexpr int DefaultHeight = 960;

// Opens the window and installs the device (input requests and the shutdown). On failure (no
// display) returns false with SDL's reason in *error and leaves SDL shut down.
bool Open(std::string* error, int width = DefaultWidth, int height = DefaultHeight);
// Closes the window and removes the device (tests; the program just ends).
void Close();

// Draws the screen as it stands now and presents it, whatever changed.
void PresentNow();
// The window's last drawn picture as 8-bit RGB, row by row (tests). False on failure.
bool ReadPixels(std::vector<uint8_t>* rgb, int* width, int* height);

// The PC code of a key press as SDL reports it (keycode SDL_Keycode, modifiers SDL_Keymod), or
// 0 when the key has no code or its character arrives as text input instead (letters, digits,
// punctuation and Space come only as text, so no key is delivered twice).
uint16_t KeyDownCode(int32_t keycode, uint16_t modifiers);
// The PC codes of the characters of an SDL text input event (UTF-8); characters that code page
// 437 cannot show are left out.
std::vector<uint16_t> TextInputCodes(const char* utf8);

}  // namespace sdlwindow
