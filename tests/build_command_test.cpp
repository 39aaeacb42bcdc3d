// `gyrolux build`, run as a user runs it: the real binary on real profile files, its outputs read
// back by the program's own menus (DAT-Generate), by povray, assimp and admesh.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/external_tools.h"
#include "tests/support/replay_run.h"
#include "tests/support/sphere_profile.h"

namespace {

namespace fs = std::filesystem;

using externaltools::Capture;
using externaltools::ExpectAdmeshFoundClosedMesh;
using externaltools::NumberAfter;
using externaltools::Quoted;

// Runs a shell command line and returns its exit status, -1 when it did not exit.
int Shell(const std::string& command) {
  int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

struct BuildRun {
  int status;
  std::string out, err;
};

// An open profile away from the axis, for helical threads.
const char Thread[] =
    "    3      0.01000      0.01000\n"
    "    0    100    200      1.00000      0.00000\n"
    "    1    150    180      1.50000      0.20000\n"
    "    2    100    160      1.00000      0.40000\n";

class BuildCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/gyrolux-build-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    WriteFile(dir_ + "/sphere.prf", SphereProfile);
    WriteFile(dir_ + "/thread.prf", Thread);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs gyrolux build with the arguments in the test's folder; env goes before the program
  // (for example "PATH=/nowhere"). povray gets a HOME of its own there.
  BuildRun Build(const std::vector<std::string>& args, const std::string& env = "") {
    std::string command = "cd " + Quoted(dir_) + " && env HOME=" + Quoted(dir_) + " " + env + " " +
                          Quoted(GYROLUX_BINARY) + " build";
    for (const std::string& a : args) command += " " + Quoted(a);
    command += " >" + Quoted(dir_ + "/.out") + " 2>" + Quoted(dir_ + "/.err");
    BuildRun run{Shell(command), ReadFile(dir_ + "/.out"), ReadFile(dir_ + "/.err")};
    fs::remove(dir_ + "/.out");
    fs::remove(dir_ + "/.err");
    return run;
  }

  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename());
    return names;
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
};

// The "Actual maximum XYZ dimensions" line of the report.
std::string DimensionsLine(const std::string& out) {
  std::size_t at = out.find("Actual maximum XYZ dimensions were:\n");
  if (at == std::string::npos) return "";
  std::size_t start = out.find('\n', at) + 1;
  return out.substr(start, out.find('\n', start) - start);
}

