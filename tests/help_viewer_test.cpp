// The help viewer and the help file: finding and showing a section, the failures, the screen
// put back as it was, F1 from an entry field and from a menu, and the shipped GYROLUX.HLP.
#include "tui/help_viewer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/model.h"
#include "pc/machine.h"
#include "pc/platform.h"
#include "tests/support/key_script.h"
#include "tests/support/model_defaults.h"
#include "tests/support/replay_run.h"
#include "scene/export_form.h"
#include "tests/support/work_folder.h"
#include "tui/settings_prompts.h"

namespace {

using namespace keyscript;

// The path has to hold from any directory, because the fixture has already moved into its own
// folder when the last shipped-file test reads it.
const std::string ShippedHelpPath = std::string(GYROLUX_SOURCE_DIR) + "/data/GYROLUX.HLP";

// Line ends are dropped, and a final line counts whether or not it has one: "a\nb" and "a\nb\n"
// both give two lines. Empty text gives no lines at all, which the shipped-file tests rely on to
// notice an unreadable or empty file. A '\r' would stay in its line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// A help window row: screen row 1 + r, columns 2 to 79, trailing blanks removed.
std::string HelpRow(int r) {
  std::string s = Cells(2, r + 1, 78);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The rows of the help window as they stand, each without trailing blanks.
std::vector<std::string> HelpRows() {
  std::vector<std::string> rows;
  // Window row r ends up at index r - 1, so index 0 is screen row 2 and index 22 is screen row 24,
  // the row of the prompt.
  for (int r = 1; r <= 23; ++r) rows.push_back(HelpRow(r));
  return rows;
}

// Runs in a directory of its own, so that the help file found first is the test's.
class HelpViewerTest : public ::testing::Test {
 protected:
  // The path is read only after Enter, since it is the entered folder that WriteHelp must write
  // to.
  void SetUp() override {
    modeldefaults::Set();
    folder_.Enter("help");
    dir_ = folder_.Path();
  }
  void TearDown() override {
    // An ASSERT can leave a test before its own reset, so the simulated allocation failure is
    // ended here too and cannot reach the next test.
    HeapFailFrom(0);
    Stop();
    folder_.Leave();
  }

  void WriteHelp(const std::string& text) { WriteFile(dir_ + "/GYROLUX.HLP", text); }

  // Shows the help of (menu, item) and returns the window rows seen while it waited.
  std::vector<std::string> Show(int16_t menu, int16_t item) {
    // The callback fills this while ShowHelp waits, since afterwards the window is gone. If
    // ShowHelp never waited, it would stay empty and differ from the 23 rows that Expected builds.
    std::vector<std::string> rows;
    Start(Look([&] { rows = HelpRows(); }) + Keys({'x'}));
    ShowHelp(menu, item);
    // Exactly one key may be consumed: with 'x' left over, the viewer would have returned without
    // waiting for it.
    EXPECT_EQ(Unread(), 0u);
    return rows;
  }

  WorkFolder folder_;
  std::string dir_;
};

// The window rows that a shown section of these lines leaves, "Hit any key" included.
std::vector<std::string> Expected(const std::vector<std::string>& lines) {
  // Rows 0 to 21 hold text and row 22 the prompt. The prompt follows 59 blanks, so it starts at
  // window column 60, which is screen column 61. Lines past the 22nd are ignored here, so a caller
  // with a longer section must pass the lines that remain in view. Lines must come without
  // trailing blanks, because HelpRow strips them from the screen side.
  std::vector<std::string> rows(23);
  for (size_t i = 0; i < lines.size() && i < 22; ++i) rows[i] = lines[i];
  rows[22] = std::string(59, ' ') + "Hit any key";
  return rows;
}

// Each oddity serves a test: text ahead of the first key, a key in the middle of its head line, an
// indented line and a blank line inside a section, and a bare "***" that closes the last section
// before the mouse block. Items 2 1, 3 7 and 7 4 are absent on purpose of the tests that ask for
// them.
const char* const SampleHelp =
    "GYROLUX help, the lines before the first section are never shown\n"
    "*** 1 1\n"
    "The bar.\n"
    "Help for *** 3 2 Spin-Helical\n"
    "Helical line one\n"
    "  Helical line two, indented\n"
    "\n"
    "after a blank line\n"
    "*** 3 3 Settings\n"
    "Settings text\n"
    "***\n"
    "MOUSE HELP\n"
    "mouse line (Esc to end)\n"
    "END MOUSE HELP\n";

TEST_F(HelpViewerTest, ASectionIsFoundByItsKeyAnywhereInTheHeadLineAndShownAlone) {
  WriteHelp(SampleHelp);
  // The second section is asked for before the first, so a search that carried on from the
  // previous hit instead of starting afresh would miss 1 1.
  EXPECT_EQ(Show(3, 2), Expected({"Helical line one", "  Helical line two, indented", "", "after a blank line"}));
  EXPECT_EQ(Show(1, 1), Expected({"The bar."}));
  // The section before the closing line: the mouse help after it is never shown.
  EXPECT_EQ(Show(3, 3), Expected({"Settings text"}));
}

TEST_F(HelpViewerTest, TheWindowIsBlackOnCyanInsideTheFrame) {
  WriteHelp(SampleHelp);
  Start(Look([] {
          // 0x30 is background 3 (cyan) with foreground 0 (black). ASSERT leaves only the lambda,
          // so one wrong cell ends this check without reporting up to 1794 cells, and the script
          // still goes on to its key.
          for (int y = 2; y <= 24; ++y) {
            for (int x = 2; x <= 79; ++x) ASSERT_EQ(Attr(x, y), 0x30) << x << "," << y;
          }
          for (int y = 1; y <= 25; ++y) {
            EXPECT_EQ(Attr(1, y), 0x07);
            EXPECT_EQ(Attr(80, y), 0x07);
          }
          EXPECT_EQ(Cells(61, 24, 11), "Hit any key");
        }) +
        Keys({'x'}));
  ShowHelp(3, 2);
}

TEST_F(HelpViewerTest, NoSectionAndAnEmptyFileShowNoHelpFound) {
  const std::vector<std::string> none = Expected({"No help found for this item"});
  WriteHelp(SampleHelp);
  EXPECT_EQ(Show(7, 4), none);
  EXPECT_EQ(Show(2, 1), none);
  // An empty file can be opened, so it must give the same text as a missing section and not the
  // message for a file that can't be opened.
  WriteHelp("");
  EXPECT_EQ(Show(1, 1), none);
}

TEST_F(HelpViewerTest, TheLastSectionEndsAtTheEndOfTheFileEachLineOnce) {
  // No closing line, and the last line has no line end either.
  WriteHelp("*** 7 3\nfirst\n*** 7 4 Clear_Texture\nline A\nline B\nline C");
  EXPECT_EQ(Show(7, 4), Expected({"line A", "line B", "line C"}));
  // Here the wanted head is the very first line and its section is the whole file, so neither an
  // earlier section nor a closing line helps to delimit it.
  WriteHelp("*** 7 4\nonly line\n");
  EXPECT_EQ(Show(7, 4), Expected({"only line"}));
}

TEST_F(HelpViewerTest, OfASectionLongerThanTheWindowTheLastTwentyTwoLinesStayInView) {
  std::string text = "*** 2 5\n";
  std::vector<std::string> last;
  for (int i = 1; i <= 25; ++i) {
    text += "line " + std::to_string(i) + "\n";
    if (i >= 4) last.push_back("line " + std::to_string(i));
  }
  WriteHelp(text);
  EXPECT_EQ(Show(2, 5), Expected(last));
}

TEST_F(HelpViewerTest, ALineLongerThanTheWindowWrapsAndTheNextLineStartsOnItsOwnRow) {
  // The 100 characters split into 78 on the first row and 22 on the second. "next" must follow on
  // the third row, with no blank row from the wrap.
  const std::string longLine(100, 'L');
  WriteHelp("*** 6 1\n" + longLine + "\nnext\n***\n");
  EXPECT_EQ(Show(6, 1), Expected({std::string(78, 'L'), std::string(22, 'L'), "next"}));
}

TEST_F(HelpViewerTest, DosLineEndsShowLikeUnixOnes) {
  WriteHelp("*** 5 1\r\nfirst\r\nsecond\r\n***\r\n");
  EXPECT_EQ(Show(5, 1), Expected({"first", "second"}));
}

TEST_F(HelpViewerTest, AfterTheKeyTheScreenTextStateAndCursorAreAsBefore) {
  WriteHelp(SampleHelp);
  for (int16_t item : {2, 7}) {  // a section, and no section
    SCOPED_TRACE(item);
    Start(Keys({'x'}));
    FillPattern();
    textattr(0x5A);
    gotoxy(33, 17);
    // The copy comes after the pattern, colour and cursor are set and directly before the call, so
    // any difference later is the work of ShowHelp.
    const Screen before = CopyScreen();
    ShowHelp(3, item);
    EXPECT_TRUE(CopyScreen() == before) << "the screen did not come back cell for cell";
    TextInfo after;
    gettextinfo(&after);
    EXPECT_EQ(after.attribute, 0x5A);
    EXPECT_EQ(after.winLeft, 1);
    EXPECT_EQ(after.winTop, 1);
    EXPECT_EQ(after.winRight, 80);
    EXPECT_EQ(after.winBottom, 25);
    // These are screen coordinates. They match the gotoxy arguments because the text window is the
    // full screen.
    EXPECT_EQ(machine::CursorX, 33);
    EXPECT_EQ(machine::CursorY, 17);
  }
}

// A key such as Up arrives from getch as two values, a zero and then a scan code. If any way out
// of ShowHelp read only the first, the getch below would return the scan code instead of 'z'. The
// four cases cover each way out: section shown, no section, no file and no memory.
TEST_F(HelpViewerTest, AKeyWithoutACharacterIsTakenWholeSoTheNextWaitWaits) {
  struct Case {
    const char* what;
    bool helpFile;
    bool memory;
    int16_t item;
  };
  const Case cases[] = {
      {"a section", true, true, 2},
      {"no section", true, true, 7},
      {"no help file", false, true, 2},
      {"no memory", true, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.helpFile) {
      WriteHelp(SampleHelp);
    } else {
      // The earlier cases left a help file in this folder, so it must go before the missing-file
      // case can be tried.
      std::remove("GYROLUX.HLP");
      std::FILE* elsewhere = OpenDataFile("GYROLUX.HLP");
      if (elsewhere) {
        std::fclose(elsewhere);
        continue;  // an installed help file is found outside the current directory
      }
    }
    Start(Keys({Up, 'z'}));
    // The failure is switched on after the script has started and off as soon as ShowHelp returns,
    // which confines it to the call under test.
    if (!c.memory) HeapFailFrom(1);
    ShowHelp(3, c.item);
    HeapFailFrom(0);
    EXPECT_EQ(getch(), 'z') << "the second half of the key was left for the next wait";
  }
}

TEST_F(HelpViewerTest, WithoutAHelpFileAMessageWaitsForAKey) {
  // The folder is new and holds no help file, so anything opened here comes from another place
  // that OpenDataFile searches, and the message could not appear.
  std::FILE* elsewhere = OpenDataFile("GYROLUX.HLP");
  if (elsewhere) {
    std::fclose(elsewhere);
    GTEST_SKIP() << "an installed GYROLUX.HLP is found outside the current directory";
  }
  std::string row20;
  Start(Look([&] { row20 = Row(20); }) + Keys({'x'}));
  ShowHelp(1, 1);
  // The leading blank is column 1: the message itself starts in column 2.
  EXPECT_EQ(row20, " Can't open help file GYROLUX.HLP, Hit key.");
  EXPECT_EQ(Unread(), 0u);
}

TEST_F(HelpViewerTest, AHelpFileNamedInOtherCasesIsReadAndTwoOfThemAreRefused) {
  WriteFile(dir_ + "/gyrolux.hlp", SampleHelp);
  EXPECT_EQ(Show(3, 3), Expected({"Settings text"}));
  // Neither name is spelled exactly GYROLUX.HLP, so no file has precedence and the viewer must
  // refuse to choose. This needs a file system that distinguishes case, otherwise the second write
  // would replace the first file.
  WriteFile(dir_ + "/Gyrolux.Hlp", "*** 3 3\nthe other file\n");
  std::string row20;
  Start(Look([&] { row20 = Row(20); }) + Keys({'x'}));
  ShowHelp(3, 3);
  EXPECT_EQ(row20, " Several files match GYROLUX.HLP but for case, Hit key.");
  EXPECT_EQ(Unread(), 0u);
}

TEST_F(HelpViewerTest, WithoutMemoryForTheScreenCopyAMessageWaitsForAKey) {
  WriteHelp(SampleHelp);
  std::string row20;
  Start(Look([&] { row20 = Row(20); }) + Keys({'x'}));
  HeapFailFrom(1);
  ShowHelp(3, 2);
  HeapFailFrom(0);
  EXPECT_EQ(row20, " Can't allocate memory for Help, Hit key.");
  EXPECT_EQ(Unread(), 0u);
}

TEST_F(HelpViewerTest, F1InThePitchFieldShowsSpinSettingsItemTwoAndEditingGoesOn) {
  // The sections on both sides of 5 2 have different texts, so an item number off by one would
  // show up.
  WriteHelp("*** 5 1\nRevolutions help\n*** 5 2 Pitch\nPitch help\n*** 5 3\nSegments help\n***\n");
  // PromptPitch takes no arguments, so F1 inside its field can learn which section to show only
  // from these two globals.
  CurrentMenu = 5;  // the dispatcher stores the pair that started the prompt
  CurrentItem = 2;
  std::vector<std::string> help;
  std::string field;
  Start(Typed("2.") +
        Keys({F1}) + Look([&] { help = HelpRows(); }) + Keys({'x'}) +
        Look([&] { field = Cells(2, 22, 15); }) +
        Typed("5") + Keys({Enter}));
  PromptPitch();
  EXPECT_EQ(Unread(), 0u);
  EXPECT_EQ(help, Expected({"Pitch help"}));
  // The field is 15 cells wide: the two typed characters and 13 blanks.
  EXPECT_EQ(field, "2.             ") << "the field and its text come back";
  // "2." before the help and "5" after it join to 2.5, which a float holds exactly, so comparing
  // with == is sound.
  EXPECT_EQ(DeltaYPerRev, 2.5f) << "editing went on at the same position";
}

// ---------------------------------------------------------------------------------------------
// The shipped help file.

struct Key {
  int menu, item;
};

// Every item the menus offer F1 for, the DAT-Export item and the fields of its settings form.
std::vector<Key> RequiredKeys() {
  std::vector<Key> keys;
  // Indexed by menu number. Entry 0 is a filler, and the 0 for menu 4 makes the inner loop add
  // nothing for it. The others add 7 + 6 + 3 + 3 + 4 + 5 = 28 keys.
  const int items[8] = {0, 7, 6, 3, 0, 3, 4, 5};
  for (int menu = 1; menu <= 7; ++menu) {
    for (int item = 1; item <= items[menu]; ++item) keys.push_back({menu, item});
  }
  // Every field of DAT-Export's settings form, and its last item.
  for (const FormFieldGroup* group : ExportFormGroupsInOrder())
    for (std::size_t f = 0; f < group->count; ++f) keys.push_back({ExportFormHelpMenu, group->fields[f].helpItem});
  keys.push_back({ExportFormHelpMenu, ExportFormWriteHelp});
  return keys;
}

std::string KeyText(const Key& k) { return "*** " + std::to_string(k.menu) + " " + std::to_string(k.item); }

TEST(ShippedHelpFile, EveryKeyHasASectionThatFitsTheWindow) {
  const std::vector<std::string> lines = SplitLines(ReadFile(ShippedHelpPath));
  ASSERT_FALSE(lines.empty()) << ShippedHelpPath;
  for (const Key& k : RequiredKeys()) {
    const std::string key = KeyText(k);
    SCOPED_TRACE(key);
    size_t head = 0;
    while (head < lines.size() && lines[head].find(key) == std::string::npos) ++head;
    // The search stops at lines.size() when nothing matches, so this must be an ASSERT: the next
    // statement indexes lines[head].
    ASSERT_LT(head, lines.size()) << "no section";
    // The key must not occur in a longer key (such as "*** 1 1" in "*** 1 10").
    const std::string after = lines[head].substr(lines[head].find(key) + key.size());
    EXPECT_TRUE(after.empty() || after[0] == ' ') << lines[head];
    size_t end = head + 1;
    while (end < lines.size() && lines[end].find("***") == std::string::npos) ++end;
    // Head and end lines are not counted: a head at index 10 and an end at index 14 leave 3 lines
    // of text.
    EXPECT_GE(end - head - 1, 3u) << "a section worth the name";
    EXPECT_LE(end - head - 1, 22u) << "at most 22 lines";
    for (size_t i = head + 1; i < end; ++i) {
      // A line that fills all 78 columns would move the cursor to the next row by itself.
      EXPECT_LT(lines[i].size(), 78u) << lines[i];
      // A tab counts as one character in size(), so the width check above would not measure what
      // it takes up on screen.
      EXPECT_EQ(lines[i].find('\t'), std::string::npos) << lines[i];
      // Finding this text means the last section has no closing line and runs on into the mouse
      // help.
      EXPECT_EQ(lines[i].find("MOUSE HELP"), std::string::npos) << lines[i];
    }
  }
}

TEST(ShippedHelpFile, TheMouseHelpIsThreePagesAfterTheClosingLine) {
  const std::vector<std::string> lines = SplitLines(ReadFile(ShippedHelpPath));
  size_t head = 0;
  while (head < lines.size() && lines[head].find("MOUSE HELP") == std::string::npos) ++head;
  ASSERT_LT(head, lines.size());
  // Every section is closed before the block begins.
  size_t lastStars = 0;
  for (size_t i = 0; i < head; ++i) {
    if (lines[i].find("***") != std::string::npos) lastStars = i;
  }
  // The last starred line before the block must be the bare closing line. A head with a key would
  // make the mouse help part of that section.
  EXPECT_EQ(lines[lastStars], "***");
  size_t end = head + 1;
  while (end < lines.size() && lines[end].find("END MOUSE HELP") == std::string::npos) ++end;
  ASSERT_LT(end, lines.size()) << "no END MOUSE HELP";
  EXPECT_LE(end - head - 1, 99u);
  std::vector<size_t> pageLengths;
  size_t length = 0;
  for (size_t i = head + 1; i < end; ++i) {
    EXPECT_LE(lines[i].size(), 79u) << lines[i];
    // The marker line belongs to its page, so it is counted before the test: a marker on a page's
    // tenth line records 10. The count then restarts, and whatever is left after the loop lies
    // behind the last marker.
    ++length;
    if (lines[i].find("(Esc to end)") != std::string::npos) {
      pageLengths.push_back(length);
      length = 0;
    }
  }
  EXPECT_EQ(pageLengths.size(), 3u);
  EXPECT_EQ(length, 0u) << "lines after the last page would never show";
  for (size_t n : pageLengths) EXPECT_LE(n, 27u);
}

TEST_F(HelpViewerTest, EverySectionOfTheShippedFileShowsLineForLine) {
  const std::string text = ReadFile(ShippedHelpPath);
  WriteHelp(text);
  const std::vector<std::string> lines = SplitLines(text);
  for (const Key& k : RequiredKeys()) {
    const std::string key = KeyText(k);
    SCOPED_TRACE(key);
    size_t head = 0;
    while (head < lines.size() && lines[head].find(key) == std::string::npos) ++head;
    ASSERT_LT(head, lines.size());
    std::vector<std::string> section;
    for (size_t i = head + 1; i < lines.size() && lines[i].find("***") == std::string::npos; ++i) {
      // The expected side loses its trailing blanks as well, because HelpRow cannot tell them from
      // empty cells.
      std::string l = lines[i];
      while (!l.empty() && l.back() == ' ') l.pop_back();
      section.push_back(l);
    }
    // This comparison relies on sections of at most 22 lines. For a longer one Expected keeps the
    // first 22, while the viewer leaves the last 22 in view.
    EXPECT_EQ(Show(static_cast<int16_t>(k.menu), static_cast<int16_t>(k.item)), Expected(section));
  }
}

// ---------------------------------------------------------------------------------------------
// The whole program: F1 in a menu and in an entry field, with the shipped help file.

TEST(HelpViewerE2e, F1OnPitchInTheMenuAndInItsFieldShowsTheSameSectionAndTheScreenComesBack) {
  // mkdtemp writes the chosen name over the six X characters, so this must be a writable array and
  // not a pointer to a literal.
  char pattern[] = "/tmp/gyrolux-help-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  WriteFile(dir + "/GYROLUX.HLP", ReadFile(ShippedHelpPath));
  const ReplayRun run = RunReplay(
      "key Space\n"
      "key s\n"       // Spin
      "key s\n"       // Spin-Settings
      "key Down\n"    // Pitch highlighted
      "snap menu\n"
      "key F1\n"
      "snap menuhelp\n"
      "key x\n"
      "snap menuback\n"
      "key Enter\n"   // the Pitch prompt
      "type 1.5\n"
      "snap field\n"
      "key F1\n"
      "snap fieldhelp\n"
      "key x\n"
      "snap fieldback\n"
      "key Enter\n"
      "key Esc\n"
      "key Esc\n"
      "key i\n"       // Info shows the pitch taken from the field
      "snap info\n",
      {}, dir);
  ASSERT_EQ(run.status, 3) << run.stderrText;
  const TextSnap menu = ReadTextSnap(run.snapDir, "menu"), menuHelp = ReadTextSnap(run.snapDir, "menuhelp"),
                 menuBack = ReadTextSnap(run.snapDir, "menuback"), field = ReadTextSnap(run.snapDir, "field"),
                 fieldHelp = ReadTextSnap(run.snapDir, "fieldhelp"),
                 fieldBack = ReadTextSnap(run.snapDir, "fieldback"), info = ReadTextSnap(run.snapDir, "info");
  ASSERT_TRUE(menu.ok && menuHelp.ok && menuBack.ok && field.ok && fieldHelp.ok && fieldBack.ok && info.ok);

  EXPECT_EQ(menuHelp.Text(2, 2, 19), "SPIN-SETTINGS-PITCH");
  EXPECT_EQ(menuHelp.Text(61, 24, 11), "Hit any key");
  EXPECT_EQ(menuHelp.Attr(2, 2), 0x30);
  for (int y = 1; y <= 25; ++y) {
    // The field's F1 and the menu's F1 must resolve to the same menu and item pair, so the two
    // help screens have to agree on every row, the frame included.
    EXPECT_EQ(fieldHelp.Row(y), menuHelp.Row(y)) << "the same section from the field, row " << y;
  }
  // Both times the screen comes back cell for cell: menus, prompt texts, the field and its text.
  for (int y = 1; y <= 25; ++y) {
    EXPECT_EQ(menuBack.Row(y), menu.Row(y)) << "row " << y;
    EXPECT_EQ(fieldBack.Row(y), field.Row(y)) << "row " << y;
    for (int x = 1; x <= 80; ++x) {
      // Row compares only characters, so the colours are checked cell by cell. ASSERT stops at the
      // first wrong one.
      ASSERT_EQ(menuBack.Attr(x, y), menu.Attr(x, y)) << x << "," << y;
      ASSERT_EQ(fieldBack.Attr(x, y), field.Attr(x, y)) << x << "," << y;
    }
  }
  // Without this the before and after comparison could pass on a field that was empty both times.
  EXPECT_EQ(field.Text(2, 22, 3), "1.5");
  // The value reaches the model only through Enter after the help was closed, so this shows that
  // the text typed before F1 was still what the prompt accepted.
  EXPECT_EQ(info.Text(3, 10, 31), "Delta Y/Revolution:    1.500000");
  EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}

}  // namespace
