// The text console: window and cursor, the two output paths, the last-column switch, and
// saving and restoring screen rectangles.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/platform.h"
#include "tests/support/key_script.h"

namespace {

// The characters of cells x .. x + n - 1 on row y and a cell's attribute (1-based positions).
using keyscript::Attr;
using keyscript::Cells;

// The tests drive the text console through its output, window and block-copy calls, then check the
// outcome in the machine's 25 by 80 cell grid and its cursor. They share that global state, so the
// fixture resets the machine before each test. Calls take 1-based positions, relative to the
// window for gotoxy and wherex, while machine::Text is indexed from zero with the row first and
// machine::CursorX and CursorY hold 1-based screen positions.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { machine::Reset(); }

  // Writes straight into the grid, so the window, cursor and current attribute stay as they were.
  // Any cell a later call touches then stands out from the background.
  static void FillScreen(char c, uint8_t attr) {
    for (auto& row : machine::Text)
      for (auto& cell : row) cell = machine::Cell{static_cast<uint8_t>(c), attr};
  }
};

TEST_F(ConsoleTest, PowerOnStateIsBlankGreyScreenWithFullWindow) {
  // The ASSERT checks stop at the first wrong cell instead of reporting up to 2000 of them.
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) {
      ASSERT_EQ(machine::Text[y - 1][x - 1].ch, ' ');
      ASSERT_EQ(Attr(x, y), 0x07);
    }
  TextInfo info;
  gettextinfo(&info);
  EXPECT_EQ(info.winLeft, 1);
  EXPECT_EQ(info.winTop, 1);
  EXPECT_EQ(info.winRight, 80);
  EXPECT_EQ(info.winBottom, 25);
  EXPECT_EQ(info.attribute, 0x07);
  EXPECT_EQ(info.curX, 1);
  EXPECT_EQ(info.curY, 1);
}

TEST_F(ConsoleTest, CursorIsRelativeToWindowAndOutsideGotoIsIgnored) {
  window(10, 5, 20, 8);
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 1);
  EXPECT_EQ(machine::CursorX, 10);
  EXPECT_EQ(machine::CursorY, 5);
  gotoxy(3, 2);
  // Window columns count from its left edge: 10 + 3 - 1 = 12, and rows likewise give 5 + 2 - 1 =
  // 6.
  EXPECT_EQ(machine::CursorX, 12);
  EXPECT_EQ(machine::CursorY, 6);
  // The window is 11 columns by 4 rows, so these lie one step past the left, top, right and bottom
  // edges in turn.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {12, 1}, {1, 5}}) {
    gotoxy(x, y);
    EXPECT_EQ(wherex(), 3) << x << "," << y;
    EXPECT_EQ(wherey(), 2) << x << "," << y;
  }
  // An impossible window is refused and the old one stays.
  window(30, 5, 20, 8);
  TextInfo info;
  gettextinfo(&info);
  // Both windows end at column 20, so the left edge is what tells the kept window from the refused
  // one.
  EXPECT_EQ(info.winLeft, 10);
  EXPECT_EQ(info.winRight, 20);
}

TEST_F(ConsoleTest, ColoursKeepThreeBackgroundBits) {
  struct Case { int fg, bg; uint8_t attr; };
  // The background keeps its low three bits and moves to the high half of the byte: 10 & 7 = 2
  // gives 0x20, and 15 & 7 = 7 with foreground 1 gives 0x71.
  for (Case c : {Case{15, 0, 0x0F}, Case{12, 7, 0x7C}, Case{0, 10, 0x20}, Case{14, 11, 0x3E},
                 Case{1, 15, 0x71}}) {
    textattr(0);
    textcolor(c.fg);
    textbackground(c.bg);
    TextInfo info;
    gettextinfo(&info);
    EXPECT_EQ(info.attribute, c.attr) << c.fg << " on " << c.bg;
  }
}

TEST_F(ConsoleTest, ClrscrFillsOnlyTheWindowInCurrentAttribute) {
  FillScreen('#', 0x1E);
  window(3, 2, 6, 4);
  textattr(0x4F);
  // Moves the cursor off the window's corner, so the checks below prove that clrscr brings it
  // back.
  gotoxy(2, 2);
  clrscr();
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 1);
  EXPECT_EQ(Cells(1, 2, 8), "##    ##");
  EXPECT_EQ(Cells(1, 4, 8), "##    ##");
  EXPECT_EQ(Cells(1, 1, 8), "########");
  EXPECT_EQ(Cells(1, 5, 8), "########");
  EXPECT_EQ(Attr(3, 2), 0x4F);
  EXPECT_EQ(Attr(2, 2), 0x1E);
}

// Direct output in a 5 x 3 window at columns 10-14, rows 5-7, on a screen of dots.
struct DirectCase {
  const char* name;
  const char* text;
  std::vector<std::string> rows;  // columns 9-15 of rows 4-8
  int curX, curY;                 // window-relative afterwards
};