TEST_F(BuildCommandTest, HelpDocumentsEveryOption) {
  BuildRun run = Build({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  for (const char* word :
       {"PROFILE", "-o", "--helical", "--segments", "--pitch", "--revolutions", "--scale", "--translate",
        "--rotate", "--texture", "--clearance", "--format", "classic", "pov-include", "obj", "stl",
        "--render", "--size", ".dat", ".inc", ".pov", "GyroluxSolid", "Exit status", "glb", "gltf",
        "3mf", ".glb", ".gltf", ".3mf", "--up y|z", "--color R G B", "millimetre"})
    EXPECT_NE(run.out.find(word), std::string::npos) << word;
}

// The classic file of build and the file DAT-Generate writes through the menus, for the same
// profile, settings and transform, are the same bytes: a revolve, and then a helix that keeps
// the transform.
TEST_F(BuildCommandTest, ClassicOutputIsWhatDatGenerateWrites) {
  WriteFile(Path("SPHERE.PRF"), SphereProfile);
  const std::string script =
      "key Space\n"
      // Profile-Read.
      "key p\nkey r\ntype SPHERE.PRF\nkey Enter\nkey Esc\n"
      // Spin-Settings: Number_Of_Segments 12, Pitch 0.75, Revolutions 2.
      "key s\nkey s\nkey n\ntype 12\nkey Enter\n"
      "key p\ntype 0.75\nkey Enter\n"
      "key r\ntype 2\nkey Enter\nkey Esc\n"
      // Spin-Revolve, then the wireframe view waits for a key.
      "key r\nkey Space\nkey Esc\n"
      // XForm: Scale 2 1 0.5, Translate 1 -2 0.25, Rotate y 30, each followed by the view.
      "key x\nkey s\ntype 2 1 0.5\nkey Enter\nkey Space\n"
      "key t\ntype 1 -2 0.25\nkey Enter\nkey Space\n"
      "key r\ntype y 30\nkey Enter\nkey Space\nkey Esc\n"
      // DAT: Bounding_Clearance 0.25, two texture lines, Generate.
      "key d\nkey b\ntype 0.25\nkey Enter\n"
      "key t\ntype COLOR Red\nkey Enter\ntype PHONG 0.5\nkey Enter\nkey Enter\nkey Space\n"
      "key g\ntype REVOLVE.DAT\nkey Enter\nkey Space\nkey Esc\n"
      // Spin-Helical with the same transform, and Generate again.
      "key s\nkey h\nkey Space\nkey Esc\n"
      "key d\nkey g\ntype HELIX.DAT\nkey Enter\nkey Space\nkey Esc\n"
      "key q\n";
  ReplayRun replay = RunReplay(script, {}, dir_);
  ASSERT_EQ(replay.status, 0) << replay.stderrText;
  const std::string menusRevolve = ReadFile(Path("REVOLVE.DAT"));
  const std::string menusHelix = ReadFile(Path("HELIX.DAT"));
  ASSERT_NE(menusRevolve, "");
  ASSERT_NE(menusHelix, "");

  const std::vector<std::string> common = {"--segments", "12", "--scale", "2", "1", "0.5",
                                           "--translate", "1", "-2", "0.25", "--rotate", "y", "30",
                                           "--clearance", "0.25", "--texture", "COLOR Red",
                                           "--texture", "PHONG 0.5"};
  std::vector<std::string> revolve = {"sphere.prf", "-o", "revolve.dat"};
  revolve.insert(revolve.end(), common.begin(), common.end());
  BuildRun run = Build(revolve);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(Path("revolve.dat")), menusRevolve);
  EXPECT_NE(run.out.find("72 triangles written to revolve.dat"), std::string::npos) << run.out;

  std::vector<std::string> helix = {"sphere.prf", "-o", "helix.dat", "--helical", "--pitch", "0.75",
                                    "--revolutions", "2"};
  helix.insert(helix.end(), common.begin(), common.end());
  run = Build(helix);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(Path("helix.dat")), menusHelix);
}

TEST_F(BuildCommandTest, TheFormatFollowsTheExtensionUnlessGiven) {
  struct Case {
    std::vector<std::string> args;
    std::string output;
    std::string start;  // the first bytes of the file
  };
  const Case cases[] = {
      {{"-o", "a.dat"}, "a.dat", "COMPOSITE\n"},
      {{"-o", "B.DAT"}, "B.DAT", "COMPOSITE\n"},
      {{"-o", "c.inc"}, "c.inc", "// GYROLUX solid: 60 triangles"},
      {{"-o", "d.pov"}, "d.pov", "// GYROLUX solid: 60 triangles"},
      {{"-o", "e.Obj"}, "e.Obj", "# GYROLUX solid: 60 triangles"},
      {{"-o", "f.stl"}, "f.stl", "GYROLUX binary STL"},
      {{"-o", "g.inc", "--format", "pov-include"}, "g.inc", "// GYROLUX solid"},
      {{"--format", "obj", "-o", "h.txt"}, "h.txt", "# GYROLUX solid"},
      {{"-o", "i.pov", "--format", "classic"}, "i.pov", "COMPOSITE\n"},
      {{"-o", "j.inc", "--format", "classic"}, "j.inc", "COMPOSITE\n"},
      {{"-o", "k.glb"}, "k.glb", "glTF"},
      {{"-o", "l.GLTF"}, "l.GLTF", "{"},
      {{"-o", "m.3mf"}, "m.3mf", "PK\x03\x04"},
      {{"-o", "n.bin", "--format", "glb"}, "n.bin", "glTF"},
      {{"-o", "o.json", "--format", "gltf"}, "o.json", "{"},
      {{"-o", "p.zip", "--format", "3mf"}, "p.zip", "PK\x03\x04"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"sphere.prf"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    BuildRun run = Build(args);
    ASSERT_EQ(run.status, 0) << c.output << ": " << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFile(Path(c.output)).substr(0, c.start.size()), c.start) << c.output;
  }
  EXPECT_NE(ReadFile(Path("d.pov")).find("\n#version 3.7;\n"), std::string::npos);
  EXPECT_NE(ReadFile(Path("g.inc")).find("#declare GyroluxSolid ="), std::string::npos);
  EXPECT_EQ(ReadFile(Path("g.inc")).find("camera"), std::string::npos);
  EXPECT_EQ(ReadFile(Path("f.stl")).size(), 84u + 60u * 50u);
}

