// The entry field: keys fed through the machine's input hook, results and screen cells read
// straight from the machine.
#include "tui/line_editor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/model.h"
#include "pc/machine.h"
#include "pc/platform.h"
#include "tests/support/key_script.h"
#include "tests/support/work_folder.h"

namespace {

using namespace keyscript;

// These tests run EditLine against a simulated machine by queueing a script of keys and Look steps
// before the call. The editor takes the script while it runs, so the checks inside a Look step see
// the screen and cursor in the middle of an edit, after the keys queued before it. Once the editor
// returns, the tests check its result, the shared buffer and the restored cells. Each script ends
// with Enter or Esc, the keys that end an edit. Screen coordinates count from 1, while
// machine::Text is indexed from 0 with the row first.
class LineEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { Start({}); }
  void TearDown() override { Stop(); }

  // Loads the script first, because EditLine takes its keys from it. The colours are fixed at 7
  // and 0, which show as attribute 0x70 (7 * 16 + 0).
  int16_t Edit(int16_t x, int16_t y, int16_t width, const Script& input) {
    Load(input);
    std::memset(buffer, 'Q', sizeof buffer);  // the editor must not rely on the old contents
    return EditLine(x, y, width, 7, 0, buffer);
  }

  // Fills row y with a recognisable pattern in several attributes.
  static void Pattern(int y) {
    // The attributes run from 0x10 to 0x16, so a patterned cell cannot be mistaken for a field
    // cell of 0x70.
    for (int x = 1; x <= 80; ++x)
      machine::Text[y - 1][x - 1] = machine::Cell{static_cast<uint8_t>('a' + x % 26),
                                                  static_cast<uint8_t>(0x10 + x % 7)};
  }

  char buffer[96];
};

struct EditCase {
  const char* name;
  int16_t width;
  Script keys;
  // 1 when Enter ends the edit, 0 when Esc does.
  int16_t result;
  // Leading blanks count as text, but trailing ones are dropped, so a field of blanks gives "".
  const char* text;
};

