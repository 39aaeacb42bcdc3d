// The menu engine, in-process: keys fed through the machine's input hook, the result pairs, the
// cells and colours the menus leave on the screen, the save-under buffers, and the fatal
// failure when a save buffer cannot be had.
#include "tui/menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/platform.h"
#include "tests/support/key_script.h"
#include "tests/support/menu_layout.h"
#include "tests/support/work_folder.h"

namespace {

using namespace keyscript;

using menulayout::ItemAt;

const machine::Cell& CellAt(int x, int y) { return machine::Text[y - 1][x - 1]; }

// Checks that menu is drawn with item h highlighted: labels black on light grey, the highlighted
// one on green, hot letters light red on the background of their label.
void ExpectDrawn(int16_t menu, int h) {
  const menulayout::Menu& l = menulayout::MenuNumber(menu);
  for (int j = 1; j <= static_cast<int>(l.labels.size()); ++j) {
    auto [x, y] = ItemAt(l, j);
    const std::string& label = l.labels[j - 1];
    SCOPED_TRACE("menu " + std::to_string(menu) + " item " + std::to_string(j));
    EXPECT_EQ(Cells(x, y, static_cast<int>(label.size())), label);
    uint8_t back = j == h ? 0x20 : 0x70;
    for (int i = 0; i < static_cast<int>(label.size()); ++i)
      EXPECT_EQ(CellAt(x + i, y).attr, i == 1 ? back | 0x0C : back) << "column " << x + i;
  }
}

// Writes a recognisable pattern over the screen below the bar.
void Pattern() {
  for (int y = 2; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x)
      machine::Text[y - 1][x - 1] =
          machine::Cell{static_cast<uint8_t>('a' + (x + y) % 26), static_cast<uint8_t>(0x01 + (x * y) % 6)};
}

bool PatternAt(int x, int y) {
  const machine::Cell& c = CellAt(x, y);
  return c.ch == static_cast<uint8_t>('a' + (x + y) % 26) && c.attr == 0x01 + (x * y) % 6;
}

// True when every cell of the rectangle shows the pattern again.
void ExpectPatternIn(int left, int top, int right, int bottom) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) EXPECT_TRUE(PatternAt(x, y)) << "(" << x << ", " << y << ")";
}

struct Result {
  int16_t menu, item;
};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Start({});
    // Menus stay drawn from one call to the next. Start every test with only the bar marked
    // as drawn, over a blank row: menu 4 closes all others, and the bar then closes menu 4.
    Open(4, 1, Keys({Esc}));
    Open(1, 1, Keys({Esc}));
    machine::Reset();
  }
  void TearDown() override { Stop(); }

  static Result Open(int16_t menu, int16_t item, const Script& script) {
    Load(script);
    Result r{-1, -1};
    OpenMenu(menu, item, &r.menu, &r.item);
    EXPECT_EQ(Unread(), 0u) << "the menu returned before taking every key";
    return r;
  }
};

struct KeyCase {
  const char* name;
  int16_t menu, item;
  Script keys;
  int16_t resultItem;
};