TEST_F(BuildCommandTest, TransformsApplyInTheOrderGiven) {
  // The sphere spans X -1 to 1. Translate then scale doubles the offset; scale then translate
  // does not; two rotations add up.
  struct Case {
    std::vector<std::string> steps;
    std::string dimensions;
  } cases[] = {
      {{"--translate", "1", "0", "0", "--scale", "2", "2", "2"},
       "   X    0.00000    4.00000  Y    0.00000    6.80000  Z   -1.90211    1.90211"},
      {{"--scale", "2", "2", "2", "--translate", "1", "0", "0"},
       "   X   -1.00000    3.00000  Y    0.00000    6.80000  Z   -1.90211    1.90211"},
      {{"--translate", "0", "10", "0", "--rotate", "z", "45", "--rotate", "Z", "45"},
       "   X  -13.40000  -10.00000  Y   -1.00000    1.00000  Z   -0.95106    0.95106"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"sphere.prf", "-o", "t.obj"};
    args.insert(args.end(), c.steps.begin(), c.steps.end());
    BuildRun run = Build(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(DimensionsLine(run.out), c.dimensions) << run.out;
  }
}

TEST_F(BuildCommandTest, BadInputGivesOneLineANonZeroStatusAndNoFile) {
  WriteFile(Path("bad.prf"), "this is no profile\n");
  WriteFile(Path("point.prf"), "    1      0.01000      0.01000\n    0    100    200      1.00000      0.00000\n");
  WriteFile(Path("old.dat"), "the old file\n");
  fs::create_directory_symlink(".", Path("here"));  // here/sphere.prf is the profile too
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;  // the whole line on stderr after "gyrolux build: "
  };
  const std::string seeHelp = " (see gyrolux build --help)";
  const Case cases[] = {
      {{"bad.prf", "-o", "old.dat"}, 1,
       "Can't read a profile from bad.prf Line 1 needs a point count and two scales, profile "
       "unchanged, hit any key"},
      {{"missing.prf", "-o", "out.dat"}, 1,
       "Can't open missing.prf for input Use Profile-Draw, then Profile-Save, hit any key"},
      {{"sphere.prf", "-o", "out.dat", "--segments", "12x"}, 2,
       "--segments: \"12x\" is not an integer from -32768 to 32767" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--segments", "99999"}, 2,
       "--segments: \"99999\" is not an integer from -32768 to 32767" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--pitch", "nan"}, 2,
       "--pitch: \"nan\" is not a finite number" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--clearance", ""}, 2,
       "--clearance: \"\" is not a finite number" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--scale", "1", "1e39", "1"}, 2,
       "--scale: \"1e39\" is not a finite number" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--translate", "1", "0"}, 2,
       "--translate needs three numbers X Y Z" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--rotate", "y", " 30"}, 2,
       "--rotate: \" 30\" is not a finite number" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--rotate", "w", "30"}, 2,
       "--rotate: unknown axis \"w\" (x, y or z)" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--scale", "1", "0", "1"}, 2,
       "--scale: a factor of 0 is refused, as XForm-Scale refuses it" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--format", "ply"}, 2,
       "unknown format \"ply\" (classic, pov, pov-include, obj, stl, glb, gltf or 3mf)" + seeHelp},
      {{"sphere.prf", "-o", "out.ply"}, 2,
       "cannot tell the format from \"out.ply\"; use --format classic, pov, pov-include, obj, "
       "stl, glb, gltf or 3mf" + seeHelp},
      {{"sphere.prf", "-o", "no/such/dir/out.dat"}, 1, "Can't open no/such/dir/out.dat for some reason"},
      {{"sphere.prf", "-o", "no/such/dir/out.stl"}, 1, "Can't open no/such/dir/out.stl for some reason"},
      {{"sphere.prf", "-o", "/dev/full", "--format", "obj"}, 1,
       "Error writing /dev/full, nothing was saved; any old file of that name is unchanged"},
      {{"sphere.prf", "-o", "old.dat", "--segments", "101"}, 1,
       "Number_Of_Segments is 101, Spin-Revolve needs 1 to 100 segments Use Spin-Settings to "
       "change Number_Of_Segments, hit any key"},
      {{"sphere.prf", "-o", "old.dat", "--helical"}, 1,
       "Delta Y per revolution is 0.0 Use Spin-Settings, hit any key"},
      {{"sphere.prf", "-o", "out.stl", "--helical", "--pitch", "1", "--revolutions", "10",
        "--segments", "40"},
       1,
       "Warning: Program handles up to 1300 facets and 5200 vertices Estimated facets after spin: "
       "= Segments\\revolution * (profile vertices-1) * Number Revolutions = 1600 Use "
       "Spin-Settings to reduce Number_Of_Segments or Revolutions, hit any key"},
      {{"point.prf", "-o", "out.pov"}, 1,
       "Facets have not been calculated, use Spin-Revolve or Spin-Helical"},
      {{"sphere.prf", "-o", "out.dat", "--texture", "a", "--texture", "b", "--texture", "c",
        "--texture", "d"},
       2, "--texture may be given at most three times" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--texture", std::string(81, 'x')}, 2,
       "--texture: a line holds at most 80 characters" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--texture", "COLOR Red\nEND_TEXTURE"}, 2,
       "--texture: a line holds printable ASCII characters only" + seeHelp},
      {{"sphere.prf", "-o", "out.obj", "--texture", "COLOR Red"}, 2,
       "--texture and --clearance belong to the classic format only" + seeHelp},
      {{"sphere.prf", "-o", "out.obj", "--render", "out.png"}, 2,
       "--render needs the pov format (an OUTPUT ending in .pov, or --format pov)" + seeHelp},
      {{"sphere.prf", "-o", "out.pov", "--size", "64x48"}, 2, "--size goes with --render" + seeHelp},
      {{"sphere.prf", "-o", "out.pov", "--render", "out.png", "--size", "0x48"}, 2,
       "--size: \"0x48\" is not a size WxH (1 to 16384 each)" + seeHelp},
      {{"sphere.prf"}, 2, "no output file given (-o OUTPUT)" + seeHelp},
      {{"-o", "out.dat"}, 2, "no profile file given" + seeHelp},
      {{"sphere.prf", "thread.prf", "-o", "out.dat"}, 2,
       "one profile file only (\"thread.prf\" is extra)" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--spin"}, 2, "unknown option \"--spin\"" + seeHelp},
      {{"sphere.prf", "-o", "sphere.prf", "--format", "obj"}, 2,
       "OUTPUT would replace the profile file" + seeHelp},
      {{"sphere.prf", "-o", "./sphere.prf", "--format", "obj"}, 2,
       "OUTPUT would replace the profile file" + seeHelp},
      {{"sphere.prf", "-o", "here/sphere.prf", "--format", "obj"}, 2,
       "OUTPUT would replace the profile file" + seeHelp},
      {{"sphere.prf", "-o", "s.pov", "--render", "./s.pov"}, 2,
       "--render needs an image name other than OUTPUT" + seeHelp},
      {{"sphere.prf", "-o", "s.pov", "--render", "here/sphere.prf"}, 2,
       "IMAGE would replace the profile file" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--revolutions", "\t3"}, 2,
       "--revolutions: \"\t3\" is not an integer from -32768 to 32767" + seeHelp},
      // The up axis and the colour of the modern formats.
      {{"sphere.prf", "-o", "out.stl", "--up", "x"}, 2, "--up: unknown axis \"x\" (y or z)" + seeHelp},
      {{"sphere.prf", "-o", "out.stl", "--up"}, 2, "--up needs an axis, y or z" + seeHelp},
      {{"sphere.prf", "-o", "out.glb", "--color", "1", "1.5", "0"}, 2,
       "--color: \"1.5\" is not a number from 0 to 1" + seeHelp},
      {{"sphere.prf", "-o", "out.glb", "--color", "-0.1", "0", "0"}, 2,
       "--color: \"-0.1\" is not a number from 0 to 1" + seeHelp},
      {{"sphere.prf", "-o", "out.glb", "--color", "1", "1"}, 2,
       "--color needs three numbers R G B, each 0 to 1" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--color", "1", "0", "0"}, 2,
       "--color belongs to the modern formats; the classic format takes --texture" + seeHelp},
  };
  const std::set<std::string> before = Files();
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += " " + a;
    BuildRun run = Build(c.args);
    EXPECT_EQ(run.status, c.status) << shown;
    EXPECT_EQ(run.err, "gyrolux build: " + c.message + "\n") << shown;
    EXPECT_EQ(run.out, "") << shown;
    EXPECT_EQ(Files(), before) << shown;
    EXPECT_EQ(ReadFile(Path("old.dat")), "the old file\n") << shown;
    EXPECT_EQ(ReadFile(Path("sphere.prf")), SphereProfile) << shown;
  }
}

