// The main screen and the dispatcher: end to end on the replay device (routes between menus,
// guards, the exact main screen, Quit) and in-process where the state between keys matters.
#include "app/command_loop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "model/model.h"
#include "pc/machine.h"
#include "pc/platform.h"
#include "tests/support/key_script.h"
#include "tests/support/menu_layout.h"
#include "tests/support/replay_run.h"
#include "tui/menu.h"

namespace {

// ---- What a text snapshot shows of the menus.

// The highlighted bar item and, for each pull-down, its highlighted item (0 when not shown).
struct MenuState {
  int bar = 0;
  int pull[8] = {};
  bool operator==(const MenuState& o) const {
    for (int m = 0; m < 8; ++m)
      if (pull[m] != o.pull[m]) return false;
    return bar == o.bar;
  }
};

std::ostream& operator<<(std::ostream& os, const MenuState& s) {
  os << "bar " << s.bar;
  for (int m = 2; m <= 7; ++m)
    if (s.pull[m] != 0) os << ", menu " << m << " item " << s.pull[m];
  return os;
}

MenuState Expect(int bar, std::initializer_list<std::pair<int, int>> pulls = {}) {
  MenuState s;
  s.bar = bar;
  for (auto [m, item] : pulls) s.pull[m] = item;
  return s;
}

// Reads the menus off a snapshot; a menu counts as shown when all its labels are there with
// exactly one highlighted.
MenuState Observe(const TextSnap& snap) {
  MenuState s;
  const menulayout::Menu& bar = menulayout::Bar();
  for (int j = 1; j <= static_cast<int>(bar.labels.size()); ++j) {
    auto [x, y] = menulayout::ItemAt(bar, j);
    const std::string& label = bar.labels[j - 1];
    if (snap.Text(x, y, static_cast<int>(label.size())) != label) return {};
    if (snap.Attr(x, y) == 0x20) s.bar = s.bar == 0 ? j : -1;
  }
  for (const menulayout::Menu& m : menulayout::Menus) {
    if (m.horizontal) continue;
    int highlighted = 0;
    bool shown = true;
    for (int j = 1; j <= static_cast<int>(m.labels.size()); ++j) {
      auto [x, y] = menulayout::ItemAt(m, j);
      const std::string& label = m.labels[j - 1];
      if (snap.Text(x, y, static_cast<int>(label.size())) != label) shown = false;
      uint8_t a = snap.Attr(x, y);
      if (a == 0x20) highlighted = highlighted == 0 ? j : -1;
      else if (a != 0x70) shown = false;
    }
    if (shown) s.pull[m.number] = highlighted;
  }
  return s;
}

std::string Script(const std::string& keys) { return "key Enter\n" + keys; }

// ---- Routes between menus: keys from the start, and the menus they leave on the screen.

struct RouteCase {
  const char* name;
  const char* keys;  // script lines after the memory report
  MenuState expected;
};

TEST(CommandLoopRoutes, KeysLeadToTheExpectedMenus) {
  const RouteCase cases[] = {
      {"the loop starts on the bar with Profile highlighted", "", Expect(1)},
      {"Esc on the bar goes back to Profile", "key Right\nkey Right\nkey Esc\n", Expect(1)},
      {"Down on the bar moves along it and opens nothing", "key Down\n", Expect(2)},
      {"Left on Profile wraps to Quit", "key Left\n", Expect(7)},
      {"Up on Profile wraps to Quit", "key Up\n", Expect(7)},
      {"Right on Quit wraps to Profile", "key Left\nkey Right\n", Expect(1)},
      {"Up on Draw wraps to Save", "key p\nkey Up\n", Expect(1, {{2, 6}})},
      {"Down on Save wraps to Draw", "key p\nkey Up\nkey Down\n", Expect(1, {{2, 1}})},
      {"Down on Export wraps to Bounding_Clearance", "key d\nkey Up\nkey Down\n",
       Expect(5, {{7, 1}})},
      {"Up on Revolutions wraps to Number_Of_Segments", "key s\nkey s\nkey Up\n",
       Expect(2, {{3, 3}, {5, 3}})},
      {"Profile opens its pull-down", "key Enter\n", Expect(1, {{2, 1}})},
      {"hot letter p opens Profile", "key p\n", Expect(1, {{2, 1}})},
      {"hot letter S opens Spin", "key S\n", Expect(2, {{3, 1}})},
      {"hot letter x opens XForm", "key x\n", Expect(3, {{6, 1}})},
      {"hot letter D opens DAT", "key D\n", Expect(5, {{7, 1}})},
      {"Esc in Profile", "key p\nkey Down\nkey Esc\n", Expect(1)},
      {"Left in Profile lands on the bar with Profile highlighted", "key p\nkey Left\n", Expect(1)},
      {"Right in Profile opens Spin", "key p\nkey Right\n", Expect(2, {{3, 1}})},
      {"Esc in Spin", "key s\nkey Esc\n", Expect(2)},
      {"Left in Spin opens Profile", "key s\nkey Left\n", Expect(1, {{2, 1}})},
      {"Right in Spin opens XForm", "key s\nkey Right\n", Expect(3, {{6, 1}})},
      {"Settings opens Spin-Settings under Spin", "key s\nkey s\n",
       Expect(2, {{3, 3}, {5, 1}})},
      {"Esc in Spin-Settings returns to Spin on Helical", "key s\nkey s\nkey Down\nkey Esc\n",
       Expect(2, {{3, 2}})},
      {"Left in Spin-Settings returns to Spin on Settings", "key s\nkey s\nkey Left\n",
       Expect(2, {{3, 3}})},
      {"Right in Spin-Settings returns to Spin on Settings", "key s\nkey s\nkey Right\n",
       Expect(2, {{3, 3}})},
      {"Esc in XForm", "key x\nkey Esc\n", Expect(3)},
      {"Left in XForm opens Spin", "key x\nkey Left\n", Expect(2, {{3, 1}})},
      {"Right in XForm lands on the bar with View highlighted", "key x\nkey Right\n", Expect(4)},
      {"Esc in DAT", "key d\nkey Esc\n", Expect(5)},
      {"Left in DAT lands on the bar with View highlighted", "key d\nkey Left\n", Expect(4)},
      {"Right in DAT lands on the bar with Info highlighted", "key d\nkey Right\n", Expect(6)},
      {"a walk to the right through every pull-down", "key p\nkey Right\nkey Right\nkey Right\n",
       Expect(4)},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReplayRun run = RunReplay(Script(std::string(c.keys) + "snap s\n"));
    TextSnap snap = ReadTextSnap(run.snapDir, "s");
    ASSERT_TRUE(snap.ok) << run.stderrText;
    EXPECT_EQ(Observe(snap), c.expected);
  }
}

// ---- Guards: the message at (2, 20), a key, then the same menu on the same item.

struct GuardCase {
  const char* name;
  const char* keys;
  const char* message;
  MenuState reopened;
};

const char G1[] = "XY profile not defined, use Profile-Draw or Profile-Read, hit any key";
const char G2[] = "Profile not spun, use Spin-Revolve or Spin-Helical, hit any key";
const char G3[] = "No profile to edit, use DRAW or READ, hit any key";

TEST(CommandLoopGuards, RefuseWithTheirMessageAndReopenTheSameItem) {
  const GuardCase cases[] = {
      {"View before any profile", "key v\n", G1, Expect(4)},
      {"View chosen with Enter", "key Left\nkey Left\nkey Left\nkey Left\nkey Enter\n", G1,
       Expect(4)},
      {"XForm-Scale before a spin", "key x\nkey s\n", G2, Expect(3, {{6, 1}})},
      {"XForm-Translate before a spin", "key x\nkey t\n", G2, Expect(3, {{6, 2}})},
      {"XForm-Rotate before a spin", "key x\nkey r\n", G2, Expect(3, {{6, 3}})},
      {"XForm-Original before a spin", "key x\nkey o\n", G2, Expect(3, {{6, 4}})},
      {"Profile-Edit with no points", "key p\nkey e\n", G3, Expect(1, {{2, 2}})},
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReplayRun run = RunReplay(Script(std::string(c.keys) + "snap refused\nkey Space\nsnap after\n"));
    TextSnap refused = ReadTextSnap(run.snapDir, "refused");
    TextSnap after = ReadTextSnap(run.snapDir, "after");
    ASSERT_TRUE(refused.ok) << "the refusal stays in text mode\n" << run.stderrText;
    ASSERT_TRUE(after.ok) << run.stderrText;
    std::string message = c.message;
    EXPECT_EQ(refused.Text(2, 20, static_cast<int>(message.size())), message);
    EXPECT_EQ(refused.Attr(2, 20), 0x0F);
    // The main screen is redrawn: the message is gone and the menu is back.
    EXPECT_EQ(after.Text(2, 20, 78), std::string(78, ' '));
    EXPECT_EQ(after.Cell(1, 20), U'\u2551');
    EXPECT_EQ(Observe(after), c.reopened);
  }
}

TEST(CommandLoopGuards, ARefusalClosedWithAnArrowKeyLeavesNothingForTheNext) {
  // An arrow key has no character; if half of it stayed behind, the second refusal would close
  // at once and the snap would show the menu instead of the message.
  ReplayRun run = RunReplay(Script("key v\nkey Up\nkey v\nsnap again\nkey Space\n"));
  TextSnap again = ReadTextSnap(run.snapDir, "again");
  ASSERT_TRUE(again.ok) << run.stderrText;
  EXPECT_EQ(again.Text(2, 20, static_cast<int>(sizeof G1 - 1)), G1);
}

// A profile with two points, as Profile-Save writes it.
const char TwoPointProfile[] =
    "    2       0.01000       0.01000\n"
    "    0     10    100       0.10000       1.38000\n"
    "    1     50    200       0.50000       0.38000\n";

TEST(CommandLoopGuards, AfterAProfileIsReadViewAsksForASpinAndEditStartsTheEditor) {
  ReplayRun first = RunReplay(Script(""));
  WriteFile(first.workDir + "/GYROLUX.PRF", TwoPointProfile);
  ReplayRun run = RunReplay(Script("key p\nkey r\ntype GYROLUX.PRF\nkey Enter\nsnap read\n"
                                   "key Esc\nkey v\nsnap view\nkey Space\n"
                                   "key p\nkey e\nsnap edit\n"),
                            {}, first.workDir);
  TextSnap read = ReadTextSnap(run.snapDir, "read");
  ASSERT_TRUE(read.ok) << run.stderrText;
  EXPECT_EQ(Observe(read), Expect(1, {{2, 5}}));
  TextSnap view = ReadTextSnap(run.snapDir, "view");
  ASSERT_TRUE(view.ok) << run.stderrText;
  EXPECT_EQ(view.Text(2, 20, 63), G2);
  // With points to edit the editor runs, on the graphics screen.
  EXPECT_FALSE(ReadTextSnap(run.snapDir, "edit").ok);
  EXPECT_TRUE(ReadPng(run.snapDir + "/edit.png").ok);
  EXPECT_EQ(ReadPng(run.snapDir + "/edit.png").height, 480);
}

TEST(CommandLoopGuards, ASpinThatRefusesIsNotFollowedByTheViewer) {
  // Without a profile both spins refuse in text mode and return 0: no viewer follows.
  for (const char* item : {"r", "h"}) {
    SCOPED_TRACE(item);
    ReplayRun run = RunReplay(Script(std::string("key s\nkey ") + item +
                                     "\nsnap refused\nkey Space\nsnap after\n"));
    EXPECT_TRUE(ReadTextSnap(run.snapDir, "refused").ok) << run.stderrText;
    TextSnap after = ReadTextSnap(run.snapDir, "after");
    ASSERT_TRUE(after.ok) << "the key after the refusal went to the viewer\n" << run.stderrText;
    EXPECT_EQ(Observe(after), Expect(2, {{3, item[0] == 'r' ? 1 : 2}}));
  }
}

// ---- The main screen.

TEST(MainScreen, IsDrawnExactly) {
  ReplayRun run = RunReplay(Script("snap main\nkey q\n"));
  EXPECT_EQ(run.status, 0) << run.stderrText;
  TextSnap s = ReadTextSnap(run.snapDir, "main");
  ASSERT_TRUE(s.ok) << run.stderrText;

  // The double-line frame, white on black.
  EXPECT_EQ(s.Cell(1, 1), U'\u2554');    // 201
  EXPECT_EQ(s.Cell(80, 1), U'\u2557');   // 187
  EXPECT_EQ(s.Cell(1, 25), U'\u255A');   // 200
  EXPECT_EQ(s.Cell(80, 25), U'\u255D');  // 188
  for (int y = 2; y <= 24; ++y) {
    EXPECT_EQ(s.Cell(1, y), U'\u2551') << y;  // 186
    EXPECT_EQ(s.Cell(80, y), U'\u2551') << y;
    EXPECT_EQ(s.Attr(1, y), 0x0F);
    EXPECT_EQ(s.Attr(80, y), 0x0F);
  }
  for (int x = 16; x <= 79; ++x) {
    EXPECT_EQ(s.Cell(x, 25), U'\u2550') << x;  // 205
    EXPECT_EQ(s.Attr(x, 25), 0x0F);
  }
  for (int x = 47; x <= 69; ++x) EXPECT_EQ(s.Cell(x, 1), U'\u2550') << x;
  EXPECT_EQ(s.Cell(79, 1), U'\u2550');
  for (int x : {1, 47, 69, 79, 80}) EXPECT_EQ(s.Attr(x, 1), 0x0F) << x;
  EXPECT_EQ(s.Attr(1, 25), 0x0F);
  EXPECT_EQ(s.Attr(80, 25), 0x0F);

  // The help tag: " F1" light red and "-Help " black, both on light grey.
  EXPECT_EQ(s.Text(70, 1, 9), " F1-Help ");
  for (int x = 70; x <= 72; ++x) EXPECT_EQ(s.Attr(x, 1), 0x7C) << x;
  for (int x = 73; x <= 78; ++x) EXPECT_EQ(s.Attr(x, 1), 0x70) << x;

  // The name in light cyan over the bottom line.
  EXPECT_EQ(s.Text(2, 25, 14), " GYROLUX V1.0 ");
  for (int x = 2; x <= 15; ++x) EXPECT_EQ(s.Attr(x, 25), 0x0B) << x;

  // The inside is cleared to blanks, white on black.
  for (int y = 2; y <= 24; ++y) {
    EXPECT_EQ(s.Text(2, y, 78), std::string(78, ' ')) << y;
    for (int x = 2; x <= 79; ++x) ASSERT_EQ(s.Attr(x, y), 0x0F) << x << "," << y;
  }

  // The bar over columns 2 to 46 with Profile highlighted.
  EXPECT_EQ(s.Text(2, 1, 45), " Profile  Spin  XForm  View  DAT  Info  Quit ");
  EXPECT_EQ(Observe(s), Expect(1));
  EXPECT_EQ(s.Attr(3, 1), 0x2C);
  EXPECT_EQ(s.Attr(12, 1), 0x7C);
}

TEST(MainScreen, IsRedrawnAfterACommand) {
  // The Info panel covers the screen; afterwards the frame, the tag and the bar are back.
  ReplayRun run = RunReplay(Script("key i\nkey Space\nsnap after\n"));
  TextSnap s = ReadTextSnap(run.snapDir, "after");
  ASSERT_TRUE(s.ok) << run.stderrText;
  EXPECT_EQ(s.Cell(1, 1), U'\u2554');
  EXPECT_EQ(s.Text(70, 1, 9), " F1-Help ");
  EXPECT_EQ(s.Text(2, 25, 14), " GYROLUX V1.0 ");
  for (int y = 2; y <= 24; ++y) EXPECT_EQ(s.Text(2, y, 78), std::string(78, ' ')) << y;
  EXPECT_EQ(Observe(s), Expect(6));
}

// ---- Quit.

TEST(Quit, EndsWithStatusZeroFromEveryWayOfChoosingIt) {
  for (const char* keys : {"key q\n", "key Q\n", "key Left\nkey Enter\n", "key x\nkey Esc\nkey q\n"}) {
    SCOPED_TRACE(keys);
    ReplayRun run = RunReplay(Script(keys));
    EXPECT_EQ(run.status, 0) << run.stderrText;
  }
}

// In-process: keys one per input request, with looks at the machine in between.
using keyscript::Action;
using keyscript::Idle;
using keyscript::Keys;
using keyscript::Load;
using keyscript::Look;
using keyscript::Unread;
using Steps = keyscript::Script;

// A press and release of a mouse button at a pixel, then a few polls to take it in.
Steps Click(int button, int x, int y) {
  return Action([button, x, y] {
           machine::MouseMoveTo(x, y);
           machine::MouseButton(button, true);
           machine::MouseButton(button, false);
         }) +
         Idle(5);
}

class CommandLoopInProcess : public ::testing::Test {
 protected:
  void SetUp() override { keyscript::Start({}); }
  void TearDown() override { keyscript::Stop(); }
};

TEST_F(CommandLoopInProcess, QuitClearsTheScreenAndReturnsZero) {
  Load(Keys({'q'}));
  EXPECT_EQ(CommandLoop(), 0);
  EXPECT_EQ(Unread(), 0u);
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 80; ++x) ASSERT_EQ(machine::Text[y][x].ch, ' ') << x + 1 << "," << y + 1;
}

