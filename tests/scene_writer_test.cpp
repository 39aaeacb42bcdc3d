// The scene file writer: every line of the file for a small hand-built solid, the texture blocks,
// the bounding planes, the report, the texture question, and the failures that must leave any
// old file as it was.
#include "scene/scene_writer.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/model.h"
#include "pc/machine.h"
#include "tests/support/key_script.h"
#include "tests/support/model_arrays.h"
#include "tests/support/model_defaults.h"
#include "tests/support/replay_run.h"

namespace {

using namespace keyscript;
using modelarrays::SetFacets;
namespace fs = std::filesystem;

class SceneWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    modeldefaults::Set();
    machine::Reset();
    // Short, so that every path fits the 70-character name field.
    static int serial = 0;
    dir = fs::temp_directory_path() /
          ("gxsw" + std::to_string(std::random_device()() % 100000) + "_" + std::to_string(++serial));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    Stop();
    fs::remove_all(dir);
  }

  std::string Path(const std::string& name) const { return (dir / name).string(); }

  // Eleven vertices, a triangle 0 1 2 and a four-sided facet 7 8 9 10, normals set by hand.
  void SetSmallSolid() {
    const Point3 positions[11] = {{0, 0, 0},        {1.5f, -2, 0.25f}, {123456, 3, 1e-7f},
                                  {-1, -5, -2},     {0, 0, 0},         {0, 0, 0},
                                  {0, 0, 0},        {1, 0, 0},         {0, 1, 0},
                                  {0, 0, 1},        {1, 1, 1}};
    const Point3 normals[11] = {{0, 0, 0}, {0, 1, 0},  {-0.5f, 0, 2}, {0, 0, 0},
                                {0, 0, 0}, {0, 0, 0},  {0, 0, 0},     {1, 0, 0},
                                {0, -1, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}};
    NumVertices = 11;
    for (int i = 0; i < 11; ++i) {
      Vertices[i] = positions[i];
      VertexNormals[i] = normals[i];
    }
    SetFacets({{0, 1, 2}, {7, 8, 9, 10}});
    RevolveDone = 1;
  }

  void SetTexture(const char* a, const char* b, const char* c) {
    std::snprintf(TextureString[1], 81, "%s", a);
    std::snprintf(TextureString[2], 81, "%s", b);
    std::snprintf(TextureString[3], 81, "%s", c);
  }

  fs::path dir;
  modelarrays::Arrays arrays;
};

// Checked by hand against the file format: the quad splits into 7 8 9 and 7 9 10, numbers are
// "%f" (no exponent, 123456 in full, 1e-7 as 0.000000), only the non-empty texture line is
// written, and the planes lie 0.1 outside the extents of all eleven vertices. The corners of
// vertices 0 and 9, whose normals are zero, carry their triangle's own unit normal instead.
const char* const SmallSceneText =
    "COMPOSITE\n"
    "OBJECT\n"
    "   SMOOTH_TRIANGLE\n"
    "      <0.000000 0.000000 0.000000> <-0.000003 0.124033 0.992278>\n"
    "      <1.500000 -2.000000 0.250000> <0.000000 1.000000 0.000000>\n"
    "      <123456.000000 3.000000 0.000000> <-0.500000 0.000000 2.000000>\n"
    "   END_SMOOTH_TRIANGLE\n"
    "   TEXTURE\n"
    "      pigment red\n"
    "   END_TEXTURE\n"
    "END_OBJECT\n"
    "OBJECT\n"
    "   SMOOTH_TRIANGLE\n"
    "      <1.000000 0.000000 0.000000> <1.000000 0.000000 0.000000>\n"
    "      <0.000000 1.000000 0.000000> <0.000000 -1.000000 0.000000>\n"
    "      <0.000000 0.000000 1.000000> <0.577350 0.577350 0.577350>\n"
    "   END_SMOOTH_TRIANGLE\n"
    "   TEXTURE\n"
    "      pigment red\n"
    "   END_TEXTURE\n"
    "END_OBJECT\n"
    "OBJECT\n"
    "   SMOOTH_TRIANGLE\n"
    "      <1.000000 0.000000 0.000000> <1.000000 0.000000 0.000000>\n"
    "      <0.000000 0.000000 1.000000> <-0.577350 0.577350 -0.577350>\n"
    "      <1.000000 1.000000 1.000000> <0.500000 0.500000 0.500000>\n"
    "   END_SMOOTH_TRIANGLE\n"
    "   TEXTURE\n"
    "      pigment red\n"
    "   END_TEXTURE\n"
    "END_OBJECT\n"
    "   BOUNDED_BY\n"
    "      INTERSECTION\n"
    "         PLANE <1.0 0.0 0.0> 123456.100000 END_PLANE\n"
    "         PLANE <-1.0 0.0 0.0> 1.100000 END_PLANE\n"
    "         PLANE <0.0 1.0 0.0> 3.100000 END_PLANE\n"
    "         PLANE <0.0 -1.0 0.0> 5.100000 END_PLANE\n"
    "         PLANE <0.0 0.0 1.0> 1.100000 END_PLANE\n"
    "         PLANE <0.0 0.0 -1.0> 2.100000 END_PLANE\n"
    "      END_INTERSECTION\n"
    "   END_BOUND\n"
    "END_COMPOSITE\n";

