// The mouse driver: reset, the show/hide counter, press counting as the program's MouseRead
// sees it, ranges, position and the mickey ratio.
#include <gtest/gtest.h>

#include <cstdint>

#include "pc/machine.h"
#include "pc/platform.h"
#include "profile/mouse.h"

namespace {

int inputRequests = 0;
void CountRequest() { ++inputRequests; }

MouseRegs Call(int16_t ax, int16_t bx = 0, int16_t cx = 0, int16_t dx = 0) {
  MouseRegs r{ax, bx, cx, dx};
  mousedriver(&r);
  return r;
}

// The program's MouseRead (left presses first, then right presses, else the position), its
// results as one value.
struct Read { int code, x, y; };
Read ReadMouse() {
  int16_t code = -1, x = -1, y = -1;
  MouseRead(&code, &x, &y);
  return {code, x, y};
}

class MouseDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::Reset();
    machine::SetAdapter(machine::Adapter::Vga);
    machine::SetInputRequestHandler(CountRequest);
    inputRequests = 0;
  }
  void TearDown() override {
    machine::SetInputRequestHandler(nullptr);
    machine::SetAdapter(machine::Adapter::Vga);
  }
};

TEST_F(MouseDriverTest, ResetReportsMouseHidesAndCentresForTheAdapter) {
  struct Case { machine::Adapter adapter; int x, y, maxY; };
  for (Case c : {Case{machine::Adapter::Vga, 320, 240, 479}, Case{machine::Adapter::Ega, 320, 175, 349}}) {
    machine::SetAdapter(c.adapter);
    Call(1);
    Call(4, 0, 10, 10);
    MouseRegs r = Call(0);
    EXPECT_EQ(r.ax, -1);
    EXPECT_EQ(r.bx, 2);
    EXPECT_FALSE(machine::MousePointerShown());
    EXPECT_EQ(machine::MouseX(), c.x);
    EXPECT_EQ(machine::MouseY(), c.y);
    machine::MouseMoveTo(10000, 10000);  // ranges are the whole screen
    EXPECT_EQ(machine::MouseX(), 639);
    EXPECT_EQ(machine::MouseY(), c.maxY);
  }
}

TEST_F(MouseDriverTest, PointerShowsAtCounterZeroOnly) {
  Call(0);
  EXPECT_FALSE(machine::MousePointerShown());
  Call(1);
  EXPECT_TRUE(machine::MousePointerShown());
  Call(1);  // the counter stops at 0
  EXPECT_TRUE(machine::MousePointerShown());
  Call(2);
  Call(2);
  EXPECT_FALSE(machine::MousePointerShown());
  Call(1);
  EXPECT_FALSE(machine::MousePointerShown());
  Call(1);
  EXPECT_TRUE(machine::MousePointerShown());
}

TEST_F(MouseDriverTest, LeftAndRightPressBetweenReadsGiveOneThenTwo) {
  Call(0);
  machine::MouseMoveTo(10, 20);
  machine::MouseButton(0, true);
  machine::MouseButton(0, false);
  machine::MouseMoveTo(30, 40);
  machine::MouseButton(1, true);
  machine::MouseButton(1, false);
  machine::MouseMoveTo(50, 60);
  Read a = ReadMouse(), b = ReadMouse(), c = ReadMouse();
  EXPECT_EQ(a.code, 1);
  EXPECT_EQ(a.x, 10);
  EXPECT_EQ(a.y, 20);
  EXPECT_EQ(b.code, 2);
  EXPECT_EQ(b.x, 30);
  EXPECT_EQ(b.y, 40);
  EXPECT_EQ(c.code, 0);
  EXPECT_EQ(c.x, 50);
  EXPECT_EQ(c.y, 60);
}

TEST_F(MouseDriverTest, HeldButtonCountsOnePress) {
  Call(0);
  machine::MouseMoveTo(5, 6);
  machine::MouseButton(0, true);
  machine::MouseButton(0, true);  // a repeated down while held is the same press
  Read first = ReadMouse();
  EXPECT_EQ(first.code, 1);
  EXPECT_EQ(first.x, 5);
  for (int i = 0; i < 3; ++i) {
    machine::MouseMoveTo(100 + i, 200);
    Read r = ReadMouse();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.x, 100 + i);
    EXPECT_EQ(Call(3).bx, 1);  // still held
  }
  machine::MouseButton(0, false);
  EXPECT_EQ(Call(3).bx, 0);
}

