// The Info panel: every value in its place and colour, the screen underneath put back cell for
// cell, and the failure when no screen buffer can be had. The e2e cases run the whole program
// at its start-up defaults on VGA and on EGA.
#include "tui/info_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/model.h"
#include "pc/machine.h"
#include "pc/platform.h"
#include "tests/support/key_script.h"
#include "tests/support/model_defaults.h"
#include "tests/support/replay_run.h"

namespace {

using namespace keyscript;

// Window positions (column, row inside the window at (2, 2)) to screen positions.
std::string PanelText(int x, int y, int length) { return Cells(x + 1, y + 1, length); }
uint8_t PanelAttr(int x, int y) { return Attr(x + 1, y + 1); }

constexpr uint8_t OnBlue(int color) { return static_cast<uint8_t>(0x10 | color); }

class InfoScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { modeldefaults::Set(); }
  void TearDown() override {
    HeapFailFrom(0);
    Stop();
  }

  // Shows the panel and runs the checks while it waits for its key.
  void ShowAndLook(std::function<void()> look, uint16_t key = 'x') {
    Start(Look(std::move(look)) + Keys({key}));
    ShowSettings();
    EXPECT_EQ(Unread(), 0u);
  }
};

// What the panel shows for a value, row by row, as the program formats it.
struct Line {
  int x, y, color;
  std::string text;
};

void ExpectLines(const std::vector<Line>& lines) {
  for (const Line& l : lines) {
    SCOPED_TRACE("window (" + std::to_string(l.x) + ", " + std::to_string(l.y) + ") \"" + l.text + "\"");
    EXPECT_EQ(PanelText(l.x, l.y, static_cast<int>(l.text.size())), l.text);
    for (int i = 0; i < static_cast<int>(l.text.size()); ++i) {
      if (l.text[i] != ' ') {
        EXPECT_EQ(PanelAttr(l.x + i, l.y), OnBlue(l.color)) << "offset " << i;
      }
    }
  }
}

TEST_F(InfoScreenTest, DefaultsOnVgaInTheirPlacesAndColours) {
  ShowAndLook([] {
    ExpectLines({
        {1, 1, 15, "PROFILE"},
        {2, 2, 14, "X snap:     0.010000"},
        {2, 3, 14, "Y snap:     0.010000"},
        {2, 4, 14, "X limits:   0.000000 to   6.390000"},
        {2, 5, 14, "Y limits:  -2.390000 to   2.390000"},
        {1, 7, 15, "SPIN"},
        {2, 8, 14, "Segments/Revolution:         10"},
        {2, 9, 14, "Delta Y/Revolution:    0.000000"},
        {2, 10, 14, "Number revolutions:           1"},
        {1, 12, 15, "XFORM"},
        {2, 13, 14, "Net scale       < 1.000  1.000  1.000>"},
        {50, 2, 11, "GYROLUX V1.0"},
        {1, 18, 15, "DAT"},
        {2, 19, 14, "Bounding clearance:   0.100000"},
        {66, 3, 11, "6 May 1992"},
        {2, 20, 15, "Text to be inserted between TEXTURE END_TEXTURE for each triangle "},
        {2, 21, 15, "1: "},
        {2, 22, 15, "2: "},
        {2, 23, 15, "3: "},
        {36, 7, 15, "DIMENSIONS"},
        {37, 8, 14, "   X:   0.00 to   0.00"},
        {37, 9, 14, "   Y:   0.00 to   0.00"},
        {37, 10, 14, "   Z:   0.00 to   0.00"},
        {50, 5, 12, "Hit any key"},
    });
    // The whole window is blue, the frame of one cell around it is the old screen.
    for (int y = 2; y <= 24; ++y) {
      for (int x = 2; x <= 79; ++x) ASSERT_EQ(Attr(x, y) & 0x70, 0x10) << x << "," << y;
    }
    // The cursor waits on "Hit any key".
    EXPECT_EQ(machine::CursorX, 51);
    EXPECT_EQ(machine::CursorY, 6);
  });
}

