// The text console: an 80 x 25 cell screen with a text window, a current attribute and two
// output paths, direct console output (cprintf, putch) and teletype output (ttyprintf).
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "pc/machine.h"
#include "pc/machine_internal.h"
#include "pc/platform.h"

using machine::Cell;
using machine::CursorX;
using machine::CursorY;
using machine::Text;
using machine::TextColumns;
using machine::TextRows;

namespace {

// The text window in screen coordinates from 1, inclusive.
struct Window {
  int left, top, right, bottom;
};

constinit Window win{1, 1, TextColumns, TextRows};
constinit uint8_t attribute = 0x07;
constinit bool lastColumnAdvance = true;

constexpr uint8_t BlankAttribute = 0x07;

void FillRect(int left, int top, int right, int bottom, uint8_t attr) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) Text[y - 1][x - 1] = Cell{' ', attr};
}

// Moves the rows of a rectangle up by one; the freed bottom row gets blanks in attr.
void ScrollUp(int left, int top, int right, int bottom, uint8_t attr) {
  for (int y = top; y < bottom; ++y)
    std::memmove(&Text[y - 1][left - 1], &Text[y][left - 1], sizeof(Cell) * (right - left + 1));
  FillRect(left, bottom, right, bottom, attr);
}

bool OnScreen(int x, int y) { return x >= 1 && x <= TextColumns && y >= 1 && y <= TextRows; }

// The next row of direct output; past the window's bottom the window scrolls instead.
void DirectLineFeed() {
  if (CursorY >= win.bottom) {
    ScrollUp(win.left, win.top, win.right, win.bottom, attribute);
    CursorY = win.bottom;
  } else {
    ++CursorY;
  }
}

// One character of direct console output at the cursor, in the current attribute.
void DirectPut(unsigned char c) {
  switch (c) {
    case '\n':
      DirectLineFeed();
      return;
    case '\r':
      CursorX = win.left;
      return;
    case '\a':
      return;
    case '\b':
      if (CursorX > win.left) --CursorX;
      return;
    default:
      break;
  }
  if (OnScreen(CursorX, CursorY)) Text[CursorY - 1][CursorX - 1] = Cell{c, attribute};
  if (CursorX >= win.right) {
    // With the advance off the cursor stays on the last column, so the bottom right cell
    // can be written without scrolling the window.
    if (!lastColumnAdvance) return;
    CursorX = win.left;
    DirectLineFeed();
  } else {
    ++CursorX;
  }
}

// The teletype's next row: the whole screen scrolls at the bottom, the new row blank.
void TeletypeLineFeed() {
  if (CursorY >= TextRows) {
    ScrollUp(1, 1, TextColumns, TextRows, BlankAttribute);
    CursorY = TextRows;
  } else {
    ++CursorY;
  }
}

// One character of teletype output: the cell keeps its attribute.
void TeletypePut(unsigned char c) {
  if (CursorX < 1 || CursorX > TextColumns) CursorX = 1;
  if (CursorY < 1) CursorY = 1;
  if (CursorY > TextRows) CursorY = TextRows;
  switch (c) {
    case '\n':
      CursorX = 1;
      TeletypeLineFeed();
      return;
    case '\r':
      CursorX = 1;
      return;
    case '\a':
      return;
    case '\b':
      if (CursorX > 1) --CursorX;
      return;
    case '\t': {
      // A tab advances to the next multiple of eight columns, as the system's output did.
      int spaces = 8 - (CursorX - 1) % 8;
      for (int i = 0; i < spaces; ++i) TeletypePut(' ');
      return;
    }
    default:
      break;
  }
  Text[CursorY - 1][CursorX - 1].ch = c;
  if (CursorX >= TextColumns) {
    CursorX = 1;
    TeletypeLineFeed();
  } else {
    ++CursorX;
  }
}

// Formats into a string of any length.
std::string Format(const char* format, va_list args) {
  char small[512];
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return std::string();
  if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, n);
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(big.data(), big.size(), format, args);
  big.resize(n);
  return big;
}

bool ValidRect(int left, int top, int right, int bottom) {
  return left >= 1 && top >= 1 && right <= TextColumns && bottom <= TextRows && left <= right &&
         top <= bottom;
}

}  // namespace

namespace machine::internal {

void ResetConsole() {
  win = Window{1, 1, TextColumns, TextRows};
  attribute = 0x07;
  lastColumnAdvance = true;
  ClearTextScreen();
}

void ClearTextScreen() {
  FillRect(1, 1, TextColumns, TextRows, BlankAttribute);
  CursorX = 1;
  CursorY = 1;
  Touch();
}

}  // namespace machine::internal

void window(int left, int top, int right, int bottom) {
  if (!ValidRect(left, top, right, bottom)) return;
  win = Window{left, top, right, bottom};
  CursorX = left;
  CursorY = top;
  machine::internal::Touch();
}

void gotoxy(int x, int y) {
  int sx = win.left + x - 1, sy = win.top + y - 1;
  if (x < 1 || y < 1 || sx > win.right || sy > win.bottom) return;
  CursorX = sx;
  CursorY = sy;
  machine::internal::Touch();
}

int wherex() { return CursorX - win.left + 1; }

int wherey() { return CursorY - win.top + 1; }

void textcolor(int color) { attribute = static_cast<uint8_t>((attribute & 0xF0) | (color & 0x0F)); }

void textbackground(int color) {
  attribute = static_cast<uint8_t>((attribute & 0x8F) | ((color & 0x07) << 4));
}

void textattr(int attr) { attribute = static_cast<uint8_t>(attr); }

void gettextinfo(TextInfo* info) {
  info->winLeft = static_cast<int16_t>(win.left);
  info->winTop = static_cast<int16_t>(win.top);
  info->winRight = static_cast<int16_t>(win.right);
  info->winBottom = static_cast<int16_t>(win.bottom);
  info->attribute = attribute;
  info->curX = static_cast<int16_t>(wherex());
  info->curY = static_cast<int16_t>(wherey());
}

void clrscr() {
  FillRect(win.left, win.top, win.right, win.bottom, attribute);
  CursorX = win.left;
  CursorY = win.top;
  machine::internal::Touch();
}

int cprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = Format(format, args);
  va_end(args);
  for (char c : text) DirectPut(static_cast<unsigned char>(c));
  machine::internal::Touch();
  return static_cast<int>(text.size());
}

int putch(int c) {
  DirectPut(static_cast<unsigned char>(c));
  machine::internal::Touch();
  return c & 0xFF;
}

int gettext(int left, int top, int right, int bottom, void* dest) {
  if (!ValidRect(left, top, right, bottom)) return 0;
  auto* out = static_cast<uint8_t*>(dest);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      *out++ = Text[y - 1][x - 1].ch;
      *out++ = Text[y - 1][x - 1].attr;
    }
  return 1;
}

int puttext(int left, int top, int right, int bottom, const void* source) {
  if (!ValidRect(left, top, right, bottom)) return 0;
  const auto* in = static_cast<const uint8_t*>(source);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      Text[y - 1][x - 1] = Cell{in[0], in[1]};
      in += 2;
    }
  machine::internal::Touch();
  return 1;
}

void SetLastColumnAdvance(bool on) { lastColumnAdvance = on; }

int ttyprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = Format(format, args);
  va_end(args);
  for (char c : text) TeletypePut(static_cast<unsigned char>(c));
  machine::internal::Touch();
  return static_cast<int>(text.size());
}
