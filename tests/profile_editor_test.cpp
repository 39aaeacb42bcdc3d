// The profile editor on the machine, driven by in-process mouse scripts: drawing with the
// rubber band, moving points, the close and move-last keys, the closure question, the capacity,
// the pointer read-out and the listing after acceptance. Pictures are checked against the
// exclusive-or sum of the axes and the profile's segments, which is what the screen must show
// whatever order the editor drew and erased in.
#include "profile/profile_editor.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/model.h"
#include "pc/machine.h"
#include "support/model_defaults.h"
#include "support/mouse_script.h"
#include "tests/support/replay_run.h"
#include "tests/support/work_folder.h"

namespace {

using namespace mousescript;
using Pixel = std::pair<int, int>;
using Lines = std::vector<std::pair<Pixel, Pixel>>;

// Rows of the VGA screen that no text of the editor touches ("Hit any key" sits at rows 20 to
// 27, the notice of a full profile from row 419 down, the closure question from row 429, the
// help hint and the read-out below 460).
constexpr int CleanTop = 30, CleanBottom = 415;

class ProfileEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    modeldefaults::Set();
    ProfileDrawMode = 1;
    ProfileEditMode = 0;
  }
  void TearDown() override { Stop(); }

  // Runs the editor on the script; input the editor did not take fails the test. prepare, when
  // given, changes the machine after its reset and before the editor starts.
  int16_t Run(const Script& script, const std::function<void()>& prepare = {}) {
    Start(script);
    if (prepare) prepare();
    int16_t result = -1;
    try {
      result = ProfileEditor();
    } catch (const OutOfInput& e) {
      ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(Unread(), 0u) << "the editor ended before the script did";
    EXPECT_FALSE(machine::GraphicsMode) << "the editor left graphics mode on";
    return result;
  }

  // Starts Profile-Edit on these pixels.
  void EditProfile(const std::vector<Pixel>& pixels) {
    ProfileDrawMode = 0;
    ProfileEditMode = 1;
    NumProfilePoints = static_cast<int16_t>(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
      ProfilePoints[i].PixelX = static_cast<int16_t>(pixels[i].first);
      ProfilePoints[i].PixelY = static_cast<int16_t>(pixels[i].second);
      ProfilePoints[i].X = -99.0f;  // stale model units: the editor recomputes them
      ProfilePoints[i].Y = -99.0f;
    }
  }

  // The pixels of the accepted profile.
  static std::vector<Pixel> Accepted() {
    std::vector<Pixel> out;
    for (int i = 0; i < NumProfilePoints; ++i)
      out.push_back({ProfilePoints[i].PixelX, ProfilePoints[i].PixelY});
    return out;
  }

  // The picture of the axes and the polyline through the points (plus extra lines).
  static Picture Expected(const std::vector<Pixel>& points, const Lines& extra = {}) {
    int maxX = ScreenMaxX, maxY = ScreenMaxY - 1;
    Lines lines = {{{0, maxY / 2}, {maxX, maxY / 2}}, {{0, 0}, {0, maxY}}};
    for (size_t i = 0; i + 1 < points.size(); ++i) lines.push_back({points[i], points[i + 1]});
    lines.insert(lines.end(), extra.begin(), extra.end());
    return XorPicture(lines);
  }

  // A look that checks the clean rows of the screen against the expected picture, and that
  // the pointer is shown while the editor waits for input.
  static Script ExpectPicture(const std::vector<Pixel>& points, const Lines& extra = {},
                              const char* what = "") {
    return Look([points, extra, what] {
      EXPECT_TRUE(SameRows(CopyPicture(), Expected(points, extra), CleanTop, CleanBottom))
          << "the screen is not the axes and the profile's segments " << what;
      EXPECT_TRUE(machine::MousePointerShown()) << "the pointer is hidden " << what;
    });
  }

  // Left clicks at each pixel.
  static Script Points(const std::vector<Pixel>& pixels) {
    Script s;
    for (const Pixel& p : pixels) s = s + ClickAt(p.first, p.second);
    return s;
  }

  // A look at the text screen after acceptance, then the key for "Hit any key".
  static Script ExpectListing(std::vector<std::string> rows) {
    return Look([rows] {
             for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(Row(static_cast<int>(i) + 1), rows[i]);
             EXPECT_EQ(Row(static_cast<int>(rows.size()) + 1), "Hit any key");
           }) +
           Key(Enter);
  }
  // Just the key that ends the listing.
  static Script EndListing() { return Key(Enter); }

  // White pixels in the rectangle of a text written at (x, y).
  static int TextPixels(int x, int y, const char* text) {
    return CountColor(CopyPicture(), x, y, x + 8 * static_cast<int>(std::strlen(text)) - 1, y + 7, 15);
  }

  // True when the text shows in the colour with its top left at (x, y), pixel for pixel over the
  // 8 rows of the font: a text one pixel off its place fails.
  static bool ShowsText(int x, int y, const std::string& text, int color) {
    Picture shown = CopyPicture();
    std::memset(machine::Pixels, 0, sizeof machine::Pixels);
    int saved = getcolor();
    setcolor(color);
    outtextxy(x, y, text.c_str());
    setcolor(saved);
    Picture expected = CopyPicture();
    std::memcpy(machine::Pixels, shown.pixels, sizeof shown.pixels);
    for (int row = y; row < y + 8; ++row)
      if (std::memcmp(&shown.pixels[row][x], &expected.pixels[row][x], 8 * text.size()) != 0)
        return false;
    return true;
  }

  static constexpr const char* Question1 = "Profile does not begin and end on Y axis and is not closed";
  // "Hit any key" at the top right.
  static int HitAnyKeyPixels() { return TextPixels(639 - 88 - 20, 20, "Hit any key"); }
  static int QuestionPixels() { return TextPixels(50, 479 - 50, Question1); }
};

