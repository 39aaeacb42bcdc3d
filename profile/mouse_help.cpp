// The mouse help overlay: the MOUSE HELP block of the help file, paged in a light cyan box over
// the upper part of the profile editor's screen. The screen under the box is saved first and put
// back pixel for pixel, so the editor's exclusive-or drawing can still erase what it drew.
#include "profile/mouse_help.h"

#include <cstdio>
#include <cstring>

#include "model/model.h"
#include "pc/platform.h"
#include "profile/mouse.h"

namespace {

constexpr int MaxLines = 100;   // lines of the block the overlay keeps
constexpr int LineSize = 81;    // 80 characters and the terminator
constexpr int SearchSize = 82;  // the search for the block reads at most 81 characters a line

// The saved screen area: rows 21 to 320, in two pieces of 150 rows.
constexpr int AreaTop = 21, AreaMiddle = 171, AreaBottom = 320;

// Everything one call holds; all of it is released before the call returns.
struct Overlay {
  void* upper = nullptr;                 // rows 21 to 170
  void* lower = nullptr;                 // rows 171 to 320
  char* lines[MaxLines] = {};            // the block, line 0 first
  int lineCount = 0;
  int pageFirst[MaxLines] = {}, pageLast[MaxLines] = {};  // line range of each page
  int pageCount = 0;                     // pages the user can reach
};

void Release(Overlay& o) {
  for (char*& line : o.lines) {
    HeapFree(line);
    line = nullptr;
  }
  HeapFree(o.lower);
  HeapFree(o.upper);
  o.lower = o.upper = nullptr;
}

// Reads one line of at most size - 1 characters into buffer, cut at the first line feed,
// carriage return or terminator. The rest of a longer line is skipped, so that it is not taken
// for the next line. False at the end of the file.
bool ReadLine(std::FILE* file, char* buffer, int size) {
  if (std::fgets(buffer, size, file) == nullptr) return false;
  std::size_t length = std::strlen(buffer);
  bool wholeLine = length > 0 && buffer[length - 1] == '\n';
  if (!wholeLine) {
    int c;
    while ((c = std::fgetc(file)) != EOF && c != '\n') {
    }
  }
  buffer[std::strcspn(buffer, "\r\n")] = '\0';
  return true;
}

// Reads the block into the line store and builds the page table. False when the file ends
// before the block begins or before its end line.
bool ReadBlock(std::FILE* file, Overlay& o) {
  char search[SearchSize];
  for (;;) {
    if (!ReadLine(file, search, SearchSize)) return false;
    if (std::strstr(search, "MOUSE HELP") != nullptr) break;
  }
  int pageStart = 0;
  while (o.lineCount < MaxLines) {
    char* line = o.lines[o.lineCount];
    if (!ReadLine(file, line, LineSize)) return false;
    if (std::strstr(line, "END MOUSE HELP") != nullptr) {
      line[0] = '\0';
      break;
    }
    ++o.lineCount;
    if (std::strstr(line, "(Esc to end)") != nullptr) {
      o.pageFirst[o.pageCount] = pageStart;
      o.pageLast[o.pageCount] = o.lineCount - 1;
      ++o.pageCount;
      pageStart = o.lineCount;
    }
  }
  // Without any page end, all the lines read form one page.
  if (o.pageCount == 0) {
    o.pageFirst[0] = 0;
    o.pageLast[0] = o.lineCount - 1;
    o.pageCount = 1;
  }
  return true;
}

// Fills the box and writes the lines of page (from 1), in viewport coordinates. The bar starts
// at viewport row 21, so the box covers screen rows 42 to 320 and the 21 rows above it keep the
// editor's picture.
void ShowPage(const Overlay& o, int page, int lineHeight) {
  bar(0, AreaTop, ScreenMaxX, AreaBottom);
  int y = 23;
  for (int i = o.pageFirst[page - 1]; i <= o.pageLast[page - 1]; ++i) {
    outtextxy(2, y, o.lines[i]);
    y += lineHeight;
  }
}

}  // namespace

void MouseHelpOverlay() {
  Overlay o;
  o.upper = HeapAlloc(imagesize(0, AreaTop, ScreenMaxX, AreaMiddle - 1));
  o.lower = o.upper == nullptr ? nullptr : HeapAlloc(imagesize(0, AreaMiddle, ScreenMaxX, AreaBottom));
  if (o.upper == nullptr || o.lower == nullptr) {
    Release(o);
    return;
  }
  for (char*& line : o.lines) {
    line = static_cast<char*>(HeapAlloc(LineSize));
    if (line == nullptr) {
      Release(o);
      return;
    }
    line[0] = '\0';
  }
  std::FILE* file = OpenDataFile("GYROLUX.HLP");
  if (file == nullptr) {
    Release(o);
    return;
  }
  bool found = ReadBlock(file, o);
  std::fclose(file);
  if (!found) {
    Release(o);
    return;
  }

  MouseHideCursor();
  getimage(0, AreaTop, ScreenMaxX, AreaMiddle - 1, o.upper);
  getimage(0, AreaMiddle, ScreenMaxX, AreaBottom, o.lower);

  setfillstyle(SOLID_FILL, 11);
  setviewport(0, AreaTop, ScreenMaxX, AreaBottom, 1);
  setcolor(0);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  int lineHeight = textheight(o.lines[0]) + 2;

  int page = 1;
  ShowPage(o, page, lineHeight);
  for (;;) {
    int key = bioskey(0);
    if (key == pckeys::Esc) break;
    if (key == pckeys::PgDn) {
      if (page < o.pageCount) ShowPage(o, ++page, lineHeight);
    } else if (key == pckeys::PgUp) {
      if (page > 1) ShowPage(o, --page, lineHeight);
    } else {
      ShowPage(o, page, lineHeight);
    }
  }

  setviewport(0, 0, ScreenMaxX, ScreenMaxY, 1);
  putimage(0, AreaTop, o.upper, COPY_PUT);
  putimage(0, AreaMiddle, o.lower, COPY_PUT);
  Release(o);
  setcolor(15);
  MouseShowCursor();
}
