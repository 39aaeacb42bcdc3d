// `gyrolux build` with the profile stage's options: --spline, --tolerance, --wall, --wall-side
// and --rim as the command line reads and refuses them, the segments that the default tolerance
// gives, the classic format left as it was, and walled solids that manifold-3d reads as manifold
// solids of the reported volume.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/build_options.h"
#include "tests/support/build_args.h"
#include "tests/support/external_tools.h"
#include "tests/support/batch_run.h"
#include "tests/support/replay_run.h"
#include "tests/support/work_folder.h"

namespace {

using batchrun::Build;
using batchrun::BuildRun;
using batchrun::ProfileText;

using externaltools::Capture;
using externaltools::Quoted;

// The number after "word " in text, or NaN.
double After(const std::string& text, const std::string& word) {
  const std::size_t at = text.find(word + " ");
  return at == std::string::npos ? NAN : std::atof(text.c_str() + at + word.size() + 1);
}

const std::vector<std::pair<double, double>> Sphere = {{0, 0}, {0.7, 0.7}, {1, 1.7}, {0.7, 2.7}, {0, 3.4}};
const std::vector<std::pair<double, double>> Cup = {{0, 0}, {10, 0}, {10, 20}};
const std::vector<std::pair<double, double>> Vase = {{0, 0},   {1.2, 0.1}, {1.6, 0.6}, {1.4, 1.6},
                                                     {0.9, 2.4}, {0.8, 3.0}, {1.1, 3.5}};

class ProfileOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Enter("shape");
    WriteFile("sphere.prf", ProfileText(Sphere));
    WriteFile("cup.prf", ProfileText(Cup));
    WriteFile("vase.prf", ProfileText(Vase));
    WriteFile("side.prf", ProfileText({{5, 0}, {5, 10}}));
  }

  WorkFolder folder_;
};

// The fewest n for which radius (1 - cos(pi / n)) <= tolerance, counted up.
int FewestSegments(double radius, double tolerance) {
  int n = 3;
  while (radius * (1 - std::cos(M_PI / n)) > tolerance) ++n;
  return n;
}