TEST_F(ProfileEditorTest, DrawTwoPointsAcceptsWithoutTheQuestionAndListsModelUnits) {
  int16_t result = Run(Points({{200, 120}, {0, 478}}) + ExpectPicture({{200, 120}, {0, 478}}) +
                       RightClick() + ExpectPicture({{200, 120}, {0, 478}}, {}, "in Edit mode") +
                       RightClick() +
                       ExpectListing({"Point:     1  X:     2.00000  Y:     1.19000",
                                      "Point:     2  X:     0.00000  Y:    -2.39000"}));
  EXPECT_EQ(result, 1);
  ASSERT_EQ(NumProfilePoints, 2);
  EXPECT_EQ(Accepted(), (std::vector<Pixel>{{200, 120}, {0, 478}}));
  EXPECT_FLOAT_EQ(ProfilePoints[0].X, 2.0f);
  EXPECT_FLOAT_EQ(ProfilePoints[0].Y, 1.19f);
  EXPECT_FLOAT_EQ(ProfilePoints[1].Y, -2.39f);
  EXPECT_FLOAT_EQ(YLimit, 2.39f);
}

TEST_F(ProfileEditorTest, TheRubberBandFollowsThePointerAndIsErasedByTheRightPress) {
  Run(Points({{100, 100}, {200, 150}}) + Move(300, 300) +
      ExpectPicture({{100, 100}, {200, 150}}, {{{200, 150}, {300, 300}}}, "with the band") +
      Move(250, 90) +
      ExpectPicture({{100, 100}, {200, 150}}, {{{200, 150}, {250, 90}}}, "with the moved band") +
      RightClick() + ExpectPicture({{100, 100}, {200, 150}}, {}, "after the band") +
      RightClick() + EndListing());
  EXPECT_EQ(NumProfilePoints, 2);
}

TEST_F(ProfileEditorTest, LeavingWithFewerThanTwoPointsKeepsThePreviousProfile) {
  NumProfilePoints = 1;
  ProfilePoints[0] = ProfilePoint{1.0f, 2.0f, 100, 200};
  ProfilePoints[1] = ProfilePoint{3.0f, 4.0f, 300, 400};
  for (const Script& script : {RightClick(), ClickAt(50, 60) + RightClick()}) {
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(NumProfilePoints, 1);
    EXPECT_EQ(ProfilePoints[0].PixelX, 100);
    EXPECT_EQ(ProfilePoints[1].X, 3.0f);
  }
}

TEST_F(ProfileEditorTest, KeysOtherThanF1AOrMAreIgnored) {
  // Esc does not leave; A with two points and M with three do nothing.
  int16_t result = Run(Points({{100, 100}, {200, 100}}) + Key(Esc) + Keys("aA") +
                       ClickAt(200, 200) + Keys("mM") + Key(Enter) +
                       // The band of no length at the last point is one inverted pixel.
                       ExpectPicture({{100, 100}, {200, 100}, {200, 200}},
                                     {{{200, 200}, {200, 200}}}, "after the keys") +
                       RightClick() + RightClick() + Key('x') + EndListing());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Accepted(), (std::vector<Pixel>{{100, 100}, {200, 100}, {200, 200}}));
}

// The closure question and its answers, on an open profile of four points off the Y axis.
TEST_F(ProfileEditorTest, ClosureQuestionAnsweredWithAClosesTheProfile) {
  const std::vector<Pixel> open = {{100, 100}, {200, 100}, {200, 200}, {150, 250}};
  std::vector<Pixel> closed = open;
  closed.push_back(open[0]);
  int16_t result =
      Run(Points(open) + RightClick() + RightClick() +
          Look([] { EXPECT_GT(QuestionPixels(), 0) << "no question on the screen"; }) + Key('a') +
          Look([closed] {
            EXPECT_GT(HitAnyKeyPixels(), 0) << "no \"Hit any key\" at the top right";
            EXPECT_TRUE(SameRows(CopyPicture(), Expected(closed), CleanTop, CleanBottom));
          }) +
          Key('x') + EndListing());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Accepted(), closed);
}

TEST_F(ProfileEditorTest, ClosureQuestionAnsweredWithMMovesTheLastPointOntoTheFirst) {
  const std::vector<Pixel> open = {{100, 100}, {200, 100}, {200, 200}, {150, 250}};
  const std::vector<Pixel> moved = {{100, 100}, {200, 100}, {200, 200}, {100, 100}};
  int16_t result = Run(Points(open) + RightClick() + RightClick() + Key('M') +
                       Look([moved] {
                         EXPECT_GT(HitAnyKeyPixels(), 0);
                         EXPECT_TRUE(SameRows(CopyPicture(), Expected(moved), CleanTop, CleanBottom));
                       }) +
                       Key(' ') + EndListing());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Accepted(), moved);
}

