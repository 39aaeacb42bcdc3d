// Profile-Read and Profile-Save: the file format, the round trip, the files the reader refuses
// (each leaving the model as it was), and saves that cannot succeed.
#include "profile/profile_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/model.h"
#include "pc/machine.h"
#include "pc/platform.h"
#include "profile/pixel_scale.h"
#include "tests/support/command_test.h"
#include "tests/support/key_script.h"
#include "tests/support/model_defaults.h"
#include "tests/support/replay_run.h"
#include "tests/support/work_folder.h"

namespace {

using namespace keyscript;

// The parts of the model that Profile-Read may change.
struct ProfileState {
  // The whole array is kept, not just the first count entries, so a read that disturbs a point
  // beyond the count shows up as well.
  ProfilePoint points[MaxProfilePoints];
  int16_t count, defined, revolveDone, helicalDone;
  float xSnap, ySnap, yLimit;
};

// Copies the model's globals by value. Tests take one capture before a command and another after
// it, and pass both to ExpectSame.
ProfileState Capture() {
  ProfileState s;
  std::memcpy(s.points, ProfilePoints, sizeof s.points);
  s.count = NumProfilePoints;
  s.defined = ProfileDefined;
  s.revolveDone = RevolveDone;
  s.helicalDone = HelicalDone;
  s.xSnap = XSnap;
  s.ySnap = YSnap;
  s.yLimit = YLimit;
  return s;
}

void ExpectSame(const ProfileState& a, const ProfileState& b) {
  // A byte comparison is stricter than comparing the floats: 0.0 and -0.0 count as different, and
  // a NaN with the same bits counts as unchanged.
  EXPECT_EQ(std::memcmp(a.points, b.points, sizeof a.points), 0) << "ProfilePoints changed";
  EXPECT_EQ(a.count, b.count);
  EXPECT_EQ(a.defined, b.defined);
  EXPECT_EQ(a.revolveDone, b.revolveDone);
  EXPECT_EQ(a.helicalDone, b.helicalDone);
  EXPECT_EQ(a.xSnap, b.xSnap);
  EXPECT_EQ(a.ySnap, b.ySnap);
  EXPECT_EQ(a.yLimit, b.yLimit);
}

// Runs the profile commands inside a work folder of their own. The commands are given bare names
// such as SHAPE.PRF, while the tests reach the same files through dir_, so both must mean the same
// folder.
class ProfileFileTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    folder_.Enter("profile");
    dir_ = folder_.Path();
  }
  void TearDown() override {
    CommandTest::TearDown();
    folder_.Leave();
  }

  // Profile-Read or Profile-Save of a file name; a look catches rows 21 and 22 while a message
  // waits.
  void RunOnName(void (*command)(), const std::string& name, bool expectMessage) {
    // Several tests run more than one command on the same fixture. Clearing both rows first keeps
    // the text of an earlier message from satisfying a later check.
    message21_.clear();
    message22_.clear();
    Script script = Typed(name) + Keys({Enter});
    // The look must stand between Enter and 'k': by then the message is on the screen, and 'k' is
    // the key that answers it. Without an expected message the script ends at Enter and holds no
    // key for one.
    if (expectMessage) script = script + Look([&] {
                                  message21_ = Row(21);
                                  message22_ = Row(22);
                                }) + Keys({'k'});
    Run(command, script);
  }
  void Read(const std::string& name, bool expectMessage) {
    RunOnName(ProfileRead, name, expectMessage);
  }
  void Save(const std::string& name, bool expectMessage) {
    RunOnName(ProfileSave, name, expectMessage);
  }

  // A small profile as the editor leaves it, with both representations of each point.
  void MakeProfile() {
    // Relies on the scales the test starts with. At 0.01 for both, pixel (150, 120) becomes X =
    // 1.50 and Y = 2.39 - 1.20 = 1.19. Pixel Y runs downwards, so larger pixel rows give smaller
    // Y.
    const int16_t pixels[4][2] = {{0, 100}, {150, 120}, {200, 300}, {0, 478}};
    // This is half of 478 pixel rows at a Y scale of 0.01, that is 478 * 0.01 / 2. It has to be
    // set before the loop, which measures each Y down from it.
    YLimit = 2.39f;
    for (int i = 0; i < 4; ++i) {
      ProfilePoints[i].PixelX = pixels[i][0];
      ProfilePoints[i].PixelY = pixels[i][1];
      ProfilePoints[i].X = pixels[i][0] * XSnap;
      ProfilePoints[i].Y = YLimit - pixels[i][1] * YSnap;
    }
    // The count and the flag go together: saving needs ProfileDefined set, and the count says how
    // many array entries belong to the profile.
    NumProfilePoints = 4;
    ProfileDefined = 1;
  }

  WorkFolder folder_;
  std::string dir_;
  // Rows 21 and 22 as last seen by RunOnName while a message waited; both are empty after a run
  // that expected no message.
  std::string message21_, message22_;
};

// ---------------------------------------------------------------------------------------------
// The format and the round trip.

TEST_F(ProfileFileTest, SaveWritesTheHeaderAndOneLinePerPointInTheirColumns) {
  MakeProfile();
  Save("SHAPE.PRF", false);
  EXPECT_STREQ(ProfileSaveName, "SHAPE.PRF");
  EXPECT_EQ(ReadFile(dir_ + "/SHAPE.PRF"),
            "    4       0.01000       0.01000\n"
            "    0      0    100       0.00000       1.39000\n"
            "    1    150    120       1.50000       1.19000\n"
            "    2    200    300       2.00000      -0.61000\n"
            "    3      0    478       0.00000      -2.39000\n");
}

