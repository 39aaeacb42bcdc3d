// Solids that were closed and manifold but not the shape a maker drew, each repro as
// `gyrolux build` runs it: the shape it now makes, or the line it now refuses with.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/batch_run.h"
#include "tests/support/replay_run.h"
#include "tests/support/work_folder.h"

namespace {

using batchrun::Build;
using batchrun::BuildRun;
using batchrun::ProfileText;

// The corners of a binary STL's triangles, Z up: (radius from the axis, height).
std::vector<std::pair<double, double>> StlRadii(const std::string& bytes) {
  std::vector<std::pair<double, double>> corners;
  if (bytes.size() < 84) return corners;
  uint32_t count = 0;
  std::memcpy(&count, bytes.data() + 80, 4);
  for (uint32_t t = 0; t < count && 84 + 50ull * (t + 1) <= bytes.size(); ++t)
    for (int k = 0; k < 3; ++k) {
      float p[3];
      std::memcpy(p, bytes.data() + 84 + 50ull * t + 12 + 12 * k, 12);
      corners.push_back({std::hypot(static_cast<double>(p[0]), static_cast<double>(p[1])), p[2]});
    }
  return corners;
}

// The number after "key": in a JSON report.
double JsonNumber(const std::string& json, const std::string& key) {
  const std::size_t at = json.find("\"" + key + "\": ");
  return at == std::string::npos ? NAN : std::atof(json.c_str() + at + key.size() + 4);
}

class TrueShapes : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Enter("shapes");
    for (const char* name : {"jar.prf", "vase.prf"})
      std::filesystem::copy_file(std::string(GYROLUX_SOURCE_DIR) + "/examples/" + name, name);
  }

  WorkFolder folder_;
};

TEST_F(TrueShapes, ASplineKeepsADrawnWall) {
  const BuildRun drawn = Build("jar.prf -o j.stl --segments 64 --report json");
  const BuildRun smooth = Build("jar.prf -o js.stl --segments 64 --spline --report json");
  ASSERT_EQ(smooth.status, 0) << smooth.err;
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  // The inner wall stands at x 15.6 from height 2 to 27, and bulged to 16.48 before.
  int onWall = 0;
  for (const auto& [radius, height] : StlRadii(ReadFile("js.stl"))) {
    if (height < 1.99 || height > 27.01 || radius < 15 || radius > 16.6) continue;
    EXPECT_NEAR(radius, 15.6, 1e-4) << "at height " << height;
    ++onWall;
  }
  EXPECT_GE(onWall, 2 * 64);
  // The smoothing rounds the neck's chamfer only: the volume stays within half a percent (it
  // dropped 12% before).
  const double plain = JsonNumber(drawn.out, "volume"), splined = JsonNumber(smooth.out, "volume");
  EXPECT_NEAR(splined, plain, plain * 0.005) << smooth.out;
}

TEST_F(TrueShapes, AWallIsRefusedOnAProfileThatBoundsASolid) {
  const BuildRun run = Build("vase.prf -o w.stl --wall 0.3");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "gyrolux build: --wall thickens an open line, and vase.prf bounds a solid already (it closes on itself "
            "or has both ends on the axis); leave out --wall\n");
  EXPECT_FALSE(std::filesystem::exists("w.stl"));
}

// A cup drawn as a loop that closes along the axis, as the editor's A key closes it, bounds a
// solid for the thread as for the sweep.
TEST_F(TrueShapes, AProfileThatClosesAlongTheAxisTakesAThread) {
  WriteFile("cup.prf", ProfileText({{0, 0}, {18, 0}, {18, 40}, {16, 40}, {16, 2}, {0, 2}, {0, 0}}));
  const BuildRun plain = Build("cup.prf -o cup.stl --report json");
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.out.find("\"closed\": true"), std::string::npos) << plain.out;
  const BuildRun threaded = Build("cup.prf -o threaded.stl --thread M38x1.5 --thread-from 28 --thread-to 38 --report json");
  ASSERT_EQ(threaded.status, 0) << threaded.err;
  EXPECT_NE(threaded.out.find("\"closed\": true"), std::string::npos) << threaded.out;
  // The thread is raised from the outer wall at radius 18 toward the major radius 19.
  double widest = 0;
  for (const auto& [radius, height] : StlRadii(ReadFile("threaded.stl")))
    if (height > 29 && height < 37) widest = std::max(widest, radius);
  EXPECT_GT(widest, 18.8);
  EXPECT_LT(widest, 19.0);
}

