// Pictures of the machine's screen: the text screen drawn with the 8 x 16 glyphs, the graphics
// screen pixel for pixel, and the snapshot files of the replay device. Every device draws with
// these, so that the window, the page and the snapshots show the same pixels.
//
// Implemented:
//  [X] Text mode, 640 x 400: code page 437 glyphs, foreground and background from the attribute.
//  [X] Graphics mode, 640 x 480 (VGA) or 640 x 350 (EGA), in the 16 PC colours.
//  [X] The live screen's overlay: the underline cursor (in its "on" phase) and the mouse arrow.
//  [X] Files: PNG with a 16-colour map; the text screen as UTF-8 lines and as attribute lines.
// Not implemented:
//  [ ] Blinking characters: attribute bit 7 is kept in memory but never shown; the background
//      has 8 colours (bits 4-6).
//  [ ] The cursor and the pointer in the files: a snapshot shows the screen memory alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace snapshot {

// A text cell is 8 x 16 pixels; the PC's underline cursor covers its glyph rows 13 and 14.
constexpr int CellWidth = 8, CellHeight = 16;
constexpr int CursorFirstRow = 13, CursorLastRow = 14;

// The standard 16-colour palette, red, green and blue of each PC colour number.
extern const uint8_t Palette[16][3];

// A picture in PC colour numbers, row by row.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height colour numbers 0-15
};

// The screen on display as it stands: in text mode 640 x 400 (8 x 16 cells, foreground from the
// attribute's low four bits, background from bits 4-6), in graphics mode 640 x 480 or 640 x 350
// one pixel per screen pixel. Neither the text cursor nor the mouse pointer is drawn.
Image RenderScreen();

// A rectangle of a picture; empty when width or height is 0.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
};

// Draws over a picture of RenderScreen what a live screen shows on top: in text mode the
// underline cursor when cursorOn (the blink's "on" half), in graphics mode the mouse pointer
// while the driver shows it. Returns the rectangle it drew in (empty when it drew nothing).
Rect DrawOverlay(Image* image, bool cursorOn);

// The text screen as 25 lines of 80 characters in UTF-8, each line ended by '\n'.
std::string TextLines();
// The attributes of the text screen as 25 lines of 80 two-digit lowercase hex numbers.
std::string AttrLines();

// The image as PNG file bytes (8-bit colour map of the 16 colours); empty on failure.
std::string EncodePng(const Image& image);

// A true-colour picture as PNG file bytes (8-bit RGB): pixels holds width * height pixels row
// by row, each R, G, B and an ignored fourth byte in memory order. Empty on failure.
std::string EncodeRgbPng(int width, int height, const uint32_t* pixels);

// Writes bytes to path through a temporary file beside it, renamed over it when complete. On
// failure returns false with a one-line reason in *error and leaves any old file as it was.
bool WriteFileWhole(const std::string& path, const std::string& bytes, std::string* error);

// Creates the folder (and its parents) when missing and proves it can be written. On failure
// returns false with a one-line reason in *error.
bool PrepareFolder(const std::string& folder, std::string* error);

// Writes the screen as folder/NAME.png and, in text mode, NAME.txt and NAME.attr; each file
// is written beside its target and renamed over it when complete. On failure returns false
// with a one-line reason in *error.
bool Write(const std::string& folder, const std::string& name, std::string* error);

}  // namespace snapshot