TEST_F(ProfileFileTest, ARoundTripGivesTheSameValuesToFiveDecimals) {
  XSnap = 0.0125f;
  YSnap = 0.03f;
  // The values cover negative numbers, the last decimal the file holds (-0.00001) and a number
  // with more digits than single precision carries. The pixel positions need to fit 16 bits, not
  // the screen.
  const ProfilePoint written[] = {
      {0.0f, 3.14159f, 0, 10}, {1.23456f, -7.65432f, 98, 470}, {12345.67891f, -0.00001f, -5, 32000},
      {0.5f, 0.25f, 700, -20},  // a pixel position off the current screen is kept as it is
  };
  for (int i = 0; i < 4; ++i) ProfilePoints[i] = written[i];
  NumProfilePoints = 4;
  ProfileDefined = 1;
  Save("ROUND.PRF", false);

  // The model is reset between the save and the read, so the values checked below must have come
  // from the file.
  modeldefaults::Set();
  // Set to 1 so that the 0 expected after the read proves that loading a profile clears it: a
  // surface made from the old points no longer matches.
  RevolveDone = 1;
  Read("ROUND.PRF", false);
  EXPECT_EQ(NumProfilePoints, 4);
  EXPECT_EQ(ProfileDefined, 1);
  EXPECT_EQ(RevolveDone, 0);
  EXPECT_EQ(HelicalDone, 0);
  // Half a unit of the fifth decimal is the most that rounding to the printed text can move a
  // value.
  EXPECT_NEAR(XSnap, 0.0125f, 5e-6);
  EXPECT_NEAR(YSnap, 0.03f, 5e-6);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ProfilePoints[i].PixelX, written[i].PixelX);
    EXPECT_EQ(ProfilePoints[i].PixelY, written[i].PixelY);
    // Five decimals of the file, within the precision of the single-precision value.
    EXPECT_NEAR(ProfilePoints[i].X, written[i].X, 5e-6 + std::abs(written[i].X) * 1e-7);
    EXPECT_NEAR(ProfilePoints[i].Y, written[i].Y, 5e-6 + std::abs(written[i].Y) * 1e-7);
  }
  // Saving what was read writes the very same file again.
  const std::string first = ReadFile(dir_ + "/ROUND.PRF");
  // The first save may round, but the rounded values must print as the same text again, so
  // repeated saving and reading cannot drift.
  Save("AGAIN.PRF", false);
  EXPECT_EQ(ReadFile(dir_ + "/AGAIN.PRF"), first);
}

TEST_F(ProfileFileTest, ReadTakesScalesAndPointsAsTheyStandAndRecomputesYLimit) {
  // The gaps here are narrower than the ones Profile-Save writes, so the reader has to split a
  // line into fields rather than cut it at fixed columns.
  WriteFile(dir_ + "/P.PRF",
            "    3      0.02000      0.04000\n"
            "    0      0      0       9.00000       8.00000\n"  // X, Y not derived from pixels
            "    0     10     20       1.00000       2.00000\n"  // index column ignored
            "    7     30     40       3.00000       4.00000\n");
  ProfilePoints[3] = {55.0f, 66.0f, 5, 6};  // beyond the count: kept
  Read("P.PRF", false);
  EXPECT_STREQ(ProfileReadName, "P.PRF");
  ASSERT_EQ(NumProfilePoints, 3);
  EXPECT_EQ(XSnap, 0.02f);
  EXPECT_EQ(YSnap, 0.04f);
  // Worked in double and then narrowed, because the comparison is exact: 478 * 0.04 / 2 gives
  // about 9.56. The file holds no YLimit, so it has to follow from the Y scale.
  EXPECT_EQ(YLimit, static_cast<float>(478 * static_cast<double>(0.04f) / 2.0));
  EXPECT_EQ(ProfilePoints[0].X, 9.0f);
  EXPECT_EQ(ProfilePoints[0].Y, 8.0f);
  EXPECT_EQ(ProfilePoints[1].PixelX, 10);
  EXPECT_EQ(ProfilePoints[1].PixelY, 20);
  EXPECT_EQ(ProfilePoints[2].PixelX, 30);
  EXPECT_EQ(ProfilePoints[2].Y, 4.0f);
  EXPECT_EQ(ProfilePoints[3].X, 55.0f);
  EXPECT_EQ(Row(21), "") << "a successful read prints nothing";
}

TEST_F(ProfileFileTest, LfAndCrLfLineEndsBothRead) {
  // The line end does not count towards the limit of 81: with CR LF this line takes 83 bytes in
  // the file and must still be read.
  const std::string pad(81 - 47, ' ');  // a point line of exactly 81 characters
  for (const char* end : {"\n", "\r\n"}) {
    SCOPED_TRACE(end[0] == '\r' ? "CR LF" : "LF");
    // Without the reset, the second pass could succeed on the points left by the first.
    modeldefaults::Set();
    WriteFile(dir_ + "/E.PRF", std::string("    2      0.01000      0.01000") + end +
                                   "    0      0      0       0.00000       2.39000" + pad + end +
                                   "    1     10     20       0.10000       2.19000" + end);
    Read("E.PRF", false);
    EXPECT_EQ(NumProfilePoints, 2);
    EXPECT_EQ(ProfilePoints[1].PixelY, 20);
    EXPECT_EQ(ProfilePoints[1].Y, 2.19f);
    EXPECT_EQ(ProfileDefined, 1);
  }
}

