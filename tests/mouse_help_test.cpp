// The mouse help overlay on the machine: its pages and keys, the screen put back pixel for
// pixel, and the silent failures (no file, no block, a cut-off block, no memory).
#include "profile/mouse_help.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "model/model.h"
#include "pc/machine.h"
#include "profile/mouse.h"
#include "support/model_defaults.h"
#include "support/mouse_script.h"
#include "tests/support/replay_run.h"
#include "tests/support/work_folder.h"

namespace {

using namespace mousescript;
namespace fs = std::filesystem;

// The box covers screen rows 42 to 320; the first line's top is at row 44, one line every 10.
constexpr int BoxTop = 42, BoxBottom = 320, FirstLineTop = 44, LineHeight = 10;

class MouseHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    modeldefaults::Set();
    folder.Enter("mouse-help");
  }
  void TearDown() override {
    Stop();
    HeapFailFrom(0);
    folder.Leave();
  }

  static void WriteHelp(const std::string& text) {
    std::FILE* f = std::fopen("GYROLUX.HLP", "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }

  // The editor's screen as the overlay finds it: graphics mode, the pointer shown, drawing
  // colour 15, and a pattern in every pixel so that any pixel not put back shows.
  static void EnterEditorScreen() {
    int driver = 0, mode = 0;
    initgraph(&driver, &mode, "");
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) machine::Pixels[y][x] = static_cast<uint8_t>((x * 3 + y * 7) % 16);
    MouseReset();
    MouseShowCursor();
  }

  // The screen a page should give: the editor's picture above row 42, the light cyan box with
  // the lines in black. Drawn here with the whole screen as the viewport, before the overlay
  // runs, and the screen put back.
  static Picture PagePicture(const Picture& start, const std::vector<std::string>& lines) {
    std::memcpy(machine::Pixels, start.pixels, sizeof start.pixels);
    setviewport(0, 0, 639, 479, 1);
    setfillstyle(SOLID_FILL, 11);
    bar(0, BoxTop, 639, BoxBottom);
    setcolor(0);
    for (size_t i = 0; i < lines.size(); ++i)
      outtextxy(2, FirstLineTop + LineHeight * static_cast<int>(i), lines[i].c_str());
    Picture out = CopyPicture();
    std::memcpy(machine::Pixels, start.pixels, sizeof start.pixels);
    setcolor(15);
    return out;
  }

  // A look that the screen shows the page (rows 0 to 320; the rest is not the overlay's).
  Script ExpectPage(const std::vector<std::string>& lines, const char* what) {
    size_t index = pages.size();
    pages.push_back(lines);
    return Look([this, index, what] {
      EXPECT_TRUE(SameRows(CopyPicture(), pictures[index], 0, BoxBottom)) << what;
      EXPECT_FALSE(machine::MousePointerShown()) << "pointer shown over the box " << what;
    });
  }

  // Runs the overlay over the editor's screen with the keys; checks it put everything back.
  void Run(const Script& keys) {
    Start({});
    EnterEditorScreen();
    Picture before = CopyPicture();
    pictures.clear();
    for (const auto& lines : pages) pictures.push_back(PagePicture(before, lines));
    pages.clear();
    Load(keys);
    try {
      MouseHelpOverlay();
    } catch (const OutOfInput& e) {
      ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(Unread(), 0u) << "the overlay ended before the keys did";
    EXPECT_TRUE(CopyPicture() == before) << "the screen was not put back pixel for pixel";
    EXPECT_TRUE(machine::MousePointerShown());
    EXPECT_EQ(getcolor(), 15);
    // The viewport is the whole screen again: a line to the bottom right corner reaches it.
    setwritemode(COPY_PUT);
    int bottom = getmaxy();
    machine::Pixels[bottom][639] = 0;
    line(600, bottom, 639, bottom);
    EXPECT_EQ(machine::Pixels[bottom][639], 15) << "the viewport was not reset";
    closegraph();
  }

  std::vector<std::vector<std::string>> pages;  // the pages the looks of the next Run expect
  std::vector<Picture> pictures;                // their pictures, drawn before the overlay runs
  WorkFolder folder;  // the current directory, where the overlay finds the help file first
};

const char* ThreePages =
    "*** 1 1\n"
    "Some menu help\n"
    "MOUSE HELP\n"
    "Page one, line one\n"
    "Page one, line two\n"
    "   (Esc to end)\n"
    "Page two\n"
    "-- PgUp, PgDn (Esc to end) --\n"
    "Page three\n"
    "(Esc to end)\n"
    "END MOUSE HELP\n"
    "*** 2 1\n";

TEST_F(MouseHelpTest, ThreePagesAreReachedWithPgDnAndPgUpAndStopAtTheEnds) {
  WriteHelp(ThreePages);
  const std::vector<std::string> one = {"Page one, line one", "Page one, line two", "   (Esc to end)"};
  const std::vector<std::string> two = {"Page two", "-- PgUp, PgDn (Esc to end) --"};
  const std::vector<std::string> three = {"Page three", "(Esc to end)"};
  Run(ExpectPage(one, "page 1") + Key(PgUp) + ExpectPage(one, "PgUp on page 1") + Key(PgDn) +
      ExpectPage(two, "page 2") + Key(PgDn) + ExpectPage(three, "page 3") + Key(PgDn) +
      ExpectPage(three, "PgDn on page 3") + Key(PgUp) + ExpectPage(two, "back on page 2") +
      Key(PgUp) + ExpectPage(one, "back on page 1") + Key(Esc));
}

TEST_F(MouseHelpTest, OtherKeysRedrawTheCurrentPage) {
  WriteHelp(ThreePages);
  // An editor drawing cannot reach the box while it shows, but a redraw must not stack lines.
  Run(Key(PgDn) + Key('x') + Key(Enter) + ExpectPage({"Page two", "-- PgUp, PgDn (Esc to end) --"}, "redrawn") +
      Key(Esc));
}

TEST_F(MouseHelpTest, WithoutPageEndsAllLinesAreOnePage) {
  WriteHelp("MOUSE HELP\nfirst\nsecond\nthird\nEND MOUSE HELP\n");
  Run(ExpectPage({"first", "second", "third"}, "one page") + Key(PgDn) +
      ExpectPage({"first", "second", "third"}, "after PgDn") + Key(Esc));
}

TEST_F(MouseHelpTest, LinesAfterTheLastPageEndAreNeverShown) {
  WriteHelp("MOUSE HELP\npage one\n(Esc to end)\nstray line\nanother stray\nEND MOUSE HELP\n");
  Run(ExpectPage({"page one", "(Esc to end)"}, "page 1") + Key(PgDn) +
      ExpectPage({"page one", "(Esc to end)"}, "PgDn stays") + Key(Esc));
}

TEST_F(MouseHelpTest, ALongLineKeepsItsFirstEightyCharacters) {
  std::string longLine(80, 'a');
  longLine += "TAIL OF THE LINE";
  WriteHelp("MOUSE HELP\r\n" + longLine + "\r\nnext\r\nEND MOUSE HELP\r\n");
  // The rest of the long line is not taken for a line of its own; carriage returns are cut.
  Run(ExpectPage({std::string(80, 'a'), "next"}, "long line") + Key(Esc));
}

TEST_F(MouseHelpTest, ABlockOfMoreThanAHundredLinesShowsWhatWasRead) {
  std::string text = "MOUSE HELP\n";
  std::vector<std::string> visible;
  for (int i = 0; i < 120; ++i) {
    text += "line " + std::to_string(i) + "\n";
    if (i < 27) visible.push_back("line " + std::to_string(i));
  }
  WriteHelp(text);  // no end line: reading stops after 100 lines
  // 27 whole lines fit in the box; the 28th would cross its bottom edge and is left out.
  Run(ExpectPage(visible, "27 lines") + Key(Esc));
}

TEST_F(MouseHelpTest, AnEmptyBlockShowsAnEmptyBox) {
  WriteHelp("MOUSE HELP\nEND MOUSE HELP\n");
  Run(ExpectPage({}, "empty box") + Key(Esc));
}

// Every failure returns at once: nothing shown, no key taken, the screen as it was.
TEST_F(MouseHelpTest, FailuresAreSilent) {
  struct Case {
    const char* what;
    const char* file;  // null: no help file
    long failingAllocation;
  };
  const Case cases[] = {
      {"no help file", nullptr, 0},
      {"no block", "*** 1 1\nhelp\n", 0},
      {"block cut off by the end of the file", "MOUSE HELP\nline\n(Esc to end)\n", 0},
      {"no memory for the first save block", ThreePages, 1},
      {"no memory for the second save block", ThreePages, 2},
      {"no memory for the first line", ThreePages, 3},
      {"no memory for the last line", ThreePages, 102},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove("GYROLUX.HLP");
    if (c.file != nullptr) WriteHelp(c.file);
    Start({});
    EnterEditorScreen();
    Picture start = CopyPicture();
    machine::PushKey(Esc);  // a key the overlay must leave alone
    HeapFailFrom(c.failingAllocation);
    MouseHelpOverlay();
    HeapFailFrom(0);
    EXPECT_TRUE(CopyPicture() == start);
    EXPECT_TRUE(machine::KeyWaiting()) << "the overlay took a key";
    EXPECT_TRUE(machine::MousePointerShown());
    closegraph();
  }
}

TEST_F(MouseHelpTest, TheHelpFileIsReadAfreshOnEveryCall) {
  WriteHelp("MOUSE HELP\nold text\nEND MOUSE HELP\n");
  Run(ExpectPage({"old text"}, "first call") + Key(Esc));
  WriteHelp("MOUSE HELP\nnew text\nEND MOUSE HELP\n");
  Run(ExpectPage({"new text"}, "second call") + Key(Esc));
}

TEST_F(MouseHelpTest, OnTheEgaScreenTheBoxIsInTheSamePlace) {
  WriteHelp(ThreePages);
  modeldefaults::Set(349);
  machine::SetAdapter(machine::Adapter::Ega);
  Run(ExpectPage({"Page one, line one", "Page one, line two", "   (Esc to end)"}, "EGA") + Key(Esc));
  machine::SetAdapter(machine::Adapter::Vga);
}

}  // namespace