TEST_F(ProfileEditorTest, ClosureQuestionAnsweredWithAnotherKeyAcceptsTheOpenProfile) {
  const std::vector<Pixel> open = {{100, 100}, {200, 100}, {200, 200}, {150, 250}};
  int16_t result = Run(Points(open) + RightClick() + RightClick() + Key('x') + EndListing());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Accepted(), open);
}

TEST_F(ProfileEditorTest, F1AtTheQuestionShowsTheOverlayAndTheQuestionStillWaits) {
  // A help file of our own in the current directory, where the overlay looks first.
  WorkFolder folder;
  folder.Enter("editor");
  ASSERT_FALSE(HasFatalFailure());
  WriteFile("GYROLUX.HLP", "MOUSE HELP\nLeft button: place a point\n(Esc to end)\nEND MOUSE HELP\n");
  const std::vector<Pixel> open = {{100, 100}, {200, 100}, {200, 200}, {150, 250}};
  Picture atQuestion{};
  int16_t result =
      Run(Points(open) + RightClick() + RightClick() +
          Look([&] { atQuestion = CopyPicture(); }) + Key(F1) +
          Look([] { EXPECT_GT(CountColor(CopyPicture(), 0, 42, 639, 320, 11), 0) << "no overlay"; }) +
          Key(Esc) +
          Look([&] { EXPECT_TRUE(CopyPicture() == atQuestion) << "the screen was not put back"; }) +
          Key('x') + EndListing());
  folder.Leave();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Accepted(), open);
}

TEST_F(ProfileEditorTest, MWithThreePointsAtTheQuestionGoesOnEditingAndALaterAEndsTheEditor) {
  const std::vector<Pixel> open = {{100, 100}, {200, 100}, {200, 200}};
  std::vector<Pixel> closed = open;
  closed.push_back(open[0]);
  int16_t result =
      Run(Points(open) + RightClick() + RightClick() + Key('m') +
          // Back in Edit mode with the question left on the screen: a point can still move.
          ClickAt(210, 210) + Move(220, 230) + LeftClick() +
          Look([] { EXPECT_GT(QuestionPixels(), 0) << "the question was wiped"; }) +
          ExpectPicture({{100, 100}, {200, 100}, {220, 230}}, {}, "after M and a move") +
          // A in the main loop now ends the editor through "Hit any key".
          Key('A') + Look([] { EXPECT_GT(HitAnyKeyPixels(), 0); }) + Key('x') + EndListing());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Accepted(), (std::vector<Pixel>{{100, 100}, {200, 100}, {220, 230}, {100, 100}}));
}

TEST_F(ProfileEditorTest, ProfileWithBothEndsOnTheYAxisNeedsNoQuestionAndIgnoresA) {
  const std::vector<Pixel> onAxis = {{0, 100}, {100, 150}, {100, 250}, {0, 300}};
  int16_t result = Run(Points(onAxis) + RightClick() + Key('A') +
                       ExpectPicture(onAxis, {}, "after A on an axis profile") + RightClick() +
                       EndListing());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Accepted(), onAxis);

  // M is not held back by the axis: it puts the last point onto the first.
  const std::vector<Pixel> moved = {{0, 100}, {100, 150}, {100, 250}, {0, 100}};
  result = Run(Points(onAxis) + RightClick() + Key('m') + ExpectPicture(moved, {}, "after M") +
               RightClick() + EndListing());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Accepted(), moved);
}

TEST_F(ProfileEditorTest, AWithTheBandLiveErasesItAndClosesTheProfileInEditMode) {
  const std::vector<Pixel> drawn = {{100, 100}, {200, 100}, {200, 200}};
  std::vector<Pixel> closed = drawn;
  closed.push_back(drawn[0]);
  int16_t result = Run(Points(drawn) + Move(300, 300) + Key('a') +
                       ExpectPicture(closed, {}, "after A") +
                       // Edit mode, idle: moving the pointer draws nothing.
                       Move(400, 350) + ExpectPicture(closed, {}, "after a move in Edit mode") +
                       RightClick() + EndListing());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Accepted(), closed);
}