TEST_F(CommandLoopInProcess, ThePairIsKeptForHelpBeforeAnythingHappens) {
  NumProfilePoints = 0;
  auto expectPair = [](int16_t menu, int16_t item) {
    return Look([menu, item] {
      EXPECT_EQ(CurrentMenu, menu);
      EXPECT_EQ(CurrentItem, item);
    });
  };
  Load(Keys({'p'}) + expectPair(1, 1) +  // Profile on the bar, then the pull-down opens
       Keys({'e'}) + expectPair(2, 2) +  // Edit, refused: the pair is already stored
       // The key after the refusal, then Right.
       Keys({' ', keyscript::Right}) + expectPair(2, ToRightMenu) +
       Keys({keyscript::Esc}) + expectPair(3, 0) +  // Esc in Spin
       Keys({'q'}));
  EXPECT_EQ(CommandLoop(), 0);
  EXPECT_EQ(Unread(), 0u);
}

// Draws a three-point profile from the Y axis out and back in Profile-Draw.
Steps DrawTriangle() {
  return Keys({'p', 'd'}) + Click(0, 0, 100) + Click(0, 100, 200) + Click(0, 0, 300) +
         Click(1, 0, 300) + Click(1, 0, 300) +
         Keys({' '});  // the key after the list of points
}