TEST_F(LineEditorTest, KeysGiveTheExpectedText) {
  // The cursor stays on the last cell once it gets there: in width 3, "1234" puts 4 over 3 and
  // gives "124". For Backspace in the middle, "abcd" leaves the cursor on cell 5, two Lefts bring
  // it to cell 3, and Backspace removes the b before it, giving "acd".
  const EditCase cases[] = {
      {"fourth digit replaces the third at the last cell", 3, Typed("1234") + Keys({Enter}), 1,
       "124"},
      {"leading and inner blanks are kept", 10, Typed("  1 2") + Keys({Enter}), 1, "  1 2"},
      {"Enter on an untouched field gives the empty text", 10, Keys({Enter}), 1, ""},
      {"a field of blanks gives the empty text", 5, Typed("   ") + Keys({Enter}), 1, ""},
      {"Esc empties the buffer even after typing", 10, Typed("abc") + Keys({Esc}), 0, ""},
      {"Del on the last cell blanks it", 3, Typed("abc") + Keys({Del, Enter}), 1, "ab"},
      {"Del in the middle pulls the rest left", 6, Typed("abcd") + Keys({Home, Right, Del, Enter}),
       1, "acd"},
      {"Backspace in the middle pulls the rest left", 6,
       Typed("abcd") + Keys({Left, Left, Backspace, Enter}), 1, "acd"},
      {"Backspace at the first cell does nothing", 6,
       Typed("ab") + Keys({Home, Backspace, Enter}), 1, "ab"},
      {"Backspace after the text removes its last character", 6,
       Typed("abc") + Keys({Backspace, Enter}), 1, "ab"},
      {"Home, a character, Enter replaces the first character", 8,
       Typed("hello") + Keys({Home}) + Typed("J") + Keys({Enter}), 1, "Jello"},
      {"End goes to the last cell", 5, Keys({End}) + Typed("z") + Keys({Enter}), 1, "    z"},
      {"Right stops at the last cell", 3, Keys({Right, Right, Right, Right}) + Typed("x") +
       Keys({Enter}), 1, "  x"},
      {"Left stops at the first cell", 4, Keys({Left, Left}) + Typed("ab") + Keys({Enter}), 1,
       "ab"},
      {"Left then typing overwrites, there is no insert mode", 6,
       Typed("abc") + Keys({Left}) + Typed("X") + Keys({Enter}), 1, "abX"},
      {"Up, Down and Tab are ignored", 6, Typed("a") + Keys({Up, Down, Tab}) + Typed("b") +
       Keys({Enter}), 1, "ab"},
      {"characters outside 32 to 126 are ignored", 6,
       Typed("a") + Keys({0x0082, 0x007F, 0x0E7F, 0x0001}) + Typed("b") + Keys({Enter}), 1, "ab"},
      {"every printable character can be typed", 6, Typed("~ !") + Keys({Enter}), 1, "~ !"},
      {"width 1 keeps the last character typed", 1, Typed("xyz") + Keys({Enter}), 1, "z"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Done before Edit loads the keys, so that no case starts from the screen another one left.
    machine::Reset();
    int16_t result = Edit(2, 22, c.width, c.keys);
    EXPECT_EQ(result, c.result);
    EXPECT_STREQ(buffer, c.text);
    // The right text alone is not enough: an editor that stopped early could still produce it.
    EXPECT_EQ(Unread(), 0u) << "the editor returned before taking every key";
  }
}

TEST_F(LineEditorTest, FieldShowsAsAGreyBarWithTheTextAndTheCursorFollows) {
  Pattern(22);
  Script input = Typed("ab");
  input = input + Look([] {
            // Black on light grey over exactly the field's cells.
            EXPECT_EQ(Cells(2, 22, 5), "ab   ");
            // Width 5 from column 2 covers columns 2 to 6; the next two checks look at the
            // neighbours on either side.
            for (int x = 2; x <= 6; ++x) EXPECT_EQ(Attr(x, 22), 0x70) << x;
            EXPECT_NE(Attr(7, 22), 0x70);
            EXPECT_EQ(Attr(1, 22), 0x10 + 1 % 7);
            EXPECT_EQ(machine::CursorX, 4);
            EXPECT_EQ(machine::CursorY, 22);
          });
  // From column 4, the third Left has nowhere to go and the cursor stays at column 2.
  input = input + Keys({Left, Left, Left});
  input = input + Look([] { EXPECT_EQ(machine::CursorX, 2); });
  // End goes to the field's last cell, not to the end of the text "ab".
  input = input + Keys({End});
  input = input + Look([] { EXPECT_EQ(machine::CursorX, 6); });
  input = input + Keys({Enter});
  EXPECT_EQ(Edit(2, 22, 5, input), 1);
}

TEST_F(LineEditorTest, BackspaceAndDelRepaintTheFieldWithABlankAtTheEnd) {
  // Typing leaves the cursor at column 14, two Lefts move it to 12 (the c), and Backspace takes
  // out the b and steps to 11.
  Script input = Typed("abcd") + Keys({Left, Left, Backspace});
  input = input + Look([] {
            EXPECT_EQ(Cells(10, 5, 6), "acd   ");
            EXPECT_EQ(machine::CursorX, 11);
          });
  // Del removes the c under the cursor, which does not move.
  input = input + Keys({Del});
  input = input + Look([] {
            EXPECT_EQ(Cells(10, 5, 6), "ad    ");
            EXPECT_EQ(machine::CursorX, 11);
          });
  input = input + Keys({Enter});
  EXPECT_EQ(Edit(10, 5, 6, input), 1);
  EXPECT_STREQ(buffer, "ad");
}

TEST_F(LineEditorTest, CellsUnderTheFieldAndTheAttributeComeBackOnBothExits) {
  for (uint16_t exitKey : {Enter, Esc}) {
    SCOPED_TRACE(exitKey == Enter ? "Enter" : "Esc");
    machine::Reset();
    Pattern(21);
    machine::Cell before[80];
    std::memcpy(before, machine::Text[20], sizeof before);
    // Differs from the field's 0x70, so an attribute left behind by the editor would show.
    textattr(0x1E);
    Edit(2, 21, 70, Typed("some text") + Keys({exitKey}));
    EXPECT_EQ(std::memcmp(before, machine::Text[20], sizeof before), 0);
    TextInfo info;
    gettextinfo(&info);
    EXPECT_EQ(info.attribute, 0x1E);
  }
}

TEST_F(LineEditorTest, UsesTheColoursItIsGiven) {
  // Calls EditLine directly, since Edit fixes the colours. Background 1 and foreground 14 make
  // 0x1E, and column 5 shows that blank cells get it too.
  Script input = Typed("x");
  input = input + Look([] {
            EXPECT_EQ(Attr(4, 20), 0x1E);
            EXPECT_EQ(Attr(5, 20), 0x1E);
          });
  input = input + Keys({Enter});
  Load(input);
  EXPECT_EQ(EditLine(4, 20, 3, 1, 14, buffer), 1);
  EXPECT_STREQ(buffer, "x");
}

TEST_F(LineEditorTest, FieldNeverRunsPastTheLastColumn) {
  // A field that would cross column 80 is cut at it; writing its last cell on the bottom row
  // neither wraps nor scrolls the screen.
  for (int y = 1; y <= 25; ++y) Pattern(y);
  machine::Cell screen[25][80];
  std::memcpy(screen, machine::Text, sizeof screen);
  // From column 75 only six cells fit. The letters a to f fill them, then g and h each overwrite
  // the last one, leaving "abcdeh".
  Script input = Typed("abcdefgh");
  input = input + Look([] {
            EXPECT_EQ(Cells(75, 25, 6), "abcdeh");
            EXPECT_EQ(Attr(80, 25), 0x70);
            EXPECT_EQ(Cells(1, 24, 3), "bcd");  // the row above did not move
          });
  input = input + Keys({Enter});
  EXPECT_EQ(Edit(75, 25, 10, input), 1);
  EXPECT_STREQ(buffer, "abcdeh");
  EXPECT_EQ(std::memcmp(screen, machine::Text, sizeof screen), 0);
}

TEST_F(LineEditorTest, F1ShowsTheHelpOfTheMenuItemAndEditingGoesOnWhereItWas) {
  // A help file of our own, found first in the current directory.
  WorkFolder folder;
  folder.Enter("field");
  // A fatal assertion inside a helper returns only from that helper, so the test has to stop
  // itself here.
  ASSERT_FALSE(HasFatalFailure());
  std::FILE* f = std::fopen(folder.Path("GYROLUX.HLP").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("*** 5 1 Revolutions\nHELP FOR REVOLUTIONS\n*** 5 2 Pitch\nHELP FOR PITCH\n***\n", f);
  std::fclose(f);

  // These globals select the help topic: 5 and 2 match the "*** 5 2" heading, so the Pitch text
  // must appear. They are set back to 0 at the end because they outlive the test.
  CurrentMenu = 5;
  CurrentItem = 2;
  bool sawHelp = false;
  // The text fills columns 2 to 4 and the cursor stands at 5; two Lefts put it on the point at
  // column 3 before F1 (0x3B00).
  Script input = Typed("1.5") + Keys({Left, Left, 0x3B00});
  input = input + Look([&sawHelp] {
            for (int y = 1; y <= 25; ++y)
              if (Cells(1, y, 80).find("HELP FOR PITCH") != std::string::npos) sawHelp = true;
          });
  input = input + Typed("z");  // the key that ends the help
  input = input + Look([] {
            EXPECT_EQ(Cells(2, 22, 5), "1.5  ");
            for (int x = 2; x <= 16; ++x) EXPECT_EQ(Attr(x, 22), 0x70) << x;
            EXPECT_EQ(machine::CursorX, 3);
            EXPECT_EQ(machine::CursorY, 22);
          });
  // The 7 overwrites the point, which gives "175" and shows that the z was not taken as text.
  input = input + Typed("7") + Keys({Enter});
  EXPECT_EQ(Edit(2, 22, 15, input), 1);
  EXPECT_TRUE(sawHelp);
  EXPECT_STREQ(buffer, "175");
  CurrentMenu = CurrentItem = 0;
  folder.Leave();
}

}  // namespace