TEST_F(ProfileEditorTest, APressPicksTheNearestPointWhichFollowsUntilTheNextPress) {
  EditProfile({{100, 100}, {200, 100}, {300, 100}, {400, 150}});
  int16_t result =
      Run(ExpectPicture({{100, 100}, {200, 100}, {300, 100}, {400, 150}}, {}, "at the start") +
          // Far below every point, nearest to point 1: it jumps to the press.
          ClickAt(190, 400) +
          ExpectPicture({{100, 100}, {190, 400}, {300, 100}, {400, 150}}, {}, "after the pick") +
          Move(220, 160) +
          ExpectPicture({{100, 100}, {220, 160}, {300, 100}, {400, 150}}, {}, "while dragging") +
          LeftClick() + Move(500, 300) +
          ExpectPicture({{100, 100}, {220, 160}, {300, 100}, {400, 150}}, {}, "after the drop") +
          // The first and the last point move with their one segment.
          ClickAt(90, 110) + LeftClick() + ClickAt(420, 140) + LeftClick() +
          ExpectPicture({{90, 110}, {220, 160}, {300, 100}, {420, 140}}, {}, "after the ends") +
          RightClick() + Key('x') + EndListing());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Accepted(), (std::vector<Pixel>{{90, 110}, {220, 160}, {300, 100}, {420, 140}}));
  // Model units come from the pixels with the current scales, not from the old values.
  EXPECT_FLOAT_EQ(ProfilePoints[1].X, 2.2f);
  EXPECT_FLOAT_EQ(ProfilePoints[1].Y, 2.39f - 1.6f);
}

TEST_F(ProfileEditorTest, BothEndsOfAClosedProfileMoveTogether) {
  EditProfile({{100, 100}, {200, 100}, {200, 200}, {100, 100}});
  // A press on the shared end picks point 0 (the tie goes to the lowest index), and both ends
  // follow the pointer.
  int16_t result = Run(ClickAt(100, 100) + Move(120, 80) +
                       ExpectPicture({{120, 80}, {200, 100}, {200, 200}, {120, 80}}, {}, "dragging") +
                       LeftClick() + RightClick() + EndListing());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Accepted(), (std::vector<Pixel>{{120, 80}, {200, 100}, {200, 200}, {120, 80}}));
}

TEST_F(ProfileEditorTest, DraggingOneEndOntoTheOtherClosesTheProfile) {
  EditProfile({{100, 100}, {200, 100}, {200, 200}, {150, 250}});
  int16_t result =
      Run(ClickAt(150, 240) + Move(100, 100) +
          ExpectPicture({{100, 100}, {200, 100}, {200, 200}, {100, 100}}, {}, "on the first point") +
          // From the next movement on both ends travel together.
          Move(90, 90) +
          ExpectPicture({{90, 90}, {200, 100}, {200, 200}, {90, 90}}, {}, "both ends moved") +
          LeftClick() + RightClick() + EndListing());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Accepted(), (std::vector<Pixel>{{90, 90}, {200, 100}, {200, 200}, {90, 90}}));
}

TEST_F(ProfileEditorTest, TheEndsOfAClosedTwoPointProfileMoveTogether) {
  EditProfile({{100, 100}, {200, 150}});
  int16_t result = Run(ClickAt(200, 150) + Move(100, 100) + Move(150, 120) +
                       ExpectPicture({{150, 120}, {150, 120}}, {}, "two points on one pixel") +
                       LeftClick() + RightClick() + EndListing());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Accepted(), (std::vector<Pixel>{{150, 120}, {150, 120}}));
}

TEST_F(ProfileEditorTest, AOnePointProfileFromAFileCanOnlyBeLeftWithARightPress) {
  EditProfile({{300, 200}});
  int16_t result = Run(ClickAt(100, 100) + Move(150, 150) + Keys("aAmM") + ClickAt(50, 50) +
                       ExpectPicture({{300, 200}}, {}, "with one point") + RightClick());
  EXPECT_EQ(result, 0);
  EXPECT_EQ(NumProfilePoints, 1);
  EXPECT_EQ(ProfilePoints[0].PixelX, 300);
  EXPECT_EQ(ProfilePoints[0].PixelY, 200);
}

TEST_F(ProfileEditorTest, TheHundredAndSecondPointIsRefused) {
  std::vector<Pixel> pixels;
  for (int i = 0; i < MaxProfilePoints + 1; ++i) pixels.push_back({10 + 6 * i, 100 + (i % 2) * 50});
  std::vector<Pixel> kept(pixels.begin(), pixels.begin() + MaxProfilePoints);
  int noticeRow = 479 - 60;
  int16_t result =
      Run(Points(pixels) + Look([noticeRow] {
            EXPECT_GT(CountColor(CopyPicture(), 50, noticeRow, 639, noticeRow + 7, 14), 0)
                << "no notice that the profile is full";
          }) +
          RightClick() + ExpectPicture(kept, {}, "with 101 points") + RightClick() +
          // The question: A would make a 102nd point and is refused; the editor goes on.
          Key('A') + ExpectPicture(kept, {}, "after the refused A") + RightClick() + Key('x') +
          EndListing());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Accepted(), kept);
}

TEST_F(ProfileEditorTest, ThePointerReadOutShowsModelUnitsAndSurvivesFromRunToRun) {
  // The read-out's place: bottom right, from the width of its 30-character template.
  const int x = 639 - 8 * 30 - 5, y = 478 - 8 - 5;
  auto readOut = [x, y](const char* text) { return ShowsText(x, y, text, 15); };
  // A run that ends with the read-out showing (300, 300).
  Run(Move(300, 300) + RightClick());
  // The next run starts with the pointer at (50, 50): a new position, so the read-out shows.
  Run(Idle() + Look([&] { EXPECT_TRUE(readOut("X:     0.50000  Y:     1.89000")); }) +
      Move(200, 120) + Look([&] { EXPECT_TRUE(readOut("X:     2.00000  Y:     1.19000")); }) +
      Move(50, 50) + RightClick());
  // This run ended at (50, 50), where the next one starts: nothing shows until the pointer moves.
  Run(Idle() + Look([&] {
        EXPECT_EQ(CountColor(CopyPicture(), x, y, x + 8 * 30 - 1, y + 7, 15), 0);
      }) +
      Move(0, 478) + Look([&] { EXPECT_TRUE(readOut("X:     0.00000  Y:    -2.39000")); }) +
      RightClick());
}

