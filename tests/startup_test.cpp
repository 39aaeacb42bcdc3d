// Start-up and shut-down, run in-process on the machine model: the memory report and its key
// wait, the defaults, the graphics probe, and the fatal allocation failures (in a child process,
// since they end the program).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/startup.h"
#include "model/model.h"
#include "pc/machine.h"
#include "pc/platform.h"
#include "tests/support/key_script.h"

namespace {

// Matches a text that holds every one of some parts and none of others.
class HoldsParts : public ::testing::MatcherInterface<const std::string&> {
 public:
  HoldsParts(std::vector<std::string> present, std::vector<std::string> absent)
      : present_(std::move(present)), absent_(std::move(absent)) {}
  bool MatchAndExplain(const std::string& text,
                       ::testing::MatchResultListener* listener) const override {
    for (const std::string& part : present_)
      if (text.find(part) == std::string::npos) {
        *listener << "lacks \"" << part << "\"";
        return false;
      }
    for (const std::string& part : absent_)
      if (text.find(part) != std::string::npos) {
        *listener << "holds \"" << part << "\"";
        return false;
      }
    return true;
  }
  void DescribeTo(std::ostream* os) const override { *os << "holds the expected parts"; }

 private:
  std::vector<std::string> present_, absent_;
};

::testing::Matcher<const std::string&> Holds(std::vector<std::string> present,
                                             std::vector<std::string> absent = {}) {
  return ::testing::MakeMatcher(new HoldsParts(std::move(present), std::move(absent)));
}

// The screen as the program waits for its first key, and whether graphics were on then.
std::vector<std::string> screenAtKeyWait;
bool graphicsAtKeyWait = false;
int keyRequests = 0;

void LookThenPressKey() {
  if (machine::KeyWaiting()) return;
  if (keyRequests++ == 0) {
    screenAtKeyWait.clear();
    for (int y = 1; y <= machine::TextRows; ++y) screenAtKeyWait.push_back(keyscript::Row(y));
    graphicsAtKeyWait = machine::GraphicsMode;
  }
  machine::PushKey(0x1C0D);
}

// Releases what StartUp obtained, so the next run starts from nothing.
void ReleaseEverything() {
  FreeModelArrays();
  for (int line = 1; line <= 3; ++line) {
    HeapFree(TextureString[line]);
    TextureString[line] = nullptr;
  }
}

bool AllArraysReleased() {
  return Vertices == nullptr && SpunVertices == nullptr && ViewVertices == nullptr &&
         VertexNormals == nullptr && FacetFirst == nullptr && FacetSides == nullptr &&
         FacetDrawList == nullptr && FacetIndices == nullptr;
}

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::Reset();
    machine::SetAdapter(machine::Adapter::Vga);
    keyRequests = 0;
    screenAtKeyWait.clear();
    machine::SetInputRequestHandler(LookThenPressKey);
  }
  void TearDown() override {
    machine::SetInputRequestHandler(nullptr);
    machine::SetAdapter(machine::Adapter::Vga);
    ReleaseEverything();
  }
};

TEST_F(StartUpTest, MemoryReportOnAClearedScreenWaitsForAKeyBeforeTheProbe) {
  for (int y = 0; y < machine::TextRows; ++y)
    for (int x = 0; x < machine::TextColumns; ++x) machine::Text[y][x] = machine::Cell{'#', 0x4E};
  StartUp();
  ASSERT_EQ(keyRequests, 1) << "exactly one key wait";
  ASSERT_EQ(screenAtKeyWait.size(), 25u);
  EXPECT_EQ(screenAtKeyWait[0], "Maximum number of facets allowed is 1300");
  EXPECT_EQ(screenAtKeyWait[1], "");
  EXPECT_EQ(screenAtKeyWait[2], "Allocating memory");
  EXPECT_EQ(screenAtKeyWait[3].rfind("Initial memory:   ", 0), 0u) << screenAtKeyWait[3];
  EXPECT_EQ(screenAtKeyWait[4].rfind("Remaining memory: ", 0), 0u) << screenAtKeyWait[4];
  unsigned long initial = 0, remaining = 0;
  EXPECT_EQ(std::sscanf(screenAtKeyWait[3].c_str(), "Initial memory: %lu", &initial), 1);
  EXPECT_EQ(std::sscanf(screenAtKeyWait[4].c_str(), "Remaining memory: %lu", &remaining), 1);
  EXPECT_GT(initial, 0u);
  EXPECT_EQ(screenAtKeyWait[5], "");
  EXPECT_EQ(screenAtKeyWait[6], "Hit any key");
  for (int y = 7; y < 25; ++y) EXPECT_EQ(screenAtKeyWait[y], "") << "row " << y + 1;
  EXPECT_FALSE(graphicsAtKeyWait) << "the probe comes after the key";
}