TEST_F(SceneWriterTest, TheFileOfASmallSolidHasEveryLineOfTheFormat) {
  SetSmallSolid();
  SetTexture("", "pigment red", "");
  uint32_t triangles = 0;
  ASSERT_TRUE(WriteSceneText(Path("small.dat").c_str(), &triangles));
  EXPECT_EQ(triangles, 3u);
  EXPECT_EQ(ReadFile(Path("small.dat")), SmallSceneText);
  // The extents were recomputed from Vertices.
  EXPECT_EQ(Extents[ExtMaxX], 123456.0);
  EXPECT_EQ(Extents[ExtMinZ], -2.0);
}

TEST_F(SceneWriterTest, TextureBlocksHoldTheNonEmptyLinesInOrder) {
  struct Case {
    const char *a, *b, *c;
    const char* block;
  };
  const Case cases[] = {
      {"", "", "", "   TEXTURE\n   END_TEXTURE\n"},
      {"", "color Red", "", "   TEXTURE\n      color Red\n   END_TEXTURE\n"},
      {"a", "", "c c", "   TEXTURE\n      a\n      c c\n   END_TEXTURE\n"},
      {"1", "2", "3", "   TEXTURE\n      1\n      2\n      3\n   END_TEXTURE\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    SetSmallSolid();
    SetTexture(c.a, c.b, c.c);
    uint32_t triangles;
    ASSERT_TRUE(WriteSceneText(Path("t.dat").c_str(), &triangles));
    const std::string text = ReadFile(Path("t.dat"));
    const std::string block = std::string("   END_SMOOTH_TRIANGLE\n") + c.block + "END_OBJECT\n";
    size_t count = 0;
    for (size_t at = text.find(block); at != std::string::npos; at = text.find(block, at + 1))
      ++count;
    EXPECT_EQ(count, 3u);
  }
}

TEST_F(SceneWriterTest, TheBoundingPlanesTakeTheClearanceAsComputed) {
  SetSmallSolid();
  BoundingClearance = -0.5f;  // a negative clearance shrinks the box
  uint32_t triangles;
  ASSERT_TRUE(WriteSceneText(Path("b.dat").c_str(), &triangles));
  const std::string text = ReadFile(Path("b.dat"));
  EXPECT_NE(text.find("         PLANE <1.0 0.0 0.0> 123455.500000 END_PLANE\n"), std::string::npos);
  EXPECT_NE(text.find("         PLANE <-1.0 0.0 0.0> 0.500000 END_PLANE\n"), std::string::npos);
  EXPECT_NE(text.find("         PLANE <0.0 0.0 -1.0> 1.500000 END_PLANE\n"), std::string::npos);
}

TEST_F(SceneWriterTest, FacetsOfOtherSideCountsAreSkippedWithAMessage) {
  SetSmallSolid();
  SetFacets({{0, 1, 2}, {0, 1, 2, 7, 8}, {7, 8, 9, 10}});
  uint32_t triangles;
  ASSERT_EQ(TryWriteSceneText(Path("p.dat").c_str(), &triangles, &ProgressRows()), SceneWriteResult::Written);
  EXPECT_EQ(triangles, 3u);
  EXPECT_EQ(Row(18), " Polygon 2 > 4 sides, skipped");
  const std::string text = ReadFile(Path("p.dat"));
  size_t objects = 0;
  for (size_t at = text.find("OBJECT\n"); at != std::string::npos; at = text.find("OBJECT\n", at + 1))
    if (at == 0 || text[at - 1] == '\n') ++objects;
  EXPECT_EQ(objects, 3u);
}

TEST_F(SceneWriterTest, ProgressCountsFacetsWhileTrianglesCountBothHalves) {
  // Ten four-sided and ten three-sided facets: 30 triangles, progress up to 20. The vertices lie
  // on a parabola in X and Y, so no three of them are on one line.
  NumVertices = 40;
  for (int i = 0; i < 40; ++i) Vertices[i] = Point3{float(i), float(i * i), float(i % 5)};
  NumFacets = 0;
  NumFacetIndices = 0;
  for (int f = 0; f < 20; ++f) {
    FacetFirst[f] = NumFacetIndices;
    FacetSides[f] = f < 10 ? 4 : 3;
    for (int k = 0; k < FacetSides[f]; ++k) FacetIndices[NumFacetIndices++] = int16_t(f + k);
    ++NumFacets;
  }
  RevolveDone = 1;
  uint32_t triangles;
  ASSERT_EQ(TryWriteSceneText(Path("n.dat").c_str(), &triangles, &ProgressRows()), SceneWriteResult::Written);
  EXPECT_EQ(triangles, 30u);
  EXPECT_EQ(Row(10), " 20  total facets in scene");
  EXPECT_EQ(Row(12), " Processing facet number:    20");
}

TEST_F(SceneWriterTest, NumbersAreTheTextOfPrintfsPercentF) {
  // Values of every size and sign, with the cases where rounding to six decimals is closest:
  // exact halves of the last place (1/128 = 0.0078125 and its odd multiples, rounded to even),
  // values that round to zero from below (printed "-0.000000"), negative zero, the float just
  // below and at 2^23, and the largest floats.
  std::mt19937 random(12345);
  std::uniform_real_distribution<float> mantissa(1.0f, 10.0f);
  std::uniform_int_distribution<int> exponent(-9, 37);
  std::vector<float> values = {0.0f, -0.0f, 5e-7f, -5e-7f, 2.5e-6f, 0.0000015f, -1e-9f, 0.5f,
                               1234567.875f, 3.4028235e38f, -3.4028235e38f, 1.1754944e-38f,
                               0.0078125f, -0.0234375f, 0.0390625f, 8388607.5f, 8388608.0f,
                               -8388609.0f, 16777216.0f};
  while (values.size() < 3000) {
    const float m = mantissa(random), sign = (random() & 1) ? -1.0f : 1.0f;
    values.push_back(sign * m * std::pow(10.0f, static_cast<float>(exponent(random))));
  }
  // Each triangle takes three values for a corner's position and three for its normal; the
  // positions (k, k * k, value) keep every triangle's area, the normal's first component 1
  // keeps it from being zero.
  NumVertices = 0;
  NumFacets = 0;
  NumFacetIndices = 0;
  std::string expected;
  char line[512];
  for (std::size_t at = 0; at + 2 <= values.size() && NumFacets < MaxFacets; at += 2) {
    const int16_t first = NumVertices;
    for (int k = 0; k < 3; ++k) {
      const float x = static_cast<float>(first + k);
      Vertices[NumVertices] = Point3{x, x * x, values[at]};
      VertexNormals[NumVertices] = Point3{1.0f, values[at + 1], values[(at + k) % values.size()]};
      const Point3& p = Vertices[NumVertices];
      const Point3& n = VertexNormals[NumVertices];
      std::snprintf(line, sizeof line, "      <%f %f %f> <%f %f %f>\n", double(p.x), double(p.y), double(p.z),
                    double(n.x), double(n.y), double(n.z));
      expected += line;
      ++NumVertices;
    }
    modelarrays::AddFacet({first, static_cast<int16_t>(first + 1), static_cast<int16_t>(first + 2)});
  }
  RevolveDone = 1;
  uint32_t triangles = 0;
  ASSERT_TRUE(WriteSceneText(Path("numbers.dat").c_str(), &triangles));
  EXPECT_EQ(triangles, static_cast<uint32_t>(NumFacets));
  std::string corners;
  std::istringstream lines(ReadFile(Path("numbers.dat")));
  std::string text;
  while (std::getline(lines, text))
    if (text.rfind("      <", 0) == 0) corners += text + "\n";
  EXPECT_EQ(corners, expected);
}

TEST_F(SceneWriterTest, ANumberThatIsNotFiniteWritesNothing) {
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which);
    SetSmallSolid();
    if (which == 0)
      Vertices[3].y = INFINITY;
    else
      VertexNormals[8].z = NAN;
    WriteFile(Path("keep.dat"), "old contents\n");
    uint32_t triangles = 7;
    EXPECT_EQ(TryWriteSceneText(Path("keep.dat").c_str(), &triangles), SceneWriteResult::NotFinite);
    EXPECT_EQ(triangles, 0u);
    EXPECT_EQ(ReadFile(Path("keep.dat")), "old contents\n");
  }
}

