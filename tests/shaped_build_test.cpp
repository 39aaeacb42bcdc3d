// `gyrolux build` with the shaping options: every shaping alone and all together, on a revolve,
// a partial sweep and a helix, read back by manifold-3d as one manifold solid of the reported
// volume; a relief image read from a PNG file; and the refusals, which leave any file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/build_folder_test.h"
#include "tests/support/external_tools.h"
#include "tests/support/manifold_tool.h"
#include "tests/support/stripes_png.h"
#include "tests/support/work_folder.h"

namespace {

using externaltools::Capture;
using externaltools::Quoted;
using manifoldtool::After;

// A ring wall 20 high, radius 10 to 14, closed on itself.
const char RingProfile[] =
    "    5       0.10000       0.10000\n"
    "    0    100    200      10.00000       0.00000\n"
    "    1    140    200      14.00000       0.00000\n"
    "    2    140      0      14.00000      20.00000\n"
    "    3    100      0      10.00000      20.00000\n"
    "    4    100    200      10.00000       0.00000\n";
// A knob: a cylinder of radius 15 and height 12, on the axis at both ends.
const char KnobProfile[] =
    "    4       0.10000       0.10000\n"
    "    0      0    120       0.00000       0.00000\n"
    "    1    150    120      15.00000       0.00000\n"
    "    2    150      0      15.00000      12.00000\n"
    "    3      0      0       0.00000      12.00000\n";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ShapedBuildTest : public BuildFolderTest {
 protected:
  void SetUp() override {
    folder_.Enter("shaped");
    std::ofstream(Path("ring.prf")) << RingProfile;
    std::ofstream(Path("knob.prf")) << KnobProfile;
    WriteStripes(Path("stripes.png"), 6, 3, 4);
  }

};

TEST_F(ShapedBuildTest, EveryShapingOnEverySweepIsAManifoldSolid) {
  if (!manifoldtool::Installed()) GTEST_SKIP() << "manifold-3d is not installed (npm could not be reached)";
  const std::vector<std::pair<std::string, std::vector<std::string>>> shapings = {
      {"sides", {"--sides", "6"}},
      {"rounded", {"--sides", "4", "--corner-radius", "3"}},
      {"twist", {"--sides", "5", "--twist", "120"}},
      {"ribs", {"--ribs", "12,0.8"}},
      {"waves", {"--waves", "4,0.6"}},
      {"knurl", {"--knurl", "2,0.4"}},
      {"relief", {"--relief", "stripes.png", "--relief-depth", "0.5", "--relief-size", "20,5"}},
      {"together",
       {"--sides", "8", "--corner-radius", "1", "--twist", "45", "--ribs", "16,0.2", "--waves", "3,0.2", "--knurl",
        "3,0.2", "--relief", "stripes.png", "--relief-depth", "0.2", "--relief-fade", "1"}},
  };
  const std::vector<std::pair<std::string, std::vector<std::string>>> sweeps = {
      {"revolve", {"ring.prf"}},
      {"partial", {"ring.prf", "--angle", "200"}},
      {"helix", {"ring.prf", "--helical", "--pitch", "24", "--revolutions", "2"}},
      {"knob", {"knob.prf"}},
  };
  for (const auto& [sweepName, sweep] : sweeps) {
    for (const auto& [shapeName, shaping] : shapings) {
      const std::string name = sweepName + "-" + shapeName + ".stl";
      SCOPED_TRACE(name);
      const std::string report = BuildOk(Joined(Joined(sweep, shaping), {"-o", name}));
      // The report's "closed" is the edge count: every edge in two triangles, turning opposite ways.
      ASSERT_NE(report.find(", closed, volume "), std::string::npos) << report;
      const double volume = After(report, "volume");
      const std::string out = manifoldtool::Run({"solid", Path(name)});
      EXPECT_NE(out.find("status NoError"), std::string::npos) << out;
      EXPECT_NEAR(After(out, "volume"), volume, 1e-5 * volume) << out << report;
      EXPECT_EQ(After(out, "genus"), sweepName == "revolve" ? 1 : 0) << out;  // the ring closes round
    }
  }
}

// The numbers after " Z " in a report line: the file's lowest and highest Z.
std::array<double, 2> ZRange(const std::string& report) {
  std::array<double, 2> z = {NAN, NAN};
  const std::size_t at = report.find(" Z ");
  if (at != std::string::npos) std::sscanf(report.c_str() + at, " Z %lf %lf", &z[0], &z[1]);
  return z;
}

TEST_F(ShapedBuildTest, TheReliefImageRaisesTheWhiteStripesByItsDepth) {
  // Six stripes once round a knob of radius 15 and height 12, 2 deep. The flat ends stay flat
  // either way (Z is up in STL), their edges following the side out; without a fade the side
  // carries the stripes in full to its edges, and with a fade of 3 fully between 3 and 9,
  // fading to none at the edges.
  const std::vector<std::string> stripes = {"--segments", "36", "--relief", "stripes.png", "--relief-depth", "2",
                                            "--relief-size", "94.2477796,12"};
  const std::string plain = BuildOk({"knob.prf", "-o", "plain.stl", "--segments", "36"});
  const std::string all = BuildOk(Joined({"knob.prf", "-o", "all.stl"}, stripes));
  const std::string faded = BuildOk(Joined({"knob.prf", "-o", "faded.stl", "--relief-fade", "3"}, stripes));
  EXPECT_NEAR(ZRange(all)[0], 0, 1e-4) << all;
  EXPECT_NEAR(ZRange(all)[1], 12, 1e-4) << all;
  EXPECT_NEAR(ZRange(faded)[0], 0, 1e-4) << faded;
  EXPECT_NEAR(ZRange(faded)[1], 12, 1e-4) << faded;
  // Half the side is white: its volume grows by about the depth over half the side (the ring
  // between 15 and 17 a little more than its mean circumference times the depth), less the
  // fade's quarter of it (the smooth fade keeps half its depth on average over 3 of each end).
  const double side = 2 * 3.14159265358979 * 15 * 12;
  const double grownAll = After(all, "volume") - After(plain, "volume");
  const double grown = After(faded, "volume") - After(plain, "volume");
  EXPECT_NEAR(grownAll, side / 2 * 2, 0.1 * side) << all;
  EXPECT_NEAR(grown, side / 2 * 2 * 0.75, 0.05 * side) << faded;
}

TEST_F(ShapedBuildTest, RefusalsSayWhatMendsThemAndWriteNothing) {
  std::ofstream(Path("keep.stl")) << "old";
  std::ofstream(Path("keep.dat")) << "old";
  std::ofstream(Path("not.png")) << "not a picture";
  std::filesystem::create_directory(Path("folder.png"));
  struct Case {
    std::vector<std::string> args;
    const char* output;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {{"ring.prf", "--sides", "2"}, "keep.stl", 2, "--sides: \"2\" is not a number of sides from 3 to 1000"},
      {{"ring.prf", "--corner-radius", "1"}, "keep.stl", 2, "--corner-radius rounds a polygon's corners; give --sides N"},
      {{"ring.prf", "--ribs", "6,0"}, "keep.stl", 2, "a count from 1 to 10000 and a depth other than 0"},
      {{"ring.prf", "--knurl", "1,0.2,95"}, "keep.stl", 2, "an angle from 0 to 89 degrees"},
      {{"ring.prf", "--relief", "stripes.png"}, "keep.stl", 2, "--relief needs --relief-depth D"},
      {{"ring.prf", "--relief-depth", "1"}, "keep.stl", 2, "--relief-depth and --relief-size go with --relief"},
      {{"ring.prf", "--relief-fade", "1"}, "keep.stl", 2, "--relief-fade fades a relief"},
      {{"ring.prf", "--twist", "30"}, "keep.dat", 2, "belong to the modern formats"},
      {{"ring.prf", "--relief", "not.png", "--relief-depth", "1"}, "keep.stl", 1,
       "cannot read the relief image not.png: it is not a PNG file"},
      {{"ring.prf", "--relief", "none.png", "--relief-depth", "1"}, "keep.stl", 1,
       "cannot read the relief image none.png: no file has that name"},
      // A folder opens for reading, and its bytes would have been called no PNG file.
      {{"ring.prf", "--relief", "folder.png", "--relief-depth", "1"}, "keep.stl", 1,
       "cannot read the relief image folder.png: it is a folder"},
      {{"ring.prf", "--sides", "4", "--corner-radius", "10"}, "keep.stl", 1, "below the cross-section's apothem"},
      // Grooves cut 25 deep into the ring's outer wall take it past the axis.
      {{"ring.prf", "--ribs", "8,-25", "--relief-fade", "1"}, "keep.stl", 1,
       "the relief would fold the surface through itself near profile point 1 (height"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    int status = -1;
    std::string out = Build(Joined(c.args, {"-o", c.output}), &status);
    EXPECT_EQ(status, c.status) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_TRUE(ReadAll(Path(c.output)) == "old");
  }
}

}  // namespace