TEST_F(MenuTest, KeysGiveTheExpectedResult) {
  const KeyCase cases[] = {
      {"Enter chooses the highlighted item", 1, 1, Keys({Enter}), 1},
      {"the item passed in is highlighted", 7, 3, Keys({Enter}), 3},
      {"Esc gives 0 in the bar", 1, 4, Keys({Esc}), 0},
      {"Esc gives 0 in a pull-down", 5, 2, Keys({Esc}), 0},
      {"Right moves along the bar", 1, 1, Keys({Right, Right, Enter}), 3},
      {"Left on the first bar item wraps to Quit", 1, 1, Keys({Left, Enter}), 7},
      {"Right on Quit wraps to Profile", 1, 7, Keys({Right, Enter}), 1},
      {"Up and Down move along the bar too", 1, 1, Keys({Down, Down, Down, Up, Enter}), 3},
      {"Up on the first item of a pull-down wraps to the last", 2, 1, Keys({Up, Enter}), 6},
      {"Down on the last item wraps to the first", 2, 6, Keys({Down, Enter}), 1},
      {"Down walks a pull-down", 6, 1, Keys({Down, Down, Enter}), 3},
      {"Left in a pull-down asks for the menu to the left", 2, 3, Keys({Left}), ToLeftMenu},
      {"Right in a pull-down asks for the menu to the right", 2, 3, Keys({Right}), ToRightMenu},
      {"Left in Spin-Settings", 5, 1, Keys({Left}), ToLeftMenu},
      {"Right in Spin-Settings", 5, 3, Keys({Right}), ToRightMenu},
      {"Right in DAT", 7, 1, Keys({Right}), ToRightMenu},
      {"a lower-case hot letter chooses at once", 1, 1, Keys({'q'}), 7},
      {"an upper-case hot letter chooses at once", 1, 1, Keys({'Q'}), 7},
      {"the hot letter of a key code with its scan code", 1, 1, Keys({0x2D78 /* x */}), 3},
      {"Profile hot letters", 2, 1, Keys({'y'}), 4},
      {"Profile S is Save", 2, 1, Keys({'S'}), 6},
      {"Spin H is Helical", 3, 1, Keys({'h'}), 2},
      {"Spin-Settings N is Number_Of_Segments", 5, 1, Keys({'n'}), 3},
      {"XForm O is Original", 6, 1, Keys({'o'}), 4},
      {"DAT C is Clear_Texture", 7, 1, Keys({'c'}), 4},
      {"DAT G is Generate", 7, 1, Keys({'G'}), 2},
      {"DAT E is Export", 7, 1, Keys({'e'}), 5},
      {"Up on the first DAT item wraps to Export", 7, 1, Keys({Up, Enter}), 5},
      {"letters without an item, digits, punctuation and other keys do nothing", 1, 2,
       Keys({'z', 'H', '1', '.', ' ', Tab, Del, Home, 0x1000 /* Alt-Q */, 0x3C00, Enter}), 2},
      {"a hot letter of another menu does nothing", 2, 2, Keys({'h', 'T', Enter}), 2},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = Open(c.menu, c.item, c.keys);
    EXPECT_EQ(r.menu, c.menu);
    EXPECT_EQ(r.item, c.resultItem);
  }
}

TEST_F(MenuTest, EachMenuIsDrawnWithItsParentsInTheirColours) {
  for (const menulayout::Menu& l : menulayout::Menus) {
    for (int h = 1; h <= static_cast<int>(l.labels.size()); ++h) {
      SCOPED_TRACE("menu " + std::to_string(l.number) + " opened on item " + std::to_string(h));
      Open(l.number, static_cast<int16_t>(h), Look([&l, h] {
             ExpectDrawn(l.number, h);
             for (auto [parent, item] : l.parents) ExpectDrawn(parent, item);
           }) + Keys({Esc}));
    }
  }
}

TEST_F(MenuTest, PullDownCoversExactlyItsRectangle) {
  struct Box {
    int16_t menu;
    int left, top, right, bottom;
  };
  const Box boxes[] = {{2, 2, 3, 11, 8}, {3, 11, 3, 20, 5}, {6, 17, 3, 27, 6}, {7, 30, 3, 49, 7}};
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.menu);
    Open(1, 1, Keys({Esc}));
    Pattern();
    Open(b.menu, 1, Look([&b] {
           for (int y = 2; y <= 25; ++y)
             for (int x = 1; x <= 80; ++x) {
               bool inside = x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
               if (!inside) {
                 EXPECT_TRUE(PatternAt(x, y)) << "(" << x << ", " << y << ")";
               }
             }
         }) + Keys({Esc}));
  }
}

TEST_F(MenuTest, MovingTheHighlightRepaintsBothItems) {
  Open(1, 1, Keys({Right}) + Look([] { ExpectDrawn(1, 2); }) + Keys({Left, Left}) +
                 Look([] { ExpectDrawn(1, 7); }) + Keys({Esc}));
  Open(7, 1, Keys({Up}) + Look([] { ExpectDrawn(7, 5); }) + Keys({Down, Down}) +
                 Look([] { ExpectDrawn(7, 2); }) + Keys({Esc}));
}

TEST_F(MenuTest, HotLetterMovesTheHighlightBeforeItReturns) {
  Open(6, 1, Keys({'r'}));
  ExpectDrawn(6, 3);
}

TEST_F(MenuTest, ClosingAMenuPutsBackTheCellsItCovered) {
  Pattern();
  Open(2, 4, Keys({Right}));
  // Spin closes Profile and puts back what lay under it.
  Open(3, 1, Look([] {
         ExpectPatternIn(2, 3, 10, 8);
         ExpectDrawn(1, 2);
         ExpectDrawn(3, 1);
       }) + Keys({'s'}));
  // Spin-Settings keeps the bar and Spin open under it.
  Open(5, 1, Look([] {
         ExpectDrawn(1, 2);
         ExpectDrawn(3, 3);
         ExpectDrawn(5, 1);
         ExpectPatternIn(2, 3, 10, 8);
         ExpectPatternIn(11, 6, 30, 6);
       }) + Keys({Right}));
  // Back in Spin with Settings highlighted, Spin-Settings is gone.
  Open(3, 3, Look([] {
         ExpectDrawn(3, 3);
         ExpectPatternIn(11, 6, 30, 9);
       }) + Keys({Esc}));
  // The bar alone closes Spin too.
  Open(1, 2, Look([] {
         ExpectDrawn(1, 2);
         ExpectPatternIn(1, 2, 80, 25);
       }) + Keys({Esc}));
}