TEST_F(ProfileFileTest, AFileOfNoPointsDefinesAnEmptyProfileAndSavesAsAHeaderAlone) {
  // ProfileDefined is set although the count is 0, and that is enough for Profile-Save to go on
  // and write a file instead of asking for a profile.
  WriteFile(dir_ + "/ZERO.PRF", "    0      0.01000      0.01000\n");
  Read("ZERO.PRF", false);
  EXPECT_EQ(NumProfilePoints, 0);
  EXPECT_EQ(ProfileDefined, 1);
  Save("ZERO2.PRF", false);
  EXPECT_EQ(ReadFile(dir_ + "/ZERO2.PRF"), "    0       0.01000       0.01000\n");
}

// ---------------------------------------------------------------------------------------------
// Files the reader refuses: the model stays as it was, only the remembered name changes.

struct BadFile {
  // Names the case in the trace when a check fails; it is not compared with anything.
  const char* what;
  std::string text;
  const char* reason;  // part of the second message line
};

// Makes n point lines in the layout that Profile-Save writes, without a header. Line i has i as
// its index and as both pixel positions, X = i * 0.01 and Y = 1. Each line is 47 characters and a
// line feed, which fits the buffer.
std::string Points(int n) {
  std::string s;
  char line[64];
  for (int i = 0; i < n; ++i) {
    std::snprintf(line, sizeof line, "%5d  %5d  %5d  %12.5f  %12.5f\n", i, i, i, i * 0.01, 1.0);
    s += line;
  }
  return s;
}

TEST_F(ProfileFileTest, BadFilesAreRefusedWithAMessageAndChangeNothing) {
  // Promises three points, so each case that uses it has to supply three point lines or be refused
  // for that instead of for its own reason.
  const std::string header3 = "    3      0.01000      0.01000\n";
  const BadFile cases[] = {
      {"empty file", "", "empty"},
      {"header without numbers", "GYROLUX profile\n" + Points(3), "Line 1"},
      {"header with two fields", "    3      0.01000\n" + Points(3), "Line 1"},
      {"count below 0", "   -1      0.01000      0.01000\n", "Count -1"},
      {"count above 101", "  102      0.01000      0.01000\n" + Points(102), "Count 102"},
      {"count that wraps a 32-bit int", "4294967297 0.01 0.01\n" + Points(1), "Count 4294967297"},
      {"fewer point lines than the count", header3 + Points(2), "ends after 2 of 3"},
      {"point line that does not parse", header3 + Points(1) + "    1  ten    5   1.0  1.0\n" + Points(1),
       "Line 3"},
      {"point line with four fields", header3 + Points(2) + "    2      5      5       1.00000\n", "Line 4"},
      {"blank line among the points", header3 + Points(1) + "\n" + Points(2), "Line 3"},
      {"line longer than 81 characters", header3 + Points(1) + std::string(82, ' ') + "\n" + Points(2),
       "Line 3 is longer"},
      {"long header", "    3      0.01000      0.01000" + std::string(60, ' ') + "\n" + Points(3), "Line 1 is longer"},
      {"pixel outside 16 bits", header3 + "    0  40000      0       1.00000       1.00000\n" + Points(2),
       "Line 2"},
      {"X not a number", header3 + Points(2) + "    2      5      5           nan       1.00000\n", "finite"},
      {"Y infinite", header3 + "    0      5      5       1.00000          -inf\n" + Points(2), "finite"},
      {"Y overflowing single precision", header3 + "    0      5      5       1.00000        1e39\n" + Points(2),
       "finite"},
      {"scale not finite", "    3          inf      0.01000\n" + Points(3), "finite"},
      {"scale 0", "    3      0.00000      0.01000\n" + Points(3), "> 0"},
      {"negative scale", "    3      0.01000     -0.01000\n" + Points(3), "> 0"},
      // Finite scales whose screen of pixels reaches beyond single precision (YLimit alone
      // would be 478 * 1e38 / 2).
      {"Y scale too large for the screen", "    3      0.01000  1e38\n" + Points(3), "too large"},
      {"X scale too large for the screen", "    3  3e36      0.01000\n" + Points(3), "too large"},
      // Files that Profile-Save could not write so that they read back, judged by the text it
      // would print: a scale of 0.00000, a header or point line longer than 81 characters.
      {"scale that prints as zero", "    3  0.000001      0.01000\n" + Points(3), "at least 0.00001"},
      {"scale just below what prints", "    3      0.01000  0.000004\n" + Points(3), "at least 0.00001"},
      {"scales whose header would be 83 characters", "    3  1e30  1e30\n" + Points(3), "too large"},
      {"point that would print 97 characters", header3 + Points(1) + "  1  5  5  1e30  -1e30\n" + Points(1),
       "Line 3 would be longer than 81"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.what);
    modeldefaults::Set();
    MakeProfile();
    RevolveDone = 1;
    // Deliberately out of step with the Y scale, which would give 2.39. A refused read that
    // recomputed YLimit, or cleared RevolveDone, would then differ from the capture.
    YLimit = 7.5f;
    const ProfileState before = Capture();
    WriteFile(dir_ + "/BAD.PRF", c.text);
    Read("BAD.PRF", true);
    ExpectSame(before, Capture());
    // The typed name is remembered even when the file is refused, which is why ProfileState leaves
    // it out.
    EXPECT_STREQ(ProfileReadName, "BAD.PRF");
    EXPECT_EQ(message21_, " Can't read a profile from BAD.PRF");
    EXPECT_NE(message22_.find(c.reason), std::string::npos) << message22_;
    // The last 11 characters are the length of "hit any key", so the request for a key must end
    // the message.
    EXPECT_EQ(message22_.substr(message22_.size() - 11), "hit any key") << message22_;
    EXPECT_LE(message22_.size(), 79u) << "the second line must fit the frame";
  }
}

