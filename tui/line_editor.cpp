// The one-line entry field behind every prompt: overtype editing in a coloured bar, with the
// cells under the field put back on both exits.
#include "tui/line_editor.h"

#include <cstdint>
#include <cstring>

#include "model/model.h"
#include "pc/platform.h"
#include "tui/help_viewer.h"

namespace {

constexpr int16_t MaxFieldWidth = 80;

// Waits for a key and reads its 16-bit code.
int ReadKey() {
  while (bioskey(1) == 0) {
  }
  return bioskey(0) & 0xFFFF;
}

// Removes the character at position at, pulling the rest of the field one cell to the left
// and leaving a blank in the last cell.
void RemoveAt(char* buffer, int at, int width) {
  std::memmove(buffer + at, buffer + at + 1, static_cast<std::size_t>(width - 1 - at));
  buffer[width - 1] = ' ';
  buffer[width] = '\0';
}

}  // namespace

int16_t EditLine(int16_t x, int16_t y, int16_t width, int16_t background, int16_t foreground,
                 char* buffer) {
  // A field wider than the saved cells, or running past the last column, would overrun the
  // saved copy or wrap onto the next row; none of the prompts asks for that.
  if (width > MaxFieldWidth) width = MaxFieldWidth;
  if (x + width - 1 > 80) width = static_cast<int16_t>(81 - x);
  if (width < 1) {
    buffer[0] = '\0';
    return 0;
  }

  // A field that ends in the last column must not move the cursor to the next row, or scroll
  // the screen on the bottom row, when its last cell is written.
  SetLastColumnAdvance(false);

  uint8_t saved[MaxFieldWidth * 2];
  gettext(x, y, x + width - 1, y, saved);

  TextInfo before;
  gettextinfo(&before);
  textbackground(background);
  textcolor(foreground);

  char blank[MaxFieldWidth + 1];
  std::memset(buffer, ' ', static_cast<std::size_t>(width));
  std::memset(blank, ' ', static_cast<std::size_t>(width));
  buffer[width] = '\0';
  blank[width] = '\0';

  gotoxy(x, y);
  cprintf("%s", blank);
  gotoxy(x, y);
  int p = 0;

  for (;;) {
    int key = ReadKey();
    int ch = key & 0xFF;
    if (key == pckeys::Esc) {
      textattr(before.attribute);
      puttext(x, y, x + width - 1, y, saved);
      SetLastColumnAdvance(true);
      buffer[0] = '\0';
      return 0;
    }
    if (key == pckeys::Enter) {
      int length = width;
      while (length > 0 && buffer[length - 1] == ' ') --length;
      buffer[length] = '\0';
      puttext(x, y, x + width - 1, y, saved);
      textattr(before.attribute);
      SetLastColumnAdvance(true);
      return 1;
    }
    if (key == pckeys::Backspace) {
      if (p > 0) {
        RemoveAt(buffer, p - 1, width);
        gotoxy(x, y);
        cprintf("%s", buffer);
        --p;
        gotoxy(x + p, y);
      }
    } else if (key == pckeys::Del) {
      RemoveAt(buffer, p, width);
      gotoxy(x, y);
      cprintf("%s", buffer);
      gotoxy(x + p, y);
    } else if (key == pckeys::Left) {
      if (p > 0) gotoxy(x + --p, y);
    } else if (key == pckeys::Right) {
      if (p < width - 1) gotoxy(x + ++p, y);
    } else if (key == pckeys::Home) {
      p = 0;
      gotoxy(x + p, y);
    } else if (key == pckeys::End) {
      p = width - 1;
      gotoxy(x + p, y);
    } else if (key == pckeys::F1) {
      ShowHelp(CurrentMenu, CurrentItem);
      // The viewer puts the screen back; the field's colours and cursor come back here.
      textbackground(background);
      textcolor(foreground);
      gotoxy(x + p, y);
    } else if (ch >= 32 && ch <= 126) {
      buffer[p] = static_cast<char>(ch);
      gotoxy(x, y);
      cprintf("%s", blank);
      gotoxy(x, y);
      cprintf("%s", buffer);
      if (p < width - 1) ++p;
      gotoxy(x + p, y);
    }
    // Any other key is ignored.
  }
}
