// The mouse interface over the machine's mouse driver: the order of MouseRead, press versus
// held button, the speed factor's range and truncation, ranges, position and the pointer.
#include "profile/mouse.h"

#include <gtest/gtest.h>

#include <ostream>

#include "pc/machine.h"

namespace {

class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::Reset();
    // Mouse reads ask the device for input; here nothing arrives but what the test does.
    machine::SetInputRequestHandler([] {});
    ASSERT_NE(MouseReset(), 0);
  }
  void TearDown() override { machine::SetInputRequestHandler(nullptr); }

  struct Reading {
    int16_t button, x, y;
  };
  static Reading Read() {
    Reading r{};
    MouseRead(&r.button, &r.x, &r.y);
    return r;
  }
  static void Click(int button) {
    machine::MouseButton(button, true);
    machine::MouseButton(button, false);
  }
};

TEST_F(MouseTest, ReadReportsNoPressWithTheCurrentPosition) {
  machine::MouseMoveTo(123, 45);
  Reading r = Read();
  EXPECT_EQ(r.button, 0);
  EXPECT_EQ(r.x, 123);
  EXPECT_EQ(r.y, 45);
}

TEST_F(MouseTest, ReadReportsAPressWithThePositionOfThePress) {
  machine::MouseMoveTo(100, 60);
  Click(0);
  machine::MouseMoveTo(300, 200);
  Reading r = Read();
  EXPECT_EQ(r.button, 1);
  EXPECT_EQ(r.x, 100);
  EXPECT_EQ(r.y, 60);
  // The press was reported once; now the current position comes back.
  r = Read();
  EXPECT_EQ(r.button, 0);
  EXPECT_EQ(r.x, 300);
  EXPECT_EQ(r.y, 200);
}

TEST_F(MouseTest, LeftPressWinsAndTheRightPressComesWithTheNextRead) {
  machine::MouseMoveTo(10, 20);
  Click(1);
  machine::MouseMoveTo(30, 40);
  Click(0);
  Reading first = Read();
  EXPECT_EQ(first.button, 1);
  EXPECT_EQ(first.x, 30);
  EXPECT_EQ(first.y, 40);
  Reading second = Read();
  EXPECT_EQ(second.button, 2);
  EXPECT_EQ(second.x, 10);
  EXPECT_EQ(second.y, 20);
  EXPECT_EQ(Read().button, 0);
}

TEST_F(MouseTest, SeveralPressesBetweenTwoReadsAreReportedOnceAtTheLastPress) {
  machine::MouseMoveTo(5, 5);
  Click(0);
  machine::MouseMoveTo(50, 70);
  Click(0);
  Reading r = Read();
  EXPECT_EQ(r.button, 1);
  EXPECT_EQ(r.x, 50);
  EXPECT_EQ(r.y, 70);
  EXPECT_EQ(Read().button, 0);
}

TEST_F(MouseTest, AHeldButtonGivesOnePressCodeThenTheMovingPosition) {
  machine::MouseMoveTo(200, 100);
  machine::MouseButton(1, true);
  EXPECT_EQ(Read().button, 2);
  for (int step = 1; step <= 3; ++step) {
    machine::MouseMoveTo(200 + step * 10, 100);
    Reading r = Read();
    EXPECT_EQ(r.button, 0);
    EXPECT_EQ(r.x, 200 + step * 10);
  }
  machine::MouseButton(1, false);
  EXPECT_EQ(Read().button, 0);
}

// The driver's mickey ratio is read back through motion: with r mickeys per 8 pixels, r
// mickeys move the pointer exactly 8 pixels and r - 1 mickeys fewer than 8.
struct SpeedCase {
  float factor;
  int horizontal, vertical;  // mickeys per 8 pixels the driver should hold
};

void PrintTo(const SpeedCase& c, std::ostream* out) { *out << "speed " << c.factor; }

class MouseSpeedTest : public MouseTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(MouseSpeedTest, SetsTheTruncatedRatio) {
  const SpeedCase& c = GetParam();
  MouseSetSpeed(c.factor);
  machine::MouseMoveTo(100, 100);
  machine::MouseMickeys(c.horizontal, c.vertical);
  EXPECT_EQ(machine::MouseX(), 108) << "horizontal ratio is not " << c.horizontal;
  EXPECT_EQ(machine::MouseY(), 108) << "vertical ratio is not " << c.vertical;
  // One mickey fewer must not reach the full 8 pixels, or the ratio is smaller than expected.
  MouseReset();
  MouseSetSpeed(c.factor);
  machine::MouseMoveTo(100, 100);
  machine::MouseMickeys(c.horizontal - 1, c.vertical - 1);
  EXPECT_LT(machine::MouseX(), 108);
  EXPECT_LT(machine::MouseY(), 108);
}

INSTANTIATE_TEST_SUITE_P(Factors, MouseSpeedTest,
                         ::testing::Values(SpeedCase{0.2f, 39, 79}, SpeedCase{8.0f, 1, 2},
                                           SpeedCase{1.0f, 8, 16}, SpeedCase{0.5f, 16, 32},
                                           SpeedCase{0.126f, 63, 126}));

TEST_F(MouseTest, SpeedOutsideTheRangeMakesNoDriverCall) {
  for (float factor : {0.1f, 9.0f, 0.125f, 8.001f, -1.0f}) {
    MouseReset();
    MouseSetSpeed(0.5f);  // 16 and 32 mickeys per 8 pixels
    MouseSetSpeed(factor);
    machine::MouseMoveTo(100, 100);
    machine::MouseMickeys(16, 32);
    EXPECT_EQ(machine::MouseX(), 108) << factor << " changed the ratio";
    EXPECT_EQ(machine::MouseY(), 108) << factor << " changed the ratio";
  }
}

TEST_F(MouseTest, RangesAndPositionKeepThePointerInside) {
  MouseSetXRange(0, 639);
  MouseSetYRange(0, 478);
  MouseSetPosition(50, 50);
  Reading r = Read();
  EXPECT_EQ(r.x, 50);
  EXPECT_EQ(r.y, 50);
  machine::MouseMoveTo(700, 479);
  r = Read();
  EXPECT_EQ(r.x, 639);
  EXPECT_EQ(r.y, 478);
  MouseSetXRange(10, 20);
  MouseSetYRange(30, 40);
  r = Read();
  EXPECT_EQ(r.x, 20);
  EXPECT_EQ(r.y, 40);
  MouseSetPosition(0, 0);
  r = Read();
  EXPECT_EQ(r.x, 10);
  EXPECT_EQ(r.y, 30);
}

TEST_F(MouseTest, ResetHidesThePointerAndShowHideBalance) {
  EXPECT_FALSE(machine::MousePointerShown());
  MouseShowCursor();
  EXPECT_TRUE(machine::MousePointerShown());
  MouseHideCursor();
  EXPECT_FALSE(machine::MousePointerShown());
  MouseShowCursor();
  EXPECT_TRUE(machine::MousePointerShown());
  MouseReset();
  EXPECT_FALSE(machine::MousePointerShown());
}

TEST_F(MouseTest, ResetForgetsPressesMadeBefore) {
  Click(0);
  Click(1);
  MouseReset();
  EXPECT_EQ(Read().button, 0);
}

}  // namespace
