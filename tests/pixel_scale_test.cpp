// The X_Snap and Y_Snap prompts: parsing, the refusal of scales that are not above 0, and the
// recomputed YLimit.
#include "profile/pixel_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/model.h"
#include "pc/machine.h"
#include "pc/platform.h"
#include "tests/support/command_test.h"
#include "tests/support/key_script.h"
#include "tests/support/model_defaults.h"
#include "tests/support/replay_run.h"

namespace {

using namespace keyscript;

struct Prompt {
  const char* name;
  void (*command)();
  float* setting;
  const char* question;
};

const Prompt Prompts[] = {
    {"X_Snap", ProfileXSnap, &XSnap, "Enter value of X per pixel (must be > 0 )"},
    {"Y_Snap", ProfileYSnap, &YSnap, "Enter value of Y per pixel (must be > 0 )"},
};

class PixelScaleTest : public CommandTest {};

struct Case {
  const char* typed;
  bool accepted;
  float expected;
};

TEST_F(PixelScaleTest, ANumberAboveZeroIsTakenAndTextWithoutANumberIsIgnoredSilently) {
  const Case cases[] = {
      {"0.02", true, 0.02f}, {"1e-3", true, 0.001f}, {"0.5cm", true, 0.5f},
      {"abc", false, 0},     {"", false, 0},         {"x0.5", false, 0},
  };
  for (const Prompt& prompt : Prompts) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(prompt.name) + " typed \"" + c.typed + "\"");
      modeldefaults::Set();
      // Only the field and Enter: a message and its key wait would ask for a key more.
      Run(prompt.command, Typed(c.typed) + Keys({Enter}));
      EXPECT_EQ(*prompt.setting, c.accepted ? c.expected : 0.01f);
      EXPECT_EQ(Row(23), "") << "no message for an accepted value or a text without a number";
    }
  }
}

TEST_F(PixelScaleTest, ZeroNegativeAndNonFiniteScalesAreRefusedWithAMessage) {
  for (const Prompt& prompt : Prompts) {
    for (const char* typed : {"0", "-0.01", "-5", "nan", "inf", "1e39", "0.0e5"}) {
      SCOPED_TRACE(std::string(prompt.name) + " typed \"" + typed + "\"");
      modeldefaults::Set();
      std::string message;
      Run(prompt.command, Typed(typed) + Keys({Enter}) + Look([&] { message = Row(23); }) + Keys({'k'}));
      EXPECT_EQ(*prompt.setting, 0.01f);
      EXPECT_NE(message.find("greater than 0"), std::string::npos) << message;
      EXPECT_NE(message.find("hit any key"), std::string::npos) << message;
    }
  }
}

TEST_F(PixelScaleTest, AScaleThatPutsTheScreenBeyondSinglePrecisionIsRefused) {
  // 1e38 per pixel is finite, but 639 or 478 / 2 pixels of it are not: YLimit and the editor's
  // model coordinates would be infinite, and a profile saved with them could not be read back.
  for (const Prompt& prompt : Prompts) {
    for (const char* typed : {"1e38", "3e36"}) {
      SCOPED_TRACE(std::string(prompt.name) + " typed \"" + typed + "\"");
      modeldefaults::Set();
      std::string message;
      Run(prompt.command, Typed(typed) + Keys({Enter}) + Look([&] { message = Row(23); }) + Keys({'k'}));
      EXPECT_EQ(*prompt.setting, 0.01f);
      EXPECT_TRUE(std::isfinite(YLimit));
      EXPECT_NE(message.find("too large"), std::string::npos) << message;
      EXPECT_NE(message.find("hit any key"), std::string::npos) << message;
    }
    // The largest scale whose screen still fits is taken.
    modeldefaults::Set();
    Run(prompt.command, Typed("1e35") + Keys({Enter}));
    EXPECT_EQ(*prompt.setting, 1e35f);
    EXPECT_TRUE(std::isfinite(YLimit));
  }
}

TEST_F(PixelScaleTest, AnArrowKeyAfterTheRefusalIsTakenWhole) {
  Start(Typed("0") + Keys({Enter, Down, 'z'}));
  ProfileXSnap();
  EXPECT_EQ(getch(), 'z') << "the second half of the key was left for the next wait";
}

