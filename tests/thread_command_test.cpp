// `gyrolux thread`: the parts it writes read back by programs of their own (manifold-3d, which
// also measures how a bolt and a nut meet, and PrusaSlicer), and its refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/external_tools.h"
#include "tests/support/replay_run.h"
#include "tests/support/work_folder.h"

namespace {

using externaltools::Capture;
using externaltools::Quoted;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, so the callers' checks on size or content fail instead of passing by accident.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Looks for the package's own package.json under the folder fixed at build time; the tests that
// need the package skip themselves when it is absent.
bool ManifoldInstalled() {
  return std::ifstream(std::string(MANIFOLD_DIR) + "/node_modules/manifold-3d/package.json").good();
}

// The number after "word " in text, or NaN.
double After(const std::string& text, const std::string& word) {
  // Takes the first match and lets atof stop where the number ends, so "volume 812.5 mm3" gives
  // 812.5. The match is not held to whole words: a longer word ending the same way would be found
  // if it came earlier. NaN fails every comparison the tests make, so a missing number cannot pass
  // for a good one.
  std::size_t at = text.find(word + " ");
  return at == std::string::npos ? NAN : std::atof(text.c_str() + at + word.size() + 1);
}

// Run changes into the work folder first, so tests give bare file names to -o. Manifold does not,
// so its callers pass Path(name) for the same files.
class ThreadCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_.Enter("thread"); }

  std::string Run(const std::vector<std::string>& args, int* status) {
    // With && a failed cd stops the command, so nothing is written into some other folder.
    std::string command = "cd " + Quoted(folder_.Path()) + " && " + Quoted(GYROLUX_BINARY) + " thread";
    for (const std::string& a : args) command += " " + Quoted(a);
    return Capture(command, status);
  }
  std::string RunOk(const std::vector<std::string>& args) {
    // Starting at -1 means a status that was never set counts as a failure. The check is EXPECT
    // because gtest's ASSERT can only be used in functions that return void.
    int status = -1;
    std::string out = Run(args, &status);
    EXPECT_EQ(status, 0) << out;
    return out;
  }
  std::string Manifold(const std::vector<std::string>& args) {
    std::string command = "node " + Quoted(MANIFOLD_SCRIPT) + " " + Quoted(MANIFOLD_DIR);
    for (const std::string& a : args) command += " " + Quoted(a);
    int status = -1;
    std::string out = Capture(command, &status);
    EXPECT_EQ(status, 0) << out;
    return out;
  }
  std::string Path(const std::string& name) const { return folder_.Path(name); }

  WorkFolder folder_;
};

TEST_F(ThreadCommandTest, EveryPartIsAManifoldSolidOfTheReportedVolume) {
  if (!ManifoldInstalled()) GTEST_SKIP() << "manifold-3d is not installed (npm could not be reached)";
  struct Case {
    std::vector<std::string> args;
    int genus;
  };
  const Case cases[] = {
      {{"M8", "--length", "20", "-o", "rod.stl"}, 0},
      {{"M8", "--length", "20", "--head", "hex", "-o", "bolt.stl"}, 0},
      {{"M8", "--nut", "-o", "nut.stl"}, 1},
      {{"M8", "--length", "16", "--head", "hex", "--starts", "2", "-o", "two.stl"}, 0},
      {{"M8", "--nut", "--starts", "2", "-o", "two-nut.stl"}, 1},
      {{"M8", "--length", "16", "--left", "-o", "left.stl"}, 0},
      {{"M8", "--nut", "--left", "-o", "left-nut.stl"}, 1},
      {{"M3", "--length", "8", "--head", "hex", "--segments", "12", "-o", "m3.stl"}, 0},
      {{"M20x1.5", "--length", "10", "--segments", "200", "-o", "fine.stl"}, 0},
      // The finest coarse pitches with the default clearance, 0.3 P.
      {{"M1", "--length", "3", "-o", "m1.stl"}, 0},
      {{"M1.2", "--length", "4", "-o", "m1.2.stl"}, 0},
      // Every head: one closed solid with its thread (a socket is a blind hole); a washer.
      {{"M8", "--length", "16", "--head", "socket", "-o", "socket.stl"}, 0},
      {{"M8", "--length", "16", "--head", "button", "-o", "button.stl"}, 0},
      {{"M8", "--length", "16", "--head", "countersunk", "-o", "countersunk.stl"}, 0},
      {{"M5", "--length", "10", "--head", "knurled", "-o", "knurled.stl"}, 0},
      {{"M8", "--washer", "-o", "washer.stl"}, 1},
  };
  for (const Case& c : cases) {
    const std::string& name = c.args.back();
    SCOPED_TRACE(name);
    std::string report = RunOk(c.args);
    ASSERT_NE(report.find(", closed, volume "), std::string::npos) << report;
    const double volume = After(report, "volume");
    std::string out = Manifold({"solid", Path(name)});
    EXPECT_NE(out.find("status NoError"), std::string::npos) << out;
    EXPECT_NEAR(After(out, "volume"), volume, 1e-5 * volume) << out << report;
    EXPECT_EQ(After(out, "genus"), c.genus) << out;
  }
}