TEST_F(SceneWriterTest, AFailedWriteLeavesTheOldFileAsItWas) {
  SetSmallSolid();
  WriteFile(Path("old.dat"), "the old scene\n");
  // A file size limit far below the scene's size makes the writes fail part way.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 200;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  uint32_t triangles = 7;
  const SceneWriteResult result = TryWriteSceneText(Path("old.dat").c_str(), &triangles);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(result, SceneWriteResult::WriteFailed);
  EXPECT_EQ(triangles, 0u);
  EXPECT_EQ(ReadFile(Path("old.dat")), "the old scene\n");
  size_t entries = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1u) << "a temporary file was left behind";
}

// ---------------------------------------------------------------------------------------------
// The command.

TEST_F(SceneWriterTest, WithoutASolidDatGenerateRefuses) {
  for (int which = 0; which < 2; ++which) {
    SetSmallSolid();
    if (which == 0) NumFacets = 0;
    else RevolveDone = 0;
    machine::Reset();
    Start(Keys({Enter}));
    DatGenerate();
    EXPECT_EQ(Unread(), 0u);
    EXPECT_EQ(Row(20), " Facets have not been calculated, use Spin-Revolve or Spin-Helical");
    EXPECT_EQ(Row(21), " Hit any key");
    Stop();
  }
}