TEST_F(StartUpTest, SetsEveryDefault) {
  // Leftovers that StartUp must replace.
  XSnap = YSnap = 5.0f;
  SegmentsPerRev = NumRevolutions = 77;
  DeltaYPerRev = 3.0f;
  BoundingClearance = 9.0f;
  NumProfilePoints = ProfileDefined = RevolveDone = HelicalDone = 1;
  NetScale[0] = NetScale[1] = NetScale[2] = 4.0f;
  for (double& e : Extents) e = 2.0;
  std::strcpy(ProfileReadName, "X");
  std::strcpy(ProfileName, "X.PRF");
  ScaleMatrix.m[1][2] = 3.0;
  NetMatrix.m[2][2] = 0.0;

  StartUp();

  EXPECT_EQ(MaxFacets, 1300);
  EXPECT_EQ(MaxVertices, 5200);
  EXPECT_EQ(MaxFacetIndices, 5200);
  EXPECT_EQ(XSnap, 0.01f);
  EXPECT_EQ(YSnap, 0.01f);
  EXPECT_EQ(DeltaYPerRev, 0.0f);
  EXPECT_EQ(NumRevolutions, 1);
  EXPECT_EQ(SegmentsPerRev, 10);
  EXPECT_EQ(BoundingClearance, 0.1f);
  EXPECT_STREQ(ProfileSaveName, "GYROLUX.PRF");
  EXPECT_STREQ(ProfileReadName, "GYROLUX.PRF");
  EXPECT_STREQ(ProfileName, "") << "no profile, no name";
  EXPECT_STREQ(SceneFileName, "GYROLUX.DAT");
  for (const Matrix4* m : {&ScaleMatrix, &RotateMatrix, &TranslateMatrix, &NetMatrix})
    for (int r = 1; r <= 4; ++r)
      for (int c = 1; c <= 4; ++c) EXPECT_EQ(m->m[r][c], r == c ? 1.0 : 0.0) << r << "," << c;
  for (float s : NetScale) EXPECT_EQ(s, 1.0f);
  for (double e : Extents) EXPECT_EQ(e, 0.0);
  EXPECT_EQ(NumProfilePoints, 0);
  EXPECT_EQ(ProfileDefined, 0);
  EXPECT_EQ(RevolveDone, 0);
  EXPECT_EQ(HelicalDone, 0);
  for (int line = 1; line <= 3; ++line) {
    ASSERT_NE(TextureString[line], nullptr);
    EXPECT_STREQ(TextureString[line], "");
  }
}

TEST_F(StartUpTest, ArraysHoldTheirFullCapacity) {
  StartUp();
  // Writing the last element of every array must stay inside its block (the sanitizer checks).
  Point3 far{1.0f, 2.0f, 3.0f};
  for (Point3* a : {Vertices, SpunVertices, ViewVertices, VertexNormals}) {
    ASSERT_NE(a, nullptr);
    a[MaxVertices - 1] = far;
  }
  for (int16_t* a : {FacetFirst, FacetSides, FacetDrawList}) {
    ASSERT_NE(a, nullptr);
    a[MaxFacets - 1] = 7;
  }
  ASSERT_NE(FacetIndices, nullptr);
  FacetIndices[MaxFacetIndices - 1] = 7;
  for (int line = 1; line <= 3; ++line) TextureString[line][80] = '\0';

  FreeModelArrays();
  EXPECT_TRUE(AllArraysReleased());
  FreeModelArrays();  // a second release finds nothing to release
  EXPECT_TRUE(AllArraysReleased());
}