TEST_F(ProfileEditorTest, OnTheEgaScreenTheAxisAndTheLimitsFollowItsHeight) {
  modeldefaults::Set(349);
  ProfileDrawMode = 1;
  ProfileEditMode = 0;
  machine::SetAdapter(machine::Adapter::Ega);
  int16_t result = Run(Points({{100, 174}, {0, 348}}) + RightClick() + RightClick() +
                       ExpectListing({"Point:     1  X:     1.00000  Y:     0.00000",
                                      "Point:     2  X:     0.00000  Y:    -1.74000"}));
  machine::SetAdapter(machine::Adapter::Vga);
  EXPECT_EQ(result, 1);
  EXPECT_FLOAT_EQ(YLimit, 1.74f);
}

// Every text of the editor in its place and colour, on both screens: the help hint bottom left,
// the read-out bottom right, the closure question above the hint, "Hit any key" top right.
TEST_F(ProfileEditorTest, TheTextsSitInTheirPlacesOnBothScreens) {
  struct Case {
    machine::Adapter adapter;
    int screenMaxY;
    const char* readOut;  // of the pointer at (200, 150)
  };
  for (const Case& c : {Case{machine::Adapter::Vga, 479, "X:     2.00000  Y:     0.89000"},
                        Case{machine::Adapter::Ega, 349, "X:     2.00000  Y:     0.24000"}}) {
    SCOPED_TRACE(c.screenMaxY);
    modeldefaults::Set(c.screenMaxY);
    ProfileDrawMode = 1;
    ProfileEditMode = 0;
    machine::SetAdapter(c.adapter);
    const int hintY = c.screenMaxY - 8 - 5;
    const int readOutX = 639 - 8 * 30 - 5, readOutY = (c.screenMaxY - 1) - 8 - 5;
    int16_t result = Run(
        Points({{100, 100}, {200, 100}, {200, 150}}) + Look([&] {
          EXPECT_TRUE(ShowsText(50, hintY, "Hit F1 for Help", 14)) << "the help hint";
          EXPECT_TRUE(ShowsText(readOutX, readOutY, c.readOut, 15)) << "the read-out";
        }) +
        RightClick() + RightClick() + Look([&] {
          EXPECT_TRUE(ShowsText(50, c.screenMaxY - 50, Question1, 15));
          EXPECT_TRUE(ShowsText(50, c.screenMaxY - 40,
                                "Hit A or M if desired, or any other key to leave as is", 15));
        }) +
        Key('a') + Look([] { EXPECT_TRUE(ShowsText(639 - 88 - 20, 20, "Hit any key", 15)); }) +
        Key('x') + EndListing());
    machine::SetAdapter(machine::Adapter::Vga);
    EXPECT_EQ(result, 1);
  }
}

TEST_F(ProfileEditorTest, APressWhereTheBandWasNotYetDrawnLeavesTheSegmentToThePress) {
  // Between two polls the pointer goes to (350, 320), is pressed there and comes back to
  // (300, 300): the press reports (350, 320), where the band was never drawn.
  const Script quickPress = Look([] {
                              machine::MouseMoveTo(350, 320);
                              machine::MouseButton(0, true);
                              machine::MouseButton(0, false);
                              machine::MouseMoveTo(300, 300);
                            }) +
                            Idle();
  int16_t result = Run(Points({{100, 100}}) + Move(300, 300) + quickPress +
                       ExpectPicture({{100, 100}, {350, 320}}, {{{350, 320}, {300, 300}}},
                                     "after the quick press") +
                       RightClick() + ExpectPicture({{100, 100}, {350, 320}}, {}, "in Edit mode") +
                       RightClick() + EndListing());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Accepted(), (std::vector<Pixel>{{100, 100}, {350, 320}}));
}

TEST_F(ProfileEditorTest, AWhileAPointIsDraggedClosesTheProfileAndDropsThePoint) {
  EditProfile({{100, 100}, {200, 100}, {200, 200}, {150, 250}});
  const std::vector<Pixel> closed = {{100, 100}, {200, 100}, {200, 190}, {150, 250}, {100, 100}};
  // Edit, dragging; A: Edit, idle, so the pointer's next movement moves nothing.
  int16_t result = Run(ClickAt(200, 190) + Key('a') + Move(300, 300) +
                       ExpectPicture(closed, {}, "after A and a move") + RightClick() + EndListing());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Accepted(), closed);
}