// Every prefix of a good file, as a copy cut short or a disk that filled up would leave it: each
// is refused with the message, leaving the model as it was, or read whole. The last number is
// 0.00000, so that a prefix that ends inside it reads as the whole file does; one that ends
// before it lacks a field or a line and must be refused.
TEST_F(ProfileFileTest, EveryPrefixOfAGoodFileIsRefusedCleanlyOrRead) {
  // The Y values need not follow from the pixels, since the reader takes them as they stand; that
  // leaves the last number free to be 0.00000.
  const std::string lines[] = {
      "    3       0.02000       0.01000",
      "    0      0     10       0.00000       2.29000",
      "    1    100    239       2.00000      -1.15000",
      "    2     50    468       1.00000       0.00000",
  };
  for (const char* end : {"\n", "\r\n"}) {
    SCOPED_TRACE(end[0] == '\r' ? "CR LF" : "LF");
    std::string good;
    for (const std::string& line : lines) good += line + end;
    // The offset of the first character of the last number. With LF ends the file has 34 + 3 * 48
    // = 178 bytes and this is 170, so prefixes of 0 to 170 bytes lack that number, and from 171
    // bytes on at least its first 0 is there.
    const size_t lastNumber = good.rfind(' ') + 1;
    // The whole file read over the same model as each prefix (the fourth point stays).
    modeldefaults::Set();
    MakeProfile();
    RevolveDone = 1;
    WriteFile(dir_ + "/GOOD.PRF", good);
    Read("GOOD.PRF", false);
    ASSERT_EQ(NumProfilePoints, 3);
    // MakeProfile set four points and the file holds three, so this capture includes the old
    // fourth point. The prefixes must start from the same model to compare equal.
    const ProfileState whole = Capture();

    int refused = 0;
    // Runs up to and including the full size. With CR LF ends this also tries a file that stops
    // between the CR and the LF of its last line, which must be read.
    for (size_t n = 0; n <= good.size(); ++n) {
      SCOPED_TRACE("the first " + std::to_string(n) + " bytes");
      modeldefaults::Set();
      MakeProfile();
      RevolveDone = 1;
      const ProfileState before = Capture();
      WriteFile(dir_ + "/CUT.PRF", good.substr(0, n));
      std::string row21, row22;
      // Start and Stop are used directly because the outcome is not known beforehand. The script
      // always offers a key for a message.
      Start(Typed("CUT.PRF") + Keys({Enter}) + Look([&] {
              row21 = Row(21);
              row22 = Row(22);
            }) + Keys({'k'}));
      ProfileRead();
      // Nothing left over means that a message took the 'k'. After a successful read the key is
      // still waiting. This has to be asked before Stop ends the script.
      const bool messageShown = Unread() == 0;
      Stop();
      EXPECT_STREQ(ProfileReadName, "CUT.PRF");
      if (n <= lastNumber) {
        ASSERT_TRUE(messageShown) << "a file that lacks a field or a line was read";
      }
      if (messageShown) {
        ++refused;
        ExpectSame(before, Capture());
        EXPECT_EQ(row21, " Can't read a profile from CUT.PRF");
        EXPECT_EQ(row22.substr(row22.size() - 11), "hit any key") << row22;
      } else {
        ExpectSame(whole, Capture());
      }
    }
    // Lengths 0 to lastNumber are lastNumber + 1 prefixes, 171 for the LF file. An equal count
    // shows that each longer prefix was read.
    EXPECT_EQ(refused, static_cast<int>(lastNumber) + 1) << "a prefix inside the last number was refused";
  }
}

// Sets a scale through its prompt; true when the prompt took it. The key after Enter answers a
// refusal's message and is left unread when there is none.
bool TypeScale(void (*prompt)(), const std::string& typed) {
  Start(Typed(typed) + Keys({Enter, 'k'}));
  prompt();
  // One key left over is the 'k' that no message asked for, so the value was accepted.
  const bool taken = Unread() == 1;
  Stop();
  return taken;
}

// Gives a scale as text with five decimals. Scales are compared in this form after a round trip
// because the float itself may change: 4.9e-5 is saved as 0.00005 and comes back as 5e-5.
std::string Printed(float scale) {
  char text[64];
  std::snprintf(text, sizeof text, "%12.5f", static_cast<double>(scale));
  return text;
}