TEST_F(PixelScaleTest, EnterRecomputesYLimitAndEscLeavesEverything) {
  // Y_Snap 0.02 on a 480-line screen: (479 - 1) * 0.02 / 2 = 4.78.
  Run(ProfileYSnap, Typed("0.02") + Keys({Enter}));
  EXPECT_EQ(YLimit, static_cast<float>(478 * static_cast<double>(0.02f) / 2.0));
  EXPECT_NEAR(YLimit, 4.78f, 1e-6);

  // X_Snap does not change YSnap, but its Enter still brings YLimit up to date.
  modeldefaults::Set();
  YLimit = 99.0f;
  Run(ProfileXSnap, Typed("0.02") + Keys({Enter}));
  EXPECT_NEAR(YLimit, 2.39f, 1e-6);

  modeldefaults::Set(349);  // EGA
  Run(ProfileYSnap, Keys({Enter}));
  EXPECT_NEAR(YLimit, 1.74f, 1e-6);

  modeldefaults::Set();
  YLimit = 99.0f;
  Run(ProfileXSnap, Typed("0.02") + Keys({Esc}));
  EXPECT_EQ(XSnap, 0.01f);
  EXPECT_EQ(YLimit, 99.0f);
}

TEST_F(PixelScaleTest, TheProfileAndTheSolidStayAsTheyWere) {
  ProfileDefined = 1;
  RevolveDone = 1;
  NumProfilePoints = 1;
  ProfilePoints[0] = {2.0f, 1.19f, 200, 120};
  Run(ProfileXSnap, Typed("0.05") + Keys({Enter}));
  EXPECT_EQ(ProfileDefined, 1);
  EXPECT_EQ(RevolveDone, 1);
  EXPECT_EQ(ProfilePoints[0].X, 2.0f);  // rescaled only when it next passes through the editor
  EXPECT_EQ(ProfilePoints[0].PixelX, 200);
}

TEST_F(PixelScaleTest, PromptShowsQuestionCurrentValueAndATenCellField) {
  XSnap = 0.25f;
  YSnap = 0.125f;
  for (const Prompt& prompt : Prompts) {
    SCOPED_TRACE(prompt.name);
    const std::string current = prompt.setting == &XSnap ? " Current value: 0.250000" : " Current value: 0.125000";
    Run(prompt.command, Look([&] {
                          EXPECT_EQ(Row(19), std::string(" ") + prompt.question);
                          EXPECT_EQ(Row(20), " " + current);
                          for (int x = 2; x <= 11; ++x) EXPECT_EQ(Attr(x, 22), 0x70) << x;
                          EXPECT_NE(Attr(12, 22), 0x70);
                        }) + Keys({Esc}));
  }
}

}  // namespace

namespace {

// The whole program: X_Snap through the Profile menu, a refused Y_Snap, then Info.
TEST(PixelScaleE2e, XSnapOfTwoHundredthsDoublesTheXLimitsAndARefusedYSnapKeepsY) {
  const ReplayRun run = RunReplay(
      "key Space\n"
      "key p\n"     // Profile
      "key x\n"     // X_Snap
      "type 0.02\n"
      "key Enter\n"
      "key y\n"     // Y_Snap
      "type -1\n"
      "key Enter\n"
      "snap refused\n"
      "key k\n"
      "key Esc\n"
      "key i\n"     // Info
      "snap info\n");
  ASSERT_EQ(run.status, 3) << run.stderrText;
  const TextSnap refused = ReadTextSnap(run.snapDir, "refused");
  const TextSnap info = ReadTextSnap(run.snapDir, "info");
  ASSERT_TRUE(refused.ok && info.ok);
  EXPECT_EQ(refused.Text(2, 19, 41), "Enter value of Y per pixel (must be > 0 )");
  EXPECT_EQ(refused.Text(2, 23, 70), "Y snap must be a number greater than 0, value not changed, hit any key");
  EXPECT_EQ(info.Text(3, 3, 20), "X snap:     0.020000");
  EXPECT_EQ(info.Text(3, 5, 34), "X limits:   0.000000 to  12.780000");
  EXPECT_EQ(info.Text(3, 6, 34), "Y limits:  -2.390000 to   2.390000");
}

}  // namespace