TEST_F(ProfileEditorTest, MWithThreePointsAtTheQuestionWhileDraggingGoesOnDragging) {
  EditProfile({{100, 100}, {200, 100}, {200, 200}});
  // The right press comes while point 2 follows the pointer; after M it still does.
  int16_t result =
      Run(ClickAt(200, 190) + RightClick() + Key('m') + Move(250, 260) +
          ExpectPicture({{100, 100}, {200, 100}, {250, 260}}, {}, "the point still follows") +
          LeftClick() + Move(300, 300) +
          ExpectPicture({{100, 100}, {200, 100}, {250, 260}}, {}, "after the drop") +
          RightClick() + Key('x') + EndListing());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Accepted(), (std::vector<Pixel>{{100, 100}, {200, 100}, {250, 260}}));
}

// The editor refused at start-up: no mouse, or no graphics mode. The text screen shows the
// message over what was there before, the program never leaves text mode, the key that ends
// the message is taken whole, and the profile and the scales stay as they were.
class ProfileEditorRefusalTest : public ProfileEditorTest {
 protected:
  struct Text {
    int x, y;
    std::string text;
  };

  void SetUp() override {
    ProfileEditorTest::SetUp();
    NumProfilePoints = 3;
    for (int i = 0; i < MaxProfilePoints; ++i)
      ProfilePoints[i] = ProfilePoint{0.5f * static_cast<float>(i), -0.25f * static_cast<float>(i),
                                      static_cast<int16_t>(10 + i), static_cast<int16_t>(20 + i)};
    YLimit = 7.5f;
    std::memcpy(savedPoints, ProfilePoints, sizeof savedPoints);
  }

  // Fills the text screen with a pattern and puts the cursor at (cursorX, cursorY).
  void PatternAndCursor(int cursorX, int cursorY) {
    keyscript::FillPattern();
    before = keyscript::CopyScreen();
    gotoxy(cursorX, cursorY);
  }

  // Runs the editor in both modes on a machine broken by breakMachine; while it waits for its
  // key the screen must be the pattern with just these texts written over it.
  void ExpectRefusal(const std::function<void()>& breakMachine, int cursorX, int cursorY,
                     const std::vector<Text>& texts) {
    for (int edit = 0; edit <= 1; ++edit) {
      SCOPED_TRACE(edit ? "Profile-Edit" : "Profile-Draw");
      ProfileDrawMode = static_cast<int16_t>(1 - edit);
      ProfileEditMode = static_cast<int16_t>(edit);
      bool looked = false;
      Script wait = Look([&] {
        looked = true;
        EXPECT_FALSE(machine::GraphicsMode) << "the editor switched to graphics mode";
        EXPECT_FALSE(machine::MousePointerShown());
        keyscript::Screen expected = before;
        for (const Text& t : texts)
          for (size_t i = 0; i < t.text.size(); ++i)
            expected.cells[t.y - 1][t.x - 1 + i].ch = static_cast<uint8_t>(t.text[i]);
        EXPECT_TRUE(keyscript::CopyScreen() == expected)
            << "rows " << texts.front().y << " on: \"" << Row(texts.front().y) << "\" / \""
            << Row(texts.back().y) << "\"";
      });
      // An extended key is taken whole: nothing of it is left for the dispatcher.
      int16_t result = Run(wait + Key(F1), [&] {
        breakMachine();
        PatternAndCursor(cursorX, cursorY);
      });
      EXPECT_TRUE(looked) << "the editor did not wait for a key";
      EXPECT_EQ(result, 0);
      EXPECT_FALSE(machine::KeyWaiting());
      machine::PushKey('z');
      EXPECT_EQ(getch(), 'z') << "the second half of the key was left for the next wait";
      EXPECT_EQ(NumProfilePoints, 3);
      EXPECT_EQ(std::memcmp(ProfilePoints, savedPoints, sizeof savedPoints), 0)
          << "the profile changed";
      EXPECT_EQ(YLimit, 7.5f);
      EXPECT_EQ(ProfileDrawMode, 1 - edit);
      EXPECT_EQ(ProfileEditMode, edit);
    }
  }

  keyscript::Screen before{};
  ProfilePoint savedPoints[MaxProfilePoints];
};

TEST_F(ProfileEditorRefusalTest, WithoutAMouseTheMessageSitsAtRows20And21) {
  // The cursor elsewhere: the message is placed, not printed where the cursor is.
  ExpectRefusal([] { machine::SetMousePresent(false); }, 40, 5,
                {{2, 20, "No mouse installed, please remedy and restart this program."},
                 {2, 21, "Hit any key"}});
}

TEST_F(ProfileEditorRefusalTest, AGraphicsErrorIsPrintedAtTheCursorWithTheLibrarysMessage) {
  struct Case { int code; const char* message; };
  for (Case c : {Case{-2, "Graphics hardware not detected"},
                 Case{-3, "Device driver file not found"}}) {
    SCOPED_TRACE(c.code);
    ExpectRefusal([&] { machine::SetGraphicsFailure(c.code); }, 5, 7,
                  {{5, 7, std::string("Graphics error: ") + c.message}, {1, 8, "Hit any key"}});
    EXPECT_EQ(machine::CursorX, 1);
    EXPECT_EQ(machine::CursorY, 9);
  }
}

struct NearestCase {
  std::vector<Pixel> points;
  int x, y;
  int16_t expected;
};