TEST_F(ProfileFileTest, EveryScaleThePromptsTakeIsSavedAndReadBackAsPrinted) {
  struct Prompted {
    const char* name;
    bool x, y;  // the prompts that are given the value
  };
  // Both scales share the header line, so a value that is accepted for one of them can be too wide
  // when given to both.
  const Prompted prompts[] = {{"X_Snap", true, false}, {"Y_Snap", false, true}, {"both", true, true}};
  // The loops make 3 * 11 * 3 = 99 combinations. The counters show at the end that neither outcome
  // took over the whole sweep, in which case half of the test would have checked nothing.
  int taken = 0, refused = 0;
  // The mantissas stand on both sides of rounding at the fifth decimal: 4.9e-6 prints as 0.00000,
  // while 6e-6 prints as 0.00001.
  for (const char* mantissa : {"1", "4.9", "6"}) {
    for (int exponent : {-8, -6, -5, -2, 18, 19, 20, 29, 30, 35, 36}) {
      const std::string typed = std::string(mantissa) + "e" + std::to_string(exponent);
      for (const Prompted& p : prompts) {
        SCOPED_TRACE(std::string(p.name) + " typed " + typed);
        modeldefaults::Set();
        bool ok = true;
        if (p.x) ok = TypeScale(ProfileXSnap, typed) && ok;
        // TypeScale stands before the && so that the Y prompt is run even when the X prompt has
        // refused; the other order would skip it.
        if (p.y) ok = TypeScale(ProfileYSnap, typed) && ok;
        if (!ok) {
          ++refused;
          continue;
        }
        ++taken;
        // The widest points the editor can make with these scales: the screen's corners.
        const int16_t corners[3][2] = {{0, 0}, {static_cast<int16_t>(ScreenMaxX), 0},
                                       {static_cast<int16_t>(ScreenMaxX), static_cast<int16_t>(ScreenMaxY)}};
        // The points are worked out in double and narrowed at the end, so an intermediate product
        // cannot overflow single precision. Large scales make these the longest lines, and a scale
        // that the prompts accept must still let them be saved.
        for (int i = 0; i < 3; ++i) {
          ProfilePoint& point = ProfilePoints[i];
          point.PixelX = corners[i][0];
          point.PixelY = corners[i][1];
          point.X = static_cast<float>(static_cast<double>(point.PixelX) * XSnap);
          point.Y = static_cast<float>(static_cast<double>(YLimit) - static_cast<double>(point.PixelY) * YSnap);
        }
        NumProfilePoints = 3;
        ProfileDefined = 1;
        // The texts are taken before the save and the reset, as the model's scales are about to be
        // replaced by those from the file.
        const std::string xText = Printed(XSnap), yText = Printed(YSnap);
        Save("SCALE.PRF", false);
        modeldefaults::Set();
        Read("SCALE.PRF", false);
        EXPECT_EQ(Printed(XSnap), xText);
        EXPECT_EQ(Printed(YSnap), yText);
        Save("AGAIN.PRF", false);
        EXPECT_EQ(ReadFile(dir_ + "/AGAIN.PRF"), ReadFile(dir_ + "/SCALE.PRF"));
      }
    }
  }
  // Both ends of the range are met: scales that print as zero and scales that would make
  // lines too long are refused, the rest taken.
  EXPECT_GT(taken, 20);
  EXPECT_GT(refused, 20);
}

TEST_F(ProfileFileTest, AScaleThePromptsRefuseSaysWhyAndKeepsTheOldValue) {
  struct Case {
    void (*prompt)();
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {ProfileXSnap, "0.000001", " X snap must be at least 0.00001, value not changed, hit any key"},
      {ProfileYSnap, "0.000004", " Y snap must be at least 0.00001, value not changed, hit any key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    modeldefaults::Set();
    std::string message;
    // The refusal stands in row 23, so the look reads that row instead of the two that RunOnName
    // catches.
    Run(c.prompt, Typed(c.typed) + Keys({Enter}) + Look([&] { message = Row(23); }) + Keys({'k'}));
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(XSnap, 0.01f);
    EXPECT_EQ(YSnap, 0.01f);
  }
  // 1e30 for one scale is carried; for both it would make a header of 83 characters.
  modeldefaults::Set();
  // The order matters, as the Y prompt judges its value together with the X scale already set.
  // With one scale of 1e30 the header is 5 + 39 + 14 = 58 characters; the second brings it to 83.
  ASSERT_TRUE(TypeScale(ProfileXSnap, "1e30"));
  std::string message;
  Run(ProfileYSnap, Typed("1e30") + Keys({Enter}) + Look([&] { message = Row(23); }) + Keys({'k'}));
  EXPECT_EQ(message, " Y snap is too large for the screen, value not changed, hit any key");
  EXPECT_EQ(YSnap, 0.01f);
}

TEST_F(ProfileFileTest, AProfileThatCouldNotBeReadBackIsNotSavedAndTheOldFileStays) {
  struct Case {
    const char* what;
    float xSnap;
    ProfilePoint point;
    const char* reason;
  };
  const Case cases[] = {
      {"scale that prints as zero", 0.000001f, {1.0f, 1.0f, 100, 100}, "at least 0.00001"},
      {"point too wide to print in 81 characters", 0.01f, {1e30f, -1e30f, 100, 100}, "Line 2 would be longer"},
  };
  const std::string old = "    0      0.01000      0.01000\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    modeldefaults::Set();
    // The values are put straight into the model because the scale prompt and Profile-Read would
    // both refuse them; Profile-Save has to make its own check.
    XSnap = c.xSnap;
    ProfilePoints[0] = c.point;
    NumProfilePoints = 1;
    ProfileDefined = 1;
    WriteFile(dir_ + "/KEEP.PRF", old);
    std::string message23;
    // This message fills three rows, so the script is written out here instead of going through
    // Save, which looks at rows 21 and 22.
    Run(ProfileSave, Typed("KEEP.PRF") + Keys({Enter}) + Look([&] {
                       message21_ = Row(21);
                       message22_ = Row(22);
                       message23 = Row(23);
                     }) + Keys({'k'}));
    EXPECT_EQ(message21_, " Can't save KEEP.PRF so that Profile-Read reads it back");
    EXPECT_NE(message22_.find(c.reason), std::string::npos) << message22_;
    EXPECT_EQ(message23, " Profile not saved, any old file is left as it was, hit any key");
    EXPECT_EQ(ReadFile(dir_ + "/KEEP.PRF"), old);
  }
}