TEST_F(ProfileOptionsTest, WithoutSegmentsTheToleranceSetsThem) {
  // The sphere is 3.4 high and 2 across: the default tolerance is 0.05% of 3.4.
  struct Case {
    std::string options;
    int segments;
  } cases[] = {
      {"", FewestSegments(1, 0.0005 * 3.4)},
      {"--tolerance 0.01", FewestSegments(1, 0.01)},
      // The tolerance is in the file's units: scaled by 10, the profile's is a tenth.
      {"--tolerance 0.01 --scale 10 10 10", FewestSegments(1, 0.001)},
      // Scaling leaves the default's share as it was.
      {"--scale 10 10 10", FewestSegments(1, 0.0005 * 3.4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options + ": " + std::to_string(c.segments) + " segments");
    const BuildRun chosen = Build("sphere.prf -o chosen.obj " + c.options);
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    const BuildRun given =
        Build("sphere.prf -o given.obj " + c.options + " --segments " + std::to_string(c.segments));
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(ReadFile("chosen.obj"), ReadFile("given.obj"));
    // Two triangles per segment for each of the two middle bands, one for each band at a pole.
    EXPECT_EQ(After(chosen.out, "chosen.obj:"), 6.0 * c.segments) << chosen.out;
  }
  // --segments keeps working as it did.
  const BuildRun ten = Build("sphere.prf -o ten.stl --segments 10");
  EXPECT_NE(ten.out.find("ten.stl: 60 triangles, 32 vertices, closed"), std::string::npos) << ten.out;
}

TEST_F(ProfileOptionsTest, TheClassicFormatIgnoresTheSplineAndTheTolerance) {
  ASSERT_EQ(Build("vase.prf -o plain.dat").status, 0);
  const BuildRun shaped = Build("vase.prf -o shaped.dat --spline --tolerance 0.0001");
  ASSERT_EQ(shaped.status, 0) << shaped.err;
  EXPECT_EQ(ReadFile("plain.dat"), ReadFile("shaped.dat"));
}

TEST_F(ProfileOptionsTest, ASplineAddsPointsAndAWallClosesAnOpenProfile) {
  const BuildRun plain = Build("vase.prf -o plain.stl --segments 32");
  const BuildRun spline = Build("vase.prf -o spline.stl --segments 32 --spline");
  ASSERT_EQ(spline.status, 0) << spline.err;
  EXPECT_GT(After(spline.out, "spline.stl:"), 4 * After(plain.out, "plain.stl:")) << spline.out;
  // The cup: an open profile whose wall makes it a closed solid of the floor and side's volume.
  const BuildRun open = Build("cup.prf -o open.stl");
  EXPECT_NE(open.out.find("open ("), std::string::npos) << open.out;
  const BuildRun cup = Build("cup.prf -o cup.stl --wall 2 --up y --segments 64");
  ASSERT_EQ(cup.status, 0) << cup.err;
  EXPECT_NE(cup.out.find(", closed, "), std::string::npos) << cup.out;
  // Floor: a disc of radius 10 and height 2; side: a tube from radius 8 to 10, 18 high; each
  // ring a 64-gon in its circle.
  const double volume = M_PI * 100 * 2 + M_PI * (100 - 64) * 18;
  EXPECT_NEAR(After(cup.out, "volume"), volume * 64 * std::sin(2 * M_PI / 64) / (2 * M_PI), 1e-5 * volume)
      << cup.out;
  EXPECT_NE(cup.out.find("X -10 10 Y 0 20 "), std::string::npos) << cup.out;
}

TEST_F(ProfileOptionsTest, BadOptionsAreRefusedWithOneLine) {
  struct Case {
    std::string args, reason;
  } cases[] = {
      {"cup.prf -o a.stl --tolerance 0", "--tolerance: \"0\" is not a number above 0"},
      {"cup.prf -o a.stl --tolerance -1", "--tolerance: \"-1\" is not a number above 0"},
      {"cup.prf -o a.stl --tolerance nan", "--tolerance: \"nan\" is not a number above 0"},
      {"cup.prf -o a.stl --tolerance", "--tolerance needs a number above 0"},
      {"cup.prf -o a.stl --wall 1mm", "--wall: \"1mm\" is not a number above 0"},
      {"cup.prf -o a.stl --wall 1 --wall-side in", "--wall-side: unknown side \"in\" (inside, outside or centre)"},
      {"cup.prf -o a.stl --wall 1 --rim square", "--rim: unknown shape \"square\" (flat or round)"},
      {"cup.prf -o a.stl --wall-side outside", "--wall-side goes with --wall, the wall's thickness"},
      {"cup.prf -o a.stl --rim round", "--rim goes with --wall, the wall's thickness"},
      {"cup.prf -o a.dat --wall 1", "--wall belongs to the modern formats; the classic format sweeps the profile as drawn"},
  };
  for (const Case& c : cases) {
    // Word by word, as a shell splits them.
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < c.args.size()) {
      std::size_t end = c.args.find(' ', start);
      if (end == std::string::npos) end = c.args.size();
      words.push_back(c.args.substr(start, end - start));
      start = end + 1;
    }
    BuildOptions read;
    const OptionsOutcome refused = buildargs::Read(words, &read);
    EXPECT_EQ(refused.kind, OptionsOutcome::Usage) << c.args;
    EXPECT_EQ(refused.reason, c.reason) << c.args;
  }
  // As the command says them, with nothing written.
  const BuildRun run = Build("cup.prf -o a.stl --wall 0");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "gyrolux build: --wall: \"0\" is not a number above 0 (see gyrolux build --help)\n");
  EXPECT_FALSE(std::filesystem::exists("a.stl"));
}