TEST_F(ConsoleTest, CprintfWritesInsideWindowWrapsAndScrolls) {
  // Each row's outer characters, and the whole first and last rows, are dots outside the window;
  // they must survive wrapping and scrolling. In the last case 15 characters fill all 5 x 3 cells,
  // and the advance after the final one scrolls "abcde" away at once.
  const std::vector<DirectCase> cases = {
      {"plain", "abc", {".......", ".abc  .", ".     .", ".     .", "......."}, 4, 1},
      {"wraps at right edge", "abcdefg",
       {".......", ".abcde.", ".fg   .", ".     .", "......."}, 3, 2},
      {"newline keeps column", "ab\ncd",
       {".......", ".ab   .", ".  cd .", ".     .", "......."}, 5, 2},
      {"return to window column 1", "abc\rX",
       {".......", ".Xbc  .", ".     .", ".     .", "......."}, 2, 1},
      {"scrolls window at bottom", "1\r\n2\r\n3\r\n4",
       {".......", ".2    .", ".3    .", ".4    .", "......."}, 2, 3},
      {"filling last cell scrolls", "abcdefghijklmno",
       {".......", ".fghij.", ".klmno.", ".     .", "......."}, 1, 3},
  };
  for (const DirectCase& c : cases) {
    machine::Reset();
    FillScreen('.', 0x07);
    window(10, 5, 14, 7);
    textattr(0x07);
    clrscr();
    textattr(0x1F);
    int n = cprintf("%s", c.text);
    // The returned count includes control characters, so "abc\rX" gives 5 although only four cells
    // are written.
    EXPECT_EQ(n, static_cast<int>(std::string(c.text).size())) << c.name;
    for (int r = 0; r < 5; ++r) EXPECT_EQ(Cells(9, 4 + r, 7), c.rows[r]) << c.name << " row " << 4 + r;
    EXPECT_EQ(wherex(), c.curX) << c.name;
    EXPECT_EQ(wherey(), c.curY) << c.name;
  }
}

TEST_F(ConsoleTest, CprintfUsesCurrentAttributeAndPutchAgrees) {
  textcolor(14);
  textbackground(1);
  cprintf("A");
  textattr(0x4F);
  putch('B');
  EXPECT_EQ(Cells(1, 1, 2), "AB");
  EXPECT_EQ(Attr(1, 1), 0x1E);
  EXPECT_EQ(Attr(2, 1), 0x4F);
}

TEST_F(ConsoleTest, LongFormattedOutputIsWrittenWhole) {
  std::string text(3000, 'x');
  text += "END";
  window(1, 1, 80, 25);
  EXPECT_EQ(cprintf("%s", text.c_str()), 3003);
  // 3003 characters fill 37 rows and 43 columns; the screen scrolled to show the tail.
  EXPECT_EQ(Cells(41, 25, 3), "END");
  EXPECT_EQ(wherex(), 44);
  EXPECT_EQ(wherey(), 25);
}

TEST_F(ConsoleTest, LastColumnAdvanceSwitch) {
  // Off: the bottom right cell of the full screen is written and nothing moves.
  FillScreen('.', 0x07);
  // A marker in the top left corner: a scroll would push it off the screen.
  machine::Text[0][0].ch = 'T';
  SetLastColumnAdvance(false);
  gotoxy(80, 25);
  putch(188);
  EXPECT_EQ(machine::Text[24][79].ch, 188);
  EXPECT_EQ(machine::Text[0][0].ch, 'T');
  EXPECT_EQ(machine::Text[23][79].ch, '.');
  EXPECT_EQ(wherex(), 80);
  EXPECT_EQ(wherey(), 25);
  // Writing the last column of another row leaves the cursor there as well.
  gotoxy(78, 1);
  // The three characters end exactly in column 80, and the cursor stays on that cell instead of
  // wrapping to row 2.
  cprintf("abc");
  EXPECT_EQ(Cells(78, 1, 3), "abc");
  EXPECT_EQ(Cells(1, 2, 2), "..");
  EXPECT_EQ(wherex(), 80);
  EXPECT_EQ(wherey(), 1);

  // On: the same write at the bottom right scrolls the screen by one row.
  SetLastColumnAdvance(true);
  gotoxy(80, 25);
  putch('Z');
  // The write replaces the 188 in the corner, then the scroll lifts 'Z' to row 24 and leaves a
  // blank below it.
  EXPECT_EQ(machine::Text[23][79].ch, 'Z');
  EXPECT_EQ(machine::Text[24][79].ch, ' ');
  EXPECT_EQ(machine::Text[0][0].ch, '.');
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 25);
}

TEST_F(ConsoleTest, TtyprintfKeepsCellAttributesAndIgnoresWindow) {
  FillScreen('.', 0x5A);
  window(10, 5, 20, 10);
  textattr(0x0F);
  gotoxy(1, 1);
  // Output starts at screen position (10, 5), the window's corner. Unlike cprintf, '\n' also
  // returns to column 1, so "cd" lands at the left of row 6 and 'X' then replaces the 'c'.
  EXPECT_EQ(ttyprintf("ab\ncd\rX"), 7);
  EXPECT_EQ(Cells(9, 5, 4), ".ab.");
  EXPECT_EQ(Cells(1, 6, 3), "Xd.");  // '\n' went to screen column 1, '\r' as well
  EXPECT_EQ(Attr(10, 5), 0x5A);
  EXPECT_EQ(Attr(1, 6), 0x5A);
  EXPECT_EQ(machine::CursorX, 2);
  EXPECT_EQ(machine::CursorY, 6);
}