void PrintTo(const NearestCase& c, std::ostream* out) {
  *out << c.points.size() << " points, press at (" << c.x << ", " << c.y << ")";
}

class FindNearestPointTest : public ::testing::TestWithParam<NearestCase> {};

TEST_P(FindNearestPointTest, PicksTheNearestWithTiesToTheLowestIndex) {
  const NearestCase& c = GetParam();
  std::vector<ProfilePoint> points;
  for (const Pixel& p : c.points)
    points.push_back(ProfilePoint{0, 0, static_cast<int16_t>(p.first), static_cast<int16_t>(p.second)});
  EXPECT_EQ(FindNearestPoint(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), points.data(),
                             static_cast<int16_t>(points.size())),
            c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindNearestPointTest,
    ::testing::Values(
        NearestCase{{{100, 100}}, 600, 470, 0},                                  // one point
        NearestCase{{{100, 100}, {200, 100}, {100, 100}}, 100, 100, 0},          // closed: tie
        NearestCase{{{0, 0}, {10, 0}, {20, 0}}, 15, 0, 1},                       // tie 1 and 2
        NearestCase{{{0, 0}, {10, 0}, {20, 0}}, 16, 0, 2},
        NearestCase{{{50, 50}, {300, 300}, {301, 300}}, 639, 478, 2},            // far away
        NearestCase{{{-500, -500}, {5000, 5000}}, 0, 0, 0},                      // off screen
        NearestCase{{{3, 4}, {0, 5}, {5, 0}}, 0, 0, 0}));                        // all at 5

}  // namespace

// ---- End to end: the whole program on the replay device.

namespace {
namespace e2e {

using namespace mousescript;

using Pixel = std::pair<int, int>;

// The start-up key, then Profile-Draw from the menu bar.
const char* const DrawStart = "key Enter\nkey p\nkey d\n";

std::string Clicks(const std::vector<Pixel>& points) {
  std::string s;
  for (const Pixel& p : points)
    s += "move " + std::to_string(p.first) + " " + std::to_string(p.second) +
         "\nidle 5\nclick left\nidle 5\n";
  return s;
}
std::string MoveTo(int x, int y) {
  return "move " + std::to_string(x) + " " + std::to_string(y) + "\nidle 5\n";
}
const char* const Right = "click right\nidle 5\n";

// The listing rows of the accepted profile, with "Hit any key" after them.
void ExpectListing(const TextSnap& snap, const std::vector<std::string>& rows) {
  ASSERT_TRUE(snap.ok);
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string row = snap.Row(static_cast<int>(i) + 1);
    EXPECT_EQ(row.substr(0, rows[i].size()), rows[i]) << "row " << i + 1;
  }
  EXPECT_EQ(snap.Text(1, static_cast<int>(rows.size()) + 1, 11), "Hit any key");
}

// The PNG agrees with the exclusive-or picture of the axes and these lines in the rows that no
// text of the editor touches.
void ExpectXorPicture(const PngImage& png, const Lines& lines) {
  ASSERT_TRUE(png.ok);
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 480);
  Lines all = {{{0, 239}, {639, 239}}, {{0, 0}, {0, 478}}};
  all.insert(all.end(), lines.begin(), lines.end());
  machine::Reset();
  Picture expected = XorPicture(all);
  int wrong = 0;
  for (int y = CleanTop; y <= CleanBottom; ++y)
    for (int x = 0; x < 640; ++x) wrong += png.ColorIndex(x, y) != expected.pixels[y][x];
  EXPECT_EQ(wrong, 0) << "pixels that are not the axes and the profile's segments";
}

Lines Polyline(const std::vector<Pixel>& points) {
  Lines out;
  for (size_t i = 0; i + 1 < points.size(); ++i) out.push_back({points[i], points[i + 1]});
  return out;
}

int WhiteInRows(const PngImage& png, int x0, int y0, int x1, int y1, int color = 15) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += png.ColorIndex(x, y) == color;
  return n;
}

TEST(ProfileEditorEndToEnd, DrawWithMovesAndClicksThenTheAcceptedListing) {
  const std::vector<Pixel> points = {{0, 100}, {200, 120}, {250, 240}, {0, 380}};
  Lines band = Polyline(points);
  band.push_back({{0, 380}, {300, 300}});
  ReplayRun run = RunReplay(std::string(DrawStart) + Clicks(points) + MoveTo(300, 300) +
                            "snap band\n" + Right + "snap edit\n" + Right + "snap listing\n" +
                            "key Space\nsnap menu\n");
  EXPECT_EQ(run.status, 3) << run.stderrText;  // the script ends at the menu
  PngImage bandPng = ReadPng(run.snapDir + "/band.png");
  ExpectXorPicture(bandPng, band);
  // The help hint in yellow at the bottom left, the read-out of (300, 300) at the bottom right.
  EXPECT_GT(WhiteInRows(bandPng, 50, 466, 50 + 15 * 8, 473, 14), 0);
  EXPECT_GT(WhiteInRows(bandPng, 394, 465, 633, 472), 0);
  ExpectXorPicture(ReadPng(run.snapDir + "/edit.png"), Polyline(points));
  // Both ends on the Y axis: accepted without the question.
  ExpectListing(ReadTextSnap(run.snapDir, "listing"),
                {"Point:     1  X:     0.00000  Y:     1.39000",
                 "Point:     2  X:     2.00000  Y:     1.19000",
                 "Point:     3  X:     2.50000  Y:    -0.01000",
                 "Point:     4  X:     0.00000  Y:    -1.41000"});
  // Back on the menus in text mode.
  EXPECT_TRUE(ReadTextSnap(run.snapDir, "menu").ok);
}