TEST_F(SceneWriterTest, WithoutTextureOnlyTheLetterCGoesOn) {
  SetSmallSolid();
  SetTexture("", "", "");
  for (uint16_t key : {uint16_t('x'), uint16_t(Enter), uint16_t(0x3B00)}) {
    SCOPED_TRACE(key);
    machine::Reset();
    VertexNormals[1] = Point3{9, 9, 9};
    Start(Keys({key}));
    DatGenerate();
    EXPECT_EQ(Unread(), 0u);
    EXPECT_EQ(Row(20), " No texture defined, hit C to continue, or other key to abort");
    EXPECT_EQ(Row(21), " You can use DAT-TEXTURE to define texture strings");
    EXPECT_EQ(VertexNormals[1].x, 9.0f) << "normals computed although abandoned";
    Stop();
  }
  for (uint16_t key : {uint16_t('c'), uint16_t('C')}) {
    SCOPED_TRACE(key);
    machine::Reset();
    const std::string path = Path(key == 'c' ? "lower.dat" : "upper.dat");
    Start(Keys({key}) + Look([] {
            EXPECT_EQ(Row(20), " Enter filename (with extenstion) to save GYROLUX data to:");
          }) +
          Typed(path) + Keys({Enter, Enter}));
    DatGenerate();
    EXPECT_EQ(Unread(), 0u);
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("   TEXTURE\n   END_TEXTURE\n"), std::string::npos);
    EXPECT_EQ(text.find("      \n"), std::string::npos);
    Stop();
  }
}

TEST_F(SceneWriterTest, TheTextureQuestionIsBlankedBeforeTheNameIsAsked) {
  SetSmallSolid();
  SetTexture("", "", "");
  Start(Keys({'c', Esc}));
  DatGenerate();
  EXPECT_EQ(Unread(), 0u);
  // The name field put back what it covered: the blanked second line of the question.
  EXPECT_EQ(Row(20), " Enter filename (with extenstion) to save GYROLUX data to:");
  EXPECT_EQ(Row(21), "");
}

TEST_F(SceneWriterTest, GenerateComputesNormalsWritesTheFileAndReports) {
  SetSmallSolid();
  SetTexture("pigment red", "", "");
  const std::string path = Path("scene.dat");
  Start(Typed(path) + Keys({Enter}) + Look([] {
          EXPECT_EQ(Row(19), " 3 triangles written to file");
          EXPECT_EQ(Row(20), " Actual maximum XYZ dimensions were:");
          EXPECT_EQ(Row(21), "    X   -1.00000 123456.00000  Y   -5.00000    3.00000  Z   -2.00000"
                             "    1.00000");
          EXPECT_EQ(Row(22), " Bounding planes written surround:");
          EXPECT_EQ(Row(23), "    X   -1.10000 123456.10000  Y   -5.10000    3.10000  Z   -2.10000"
                             "    1.10000");
          EXPECT_EQ(Row(24), " Hit any key");
        }) +
        Keys({Esc}));
  DatGenerate();
  EXPECT_EQ(Unread(), 0u);
  EXPECT_STREQ(SceneFileName, path.c_str());
  const std::string text = ReadFile(path);
  ASSERT_FALSE(text.empty());
  // The hand-set normals were replaced by computed ones: facet 0's normal goes to 0, 1, 2.
  EXPECT_EQ(text.find("<0.000000 1.000000 0.000000>\n"), std::string::npos);
  EXPECT_EQ(VertexNormals[8].x, 1.0f);
  EXPECT_EQ(VertexNormals[8].y, 1.0f);
  EXPECT_EQ(VertexNormals[8].z, 1.0f);
}