TEST_F(ConsoleTest, TtyprintfWrapsAtScreenEdgeAndScrollsWholeScreen) {
  FillScreen('.', 0x1F);
  machine::Text[0][0].ch = 'T';
  machine::Text[1][0].ch = 'S';
  window(10, 5, 20, 10);
  gotoxy(1, 1);
  // Set directly because gotoxy ignores positions outside the window, which ends at column 20 and
  // row 10.
  machine::CursorX = 79;
  machine::CursorY = 24;
  ttyprintf("abc");
  EXPECT_EQ(Cells(79, 24, 2), "ab");
  EXPECT_EQ(Cells(1, 25, 2), "c.");
  // The cursor is already on row 25, so this newline has to scroll.
  ttyprintf("\n");
  // The whole screen moved up one row; the new bottom row is blank in light grey.
  EXPECT_EQ(machine::Text[0][0].ch, 'S');
  EXPECT_EQ(Cells(79, 23, 2), "ab");
  EXPECT_EQ(Cells(1, 24, 2), "c.");
  EXPECT_EQ(Cells(1, 25, 3), "   ");
  // The new row takes neither the 0x1F of the cells around it nor a window limit, hence the check
  // at both ends.
  EXPECT_EQ(Attr(1, 25), 0x07);
  EXPECT_EQ(Attr(80, 25), 0x07);
  EXPECT_EQ(machine::CursorX, 1);
  EXPECT_EQ(machine::CursorY, 25);
}

TEST_F(ConsoleTest, GettextPuttextRoundTrip) {
  // Characters and attributes vary by position, so a shifted or swapped copy shows. The casts keep
  // the low eight bits of larger products.
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 80; ++x)
      machine::Text[y][x] = machine::Cell{static_cast<uint8_t>(x + y), static_cast<uint8_t>(x * y)};
  machine::Cell saved[25][80];
  std::vector<uint8_t> whole(80 * 25 * 2);
  ASSERT_EQ(gettext(1, 1, 80, 25, whole.data()), 1);
  std::memcpy(saved, machine::Text, sizeof saved);
  // Layout: two bytes a cell, row by row.
  EXPECT_EQ(whole[0], machine::Text[0][0].ch);
  // Row 3, column 5 counted from zero is cell 245, so its attribute is byte 491.
  EXPECT_EQ(whole[2 * (80 * 3 + 5) + 1], machine::Text[3][5].attr);

  std::vector<uint8_t> part(4 * 3 * 2);
  ASSERT_EQ(gettext(5, 10, 8, 12, part.data()), 1);
  clrscr();
  ASSERT_EQ(puttext(20, 2, 23, 4, part.data()), 1);
  // The 4 x 3 block moves from (5, 10) to (20, 2); its first and last cells are compared with the
  // saved screen, since clrscr has wiped the live one.
  EXPECT_EQ(machine::Text[1][19].ch, saved[9][4].ch);
  EXPECT_EQ(machine::Text[3][22].attr, saved[11][7].attr);
  ASSERT_EQ(puttext(1, 1, 80, 25, whole.data()), 1);
  EXPECT_EQ(std::memcmp(saved, machine::Text, sizeof saved), 0);

  uint8_t dummy[4000];
  // Each rectangle breaks one rule: left below 1, right past 80, left beyond right, top below 1,
  // bottom past 25, top beyond bottom.
  for (auto r : std::vector<std::vector<int>>{{0, 1, 5, 5}, {1, 1, 81, 5}, {5, 1, 4, 5},
                                               {1, 0, 5, 5}, {1, 1, 5, 26}, {1, 6, 5, 5}}) {
    EXPECT_EQ(gettext(r[0], r[1], r[2], r[3], dummy), 0) << r[0] << r[1] << r[2] << r[3];
    EXPECT_EQ(puttext(r[0], r[1], r[2], r[3], dummy), 0) << r[0] << r[1] << r[2] << r[3];
  }
  // A refused puttext must leave every cell as it was.
  EXPECT_EQ(std::memcmp(saved, machine::Text, sizeof saved), 0);
}

TEST_F(ConsoleTest, VisibleChangesMoveScreenVersion) {
  uint64_t v = machine::ScreenVersion;
  cprintf("x");
  EXPECT_GT(machine::ScreenVersion, v);
  // The version is read again before each call, so each output path has to raise it on its own.
  v = machine::ScreenVersion;
  ttyprintf("y");
  EXPECT_GT(machine::ScreenVersion, v);
  v = machine::ScreenVersion;
  clrscr();
  EXPECT_GT(machine::ScreenVersion, v);
}

}  // namespace