TEST_F(CommandLoopInProcess, ADrawnProfileIsDefinedNotSpunAndUntransformed) {
  Load(Keys({keyscript::Enter}));  // the memory report
  StartUp();
  // An earlier spin and transform that the new profile must put aside.
  ProfileDefined = 0;
  RevolveDone = 1;
  HelicalDone = 1;
  for (double& e : Extents) e = 7.0;
  NetScale[0] = NetScale[1] = NetScale[2] = 2.0f;
  NetMatrix.m[1][1] = 2.0;
  NetMatrix.m[1][4] = 5.0;
  std::strcpy(ProfileName, "VASE.PRF");

  Steps script = DrawTriangle() + Look([] {
                   EXPECT_EQ(NumProfilePoints, 3);
                   EXPECT_STREQ(ProfileName, "") << "a profile drawn anew is no file's";
                   EXPECT_EQ(ProfileDrawMode, 1);
                   EXPECT_EQ(ProfileEditMode, 0);
                   EXPECT_EQ(ProfileDefined, 1);
                   EXPECT_EQ(RevolveDone, 0);
                   EXPECT_EQ(HelicalDone, 0);
                   for (double e : Extents) EXPECT_EQ(e, 0.0);
                   for (float f : NetScale) EXPECT_EQ(f, 1.0f);
                   for (int r = 1; r <= 4; ++r)
                     for (int c = 1; c <= 4; ++c) EXPECT_EQ(NetMatrix.m[r][c], r == c ? 1.0 : 0.0);
                   // Back on Profile-Draw in text mode.
                   EXPECT_FALSE(machine::GraphicsMode);
                 }) +
                 Keys({keyscript::Esc, 'q'});
  Load(script);
  EXPECT_EQ(CommandLoop(), 0);
  EXPECT_EQ(Unread(), 0u);
  FreeModelArrays();
  for (int line = 1; line <= 3; ++line) {
    HeapFree(TextureString[line]);
    TextureString[line] = nullptr;
  }
}