TEST_F(ProfileFileTest, ADirectoryIsRefusedLikeAnUnreadableFile) {
  MakeProfile();
  const ProfileState before = Capture();
  ASSERT_EQ(mkdir((dir_ + "/SUB").c_str(), 0755), 0);
  Read("SUB", true);
  ExpectSame(before, Capture());
  // Only the name and the request for a key are checked, so the directory may be refused either at
  // opening or at the first read.
  EXPECT_NE(message21_.find("SUB"), std::string::npos);
  EXPECT_NE(message22_.find("hit any key"), std::string::npos);
}

TEST_F(ProfileFileTest, AMissingFileShowsTheOpenMessageAndKeepsOnlyTheNewName) {
  MakeProfile();
  const ProfileState before = Capture();
  Read("NOSUCH.PRF", true);
  ExpectSame(before, Capture());
  EXPECT_STREQ(ProfileReadName, "NOSUCH.PRF");
  EXPECT_EQ(message21_, " Can't open NOSUCH.PRF for input");
  EXPECT_EQ(message22_, " Use Profile-Draw, then Profile-Save, hit any key");

  // An empty name is stored too, and the message shows it empty.
  Read("", true);
  EXPECT_STREQ(ProfileReadName, "");
  EXPECT_EQ(message21_, " Can't open  for input");
}

// The profile's own name follows the profile: a read or a save that succeeds names it after its
// file, and one that fails leaves the name of the profile still in the model, whatever name
// the prompt keeps.
TEST_F(ProfileFileTest, TheProfileIsNamedAfterTheFileItWasLastReadFromOrSavedTo) {
  EXPECT_STREQ(ProfileName, "");
  MakeProfile();
  EXPECT_STREQ(ProfileName, "") << "a profile never saved has no name";
  Save("A.PRF", false);
  EXPECT_STREQ(ProfileName, "A.PRF");
  ASSERT_EQ(mkdir((dir_ + "/shapes").c_str(), 0755), 0);
  Save("shapes/Tube.Wall.prf", false);
  EXPECT_STREQ(ProfileName, "shapes/Tube.Wall.prf");
  Read("A.PRF", false);
  EXPECT_STREQ(ProfileName, "A.PRF");
  Read("shapes/Tube.Wall.prf", false);
  EXPECT_STREQ(ProfileName, "shapes/Tube.Wall.prf");

  WriteFile(dir_ + "/BAD.PRF", "not a profile\n");
  Read("BAD.PRF", true);
  EXPECT_STREQ(ProfileReadName, "BAD.PRF");
  Read("NOSUCH.PRF", true);
  EXPECT_STREQ(ProfileReadName, "NOSUCH.PRF");
  Save("NODIR/X.PRF", true);
  EXPECT_STREQ(ProfileSaveName, "NODIR/X.PRF");
  Save("/dev/full", true);
  EXPECT_STREQ(ProfileSaveName, "/dev/full");
  EXPECT_STREQ(ProfileName, "shapes/Tube.Wall.prf") << "no failed read or save renames the profile";
  // Nor one that Profile-Read could not read back.
  XSnap = 0.000001f;
  Save("KEEP.PRF", true);
  EXPECT_EQ(message21_, " Can't save KEEP.PRF so that Profile-Read reads it back");
  EXPECT_STREQ(ProfileName, "shapes/Tube.Wall.prf");
}

TEST_F(ProfileFileTest, EscInTheNameFieldChangesNothing) {
  MakeProfile();
  const ProfileState before = Capture();
  // Esc comes after a name has been typed, so the typed text must be dropped rather than stored.
  // No further key is given because leaving the field shows no message.
  Run(ProfileRead, Typed("X.PRF") + Keys({Esc}));
  ExpectSame(before, Capture());
  EXPECT_STREQ(ProfileReadName, "GYROLUX.PRF");
  Run(ProfileSave, Typed("X.PRF") + Keys({Esc}));
  EXPECT_STREQ(ProfileSaveName, "GYROLUX.PRF");
  EXPECT_EQ(access((dir_ + "/X.PRF").c_str(), F_OK), -1);
}