TEST_F(BuildCommandTest, RenderMakesAPictureOfTheSolid) {
  BuildRun run = Build({"thread.prf", "-o", "thread.pov", "--helical", "--pitch", "0.5",
                        "--revolutions", "3", "--segments", "16", "--rotate", "x", "20",
                        "--translate", "10", "0", "-4", "--render", "thread.png", "--size", "64x48"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");  // povray's banner and statistics stay in its log
  EXPECT_NE(run.out.find("Picture 64x48 rendered to thread.png"), std::string::npos) << run.out;
  PngImage png = ReadPng(Path("thread.png"));
  ASSERT_TRUE(png.ok);
  ASSERT_EQ(png.width, 64);
  ASSERT_EQ(png.height, 48);
  int object = 0;
  for (int i = 0; i < 64 * 48; ++i) {
    const uint8_t* p = png.rgb.data() + 3 * i;
    object += std::abs(p[0] - png.rgb[0]) + std::abs(p[1] - png.rgb[1]) + std::abs(p[2] - png.rgb[2]) > 30;
  }
  EXPECT_GT(object, 64 * 48 / 10);
  // No working file of the render is left behind.
  EXPECT_EQ(Files(), (std::set<std::string>{"sphere.prf", "thread.prf", "thread.pov", "thread.png"}));
}

TEST_F(BuildCommandTest, RenderFailuresAreClearAndLeaveNoPicture) {
  fs::create_directory(Path("empty"));
  BuildRun missing = Build({"sphere.prf", "-o", "s.pov", "--render", "s.png"}, "PATH=" + Path("empty"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            "gyrolux build: cannot run povray: is POV-Ray installed and on the PATH? (s.pov was "
            "written)\n");
  EXPECT_FALSE(fs::exists(Path("s.png")));
  EXPECT_TRUE(fs::exists(Path("s.pov")));

  BuildRun failed = Build({"sphere.prf", "-o", "t.pov", "--render", "no/such/dir/t.png"});
  EXPECT_EQ(failed.status, 1);
  // One line, which carries povray's own complaint.
  EXPECT_EQ(failed.err.rfind("gyrolux build: povray failed on t.pov (exit status ", 0), 0u) << failed.err;
  EXPECT_EQ(std::count(failed.err.begin(), failed.err.end(), '\n'), 1) << failed.err;
  EXPECT_NE(failed.err.find("Cannot create"), std::string::npos) << failed.err;
  EXPECT_NE(failed.err.find("), no picture written\n"), std::string::npos) << failed.err;
  EXPECT_EQ(Files(), (std::set<std::string>{"sphere.prf", "thread.prf", "empty", "s.pov", "t.pov"}));
}

TEST_F(BuildCommandTest, AssimpReadsEveryTriangleOfObjAndStl) {
  // 5 points, 2 on the axis, 12 segments: 24 fan triangles and 24 four-sided facets.
  for (const char* name : {"s.obj", "s.stl"}) {
    BuildRun run = Build({"sphere.prf", "-o", name, "--segments", "12", "--scale", "1", "-1", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string info = Capture("assimp info " + Quoted(Path(name)));
    EXPECT_EQ(NumberAfter(info, "Faces"), 72) << info;
    EXPECT_EQ(info.find("rror"), std::string::npos) << info;
  }
}

TEST_F(BuildCommandTest, AdmeshFindsAProfileClosedOnTheAxisClosed) {
  BuildRun run = Build({"sphere.prf", "-o", "closed.stl", "--segments", "16", "--rotate", "x", "33"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string report = Capture("admesh " + Quoted(Path("closed.stl")));
  // The Original column: no facet has a disconnected (open) edge, nothing had to be mended.
  ExpectAdmeshFoundClosedMesh(report, 96);
}

}  // namespace