TEST_F(CommandLoopInProcess, AnAbandonedDrawingChangesNothing) {
  Load(Keys({keyscript::Enter}));
  StartUp();
  RevolveDone = 1;
  for (double& e : Extents) e = 7.0;
  std::strcpy(ProfileName, "VASE.PRF");
  // A right press before two points leaves the editor with 0.
  Steps script = Keys({'p', 'd'}) + Click(1, 10, 10) + Look([] {
                   EXPECT_EQ(ProfileDefined, 0);
                   EXPECT_STREQ(ProfileName, "VASE.PRF");
                   EXPECT_EQ(RevolveDone, 1);
                   for (double e : Extents) EXPECT_EQ(e, 7.0);
                 }) +
                 Keys({keyscript::Esc, 'q'});
  Load(script);
  EXPECT_EQ(CommandLoop(), 0);
  FreeModelArrays();
  for (int line = 1; line <= 3; ++line) {
    HeapFree(TextureString[line]);
    TextureString[line] = nullptr;
  }
}

// End to end: a drawn profile, spun, can be viewed; drawn again, it has to be spun again.
TEST(CommandLoopGuards, ADrawnProfileMustBeSpunBeforeViewAndAgainAfterEachDrawing) {
  const std::string draw =
      "key p\nkey d\nmove 0 100\nclick left\nidle 5\nmove 100 200\nclick left\nidle 5\n"
      "move 0 300\nclick left\nidle 5\nclick right\nidle 5\nclick right\nidle 5\nkey Space\n";
  ReplayRun run = RunReplay(Script(draw + "key Esc\nkey v\nsnap drawn\nkey Space\n"
                                   "key s\nkey r\nkey Space\nkey Esc\nkey v\nsnap view\nkey Space\n"
                                   "key Left\nkey Left\nkey Left\nkey Enter\n" + draw +
                                   "key Esc\nkey v\nsnap again\nkey Space\nkey q\n"));
  EXPECT_EQ(run.status, 0) << run.stderrText;
  TextSnap drawn = ReadTextSnap(run.snapDir, "drawn");
  ASSERT_TRUE(drawn.ok) << run.stderrText;
  EXPECT_EQ(drawn.Text(2, 20, 63), G2);
  // After the spin View shows the solid on the graphics screen.
  EXPECT_FALSE(ReadTextSnap(run.snapDir, "view").ok);
  EXPECT_TRUE(ReadPng(run.snapDir + "/view.png").ok);
  TextSnap again = ReadTextSnap(run.snapDir, "again");
  ASSERT_TRUE(again.ok) << run.stderrText;
  EXPECT_EQ(again.Text(2, 20, 63), G2);
}

}  // namespace