TEST_F(ThreadCommandTest, BoltAndNutFitWithTheClearanceAndMeetAtTheFlanksWithout) {
  if (!ManifoldInstalled()) GTEST_SKIP() << "manifold-3d is not installed (npm could not be reached)";
  struct Case {
    const char* spec;
    double pitch, length;
  };
  // The pitch must agree with the one the name stands for, since the nut's place is computed from
  // it: for M8, 20 / 3 / 1.25 rounds to 5 pitches, 6.25 mm. Only a shift by whole pitches lays the
  // nut's grooves over the bolt's ridges again.
  const Case cases[] = {{"M3", 0.5, 8}, {"M8", 1.25, 20}, {"M20", 2.5, 40}, {"M8x1", 1, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    const std::string length = std::to_string(c.length);
    // The nut partway along, a whole number of pitches up from the tip.
    const double along = std::round(c.length / 3 / c.pitch) * c.pitch;
    RunOk({c.spec, "--length", length, "--head", "hex", "-o", "bolt.stl"});
    RunOk({c.spec, "--nut", "-o", "nut.stl"});
    std::string fit = Manifold({"intersect", Path("bolt.stl"), Path("nut.stl"), std::to_string(along)});
    const double nutVolume = After(fit, "B");
    // The overlap limits below are fractions of this volume, so it has to be a real, positive
    // number first.
    ASSERT_GT(nutVolume, 0) << fit;
    EXPECT_LE(After(fit, "intersection"), 1e-9 * nutVolume) << fit;

    // Without clearance they touch: no overlap, but moved along the axis by the chord tolerance
    // (the sag of the columns' chords at the major diameter) either way, a flank cuts in.
    RunOk({c.spec, "--length", length, "--head", "hex", "--clearance", "0", "-o", "bolt0.stl"});
    RunOk({c.spec, "--nut", "--clearance", "0", "-o", "nut0.stl"});
    // Skips the M, and atof stops at the x, so "M8x1" gives 8.
    const double diameter = std::atof(c.spec + 1);
    // A chord between two of 64 columns spans 2 * Pi / 64, and its middle lies r * (1 - cos(Pi /
    // 64)) inside the circle: about 0.0048 mm for M8.
    const double sag = diameter / 2 * (1 - std::cos(3.14159265358979 / 64));
    EXPECT_LE(After(Manifold({"intersect", Path("bolt0.stl"), Path("nut0.stl"), std::to_string(along)}), "intersection"),
              1e-7 * nutVolume);
    // Moving both ways tries both flanks of the thread. The overlap must appear here, or parts
    // that were merely too loose would pass the check before it.
    for (double shift : {-sag, sag}) {
      std::string meet = Manifold({"intersect", Path("bolt0.stl"), Path("nut0.stl"), std::to_string(along + shift)});
      EXPECT_GT(After(meet, "intersection"), 1e-3) << shift << " " << meet;
    }
    // The default clearance leaves room for more than that.
    for (double shift : {-sag, sag}) {
      // Uses the bolt.stl and nut.stl written at the top of this round; the next thread overwrites
      // them.
      std::string room = Manifold({"intersect", Path("bolt.stl"), Path("nut.stl"), std::to_string(along + shift)});
      EXPECT_LE(After(room, "intersection"), 1e-9 * nutVolume) << shift << " " << room;
    }
  }
}

// A part and its counterpart of every family, made with the same SPEC and the default
// clearance, on one axis a whole number of pitches apart (a taper's socket at the rod's tip,
// where it sits hand-tight): each a manifold solid, no overlap between them, and with no
// clearance a flank cuts in as soon as one moves along the axis, so the threads are engaged.
TEST_F(ThreadCommandTest, EveryFamilysPartAndCounterpartFit) {
  if (!ManifoldInstalled()) GTEST_SKIP() << "manifold-3d is not installed (npm could not be reached)";
  struct Case {
    const char* spec;
    const char* kind;  // the part beside the nut
    double pitch, length, along;  // along: the nut's height on the part
    double diameter;
  };
  const Case cases[] = {
      {"M8", "bolt", 1.25, 20, 7.5, 8},
      {"1/4-20UNC", "bolt", 1.27, 20, 6.35, 6.35},
      {"#10-32UNF", "rod", 0.79375, 12, 3.175, 4.826},
      {"G1/2", "rod", 25.4 / 14, 40, 6 * 25.4 / 14, 20.955},
      {"R1/2", "rod", 25.4 / 14, 20, 0, 20.955},
      {"1/2-14NPT", "rod", 25.4 / 14, 20, 0, 21.3},
      {"Tr20x4", "rod", 4, 40, 12, 20},
      {"1/2-10ACME", "rod", 2.54, 30, 10.16, 12.7},
      {"S20x4", "rod", 4, 40, 12, 20},
      // A bottle's cap is closed at the top: the neck ends below its ceiling.
      {"28-400", "rod", 25.4 / 6, 27, 4 * 25.4 / 6, 27.4},
      {"PCO1881", "rod", 2.7, 40, 7 * 2.7, 27.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    const std::string length = std::to_string(c.length);
    std::vector<std::string> part = {c.spec, "--length", length, "-o", "part.stl"};
    if (std::string(c.kind) == "bolt") part.insert(part.begin() + 3, {"--head", "hex"});
    RunOk(part);
    RunOk({c.spec, "--nut", "-o", "nut.stl"});
    for (const char* name : {"part.stl", "nut.stl"}) {
      std::string out = Manifold({"solid", Path(name)});
      EXPECT_NE(out.find("status NoError"), std::string::npos) << name << ": " << out;
    }
    std::string fit = Manifold({"intersect", Path("part.stl"), Path("nut.stl"), std::to_string(c.along)});
    const double nutVolume = After(fit, "B");
    ASSERT_GT(nutVolume, 0) << fit;
    EXPECT_LE(After(fit, "intersection"), 1e-9 * nutVolume) << fit;
    std::printf("%s %s and nut: %s\n", c.spec, c.kind, fit.c_str());

    part[part.size() - 1] = "part0.stl";
    part.insert(part.end() - 2, {"--clearance", "0"});
    RunOk(part);
    RunOk({c.spec, "--nut", "--clearance", "0", "-o", "nut0.stl"});
    const double sag = c.diameter / 2 * (1 - std::cos(3.14159265358979 / 64));
    for (double shift : {-sag, sag}) {
      std::string meet = Manifold({"intersect", Path("part0.stl"), Path("nut0.stl"), std::to_string(c.along + shift)});
      EXPECT_GT(After(meet, "intersection"), 1e-3) << shift << " " << meet;
    }
  }
}

// STEP sweeps ISO 68-1's tooth and makes hex heads and nuts; any other part is refused in one
// line rather than written as another solid than its mesh, and nothing is written.
TEST_F(ThreadCommandTest, StepRefusesThePartsItDoesNotMakeExactly) {
  struct Case {
    std::vector<std::string> args;
    const char* what;
  } cases[] = {
      {{"Tr20x4", "--length", "30"}, "a thread other than ISO metric"},
      {{"M8", "--length", "20", "--head", "socket"}, "--head"},
      {{"M8", "--washer"}, "--washer"},
      {{"M8", "--length", "20", "--lay-flat"}, "--lay-flat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "part.step"});
    int status = -1;
    const std::string out = Run(args, &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find(std::string("STEP is made of exact surfaces, and a part with ") + c.what +
                       " is not made as one: only ISO metric rods, hex bolts and hex nuts are"),
              std::string::npos)
        << out;
    EXPECT_FALSE(std::filesystem::exists(folder_.Path("part.step")));
  }
}

TEST_F(ThreadCommandTest, PrusaSlicerSlicesABoltAsOneManifoldObject) {
  RunOk({"M8", "--length", "20", "--head", "hex", "-o", "bolt.3mf"});
  RunOk({"M8", "--length", "20", "--head", "hex", "-o", "bolt.stl"});
  for (const char* name : {"bolt.stl", "bolt.3mf"}) {
    SCOPED_TRACE(name);
    int status = -1;
    std::string info = Capture("prusa-slicer --info " + Quoted(Path(name)), &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_NE(info.find("manifold = yes"), std::string::npos) << info;
    // The text is matched exactly, including the two spaces before the 1.
    EXPECT_NE(info.find("number_of_parts =  1"), std::string::npos) << info;
    // Standing on its tip, 25.3 high with the head.
    EXPECT_NEAR(After(info, "size_z ="), 25.3, 1e-4) << info;
    // 25.3 is the 20 mm length plus a head of 5.3, and 13 is the width across the hexagon's flats.
    EXPECT_NEAR(After(info, "size_y ="), 13, 1e-4) << info;
  }
  int status = -1;
  const std::string gcode = Path("bolt.gcode");
  std::string log = Capture("prusa-slicer --export-gcode --output " + Quoted(gcode) + " " + Quoted(Path("bolt.stl")), &status);
  EXPECT_EQ(status, 0) << log;
  EXPECT_NE(ReadAll(gcode).find("G1 "), std::string::npos) << log;
}

// --pair: a bolt (or a rod) and its nut, two objects of one 3MF that PrusaSlicer reads as two
// manifold parts, each laid flat (standing on z = 0, the bolt on its head), 5 mm apart.
TEST_F(ThreadCommandTest, APairIsTwoManifoldObjectsLaidFlatApart) {
  struct Case {
    std::vector<std::string> args;
    double partHeight, nutHeight;
  };
  const Case cases[] = {
      {{"M8", "--length", "20", "--head", "hex", "--pair", "-o", "pair.3mf"}, 25.3, 6.8},
      {{"1/2-14NPT", "--length", "20", "--pair", "-o", "pipe.3mf"}, 20, 0.32 * 25.4},
  };
  for (const Case& c : cases) {
    const std::string& name = c.args.back();
    SCOPED_TRACE(name);
    const std::string report = RunOk(c.args);
    EXPECT_NE(report.find(": part "), std::string::npos) << report;
    EXPECT_NE(report.find("; nut "), std::string::npos) << report;
    // Side by side: the nut starts 5 mm beyond the part along X.
    auto extentX = [&](std::size_t from) {
      std::istringstream numbers(report.substr(report.find(" X ", from) + 3));
      double low = 0, high = 0;
      numbers >> low >> high;
      return std::make_pair(low, high);
    };
    EXPECT_NEAR(extentX(report.find("; nut ")).first - extentX(0).second, 5, 1e-3) << report;
    int status = -1;
    std::string info = Capture("prusa-slicer --info " + Quoted(Path(name)), &status);
    EXPECT_EQ(status, 0) << info;
    auto count = [&](const std::string& word) {
      std::size_t times = 0;
      for (std::size_t at = info.find(word); at != std::string::npos; at = info.find(word, at + 1)) ++times;
      return times;
    };
    EXPECT_EQ(count("[" + name + "]"), 2u) << info;
    EXPECT_EQ(count("manifold = yes"), 2u) << info;
    const std::size_t second = info.find("[" + name + "]", info.find("[" + name + "]") + 1);
    EXPECT_NEAR(After(info, "size_z ="), c.partHeight, 1e-3) << info;
    EXPECT_NEAR(After(info.substr(second), "size_z ="), c.nutHeight, 1e-3) << info;
  }
}

TEST_F(ThreadCommandTest, WritesEveryModernFormatWithTheSameReport) {
  std::string first;
  for (const char* name : {"nut.stl", "nut.3mf", "nut.obj", "nut.glb", "nut.gltf", "nut.pov", "nut.inc"}) {
    SCOPED_TRACE(name);
    std::string out = RunOk({"M6", "--nut", "-o", name});
    // rfind with position 0 can only match at the start, so this tests that the report begins with
    // the file's name.
    ASSERT_EQ(out.rfind(std::string(name) + ": ", 0), 0u) << out;
    EXPECT_NE(out.find(" closed, volume "), std::string::npos) << out;
    EXPECT_GT(ReadAll(Path(name)).size(), 1000u);
    // The same counts and volume whatever the format; only the up axis changes the bounds.
    const std::string counts = out.substr(out.find(": "), out.find(", X") - out.find(": "));
    // The compared part runs from the first ": " to ", X", which cuts off the file name before it
    // and the bounds after it. The first format sets the text the others must repeat.
    if (first.empty()) first = counts;
    EXPECT_EQ(counts, first);
  }
  EXPECT_EQ(RunOk({"M6", "--nut", "-o", "quiet.stl", "--quiet"}), "");
}

TEST_F(ThreadCommandTest, BadCommandLinesSayWhatMendsThemAndWriteNothing) {
  std::ofstream(Path("keep.stl")) << "old";
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"-o", "keep.stl", "--length", "10"}, "no thread given"},
      {{"M7.5", "--length", "10", "-o", "keep.stl"}, "name the pitch, as in M7.5x1"},
      {{"M70", "--length", "10", "-o", "keep.stl"}, "from 1 to 64"},
      {{"M8", "-o", "keep.stl"}, "--length L is needed"},
      {{"M8", "--length", "1", "-o", "keep.stl"}, "--length 1: give 2.5 to 10000 mm for M8"},
      {{"M8", "--length", "x", "-o", "keep.stl"}, "\"x\" is not a finite number"},
      {{"M8", "--nut", "--length", "5", "-o", "keep.stl"}, "takes no --head or --length"},
      {{"M7", "--nut", "-o", "keep.stl"}, "the table has no nut for M7; it has M1.6, M2"},
      {{"M42", "--length", "50", "--head", "hex", "-o", "keep.stl"}, "no hex head for M42"},
      {{"M8", "--length", "10", "--head", "round", "-o", "keep.stl"},
       "unknown head \"round\" (hex, socket, button, countersunk or knurled)"},
      {{"M42", "--length", "50", "--head", "button", "-o", "keep.stl"}, "no button head for M42; it has M3, M4"},
      {{"M8", "--washer", "--length", "5", "-o", "keep.stl"}, "--washer makes a washer of the standard's size"},
      {{"M8", "--washer", "--nut", "-o", "keep.stl"}, "--nut and --washer are two parts"},
      {{"M7", "--washer", "-o", "keep.stl"}, "ISO 7089 has no washer for M7"},
      {{"M8", "--length", "10", "--pair", "-o", "keep.stl"}, "--pair writes two objects into one 3MF"},
      {{"M8", "--nut", "--pair", "-o", "keep.3mf"}, "--pair makes a rod or a bolt and its nut"},
      {{"M1", "--length", "3", "--pair", "-o", "keep.3mf"}, "the table has no nut for M1, so --pair has no pair"},
      {{"M8", "--length", "10", "--clearance", "-0.1", "-o", "keep.stl"}, "give 0 or more"},
      {{"M8", "--length", "10", "--clearance", "0.7", "-o", "keep.stl"}, "at most half the pitch, 0.625 mm"},
      {{"M8", "--length", "10", "--starts", "0", "-o", "keep.stl"}, "--starts 0: give 1 to 16"},
      {{"M8", "--length", "10", "--segments", "8", "-o", "keep.stl"}, "12 to 4096 segments"},
      {{"M8", "--length", "10", "-o", "keep.dat"}, "the classic scene file holds the menus' solids only"},
      {{"M8", "--length", "10", "-o", "keep.txt"}, "cannot tell the format from \"keep.txt\"; use --format pov, pov-include, obj, stl, glb, gltf, 3mf or step"},
      {{"M8", "--length", "10", "-o", "keep.stl", "--up", "x"}, "unknown axis \"x\""},
      {{"M8", "M10", "--length", "10", "-o", "keep.stl"}, "\"M10\" is extra"},
      {{"M8", "--length", "10", "-o", "keep.stl", "--bogus"}, "unknown option \"--bogus\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    int status = -1;
    std::string out = Run(c.args, &status);
    EXPECT_EQ(status, 2) << out;
    EXPECT_EQ(out.rfind("gyrolux thread: ", 0), 0u) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(ReadAll(Path("keep.stl")), "old");
  }
  int status = -1;
  std::string help = Run({"--help"}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(help.find("--clearance C"), std::string::npos);
  // A folder that cannot be written: the failure, and no file.
  std::string out = Run({"M8", "--nut", "-o", "missing/nut.stl"}, &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("cannot create missing/nut.stl"), std::string::npos) << out;
}

// The options the thread command shares with gyrolux build: the preview at the size and from the
// view asked, the JSON report, and the shaping options, which a standard part refuses with the
// pipeline's rule.
TEST_F(ThreadCommandTest, TakesThePictureReportAndShapingOptionsOfBuild) {
  struct Picture {
    std::vector<std::string> args;
    const char* picture;
    int width, height;
    bool writesPart;
  };
  const Picture pictures[] = {
      {{"M8", "--nut", "-o", "nut.stl", "--preview", "nut.png", "--size", "320x200"}, "nut.png", 320, 200, true},
      {{"M8", "--length", "20", "--head", "hex", "--preview", "bolt.png", "--view", "top"}, "bolt.png", 640, 480,
       false},
      {{"M6", "--length", "12", "-o", "rod.glb", "--preview", "rod.png", "--size", "64x48", "--view", "side"},
       "rod.png", 64, 48, true},
  };
  for (const Picture& c : pictures) {
    SCOPED_TRACE(c.picture);
    const std::string out = RunOk(c.args);
    EXPECT_NE(out.find(std::string(c.picture) + ": preview " + std::to_string(c.width) + "x" +
                       std::to_string(c.height)), std::string::npos) << out;
    const PngImage png = ReadPng(Path(c.picture));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, c.height);
    // Not a blank picture: the part is drawn in shades of its own.
    std::size_t differing = 0;
    for (std::size_t k = 3; k < png.rgb.size(); k += 3) differing += png.rgb[k] != png.rgb[0];
    EXPECT_GT(differing, png.rgb.size() / 3 / 50);
    if (c.writesPart) {
      EXPECT_GT(ReadAll(Path(out.substr(0, out.find(':')))).size(), 1000u) << out;
    }
  }

  // The JSON report has the line report's counts and volume.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"M8", "--length", "20", "-o", "rod.stl"},
        std::vector<std::string>{"M8", "--nut", "--left", "-o", "nut.3mf"}}) {
    SCOPED_TRACE(args.back());
    const std::string line = RunOk(args);
    std::vector<std::string> json = args;
    json.insert(json.end(), {"--report", "json"});
    const std::string out = RunOk(json);
    const nlohmann::json r = nlohmann::json::parse(out, nullptr, /*allow_exceptions=*/false);
    ASSERT_FALSE(r.is_discarded()) << out;
    EXPECT_EQ(r["file"], args.back());
    EXPECT_EQ(r["closed"], true);
    EXPECT_EQ(r["boundary_edges"], 0);
    EXPECT_EQ(r["triangles"].get<double>(), After(line, ":"));
    EXPECT_NEAR(r["volume"].get<double>(), After(line, "volume"), 1e-5 * After(line, "volume"));
    EXPECT_FALSE(r.contains("exact_volume")) << out;
  }

  // Shaping on a standard part, and the picture options without a picture: one line, status 2.
  std::ofstream(Path("keep.stl")) << "old";
  struct Refusal {
    std::vector<std::string> args;
    const char* says;
  };
  const Refusal refusals[] = {
      {{"M8", "--nut", "--sides", "6"},
       "--nut and --sides do not go together (a standard part has its own shape); leave out one of them"},
      {{"M8", "--length", "20", "--twist", "30"},
       "--length and --twist do not go together (a standard part has its own shape); leave out one of them"},
      {{"M8", "--length", "20", "--head", "hex", "--knurl", "1"},
       "--length and --knurl do not go together (a standard part has its own shape); leave out one of them"},
      {{"M8", "--nut", "--sides", "2"}, "--sides: \"2\" is not a number of sides from 3 to 1000"},
      {{"M8", "--nut", "--view", "top"}, "--view goes with --preview"},
      {{"M8", "--nut", "--size", "10x10"}, "--size goes with --preview"},
      {{"M8", "--nut", "--size", "0x10", "--preview", "p.png"}, "--size: \"0x10\" is not a size WxH (1 to 16384 each)"},
      {{"M8", "--nut", "--helical"}, "--helical belongs to gyrolux build"},
  };
  for (const Refusal& c : refusals) {
    SCOPED_TRACE(c.says);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "keep.stl"});
    int status = -1;
    const std::string out = Run(args, &status);
    EXPECT_EQ(status, 2) << out;
    EXPECT_EQ(out, std::string("gyrolux thread: ") + c.says + " (see gyrolux thread --help)\n");
    EXPECT_EQ(ReadAll(Path("keep.stl")), "old");
  }
}

}  // namespace