TEST_F(MouseDriverTest, PressServiceReportsCountAndLastPositionThenClears) {
  Call(0);
  for (int i = 0; i < 3; ++i) {
    machine::MouseMoveTo(10 * i, 5 * i);
    machine::MouseButton(1, true);
    machine::MouseButton(1, false);
  }
  machine::MouseButton(0, true);
  MouseRegs r = Call(5, 1);
  EXPECT_EQ(r.ax, 1);  // buttons held now: the left
  EXPECT_EQ(r.bx, 3);
  EXPECT_EQ(r.cx, 20);
  EXPECT_EQ(r.dx, 10);
  r = Call(5, 1);
  EXPECT_EQ(r.bx, 0);
  EXPECT_EQ(r.cx, 0);
  EXPECT_EQ(r.dx, 0);
}

TEST_F(MouseDriverTest, ReadsAskTheDeviceForInputFirst) {
  Call(0);
  Call(3);
  EXPECT_EQ(inputRequests, 1);
  Call(5, 0);
  EXPECT_EQ(inputRequests, 2);
  Call(1);
  Call(4, 0, 1, 1);
  EXPECT_EQ(inputRequests, 2);
}

TEST_F(MouseDriverTest, RangesConfineThePointer) {
  Call(0);
  Call(4, 0, 600, 400);
  Call(7, 0, 0, 500);  // the pointer is moved inside
  EXPECT_EQ(machine::MouseX(), 500);
  Call(8, 0, 300, 100);  // given the wrong way round
  EXPECT_EQ(machine::MouseY(), 300);
  Call(4, 0, -5, 50);
  EXPECT_EQ(machine::MouseX(), 0);
  EXPECT_EQ(machine::MouseY(), 100);
  machine::MouseMoveTo(1000, 1000);
  MouseRegs r = Call(3);
  EXPECT_EQ(r.cx, 500);
  EXPECT_EQ(r.dx, 300);
}

TEST_F(MouseDriverTest, MickeysBecomePixelsByTheRatioKeepingFractions) {
  struct Case { int16_t ratioX, ratioY; int mickeysX, mickeysY, steps, pixelsX, pixelsY; };
  for (Case c : {Case{8, 16, 8, 16, 1, 8, 8},        // the standard: 8 and 16 mickeys per 8 pixels
                 Case{39, 79, 39, 79, 1, 8, 8},      // the editor's slow pointer
                 Case{39, 79, 3, 5, 39, 24, 19},     // fractions add up: 117*8/39, 195*8/79
                 Case{1, 2, 2, 2, 1, 16, 8},         // speed 8: eight times as fast
                 Case{8, 16, -8, -16, 3, -24, -24}}) {
    Call(0);
    Call(15, 0, c.ratioX, c.ratioY);
    Call(4, 0, 320, 240);
    for (int i = 0; i < c.steps; ++i) machine::MouseMickeys(c.mickeysX, c.mickeysY);
    EXPECT_EQ(machine::MouseX() - 320, c.pixelsX) << c.ratioX << "/" << c.ratioY;
    EXPECT_EQ(machine::MouseY() - 240, c.pixelsY) << c.ratioX << "/" << c.ratioY;
  }
  // A ratio of 0 is refused rather than dividing by it.
  Call(0);
  Call(15, 0, 0, 0);
  Call(4, 0, 320, 240);
  machine::MouseMickeys(8, 16);
  EXPECT_EQ(machine::MouseX(), 328);
  EXPECT_EQ(machine::MouseY(), 248);
}

TEST_F(MouseDriverTest, WithoutAMouseTheResetFindsNoneUntilTheMachineIsReset) {
  machine::SetMousePresent(false);
  MouseRegs r = Call(0, 7);  // no button count is left in bx from the call
  EXPECT_EQ(r.ax, 0);
  EXPECT_EQ(r.bx, 0);
  machine::Reset();
  r = Call(0);
  EXPECT_EQ(r.ax, -1);
  EXPECT_EQ(r.bx, 2);
  machine::SetMousePresent(false);
  machine::SetMousePresent(true);
  EXPECT_EQ(Call(0).ax, -1);
}

// The return to text mode takes the pointer off, as the mode change did: a pointer the profile
// editor left shown must not show over the next graphics screen (the wireframe viewer's).
TEST_F(MouseDriverTest, ReturnToTextModeHidesThePointer) {
  int driver = 0, mode = 0;
  initgraph(&driver, &mode, "");
  Call(0);
  Call(1);
  ASSERT_TRUE(machine::MousePointerShown());
  closegraph();
  EXPECT_FALSE(machine::MousePointerShown()) << "in text mode";
  initgraph(&driver, &mode, "");
  EXPECT_FALSE(machine::MousePointerShown()) << "on the next graphics screen";
  Call(1);
  EXPECT_TRUE(machine::MousePointerShown()) << "one show brings it back";
  closegraph();
}

}  // namespace