TEST_F(ProfileFileTest, ReadPromptAndSavePromptStandInTheirPlaces) {
  MakeProfile();
  Run(ProfileRead, Look([&] {
                     EXPECT_EQ(Row(20), " Enter filename (with extenstion) to read profile data from:");
                     // Attr takes the column first and then the row. The name field runs from
                     // column 2 to column 71, and column 72 must already be outside it.
                     EXPECT_EQ(Attr(2, 21), 0x70);
                     EXPECT_EQ(Attr(71, 21), 0x70);
                     EXPECT_NE(Attr(72, 21), 0x70);
                   }) + Keys({Esc}));
  Run(ProfileSave, Look([&] {
                     EXPECT_EQ(Row(20), " Enter filename (with extenstion) to save profile data to:");
                     EXPECT_EQ(Attr(2, 21), 0x70);
                   }) + Keys({Esc}));
}

// ---------------------------------------------------------------------------------------------
// Saves that cannot succeed.

TEST_F(ProfileFileTest, SaveWithoutAProfileAsksForOne) {
  std::string row20, row21;
  // No name is typed: the command finds that there is no profile before it shows its name field,
  // so the message is the first thing on the screen.
  Run(ProfileSave, Look([&] {
                     row20 = Row(20);
                     row21 = Row(21);
                   }) + Keys({'k'}));
  EXPECT_EQ(row20, " Array of X-Y profile points is empty");
  EXPECT_EQ(row21, " Use Profile-Draw or Profile-Read, hit any key");
}

TEST_F(ProfileFileTest, ASaveThatCannotOpenReportsIt) {
  MakeProfile();
  // A file in a folder that does not exist, an empty name and a directory all fail at opening. The
  // name is remembered in each case, as Profile-Read does with a name it cannot open.
  for (const std::string name : {"NODIR/X.PRF", "", "."}) {
    SCOPED_TRACE(name);
    Save(name, true);
    EXPECT_EQ(message21_, " Can't open " + name + " for output, hit any key");
    EXPECT_STREQ(ProfileSaveName, name.c_str());
  }
}

TEST_F(ProfileFileTest, ASaveOntoAFullDeviceReportsTheFailure) {
  MakeProfile();
  // On Linux this device opens normally, but writing to it fails for lack of space, so the message
  // must speak of writing and not of opening.
  Save("/dev/full", true);
  EXPECT_EQ(message21_, " Can't write /dev/full");
  EXPECT_NE(message22_.find("not saved"), std::string::npos) << message22_;
  EXPECT_NE(message22_.find("hit any key"), std::string::npos) << message22_;
}

TEST_F(ProfileFileTest, AFailedWriteKeepsTheOldFile) {
  // A file size limit makes the writes fail part way, as a full disk would, even for root.
  MakeProfile();
  const std::string old = "    1      0.01000      0.01000\n    0      1      1       0.01000       2.38000\n";
  // The old file is 80 bytes long, so it has to be written before the limit of 40 is set.
  WriteFile(dir_ + "/KEEP.PRF", old);
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct sigaction ignore = {}, previous = {};
  // By default SIGXFSZ ends the process. When it is ignored, the write beyond the limit fails with
  // an error that Profile-Save can report.
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
  struct rlimit small = saved;
  // The new file would be 34 + 4 * 48 = 226 bytes, so writing stops shortly after the header. Only
  // the soft limit is lowered; the hard one stays, which lets the process raise the limit again
  // without privileges.
  small.rlim_cur = 40;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Save("KEEP.PRF", true);
  // Put back before any check, since the limit holds for the whole test process and would also cut
  // its other output files.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_EQ(message21_, " Can't write KEEP.PRF");
  EXPECT_NE(message22_.find("hit any key"), std::string::npos);
  EXPECT_EQ(ReadFile(dir_ + "/KEEP.PRF"), old);
  // No temporary file is left behind.
  std::string listing;
  // The -A option lists names that begin with a dot as well, so a hidden temporary file would be
  // seen too.
  FILE* ls = popen(("ls -A '" + dir_ + "'").c_str(), "r");
  char buf[256];
  while (ls && std::fgets(buf, sizeof buf, ls)) listing += buf;
  if (ls) pclose(ls);
  EXPECT_EQ(listing, "KEEP.PRF\n");
}

TEST_F(ProfileFileTest, AKeyWithoutACharacterAfterAMessageIsTakenWhole) {
  struct Case {
    const char* what;
    void (*command)();
    const char* name;  // typed into the name field; none when the command asks for no name
    // Whether a profile is made first. It must be false for the command that complains of having
    // none, and true for the saves that should get as far as their file.
    bool profile;
  };
  const Case cases[] = {
      {"refused file", ProfileRead, "BAD.PRF", true},
      {"missing file", ProfileRead, "NOSUCH.PRF", true},
      {"no profile to save", ProfileSave, nullptr, false},
      {"save that cannot open", ProfileSave, "NODIR/X.PRF", true},
      {"failed write", ProfileSave, "/dev/full", true},
  };
  WriteFile(dir_ + "/BAD.PRF", "not a profile\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    modeldefaults::Set();
    if (c.profile) MakeProfile();
    Script script = c.name ? Typed(c.name) + Keys({Enter}) : Script{};
    // Down reaches the program as two values from getch, a first one without a character and then
    // the key's code. A message that took just one of them would leave the other, and the getch
    // below would return it in place of 'z'.
    Start(script + Keys({Down, 'z'}));
    c.command();
    EXPECT_EQ(getch(), 'z') << "the second half of the key was left for the next wait";
  }
}

// ---------------------------------------------------------------------------------------------
// The whole-file check on its own, as the batch command uses it.