TEST_F(MenuTest, ReopeningADrawnMenuKeepsTheCellsFromBeforeIt) {
  Pattern();
  Open(6, 1, Keys({Esc}));
  Open(6, 3, Keys({Esc}));  // drawn again over itself: its buffer must still hold the pattern
  Open(1, 3, Look([] { ExpectPatternIn(17, 3, 27, 6); }) + Keys({Esc}));
}

TEST_F(MenuTest, TextAttributeIsSetBackAfterTheMenu) {
  textattr(0x1E);
  Open(2, 1, Keys({Down, Enter}));
  TextInfo info;
  gettextinfo(&info);
  EXPECT_EQ(info.attribute, 0x1E);
}

TEST_F(MenuTest, F1ShowsTheHelpOfTheHighlightedItemAndComesBackUnchanged) {
  // A help file of our own in a directory of our own, found first in the current directory.
  WorkFolder folder;
  folder.Enter("menu");
  ASSERT_FALSE(HasFatalFailure());
  std::FILE* f = std::fopen(folder.Path("GYROLUX.HLP").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("*** 6 1 Scale\nHELP FOR SCALE\n*** 6 2 Translate\nHELP FOR TRANSLATE\n***\n", f);
  std::fclose(f);

  bool sawHelp = false;
  Result r = Open(6, 1, Keys({Down, F1}) + Look([&sawHelp] {
                          for (int y = 1; y <= 25; ++y)
                            if (Cells(1, y, 80).find("HELP FOR TRANSLATE") != std::string::npos)
                              sawHelp = true;
                        }) +
                            Keys({Space}) + Look([] {
                              ExpectDrawn(1, 3);
                              ExpectDrawn(6, 2);
                            }) +
                            Keys({Enter}));
  EXPECT_TRUE(sawHelp);
  EXPECT_EQ(r.menu, 6);
  EXPECT_EQ(r.item, 2);
  folder.Leave();
}

// ---- No memory for a save buffer: the first OpenMenu ends the program. In a child process
// (re-run from scratch, so the table is not built yet) whose shutdown hook writes the screen.

void DumpScreenAtExit(int status) {
  for (int y = 1; y <= 3; ++y) {
    std::string row = Cells(1, y, 80);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    std::fprintf(stderr, "row %02d|%s\n", y, row.c_str());
  }
  std::fprintf(stderr, "status %d\n", status);
}

// Matches a text that holds a part.
class HoldsPart : public ::testing::MatcherInterface<const std::string&> {
 public:
  explicit HoldsPart(std::string part) : part_(std::move(part)) {}
  bool MatchAndExplain(const std::string& text, ::testing::MatchResultListener*) const override {
    return text.find(part_) != std::string::npos;
  }
  void DescribeTo(std::ostream* os) const override { *os << "holds \"" << part_ << "\""; }

 private:
  std::string part_;
};

void OpenWithBufferFailing(long n) {
  machine::Reset();
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) machine::Text[y - 1][x - 1] = machine::Cell{'#', 0x07};
  machine::SetShutdownHandler(DumpScreenAtExit);
  machine::PushKey(Esc);
  HeapFailFrom(n);
  int16_t menu = 0, item = 0;
  OpenMenu(1, 1, &menu, &item);
  std::fprintf(stderr, "OpenMenu returned\n");
  std::exit(99);
}

TEST(MenuDeathTest, NoMemoryForASaveBufferEndsTheProgramWithStatusZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The buffers are allocated menu by menu; each is its width x item count x 2 bytes.
  const int bytes[] = {0, 630, 120, 60, 22, 120, 88, 200};
  for (int menu = 1; menu <= 7; ++menu) {
    SCOPED_TRACE(menu);
    std::string expected = "row 01|Sorry, can't allocate buffers for menu " + std::to_string(menu) +
                           ", quitting\nrow 02|" + std::to_string(bytes[menu]) +
                           "\nrow 03|\nstatus 0\n";
    EXPECT_EXIT(OpenWithBufferFailing(menu), ::testing::ExitedWithCode(0), ::testing::MakeMatcher(new HoldsPart(expected)));
  }
}

}  // namespace