TEST_F(ProfileOptionsTest, WallsThatCannotBeOneBandAreRefusedAndWriteNothing) {
  WriteFile("hook.prf", ProfileText({{10, 0}, {10, 10}, {6, 10}, {6, 2}, {9.5, 2}}));
  WriteFile("ring.prf", ProfileText({{2, 0}, {3, 0}, {3, 1}, {2, 1}, {2, 0}}));
  // Both ends on the axis: a solid already, which a wall would grow outward.
  WriteFile("knob.prf", ProfileText({{0, 0}, {2, 0}, {2, 3}, {0, 3}}));
  struct Case {
    std::string args, line;
  } cases[] = {
      {"hook.prf -o out.stl --wall 1.2 --wall-side centre",
       "the wall meets itself round a hole at --wall 1.2; give a thinner --wall or another --wall-side"},
      {"ring.prf -o out.stl --wall 0.1",
       "--wall thickens an open line, and ring.prf bounds a solid already (it closes on itself or has both ends on "
       "the axis); leave out --wall"},
      {"knob.prf -o out.stl --wall 0.3",
       "--wall thickens an open line, and knob.prf bounds a solid already (it closes on itself or has both ends on "
       "the axis); leave out --wall"},
  };
  for (const Case& c : cases) {
    const BuildRun run = Build(c.args);
    EXPECT_EQ(run.status, 1) << c.args;
    EXPECT_EQ(run.err, "gyrolux build: " + c.line + "\n") << c.args;
    EXPECT_FALSE(std::filesystem::exists("out.stl")) << c.args;
  }
}

TEST_F(ProfileOptionsTest, ASourcesCurvesFollowTheToleranceAndASplineGivesTheLatheItsCubics) {
  // The SVG's cubics are flattened by the tolerance, and not splined again.
  const std::string svg = Quoted(std::string(GYROLUX_SOURCE_DIR) + "/examples/vase.svg");
  const BuildRun coarse = Build(svg + " -o coarse.obj --segments 16 --tolerance 0.5");
  const BuildRun fine = Build(svg + " -o fine.obj --segments 16 --tolerance 0.005");
  ASSERT_EQ(coarse.status, 0) << coarse.err;
  ASSERT_EQ(fine.status, 0) << fine.err;
  EXPECT_GT(After(fine.out, "fine.obj:"), 3 * After(coarse.out, "coarse.obj:")) << fine.out << coarse.out;
  const BuildRun splined = Build(svg + " -o splined.obj --segments 16 --tolerance 0.005 --spline");
  EXPECT_EQ(ReadFile("splined.obj"), ReadFile("fine.obj"));
  // A spline through a profile file's points reaches POV-Ray's lathe as its cubics.
  const BuildRun lathe = Build("vase.prf -o lathe.pov --spline --pov-object lathe");
  ASSERT_EQ(lathe.status, 0) << lathe.err;
  EXPECT_NE(lathe.out.find("bezier_spline of " + std::to_string(4 * (Vase.size() - 1)) + " points"),
            std::string::npos)
      << lathe.out;
  const BuildRun walled = Build("vase.prf -o walled.pov --wall 0.1 --pov-object lathe");
  ASSERT_EQ(walled.status, 0) << walled.err;
  EXPECT_NE(walled.err.find("the wall is written as a mesh2"), std::string::npos) << walled.err;
}

bool ManifoldInstalled() {
  return std::ifstream(std::string(MANIFOLD_DIR) + "/node_modules/manifold-3d/package.json").good();
}

TEST_F(ProfileOptionsTest, WalledSolidsAreManifoldOfTheReportedVolume) {
  if (!ManifoldInstalled()) GTEST_SKIP() << "manifold-3d is not installed (npm could not be reached)";
  const std::string cases[] = {
      "vase.prf -o a.stl --spline --wall 0.05",
      "vase.prf -o b.stl --spline --wall 0.3 --wall-side outside --rim round",
      "vase.prf -o c.stl --wall 0.05 --wall-side centre --segments 12",
      "side.prf -o d.stl --wall 1 --rim round --helical --pitch 12 --revolutions 2",
      "cup.prf -o e.stl --spline --wall 2 --angle 200",
  };
  for (const std::string& args : cases) {
    SCOPED_TRACE(args);
    const BuildRun run = Build(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(", closed, "), std::string::npos) << run.out;
    const std::string file = args.substr(args.find("-o ") + 3, 5);
    int status = -1;
    const std::string out = Capture("node " + Quoted(MANIFOLD_SCRIPT) + " " + Quoted(MANIFOLD_DIR) + " solid " +
                                        Quoted(folder_.Path(file)),
                                    &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("status NoError"), std::string::npos) << out;
    const double reported = After(run.out, "volume");
    EXPECT_NEAR(After(out, "volume"), reported, 1e-4 * reported) << out;
  }
}

}  // namespace