// Each refusal names its cause: a number too large to hold, a slip in an option's or a
// command's name; --colour is --color, as the form spells it, and --quiet with --report json
// leaves the object alone.
TEST_F(TrueShapes, WordsThatNameTheCause) {
  struct Case {
    const char* args;
    int status;
    const char* err;  // the whole of stderr
  } cases[] = {
      {"build jar.prf -o x.stl --wall 1e308", 2,
       "gyrolux build: --wall: 1e308 is beyond single precision (at most 3.4e+38 either way) (see gyrolux build "
       "--help)\n"},
      {"build jar.prf -o x.stl --scale 1e300 1e300 1e300", 2,
       "gyrolux build: --scale: 1e300 is beyond single precision (at most 3.4e+38 either way) (see gyrolux build "
       "--help)\n"},
      {"build jar.prf -o x.stl --segments 1000000", 2,
       "gyrolux build: --segments 1000000: the modern formats take 3 to 4096 segments (the classic format 1 to 100) "
       "(see gyrolux build --help)\n"},
      {"build jar.prf -o x.stl --segments 10000000000", 2,
       "gyrolux build: --segments: 10000000000 has more than nine digits (see gyrolux build --help)\n"},
      {"build jar.prf -o x.stl --segment 12", 2,
       "gyrolux build: unknown option \"--segment\" (did you mean --segments?) (see gyrolux build --help)\n"},
      {"buidl jar.prf", 2, "gyrolux: unknown command \"buidl\" (did you mean build?)\nTry 'gyrolux --help' for the options.\n"},
      {"build jar.prf -o x.stl --colour 1 0 0 --quiet", 0, ""},
      {"build jar.prf -o x.stl --report json --quiet", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string command = std::string("'") + GYROLUX_BINARY + "' " + c.args + " >.out 2>.err";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.status);
    EXPECT_EQ(ReadFile(".err"), c.err);
  }
  EXPECT_EQ(ReadFile(".out").rfind("{\"format\": \"stl\", \"file\": \"x.stl\"", 0), 0u) << ReadFile(".out");
}

// Written to standard output, the file is the file alone: its report goes to stderr.
TEST_F(TrueShapes, AReportOfAFileOnStandardOutputGoesToStandardError) {
  const BuildRun run = Build("jar.prf -o /dev/stdout --format stl --segments 16");
  ASSERT_EQ(run.status, 0) << run.err;
  uint32_t triangles = 0;
  ASSERT_GE(run.out.size(), 84u);
  std::memcpy(&triangles, run.out.data() + 80, 4);
  EXPECT_EQ(run.out.size(), 84u + 50u * triangles);
  EXPECT_EQ(run.err.rfind("/dev/stdout: " + std::to_string(triangles) + " triangles, ", 0), 0u) << run.err;
}

// Reliefs shape the outer wall: a cylinder's flat ends stay flat at their heights, and its side
// takes the ribs' full depth; a knurl is cut in, its crests on the drawn surface; a negative
// depth cuts ribs in.
TEST_F(TrueShapes, ShapingKeepsFlatFacesAndCutsAKnurl) {
  WriteFile("cylinder.prf", ProfileText({{0, 0}, {10, 0}, {10, 20}, {0, 20}}));
  std::filesystem::copy_file(std::string(GYROLUX_SOURCE_DIR) + "/examples/knob.prf", "knob.prf");
  struct Case {
    const char* args;
    double lowest, highest;  // the Z range
    double sideTop;          // the upright side runs from 0 to here, its edges included
    double inner, outer;     // the radii of its points
  } cases[] = {
      {"cylinder.prf -o c.stl --ribs 8,1", 0, 20, 20, 10, 11},
      {"cylinder.prf -o c.stl --ribs 8,-1", 0, 20, 20, 9, 10},
      {"knob.prf -o c.stl --knurl 1.5,0.5", 0, 14, 11.5, 14.5, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const BuildRun run = Build(std::string(c.args) + " --report json");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"closed\": true"), std::string::npos) << run.out;
    double low = 1e9, high = -1e9, inner = 1e9, outer = 0;
    for (const auto& [radius, height] : StlRadii(ReadFile("c.stl"))) {
      low = std::min(low, height), high = std::max(high, height);
      if (radius > 8 && height <= c.sideTop + 1e-6)
        inner = std::min(inner, radius), outer = std::max(outer, radius);
    }
    EXPECT_EQ(low, c.lowest);
    EXPECT_EQ(high, c.highest);
    EXPECT_NEAR(inner, c.inner, 0.02);
    EXPECT_NEAR(outer, c.outer, 1e-4);
  }
}

// A fade adds rows only where it changes the surface, within the fade of the places it fades
// from: a knob's ribs faded over 1 mm took 57 times the triangles of its plain ribs.
TEST_F(TrueShapes, AFadeTakesRowsOnlyWhereItRuns) {
  std::filesystem::copy_file(std::string(GYROLUX_SOURCE_DIR) + "/examples/knob.prf", "knob.prf");
  const BuildRun plain = Build("knob.prf -o plain.stl --ribs 24,0.4 --report json");
  const BuildRun faded = Build("knob.prf -o faded.stl --ribs 24,0.4 --relief-fade 1 --report json");
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(faded.status, 0) << faded.err;
  const double triangles = JsonNumber(plain.out, "triangles"), fadedTriangles = JsonNumber(faded.out, "triangles");
  EXPECT_GT(fadedTriangles, triangles);
  EXPECT_LE(fadedTriangles, 4 * triangles) << faded.out;
  EXPECT_NE(faded.out.find("\"closed\": true"), std::string::npos) << faded.out;
}

}  // namespace