TEST_F(InfoScreenTest, TheNoteOnRowThreeIsFifteenLightCyanCharactersBeforeTheDate) {
  ShowAndLook([] {
    const std::string note = PanelText(50, 3, 15);
    EXPECT_EQ(note, "Lathe & helix, ");
    for (int i = 0; i < 15; ++i) {
      if (note[i] != ' ') {
        EXPECT_EQ(PanelAttr(50 + i, 3), OnBlue(11)) << i;
      }
    }
  });
}

TEST_F(InfoScreenTest, ValuesFollowTheModel) {
  XSnap = 0.02f;
  YSnap = 0.02f;
  SegmentsPerRev = 36;
  NumRevolutions = -3;
  DeltaYPerRev = 1.25f;
  NetScale[0] = 2.0f;
  NetScale[1] = -1.0f;
  NetScale[2] = 0.5f;
  BoundingClearance = 0.25f;
  Extents[ExtMaxX] = 2.5;
  Extents[ExtMinX] = -2.5;
  Extents[ExtMaxY] = 10.126;
  Extents[ExtMinY] = -0.004;
  Extents[ExtMaxZ] = 123.456;
  Extents[ExtMinZ] = -99.99;
  const std::string longTexture(70, 'w');
  std::snprintf(TextureString[1], 81, "COLOR Red");
  std::snprintf(TextureString[3], 81, "%s", longTexture.c_str());
  ShowAndLook([&] {
    ExpectLines({
        {2, 4, 14, "X limits:   0.000000 to  12.780000"},
        {2, 5, 14, "Y limits:  -4.780000 to   4.780000"},
        {2, 8, 14, "Segments/Revolution:         36"},
        {2, 9, 14, "Delta Y/Revolution:    1.250000"},
        {2, 10, 14, "Number revolutions:          -3"},
        {2, 13, 14, "Net scale       < 2.000 -1.000  0.500>"},
        {2, 19, 14, "Bounding clearance:   0.250000"},
        {37, 8, 14, "   X:  -2.50 to   2.50"},  // minimum first
        {37, 9, 14, "   Y:  -0.00 to  10.13"},
        {37, 10, 14, "   Z: -99.99 to 123.46"},
        {2, 21, 15, "1: "},
        {5, 21, 14, "COLOR Red"},
        {5, 23, 14, longTexture},  // ends at window column 74, no wrap
    });
    EXPECT_EQ(PanelText(75, 23, 4), "    ");
  });
}

TEST_F(InfoScreenTest, EgaLimitsUseItsScreenHeight) {
  modeldefaults::Set(349);
  ShowAndLook([] {
    ExpectLines({
        {2, 4, 14, "X limits:   0.000000 to   6.390000"},
        {2, 5, 14, "Y limits:  -1.740000 to   1.740000"},
    });
  });
}

TEST_F(InfoScreenTest, AnyKeyPutsTheScreenBackCellForCellAndChangesNoState) {
  for (uint16_t key : {uint16_t{'x'}, F1, Up, Esc}) {
    SCOPED_TRACE(key);
    Start(Keys({key}));
    FillPattern();
    window(5, 5, 60, 20);
    textattr(0x4E);
    const Screen before = CopyScreen();
    ShowSettings();
    EXPECT_TRUE(CopyScreen() == before) << "the screen underneath did not come back";
    TextInfo after;
    gettextinfo(&after);
    EXPECT_EQ(after.attribute, 0x4E);
    EXPECT_EQ(after.winLeft, 1);
    EXPECT_EQ(after.winTop, 1);
    EXPECT_EQ(after.winRight, 80);
    EXPECT_EQ(after.winBottom, 25);
    EXPECT_EQ(XSnap, 0.01f);
    EXPECT_EQ(Unread(), 0u);
  }
}

TEST_F(InfoScreenTest, AKeyWithoutACharacterIsTakenWholeSoTheNextWaitWaits) {
  for (uint16_t key : {Up, F1}) {
    SCOPED_TRACE(key);
    Start(Keys({key, 'z'}));
    ShowSettings();
    EXPECT_EQ(getch(), 'z') << "the second half of the key was left for the next wait";
  }
  // The same for the key after the message of a failed allocation.
  Start(Keys({Down, 'z'}));
  HeapFailFrom(1);
  ShowSettings();
  HeapFailFrom(0);
  EXPECT_EQ(getch(), 'z');
}