TEST_F(SceneWriterTest, EscInTheNameFieldLeavesNoFileAndNoMessage) {
  SetSmallSolid();
  SetTexture("x", "", "");
  Start(Typed(Path("never.dat")) + Keys({Esc}));
  DatGenerate();
  EXPECT_EQ(Unread(), 0u);
  EXPECT_STREQ(SceneFileName, "GYROLUX.DAT");
  EXPECT_FALSE(fs::exists(Path("never.dat")));
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(SceneWriterTest, ANameThatCannotBeOpenedIsReportedAndKept) {
  SetSmallSolid();
  SetTexture("x", "", "");
  // A bad path, a directory, and an empty entry confirmed with Enter.
  for (const std::string& path : {Path("no/such/dir.dat"), dir.string(), std::string()}) {
    SCOPED_TRACE(path);
    machine::Reset();
    Start((path.empty() ? Keys({}) : Typed(path)) + Keys({Enter}) + Look([path] {
            EXPECT_EQ(Row(20), " Can't open " + path + " for some reason, hit any key");
          }) +
          Keys({'k'}));
    DatGenerate();
    EXPECT_EQ(Unread(), 0u);
    EXPECT_STREQ(SceneFileName, path.c_str());
    Stop();
  }
  EXPECT_TRUE(fs::is_empty(dir)) << "a temporary file was left behind";
}

TEST_F(SceneWriterTest, AWriteErrorIsReportedInsteadOfTheSuccessReport) {
  SetSmallSolid();
  SetTexture("x", "", "");
  Start(Typed("/dev/full") + Keys({Enter}) + Look([] {
          EXPECT_EQ(Row(20), " Error writing the scene file named below, nothing was saved");
          EXPECT_EQ(Row(21), " /dev/full");
          EXPECT_EQ(Row(22), " Any old file of that name is unchanged, hit any key");
          EXPECT_EQ(Row(19), "");
          EXPECT_EQ(Row(24), "");
        }) +
        Keys({'k'}));
  DatGenerate();
  EXPECT_EQ(Unread(), 0u);
}

// A solid whose every facet is without area as printed would be a file of bounds alone, which
// the file's reader refuses: nothing is written, the old file stays, and the screen says why.
TEST_F(SceneWriterTest, AClassicFileWithNoTriangleLeftIsRefusedAndNothingIsWritten) {
  SetSmallSolid();
  SetTexture("x", "", "");
  for (int i = 0; i < NumVertices; ++i) Vertices[i] = Point3{1, 2, 3};
  RevolveDone = 1;
  const std::string path = Path("old.dat");
  { std::ofstream(path) << "the old file\n"; }
  Start(Typed(path) + Keys({Enter}) + Look([] {
          EXPECT_EQ(Row(20), " No facet of the solid has an area, nothing was saved");
          EXPECT_EQ(Row(21), " Use Profile-Edit or Spin-Settings, hit any key");
          EXPECT_EQ(Row(10), "") << "no progress before a refusal";
          EXPECT_EQ(Row(19), "");
        }) +
        Keys({'k'}));
  DatGenerate();
  EXPECT_EQ(Unread(), 0u);
  EXPECT_EQ(ReadFile(path), "the old file\n");
  uint32_t triangles = 7;
  EXPECT_EQ(TryWriteSceneText(Path("new.dat").c_str(), &triangles), SceneWriteResult::NoTriangles);
  EXPECT_EQ(triangles, 0u);
  EXPECT_FALSE(fs::exists(Path("new.dat")));
}

TEST_F(SceneWriterTest, ASolidTooLargeToWriteIsReported) {
  SetSmallSolid();
  SetTexture("x", "", "");
  // Finite vertices whose facet normal overflows single precision.
  Vertices[0] = Point3{0, 0, 0};
  Vertices[1] = Point3{3e30f, 0, 0};
  Vertices[2] = Point3{3e30f, 3e30f, 0};
  Start(Typed(Path("big.dat")) + Keys({Enter}) + Look([] {
          EXPECT_EQ(Row(20),
                    " The solid is too large to write (numbers not finite), nothing was saved");
          EXPECT_EQ(Row(22), " Use XForm-Original or a smaller scale, hit any key");
        }) +
        Keys({'k'}));
  DatGenerate();
  EXPECT_EQ(Unread(), 0u);
  EXPECT_FALSE(fs::exists(Path("big.dat")));
}

}  // namespace