TEST_F(ProfileFileTest, ReadProfileFileReportsWithoutTouchingTheModel) {
  MakeProfile();
  const ProfileState before = Capture();
  WriteFile(dir_ + "/OK.PRF", "    2      0.50000      0.25000\n" + Points(2));
  ProfileFileData data;
  // The returned error counts as false when the file was read. The result goes into data and the
  // model's globals are left alone, so the caller decides whether to use it.
  ASSERT_FALSE(ReadProfileFile("OK.PRF", &data));
  ExpectSame(before, Capture());
  EXPECT_EQ(data.count, 2);
  // 0.5 is exact in binary, so the comparison needs no tolerance.
  EXPECT_EQ(data.xSnap, 0.5f);
  EXPECT_EQ(data.points[1].PixelX, 1);

  const ProfileReadError missing = ReadProfileFile("MISSING.PRF", &data);
  EXPECT_EQ(missing.problem, ProfileProblem::CantOpen);
  // The line feed separates the two screen rows of the message. The text here lacks the leading
  // space that the rows show.
  EXPECT_EQ(ProfileReadMessage(missing, "MISSING.PRF"),
            "Can't open MISSING.PRF for input\nUse Profile-Draw, then Profile-Save, hit any key");
}

// A refusal is a value: the problem, its line and its number; the words come from it.
TEST_F(ProfileFileTest, ARefusalIsAValueWithItsLine) {
  const struct {
    const char* text;
    ProfileProblem problem;
    long line, detail;
    const char* reason;
  } cases[] = {
      {"", ProfileProblem::Empty, 0, 0, "The file is empty"},
      {"  900  0.5  0.5\n", ProfileProblem::BadCount, 1, 900, "Count 900 is not 0 to 101"},
      {"    3      0.50000      0.25000\n    0 1 1 1.0 1.0\n", ProfileProblem::EndsEarly, 3, 3,
       "The file ends after 1 of 3 points"},
      {"    2      0.50000      0.25000\n    0 1 1 1.0 1.0\n    1 x\n", ProfileProblem::NotAPoint, 3, 0,
       "Line 3 is not a profile point"},
      {"    1      0.50000      0.25000\n    0 1 1 1.0 inf\n", ProfileProblem::NotFinite, 2, 0,
       "Line 2 holds a number that is not finite"},
      {"    1      0.000001      0.25000\n    0 1 1 1.0 1.0\n", ProfileProblem::ScalesTooSmall, 1, 0,
       "The scales in line 1 must be at least 0.00001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteFile(dir_ + "/C.PRF", c.text);
    ProfileFileData data;
    const ProfileReadError error = ReadProfileFile("C.PRF", &data);
    EXPECT_EQ(error.problem, c.problem);
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.detail, c.detail);
    EXPECT_EQ(ProfileProblemText(error), c.reason);
    // The full message is built from the same reason text, so the words for a problem are kept in
    // one place.
    EXPECT_EQ(ProfileReadMessage(error, "C.PRF"),
              std::string("Can't read a profile from C.PRF\n") + c.reason + ", profile unchanged, hit any key");
  }
}

}  // namespace

namespace {

// The whole program: a refused file, a good one, then Profile-Save of what was read.
TEST(ProfileFileE2e, ReadThroughTheMenusRefusesABadFileThenReadsAndSavesAGoodOne) {
  // An array and not a pointer to a literal, because mkdtemp writes the final name over the X
  // characters.
  char pattern[] = "/tmp/gyrolux-profile-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  // Laid out just as Profile-Save prints it, so that the saved copy can be compared byte for byte.
  const std::string good =
      "    3       0.02000       0.01000\n"
      "    0      0     10       0.00000       2.29000\n"
      "    1    100    239       2.00000       0.00000\n"
      "    2      0    468       0.00000      -2.29000\n";
  WriteFile(dir + "/GOOD.PRF", good);
  WriteFile(dir + "/BAD.PRF", "    3       0.02000       0.01000\n    0      0     10       0.00000       2.29000\n");
  // The first 'r' is followed by a refusal that 'k' answers. The second 'r' and the 's' are then
  // pressed without opening the menu again, so the program must still be in the Profile menu after
  // each command. The work folder is passed along so that the bare names are found there.
  const ReplayRun run = RunReplay(
      "key Space\n"
      "key p\n"
      "key r\n"
      "type BAD.PRF\n"
      "key Enter\n"
      "snap refused\n"
      "key k\n"
      "key r\n"
      "type GOOD.PRF\n"
      "key Enter\n"
      "key s\n"
      "type OUT.PRF\n"
      "key Enter\n"
      "snap saved\n",
      {}, dir);
  ASSERT_EQ(run.status, 3) << run.stderrText;
  const TextSnap refused = ReadTextSnap(run.snapDir, "refused");
  ASSERT_TRUE(refused.ok);
  // Text takes the column, the row and a length; 33 and 65 are the lengths of the two messages,
  // read from column 2.
  EXPECT_EQ(refused.Text(2, 21, 33), "Can't read a profile from BAD.PRF");
  EXPECT_EQ(refused.Text(2, 22, 65), "The file ends after 1 of 3 points, profile unchanged, hit any key");
  // Equal bytes show that the refused file left nothing behind and that the good one passed
  // through the model unchanged.
  EXPECT_EQ(ReadFile(dir + "/OUT.PRF"), good);
  EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}

}  // namespace
