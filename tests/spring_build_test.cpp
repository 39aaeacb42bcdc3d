// `gyrolux build --helical` with the spring options (--wire-frame, --ends, --taper, --pitch-to)
// and helices whose turns touch: each solid read back by manifold-3d and PrusaSlicer, its volume
// against the wire's area and the path's length, the end turns and the flat ends measured on the
// written vertices, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/build_folder_test.h"
#include "tests/support/external_tools.h"
#include "tests/support/manifold_tool.h"
#include "tests/support/spring_profile.h"
#include "tests/support/work_folder.h"

namespace {

using externaltools::Capture;
using externaltools::Quoted;
using manifoldtool::After;

constexpr double Pi = 3.14159265358979323846;

// SpringProfile: a 12-sided wire of radius 0.4 about x = 2, with corners at its top and bottom;
// 0.8 high, of area 6 x 0.16 x sin 30 degrees.
constexpr double WireHeight = 0.8;
constexpr double WireArea = 0.48;

// A 1 x 1.5 rectangle from x = 1.
const char SquareProfile[] =
    "    5       0.10000       0.10000\n"
    "    0    100    200       1.00000       0.00000\n"
    "    1    200    200       2.00000       0.00000\n"
    "    2    200     50       2.00000       1.50000\n"
    "    3    100     50       1.00000       1.50000\n"
    "    4    100    200       1.00000       0.00000\n";

// A trapezoid 1.5 high: its top is narrower than its bottom.
const char TrapezoidProfile[] =
    "    5       0.10000       0.10000\n"
    "    0    100    200       1.00000       0.00000\n"
    "    1    200    200       2.00000       0.00000\n"
    "    2    180     50       1.80000       1.50000\n"
    "    3    120     50       1.20000       1.50000\n"
    "    4    100    200       1.00000       0.00000\n";

// A diamond 1.5 high: a corner at the top and the bottom.
const char DiamondProfile[] =
    "    5       0.10000       0.10000\n"
    "    0    100    125       1.00000       0.75000\n"
    "    1    150    200       1.50000       0.00000\n"
    "    2    200    125       2.00000       0.75000\n"
    "    3    150     50       1.50000       1.50000\n"
    "    4    100    125       1.00000       0.75000\n";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Triangle {
  float v[3][3];
};

std::vector<Triangle> ReadStl(const std::string& path) {
  const std::string bytes = ReadAll(path);
  std::vector<Triangle> triangles;
  if (bytes.size() < 84) return triangles;
  uint32_t count = 0;
  std::memcpy(&count, bytes.data() + 80, 4);
  if (bytes.size() != 84 + 50ull * count) return triangles;
  triangles.resize(count);
  for (uint32_t t = 0; t < count; ++t) std::memcpy(triangles[t].v, bytes.data() + 84 + 50ull * t + 12, 36);
  return triangles;
}

// The length of the path of the wire's centre (radius 2 + taper u, pitch from p0 to p1 evenly)
// over n turns, by the midpoint rule.
double PathLength(double p0, double p1, double taper, int n) {
  const int steps = 100000;
  double length = 0;
  for (int k = 0; k < steps; ++k) {
    const double u = (k + 0.5) * n / steps;
    const double r = 2 + taper * u, p = p0 + (p1 - p0) * u / n;
    length += std::sqrt(std::pow(2 * Pi * r, 2) + p * p + taper * taper) * n / steps;
  }
  return length;
}

class SpringBuildTest : public BuildFolderTest {
 protected:
  void SetUp() override {
    folder_.Enter("spring");
    std::ofstream(Path("wire.prf")) << SpringProfile;
    std::ofstream(Path("square.prf")) << SquareProfile;
    std::ofstream(Path("trapezoid.prf")) << TrapezoidProfile;
    std::ofstream(Path("diamond.prf")) << DiamondProfile;
  }