// An open profile of three or four points off the Y axis, and each answer to the question.
TEST(ProfileEditorEndToEnd, ClosureQuestionPaths) {
  const std::vector<Pixel> three = {{100, 100}, {200, 150}, {300, 300}};
  const std::vector<Pixel> four = {{100, 100}, {200, 150}, {300, 300}, {150, 350}};
  const std::string p1 = "Point:     1  X:     1.00000  Y:     1.39000";
  const std::string p2 = "Point:     2  X:     2.00000  Y:     0.89000";
  const std::string p3 = "Point:     3  X:     3.00000  Y:    -0.61000";
  const std::string p4 = "Point:     4  X:     1.50000  Y:    -1.11000";
  const std::string closing = "Point:     4  X:     1.00000  Y:     1.39000";
  struct Case {
    const char* what;
    std::vector<Pixel> points;
    std::string answer;  // script lines from the question on, up to the listing
    std::vector<std::string> listing;
  };
  const Case cases[] = {
      {"A closes with a copy of the first point", three,
       "key a\nsnap hit\nkey Space\n", {p1, p2, p3, closing}},
      {"M puts the last point onto the first", four, "key M\nsnap hit\nkey Space\n",
       {p1, p2, p3, closing}},
      {"M with three points goes on editing; A then ends it", three,
       "key m\n" + MoveTo(310, 310) + "snap still\nkey A\nsnap hit\nkey Space\n",
       {p1, p2, p3, closing}},
      {"any other key takes the profile open", four, "key x\n", {p1, p2, p3, p4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReplayRun run = RunReplay(std::string(DrawStart) + Clicks(c.points) + Right + Right +
                              "snap question\n" + c.answer + "snap listing\nkey Space\n");
    PngImage question = ReadPng(run.snapDir + "/question.png");
    ASSERT_TRUE(question.ok) << run.stderrText;
    EXPECT_GT(WhiteInRows(question, 50, 429, 50 + 58 * 8, 436), 0) << "no question";
    EXPECT_GT(WhiteInRows(question, 50, 439, 50 + 54 * 8, 446), 0) << "no second line";
    if (c.answer.find("snap hit") != std::string::npos) {
      PngImage hit = ReadPng(run.snapDir + "/hit.png");
      EXPECT_GT(WhiteInRows(hit, 531, 20, 619, 27), 0) << "no \"Hit any key\" top right";
      // A (three points) appends a copy of the first point; M (four) replaces the last.
      std::vector<Pixel> closed = c.points;
      if (c.points.size() == 3)
        closed.push_back(c.points.front());
      else
        closed.back() = c.points.front();
      ExpectXorPicture(hit, Polyline(closed));
    }
    if (c.answer.find("snap still") != std::string::npos) {
      // Still in the editor, the question on the screen, the pointer read-out following.
      PngImage still = ReadPng(run.snapDir + "/still.png");
      EXPECT_GT(WhiteInRows(still, 50, 429, 50 + 58 * 8, 436), 0);
      ExpectXorPicture(still, Polyline(c.points));
    }
    ExpectListing(ReadTextSnap(run.snapDir, "listing"), c.listing);
  }
}

TEST(ProfileEditorEndToEnd, DraggingOneEndOntoTheOtherClosesTheProfile) {
  const std::vector<Pixel> points = {{100, 100}, {200, 100}, {200, 200}, {150, 250}};
  // Pick the last point, drag it exactly onto the first and drop it; then both ends move
  // together: pick the shared end and take it to (120, 80).
  ReplayRun run = RunReplay(std::string(DrawStart) + Clicks(points) + Right +
                            Clicks({{150, 250}}) + MoveTo(100, 100) + "click left\nidle 5\n" +
                            "snap closed\n" + Clicks({{100, 100}}) + MoveTo(120, 80) +
                            "click left\nidle 5\nsnap moved\n" + Right + "snap listing\nkey Space\n");
  ExpectXorPicture(ReadPng(run.snapDir + "/closed.png"),
                   Polyline({{100, 100}, {200, 100}, {200, 200}, {100, 100}}));
  ExpectXorPicture(ReadPng(run.snapDir + "/moved.png"),
                   Polyline({{120, 80}, {200, 100}, {200, 200}, {120, 80}}));
  // Closed: accepted at the right press without the question.
  ExpectListing(ReadTextSnap(run.snapDir, "listing"),
                {"Point:     1  X:     1.20000  Y:     1.59000",
                 "Point:     2  X:     2.00000  Y:     1.39000",
                 "Point:     3  X:     2.00000  Y:     0.39000",
                 "Point:     4  X:     1.20000  Y:     1.59000"});
}

}  // namespace e2e
}  // namespace
