// Pictures of the machine's screen: the text screen with the 8 x 16 glyphs, the graphics screen
// pixel for pixel, and the text screen as text. Every device uses these; the files of the replay
// device are in snapshot_files.cpp.
#include "devices/snapshot.h"

#include <algorithm>

#include "pc/fonts.h"
#include "pc/machine.h"
#include "pc/pc_keys.h"

namespace snapshot {

// Turns the machine's global screen state into pictures and text, keeping no state of its own.
// Pictures hold colour numbers 0-15, and this table gives their RGB values. RenderScreen makes a
// fresh image of the current mode; DrawOverlay then paints the cursor or pointer into that same
// image, so the screen mode must not change between the two calls. TextLines and AttrLines read
// the text cells directly, whatever the mode.
const uint8_t Palette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

namespace {

// The mouse pointer: '#' outline (black), 'o' inside (white), hot spot at the top left.
constexpr int PointerWidth = 11, PointerHeight = 17;
const char* const Pointer[PointerHeight] = {
    "#          ", "##         ", "#o#        ", "#oo#       ", "#ooo#      ", "#oooo#     ",
    "#ooooo#    ", "#oooooo#   ", "#ooooooo#  ", "#oooooooo# ", "#ooooo#####", "#oo#oo#    ",
    "#o# #oo#   ", "##  #oo#   ", "#    #oo#  ", "     #oo#  ", "      ##   ",
};

}  // namespace

Image RenderScreen() {
  Image image;
  image.width = machine::GraphicsWidth;
  if (machine::GraphicsMode) {
    image.height = machine::GraphicsHeight();
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        // The mask keeps each value a valid index into the 16-entry palette.
        image.pixels[static_cast<size_t>(y) * image.width + x] = machine::Pixels[y][x] & 0x0F;
      }
    }
    return image;
  }
  image.height = machine::TextRows * CellHeight;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (int row = 0; row < machine::TextRows; ++row) {
    for (int col = 0; col < machine::TextColumns; ++col) {
      const machine::Cell& cell = machine::Text[row][col];
      uint8_t fg = cell.attr & 0x0F;
      // Bit 7 is dropped, so attributes 0x1E and 0x9E both give foreground 14 on background 1.
      uint8_t bg = (cell.attr >> 4) & 0x07;
      const uint8_t* glyph = Glyph8x16(cell.ch);
      for (int gy = 0; gy < CellHeight; ++gy) {
        // First pixel of this glyph row: for row 2, column 3, gy 5 it is y = 37, x = 24.
        uint8_t* out = &image.pixels[static_cast<size_t>(row * CellHeight + gy) * image.width +
                                     col * CellWidth];
        for (int gx = 0; gx < CellWidth; ++gx) {
          // The glyph's top bit is its leftmost pixel: a row byte of 0xC0 colours gx 0 and 1 with
          // the foreground.
          out[gx] = (glyph[gy] & (0x80 >> gx)) != 0 ? fg : bg;
        }
      }
    }
  }
  return image;
}

Rect DrawOverlay(Image* image, bool cursorOn) {
  if (!machine::GraphicsMode) {
    // The machine counts cursor positions from 1, the cell array from 0; a cursor outside the
    // screen is skipped before the cell is read.
    int col = machine::CursorX - 1, row = machine::CursorY - 1;
    if (!cursorOn || col < 0 || col >= machine::TextColumns || row < 0 ||
        row >= machine::TextRows) {
      return Rect{};
    }
    uint8_t colour = machine::Text[row][col].attr & 0x0F;
    for (int gy = CursorFirstRow; gy <= CursorLastRow; ++gy) {
      for (int gx = 0; gx < CellWidth; ++gx) {
        image->pixels[static_cast<size_t>(row * CellHeight + gy) * image->width + col * CellWidth +
                      gx] = colour;
      }
    }
    return Rect{col * CellWidth, row * CellHeight + CursorFirstRow, CellWidth,
                CursorLastRow - CursorFirstRow + 1};
  }
  if (!machine::MousePointerShown()) return Rect{};
  // The part of the pointer on the screen.
  int left = std::max(machine::MouseX(), 0), top = std::max(machine::MouseY(), 0);
  // Clipping keeps both the image and the pointer indexes in range: with the mouse at x = 635 on a
  // 640-pixel screen, only pointer columns 0 to 4 are drawn.
  int right = std::min(machine::MouseX() + PointerWidth, image->width);
  int bottom = std::min(machine::MouseY() + PointerHeight, image->height);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      char c = Pointer[y - machine::MouseY()][x - machine::MouseX()];
      // Spaces in the shape leave the screen's pixel as it was.
      if (c != ' ') image->pixels[static_cast<size_t>(y) * image->width + x] = c == '#' ? 0 : 15;
    }
  }
  // With the pointer wholly off the screen a size can be zero or negative, which Rect::Empty
  // counts as empty.
  return Rect{left, top, right - left, bottom - top};
}

std::string TextLines() {
  std::string out;
  for (int row = 0; row < machine::TextRows; ++row) {
    for (int col = 0; col < machine::TextColumns; ++col) {
      char32_t c = Cp437ToUnicode(machine::Text[row][col].ch);
      // A control character would break the one-line-a-row layout of the file.
      if (c < 0x20 || c == 0x7F) c = U' ';
      // Characters beyond ASCII take several bytes, so a line can be longer than 80 bytes.
      pckeys::AppendUtf8(out, c);
    }
    out += '\n';
  }
  return out;
}

std::string AttrLines() {
  static const char Hex[] = "0123456789abcdef";
  std::string out;
  for (int row = 0; row < machine::TextRows; ++row) {
    for (int col = 0; col < machine::TextColumns; ++col) {
      uint8_t attr = machine::Text[row][col].attr;
      // The high digit includes bit 7, so 0x9E is written "9e" although its picture matches that
      // of "1e".
      out += Hex[attr >> 4];
      out += Hex[attr & 0x0F];
    }
    out += '\n';
  }
  return out;
}

}  // namespace snapshot