  // A spring of the wire: --helical with these options.
  std::string Spring(const std::string& name, const std::vector<std::string>& options,
                     const std::string& profile = "wire.prf") {
    std::vector<std::string> args = {profile, "-o", name, "--helical", "--segments", "64", "--up", "y"};
    args.insert(args.end(), options.begin(), options.end());
    return BuildOk(args);
  }
};

TEST_F(SpringBuildTest, EveryKindIsAManifoldSolidOfTheReportedVolume) {
  if (!manifoldtool::Installed()) GTEST_SKIP() << "manifold-3d is not installed (npm could not be reached)";
  struct Case {
    const char* name;
    std::vector<std::string> options;
    int genus;
    const char* profile = "wire.prf";
  };
  const Case cases[] = {
      {"path.stl", {"--pitch", "1.5", "--revolutions", "4", "--wire-frame", "path"}, 0},
      {"closed.stl", {"--pitch", "1.5", "--revolutions", "5", "--ends", "closed"}, 0},
      {"ground.stl", {"--pitch", "1.5", "--revolutions", "5", "--ends", "ground"}, 0},
      {"ground-path.stl", {"--pitch", "1.5", "--revolutions", "5", "--ends", "ground", "--wire-frame", "path"}, 0},
      {"left.stl", {"--pitch", "-1.2", "--revolutions", "4", "--ends", "ground", "--wire-frame", "path"}, 0},
      {"taper.stl", {"--pitch", "1.5", "--revolutions", "5", "--taper", "0.3", "--wire-frame", "path"}, 0},
      {"cone.stl", {"--pitch", "1.2", "--revolutions", "5", "--taper", "-0.25", "--ends", "closed"}, 0},
      {"pitch-to.stl", {"--pitch", "1", "--pitch-to", "2.5", "--revolutions", "5", "--wire-frame", "path"}, 0},
      {"all.stl",
       {"--pitch", "2", "--pitch-to", "1", "--taper", "-0.2", "--revolutions", "6", "--ends", "ground", "--wire-frame",
        "path", "--segments", "24"},
       0},
      // The turns touch face to face and are joined into one tube.
      {"joined.stl", {"--pitch", "1.5", "--revolutions", "3"}, 1, "square.prf"},
      {"joined-closed.stl", {"--pitch", "1.6", "--revolutions", "4", "--ends", "closed"}, 0, "square.prf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The report's "closed" is the edge count: every edge in two triangles, turning opposite ways.
    std::string report = Spring(c.name, c.options, c.profile);
    ASSERT_NE(report.find(", closed, volume "), std::string::npos) << report;
    const double volume = After(report, "volume");
    std::string out = manifoldtool::Run({"solid", Path(c.name)});
    EXPECT_NE(out.find("status NoError"), std::string::npos) << out;
    EXPECT_NEAR(After(out, "volume"), volume, 1e-5 * volume) << out << report;
    EXPECT_EQ(After(out, "genus"), c.genus) << out;
  }
}

TEST_F(SpringBuildTest, APathFrameWireHasTheVolumeOfItsAreaTimesThePathLength) {
  struct Case {
    double p0, p1, taper;
    int turns;
  };
  const Case cases[] = {{1.5, 1.5, 0, 6}, {4, 4, 0, 2}, {1.5, 1.5, 0.3, 5}, {1, 3, 0, 4}, {2, 1, -0.2, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.p0) + " " + std::to_string(c.p1) + " " + std::to_string(c.taper));
    std::vector<std::string> options = {"--pitch", std::to_string(c.p0), "--revolutions", std::to_string(c.turns),
                                        "--wire-frame", "path"};
    if (c.p1 != c.p0) options.insert(options.end(), {"--pitch-to", std::to_string(c.p1)});
    if (c.taper != 0) options.insert(options.end(), {"--taper", std::to_string(c.taper)});
    const double expected = WireArea * PathLength(c.p0, c.p1, c.taper, c.turns);
    const double volume = After(Spring("path.stl", options), "volume");
    EXPECT_NEAR(volume, expected, 0.005 * expected);
    // The meridian sweep of the same helix is flatter by the cosine of the helix angle.
    if (c.p1 == c.p0 && c.taper == 0) {
      options[5] = "meridian";
      const double meridian = After(Spring("meridian.stl", options), "volume");
      const double cosine = std::cos(std::atan(c.p0 / (2 * Pi * 2)));
      EXPECT_NEAR(meridian / volume, cosine, 0.002);
    }
  }
}

// The vertical gaps between the wire's sections in the half-plane of angle 0 (x > 0, z = 0 with
// Y up), lowest first: from each section's highest vertex to the next one's lowest.
std::vector<double> SectionGaps(const std::vector<Triangle>& triangles) {
  std::vector<float> heights;
  for (const Triangle& t : triangles)
    for (const auto& v : t.v)
      if (std::fabs(v[2]) < 1e-6f && v[0] > 0) heights.push_back(v[1]);
  std::sort(heights.begin(), heights.end());
  heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
  // A section's vertices lie within the wire's height of its lowest; the next starts above.
  std::vector<double> gaps;
  std::size_t start = 0;
  for (std::size_t i = 1; i <= heights.size(); ++i) {
    if (i < heights.size() && heights[i] - heights[start] <= WireHeight * 1.0001) continue;
    if (i < heights.size()) gaps.push_back(heights[i] - heights[i - 1]);
    start = i;
  }
  return gaps;
}

TEST_F(SpringBuildTest, ClosedEndsRestOnTheirNeighboursAndGroundEndsStandFlat) {
  Spring("open.stl", {"--pitch", "1.5", "--revolutions", "6"});
  Spring("closed.stl", {"--pitch", "1.5", "--revolutions", "6", "--ends", "closed"});
  // Open: every turn one pitch above the last, the gap the pitch less the wire's height.
  const std::vector<double> open = SectionGaps(ReadStl(Path("open.stl")));
  ASSERT_EQ(open.size(), 6u);
  for (double gap : open) EXPECT_NEAR(gap, 1.5 - WireHeight, 1e-4);
  // Closed: the end turns rest on their neighbours (within a thousandth of the height), the
  // middle turns keep the pitch.
  const std::vector<double> gaps = SectionGaps(ReadStl(Path("closed.stl")));
  ASSERT_EQ(gaps.size(), 6u);
  EXPECT_NEAR(gaps.front(), 0, 1.1e-3 * WireHeight);
  EXPECT_NEAR(gaps.back(), 0, 1.1e-3 * WireHeight);
  EXPECT_GT(gaps.front(), 0);
  EXPECT_NEAR(gaps[3], 1.5 - WireHeight, 1e-4);

  // Ground: flat faces at the lowest and highest heights, through the path's ends (the wire's
  // centre, at 0 and at the top), each more than a quarter of the turn's length times the
  // wire's half width.
  Spring("ground.stl", {"--pitch", "1.5", "--revolutions", "6", "--ends", "ground"});
  const std::vector<Triangle> ground = ReadStl(Path("ground.stl"));
  float low = INFINITY, high = -INFINITY;
  for (const Triangle& t : ground)
    for (const auto& v : t.v) low = std::min(low, v[1]), high = std::max(high, v[1]);
  EXPECT_NEAR(low, 0, 1e-6);
  double lowArea = 0, highArea = 0;
  for (const Triangle& t : ground) {
    const double ax = t.v[1][0] - t.v[0][0], az = t.v[1][2] - t.v[0][2];
    const double bx = t.v[2][0] - t.v[0][0], bz = t.v[2][2] - t.v[0][2];
    const double area = std::fabs(ax * bz - az * bx) / 2;
    if (t.v[0][1] == low && t.v[1][1] == low && t.v[2][1] == low) lowArea += area;
    if (t.v[0][1] == high && t.v[1][1] == high && t.v[2][1] == high) highArea += area;
  }
  const double least = 2 * Pi * 2 / 4 * 0.4;
  EXPECT_GT(lowArea, least);
  EXPECT_GT(highArea, least);
  EXPECT_NEAR(highArea, lowArea, 0.01 * lowArea);
  // The cut takes half the wire's height off each end of the closed spring.
  float closedLow = INFINITY, closedHigh = -INFINITY;
  for (const Triangle& t : ReadStl(Path("closed.stl")))
    for (const auto& v : t.v) closedLow = std::min(closedLow, v[1]), closedHigh = std::max(closedHigh, v[1]);
  EXPECT_NEAR(high - low, closedHigh - closedLow - WireHeight, 1e-4);
}

TEST_F(SpringBuildTest, PrusaSlicerSlicesASpringWithGroundEndsStandingOnOneFace) {
  BuildOk({"wire.prf", "-o", "spring.stl", "--helical", "--pitch", "1.5", "--revolutions", "6", "--segments", "64",
           "--ends", "ground", "--wire-frame", "path"});
  int status = -1;
  std::string info = Capture("prusa-slicer --info " + Quoted(Path("spring.stl")), &status);
  EXPECT_EQ(status, 0) << info;
  EXPECT_NE(info.find("manifold = yes"), std::string::npos) << info;
  EXPECT_NE(info.find("number_of_parts =  1"), std::string::npos) << info;
  EXPECT_NEAR(After(info, "min_z ="), 0, 1e-6) << info;
  const std::string gcode = Path("spring.gcode");
  std::string log =
      Capture("prusa-slicer --export-gcode --output " + Quoted(gcode) + " " + Quoted(Path("spring.stl")), &status);
  EXPECT_EQ(status, 0) << log;
  EXPECT_NE(ReadAll(gcode).find("G1 "), std::string::npos) << log;
}

TEST_F(SpringBuildTest, TurnsThatTouchFaceToFaceAreJoinedAndOthersRefused) {
  if (!manifoldtool::Installed()) GTEST_SKIP() << "manifold-3d is not installed (npm could not be reached)";
  // Joined: the square at its own height as pitch, either hand, is one tube of the square's
  // area swept round (by Pappus, 1.5 x 2 pi 1.5 x 3), within the chords' shortfall.
  for (const char* pitch : {"1.5", "-1.5"}) {
    SCOPED_TRACE(pitch);
    std::string report = BuildOk({"square.prf", "-o", "square.stl", "--helical", "--pitch", pitch, "--revolutions", "3",
                                  "--segments", "64"});
    EXPECT_NE(report.find(", closed, volume "), std::string::npos) << report;
    EXPECT_NE(report.find(", turns joined"), std::string::npos) << report;
    EXPECT_NEAR(After(report, "volume"), 1.5 * 2 * Pi * 1.5 * 3, 0.004 * 42.4) << report;
    std::string out = manifoldtool::Run({"solid", Path("square.stl")});
    EXPECT_NE(out.find("status NoError"), std::string::npos) << out;
    EXPECT_EQ(After(out, "genus"), 1) << out;
    std::string info = Capture("prusa-slicer --info " + Quoted(Path("square.stl")));
    EXPECT_NE(info.find("manifold = yes"), std::string::npos) << info;
  }
  // Refused: the faces at the touching levels are of different spans, or the turns touch at a
  // corner; nothing is written.
  std::ofstream(Path("keep.stl")) << "old";
  for (const char* profile : {"trapezoid.prf", "diamond.prf"}) {
    SCOPED_TRACE(profile);
    int status = -1;
    std::string out = Build({profile, "-o", "keep.stl", "--helical", "--pitch", "1.5", "--revolutions", "3"}, &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("--pitch 1.5 is the profile's height, so the turns touch, and they cannot be joined"),
              std::string::npos)
        << out;
    EXPECT_EQ(ReadAll(Path("keep.stl")), "old");
  }
  // One turn has nothing to touch.
  std::string one = BuildOk({"diamond.prf", "-o", "one.stl", "--helical", "--pitch", "1.5"});
  EXPECT_NE(one.find(", closed, volume "), std::string::npos) << one;
}

TEST_F(SpringBuildTest, RefusalsSayWhatMendsThemAndWriteNothing) {
  std::ofstream(Path("keep.stl")) << "old";
  std::ofstream(Path("open.prf")) << "    3       0.10000       0.10000\n"
                                     "    0    100    200       1.00000       0.00000\n"
                                     "    1    200    200       2.00000       0.00000\n"
                                     "    2    200    100       2.00000       1.00000\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {{"wire.prf", "--ends", "closed"}, 2, "they need --helical"},
      {{"wire.prf", "--helical", "--pitch", "1", "--ends", "closed"}, 2, "--ends closed needs --revolutions 2 or more"},
      {{"wire.prf", "--helical", "--pitch", "1", "--pitch-to", "-1"}, 2, "--pitch-to -1: give a pitch of the sign"},
      {{"wire.prf", "--helical", "--pitch", "1", "--pitch-to", "0"}, 2, "--pitch-to 0: give a pitch of the sign"},
      {{"wire.prf", "--helical", "--pitch", "1", "--wire-frame", "normal"}, 2, "unknown frame \"normal\""},
      {{"wire.prf", "--helical", "--pitch", "1", "--ends", "flat"}, 2, "unknown ends \"flat\""},
      {{"wire.prf", "--helical", "--pitch", "1", "--taper", "x"}, 2, "\"x\" is not a finite number"},
      {{"wire.prf", "--helical", "--pitch", "1", "--ends", "ground", "--revolutions", "3", "-o", "keep.dat"}, 2,
       "belong to the modern formats"},
      {{"open.prf", "--helical", "--pitch", "2", "--ends", "closed", "--revolutions", "3"}, 1,
       "a spring's wire is a profile closed on itself, and open.prf is not"},
      {{"wire.prf", "--helical", "--pitch", "1", "--revolutions", "4", "--taper", "-0.6"}, 1,
       "--taper -0.6 takes the wire across the axis within 4 turns"},
      // The pitch falls below the wire's height in the third turn.
      {{"wire.prf", "--helical", "--pitch", "1", "--pitch-to", "0.6", "--revolutions", "4"}, 1,
       "the turns would cut into each other from turn 2 (the wire is 0.8 high; its turns meet at a pitch of 0.8)"},
      // Perpendicular to the path, the wire's section in the meridian plane is taller.
      {{"wire.prf", "--helical", "--pitch", "0.8", "--revolutions", "3", "--wire-frame", "path"}, 1,
       "the turns would cut into each other from turn 1 (the wire is 0.8 high; its turns meet at a pitch of 0.80"},
      // A round wire at its own height as pitch touches the next turn at a corner.
      {{"wire.prf", "--helical", "--pitch", "0.8", "--revolutions", "3"}, 1,
       "--pitch 0.8 is the profile's height, so the turns touch, and they cannot be joined"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    int status = -1;
    std::vector<std::string> args = c.args;
    if (std::find(args.begin(), args.end(), "-o") == args.end()) args.insert(args.end(), {"-o", "keep.stl"});
    std::string out = Build(args, &status);
    EXPECT_EQ(status, c.status) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(ReadAll(Path("keep.stl")), "old");
  }
}

}  // namespace