TEST_F(InfoScreenTest, NoMemoryForTheScreenBufferShowsTheMessageAndLeavesTheScreen) {
  std::string message;
  Start(Look([&] { message = Row(20); }) + Keys({'x'}));
  FillPattern();
  gotoxy(2, 20);
  HeapFailFrom(1);
  const Screen before = CopyScreen();
  ShowSettings();
  HeapFailFrom(0);
  const std::string text = "Can't allocate memory for ShowSettings(), Hit key. ";
  EXPECT_EQ(message.substr(1, text.size()), text);
  // Only the message cells changed: the panel was never drawn.
  Screen after = CopyScreen();
  for (int x = 2; x < 2 + static_cast<int>(text.size()); ++x) after.cells[19][x - 1] = before.cells[19][x - 1];
  EXPECT_TRUE(after == before);
  EXPECT_EQ(Unread(), 0u);
}

// ---------------------------------------------------------------------------------------------
// The whole program at its start-up defaults: the key after the memory report, then Info.

void ExpectDefaultsPanel(const std::vector<std::string>& extraArgs, const char* yLimits) {
  const ReplayRun run = RunReplay(
      "key Space\n"
      "key Right\nkey Right\nkey Right\nkey Right\nkey Right\n"
      "snap menu\n"
      "key Enter\n"
      "snap info\n"
      "key Enter\n"
      "snap back\n",
      extraArgs);
  ASSERT_EQ(run.status, 3) << run.stderrText;
  const TextSnap menu = ReadTextSnap(run.snapDir, "menu");
  const TextSnap info = ReadTextSnap(run.snapDir, "info");
  const TextSnap back = ReadTextSnap(run.snapDir, "back");
  ASSERT_TRUE(menu.ok && info.ok && back.ok);
  EXPECT_EQ(info.Text(2, 2, 7), "PROFILE");
  EXPECT_EQ(info.Text(3, 3, 20), "X snap:     0.010000");
  EXPECT_EQ(info.Text(3, 4, 20), "Y snap:     0.010000");
  EXPECT_EQ(info.Text(3, 5, 34), "X limits:   0.000000 to   6.390000");
  EXPECT_EQ(info.Text(3, 6, 34), yLimits);
  EXPECT_EQ(info.Text(3, 9, 31), "Segments/Revolution:         10");
  EXPECT_EQ(info.Text(3, 10, 31), "Delta Y/Revolution:    0.000000");
  EXPECT_EQ(info.Text(3, 11, 31), "Number revolutions:           1");
  EXPECT_EQ(info.Text(3, 14, 38), "Net scale       < 1.000  1.000  1.000>");
  EXPECT_EQ(info.Text(3, 20, 30), "Bounding clearance:   0.100000");
  EXPECT_EQ(info.Text(38, 9, 22), "   X:   0.00 to   0.00");
  EXPECT_EQ(info.Text(51, 3, 12), "GYROLUX V1.0");
  EXPECT_EQ(info.Text(51, 6, 11), "Hit any key");
  EXPECT_EQ(info.Attr(51, 6), 0x1C);
  EXPECT_EQ(info.Attr(3, 3), 0x1E);
  // The frame stays visible around the panel.
  EXPECT_EQ(info.Row(25), menu.Row(25));
  EXPECT_EQ(info.Cell(1, 12), menu.Cell(1, 12));
  // After the key the menu screen is back, cell for cell.
  for (int y = 1; y <= 25; ++y) {
    EXPECT_EQ(back.Row(y), menu.Row(y)) << "row " << y;
    for (int x = 1; x <= 80; ++x) ASSERT_EQ(back.Attr(x, y), menu.Attr(x, y)) << x << "," << y;
  }
}

TEST(InfoScreenE2e, DefaultsOnVga) { ExpectDefaultsPanel({}, "Y limits:  -2.390000 to   2.390000"); }

TEST(InfoScreenE2e, DefaultsOnEga) {
  ExpectDefaultsPanel({"--adapter", "ega"}, "Y limits:  -1.740000 to   1.740000");
}

}  // namespace