TEST_F(StartUpTest, ProbeSwitchesToGraphicsAndBackAndReadsTheScreenSize) {
  struct Case {
    machine::Adapter adapter;
    int16_t maxY;
  };
  for (Case c : {Case{machine::Adapter::Vga, 479}, Case{machine::Adapter::Ega, 349}}) {
    SCOPED_TRACE(c.maxY);
    machine::Reset();
    ReleaseEverything();
    keyRequests = 0;
    machine::SetAdapter(c.adapter);
    // initgraph starts on a cleared graphics screen, closegraph on a cleared text screen.
    std::memset(machine::Pixels, 5, sizeof machine::Pixels);
    StartUp();
    EXPECT_EQ(ScreenMaxX, 639);
    EXPECT_EQ(ScreenMaxY, c.maxY);
    EXPECT_FALSE(machine::GraphicsMode);
    EXPECT_EQ(machine::Pixels[0][0], 0) << "graphics mode was never entered";
    EXPECT_EQ(machine::Pixels[c.maxY][639], 0);
    for (int y = 1; y <= 25; ++y) EXPECT_EQ(keyscript::Row(y), "") << "row " << y;
    EXPECT_EQ(machine::Text[0][0].attr, 0x07);
  }
}

// --- Fatal failures. They end the program, so each runs in a child process; the child's
// shutdown hook writes the text screen and the state of the arrays to stderr.

void DumpScreenAtExit(int status) {
  for (int y = 1; y <= machine::TextRows; ++y) {
    char label[16];
    std::snprintf(label, sizeof label, "row %02d|", y);
    std::fprintf(stderr, "%s%s\n", label, keyscript::Row(y).c_str());
  }
  std::fprintf(stderr, "arrays %s\n", AllArraysReleased() ? "released" : "held");
  std::fprintf(stderr, "status %d\n", status);
}

// Starts the program with the nth heap allocation from now on failing.
void StartUpFailingAt(long n) {
  machine::Reset();
  machine::SetShutdownHandler(DumpScreenAtExit);
  machine::SetInputRequestHandler(LookThenPressKey);
  HeapFailFrom(n);
  StartUp();
  std::fprintf(stderr, "StartUp returned\n");
  std::exit(99);
}

TEST(StartUpDeathTest, NoMemoryForAModelArrayReleasesWhatItGotAndEndsWithStatusZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Allocations 1 to 8 are the eight arrays, in their order.
  for (long n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EXIT(StartUpFailingAt(n), ::testing::ExitedWithCode(0),
                Holds({"row 01|Maximum number of facets allowed is 1300\n",
                       "row 02|\nrow 03|Allocating memory\n", "row 04|Initial memory:   ",
                       "row 05|\nrow 06|\nrow 07|Sorry, can't allocate memory.\n",
                       "row 08|Try freeing up as much as possible and try again.\n",
                       "row 09|\nrow 10|I didn't worry alot about this in this version "
                       "because 1300 facets\n",
                       "row 11|only requires about 268000 bytes free.\nrow 12|\n",
                       "arrays released\n", "status 0\n"},
                      {"Remaining memory", "Hit any key", "StartUp returned"}));
  }
}

TEST(StartUpDeathTest, NoMemoryForATextureBufferEndsWithStatusZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Allocations 9 to 11 are the three texture lines, after the memory report and its key.
  for (long n = 9; n <= 11; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EXIT(StartUpFailingAt(n), ::testing::ExitedWithCode(0),
                Holds({"row 05|Remaining memory: ", "row 07|Hit any key\n",
                       "row 08|Problem allocating memory for TextureString[], quitting\n",
                       "status 0\n"},
                      {"StartUp returned"}));
  }
}

TEST(StartUpDeathTest, EnoughMemoryGetsThroughStartUp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The same child with the failure just past the start-up allocations gets through.
  EXPECT_EXIT(StartUpFailingAt(12), ::testing::ExitedWithCode(99), Holds({"StartUp returned"}));
}

}  // namespace