// ---- End to end: F1 in the profile editor with the help file the program ships.

namespace {

// Pages of the shipped MOUSE HELP block: its lines that end a page.
int ShippedPages() {
  std::string text = ReadFile(std::string(GYROLUX_SOURCE_DIR) + "/data/GYROLUX.HLP");
  size_t begin = text.find("MOUSE HELP"), end = text.find("END MOUSE HELP");
  if (begin == std::string::npos || end == std::string::npos) return 0;
  int pages = 0;
  for (size_t at = text.find("(Esc to end)", begin); at != std::string::npos && at < end;
       at = text.find("(Esc to end)", at + 1))
    ++pages;
  return pages;
}

bool SameImage(const PngImage& a, const PngImage& b) {
  return a.ok && b.ok && a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

bool SameRowsOf(const PngImage& a, const PngImage& b, int top, int bottom) {
  for (int y = top; y <= bottom; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.ColorIndex(x, y) != b.ColorIndex(x, y)) return false;
  return true;
}

TEST(MouseHelpEndToEnd, F1PagesThroughTheHelpAndEscPutsThePixelsBack) {
  const int pages = ShippedPages();
  ASSERT_GE(pages, 2) << "the shipped help has no paged MOUSE HELP block";
  const std::string drawing =
      "key Enter\nkey p\nkey d\n"
      "move 100 100\nidle 5\nclick left\nidle 5\nmove 200 150\nidle 5\nclick left\nidle 5\n"
      "move 300 120\nidle 5\nclick left\nidle 5\nmove 350 200\nidle 5\n";
  // Later drawing after the overlay: the band moves (its old position is erased by drawing it
  // again), a right press ends drawing and a point is dragged.
  const std::string later =
      "move 420 260\nidle 5\nclick right\nidle 5\nmove 200 150\nidle 5\nclick left\nidle 5\n"
      "move 250 60\nidle 5\nclick left\nidle 5\nsnap final\n";
  std::string overlay = "snap before\nkey F1\nsnap page1\n";
  for (int p = 2; p <= pages; ++p) overlay += "key PgDn\nsnap page" + std::to_string(p) + "\n";
  overlay += "key PgDn\nsnap last\n";
  for (int p = pages - 1; p >= 1; --p) overlay += "key PgUp\n";
  overlay += "key PgUp\nsnap first\nkey Esc\nsnap after\n";

  ReplayRun with = RunReplay(drawing + overlay + later);
  ReplayRun without = RunReplay(drawing + later);
  auto png = [&](const std::string& name) { return ReadPng(with.snapDir + "/" + name + ".png"); };
  PngImage before = png("before"), after = png("after");
  ASSERT_TRUE(before.ok) << with.stderrText;
  EXPECT_TRUE(SameImage(before, after)) << "Esc did not put the screen back pixel for pixel";

  std::vector<PngImage> shown;
  for (int p = 1; p <= pages; ++p) shown.push_back(png("page" + std::to_string(p)));
  for (int p = 0; p < pages; ++p) {
    SCOPED_TRACE(p + 1);
    const PngImage& page = shown[p];
    ASSERT_TRUE(page.ok);
    // The editor's picture above row 42 and below row 320; the box between.
    EXPECT_TRUE(SameRowsOf(page, before, 0, 41));
    EXPECT_TRUE(SameRowsOf(page, before, 321, 479));
    int cyan = 0, black = 0;
    for (int y = 42; y <= 320; ++y)
      for (int x = 0; x < 640; ++x) {
        cyan += page.ColorIndex(x, y) == 11;
        black += page.ColorIndex(x, y) == 0;
      }
    EXPECT_EQ(cyan + black, 640 * 279) << "the box holds other colours than cyan and black";
    EXPECT_GT(black, 1000) << "no text in the box";
    if (p > 0) {
      EXPECT_FALSE(SameImage(page, shown[p - 1])) << "PgDn did not turn the page";
    }
  }
  EXPECT_TRUE(SameImage(png("last"), shown.back())) << "PgDn went past the last page";
  EXPECT_TRUE(SameImage(png("first"), shown.front())) << "PgUp did not stop at page 1";

  // The editor's later exclusive-or erasing works as if the overlay had never been shown.
  PngImage edited = png("final");
  ASSERT_TRUE(edited.ok) << with.stderrText;
  EXPECT_TRUE(SameImage(edited, ReadPng(without.snapDir + "/final.png")));
}

}  // namespace
