// `gyrolux build`, run as a user runs it: the real binary on real profile files, its outputs read
// back by the program's own menus (DAT-Generate), by povray, assimp and admesh.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/build_lines.h"
#include "pc/machine.h"
#include "pc/platform.h"
#include "tests/support/external_tools.h"
#include "tests/support/replay_run.h"
#include "tests/support/sphere_profile.h"
#include "tests/support/spring_profile.h"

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

// A square tube wall, x 1 to 2 and y -1 to 1, closed on itself.
const char TubeProfile[] =
    "    5      0.01000      0.01000\n"
    "    0    100    200      1.00000     -1.00000\n"
    "    1    200    200      2.00000     -1.00000\n"
    "    2    200      0      2.00000      1.00000\n"
    "    3    100      0      1.00000      1.00000\n"
    "    4    100    200      1.00000     -1.00000\n";

// A closed outline that crosses itself.
const char BowtieProfile[] =
    "    5      0.01000      0.01000\n"
    "    0    100    200      1.00000      0.00000\n"
    "    1    200    100      2.00000      1.00000\n"
    "    2    200    200      2.00000      0.00000\n"
    "    3    100    100      1.00000      1.00000\n"
    "    4    100    200      1.00000      0.00000\n";

// The spring traced the other way round.
std::string Reversed(const std::string& profile) {
  std::istringstream lines(profile);
  std::string header, line;
  std::getline(lines, header);
  std::vector<std::string> points;
  while (std::getline(lines, line)) points.push_back(line.substr(5));
  std::string out = header + "\n";
  for (std::size_t i = 0; i < points.size(); ++i) {
    char number[24];
    std::snprintf(number, sizeof number, "%5zu", i);
    out += number + points[points.size() - 1 - i] + "\n";
  }
  return out;
}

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

// The bounds at the end of the report line ("X -1 1 Y 0 3.4 Z -1 1").
std::string BoundsOfReport(const std::string& out) {
  std::size_t at = out.rfind(", X ");
  if (at == std::string::npos) return "";
  return out.substr(at + 2, out.find('\n', at) - at - 2);
}

TEST_F(BuildCommandTest, HelpDocumentsEveryOption) {
  BuildRun run = Build({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  for (const char* word :
       {"PROFILE", "-o", "--helical", "--segments", "--pitch", "--revolutions", "--scale", "--translate",
        "--rotate", "--texture", "--clearance", "--format", "classic", "pov-include", "obj", "stl",
        "--render", "--size", ".dat", ".inc", ".pov", "GyroluxSolid", "Exit status", "--angle",
        "--smooth-angle", "--quiet", "boundary", "glb", "gltf", "3mf", ".glb", ".gltf", ".3mf",
        "--up y|z", "--color R G B", "millimetre", "--preview", "--view iso|front|side|top|bottom"})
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
  EXPECT_EQ(run.out, "revolve.dat: 72 triangles, X -0.741025 2.72308 Y -2 1.4 Z -1.36603 0.799038\n");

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
    std::vector<std::string> args = {"sphere.prf", "--segments", "10"};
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
       "X 0 4 Y 0 6.8 Z -1.90211 1.90211"},
      {{"--scale", "2", "2", "2", "--translate", "1", "0", "0"},
       "X -1 3 Y 0 6.8 Z -1.90211 1.90211"},
      {{"--translate", "0", "10", "0", "--rotate", "z", "45", "--rotate", "Z", "45"},
       "X -13.4 -10 Y -1 1 Z -0.951057 0.951057"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"sphere.prf", "-o", "t.obj", "--segments", "10"};
    args.insert(args.end(), c.steps.begin(), c.steps.end());
    BuildRun run = Build(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(BoundsOfReport(run.out), c.dimensions) << run.out;
  }
}

// A batch failure is one line in the batch's own words: what is wrong and which option mends it,
// never the menus' advice.
TEST_F(BuildCommandTest, BadInputGivesOneLineANonZeroStatusAndNoFile) {
  WriteFile(Path("bad.prf"), "this is no profile\n");
  WriteFile(Path("point.prf"), "    1      0.01000      0.01000\n    0    100    200      1.00000      0.00000\n");
  WriteFile(Path("tube.prf"), TubeProfile);
  WriteFile(Path("bowtie.prf"), BowtieProfile);
  WriteFile(Path("spring.prf"), SpringProfile);
  WriteFile(Path("old.dat"), "the old file\n");
  fs::create_directory_symlink(".", Path("here"));  // here/sphere.prf is the profile too
  fs::create_directory(Path("folder.stl"));
  fs::create_directory(Path("folder.csv"));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;  // the whole line on stderr after "gyrolux build: "
  };
  const std::string seeHelp = " (see gyrolux build --help)";
  const Case cases[] = {
      {{"bad.prf", "-o", "old.dat"}, 1,
       "cannot read a profile from bad.prf: line 1 needs a point count and two scales"},
      {{"missing.prf", "-o", "out.dat"}, 1, "cannot open the profile file missing.prf"},
      {{"sphere.prf", "-o", "out.dat", "--segments", "12x"}, 2, "--segments: \"12x\" is not an integer" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--segments", "99999999"}, 2,
       "--segments 99999999: the classic format takes 1 to 100 segments (the modern formats 3 to 4096)" + seeHelp},
      {{"sphere.prf", "-o", "old.dat", "--segments", "101"}, 2,
       "--segments 101: the classic format takes 1 to 100 segments (the modern formats 3 to 4096)" + seeHelp},
      {{"sphere.prf", "-o", "out.stl", "--segments", "2"}, 2,
       "--segments 2: the modern formats take 3 to 4096 segments (the classic format 1 to 100)" + seeHelp},
      {{"sphere.prf", "-o", "out.obj", "--segments", "4097"}, 2,
       "--segments 4097: the modern formats take 3 to 4096 segments (the classic format 1 to 100)" + seeHelp},
      {{"sphere.prf", "-o", "out.stl", "--angle", "0"}, 2,
       "--angle 0: a sweep takes more than 0 and at most 360 degrees" + seeHelp},
      {{"sphere.prf", "-o", "out.stl", "--angle", "360.5"}, 2,
       "--angle 360.5: a sweep takes more than 0 and at most 360 degrees" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--angle", "90"}, 2,
       "--angle and --smooth-angle belong to the modern formats; the classic format always sweeps "
       "360 degrees" + seeHelp},
      {{"tube.prf", "-o", "out.stl", "--angle", "90", "--helical", "--pitch", "3"}, 2,
       "--angle is for a revolve; a helix sweeps whole turns, set by --revolutions" + seeHelp},
      {{"sphere.prf", "-o", "out.stl", "--smooth-angle", "181"}, 2, "--smooth-angle 181: give 0 to 180 degrees" + seeHelp},
      {{"tube.prf", "-o", "out.stl", "--helical", "--pitch", "3", "--revolutions", "1001"}, 2,
       "--revolutions 1001: the modern formats take 1 to 1000 turns" + seeHelp},
      {{"sphere.prf", "-o", "old.dat", "--helical"}, 2,
       "--helical needs --pitch, the rise per turn, other than 0" + seeHelp},
      {{"sphere.prf", "-o", "out.stl", "--helical", "--pitch", "0"}, 2,
       "--helical needs --pitch, the rise per turn, other than 0" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--pitch", "nan"}, 2, "--pitch: \"nan\" is not a finite number" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--clearance", ""}, 2, "--clearance: \"\" is not a finite number" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--scale", "1", "1e39", "1"}, 2,
       "--scale: 1e39 is beyond single precision (at most 3.4e+38 either way)" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--translate", "1", "0"}, 2, "--translate needs three numbers X Y Z" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--rotate", "y", " 30"}, 2, "--rotate: \" 30\" is not a finite number" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--rotate", "w", "30"}, 2, "--rotate: unknown axis \"w\" (x, y or z)" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--scale", "1", "0", "1"}, 2,
       "--scale: a factor of 0 would flatten the solid; give factors other than 0" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--format", "ply"}, 2,
       "unknown format \"ply\" (classic, pov, pov-include, obj, stl, glb, gltf, 3mf or step)" + seeHelp},
      {{"sphere.prf", "-o", "out.ply"}, 2,
       "cannot tell the format from \"out.ply\"; use --format classic, pov, pov-include, obj, stl, glb, "
       "gltf, 3mf or step" + seeHelp},
      {{"sphere.prf", "-o", "no/such/dir/out.dat"}, 1,
       "cannot create no/such/dir/out.dat; check that its folder exists and may be written"},
      {{"sphere.prf", "-o", "no/such/dir/out.stl"}, 1,
       "cannot create no/such/dir/out.stl; check that its folder exists and may be written"},
      // A folder as the output or as the profile is named as one.
      {{"sphere.prf", "-o", "folder.stl"}, 1,
       "cannot create folder.stl: folder.stl is a folder; give the name of a file to write"},
      {{"sphere.prf", "-o", "folder.stl", "--format", "classic"}, 1,
       "cannot create folder.stl: folder.stl is a folder; give the name of a file to write"},
      {{"folder.stl", "-o", "out.stl"}, 1, "cannot read a profile from folder.stl: folder.stl is a folder"},
      {{"folder.csv", "-o", "out.stl"}, 1, "cannot read a profile from folder.csv: folder.csv is a folder"},
      {{"sphere.prf", "-o", "/dev/full", "--format", "obj"}, 1,
       "error writing /dev/full (is the disk full?); nothing was saved, any old file of that name is unchanged"},
      {{"sphere.prf", "-o", "/dev/full", "--format", "classic"}, 1,
       "error writing /dev/full (is the disk full?); nothing was saved, any old file of that name is unchanged"},
      {{"sphere.prf", "-o", "out.dat", "--helical", "--pitch", "1", "--revolutions", "10", "--segments", "40"}, 1,
       "the classic format holds at most 1300 facets and this spin makes 1600 ((profile points - 1) x "
       "segments x revolutions); lower --segments or --revolutions, or write a modern format"},
      {{"point.prf", "-o", "out.dat"}, 1,
       "point.prf makes no facets: the spin needs two profile points, not both on the axis"},
      {{"point.prf", "-o", "out.pov"}, 1, "point.prf has fewer than two distinct points, so it sweeps no surface"},
      {{"tube.prf", "-o", "out.stl", "--helical", "--pitch", "1.5", "--revolutions", "3"}, 1,
       "--pitch 1.5 is below the profile's height 2, so the turns of the helix would cut into each "
       "other; give --pitch 2 or more"},
      {{"bowtie.prf", "-o", "out.stl", "--angle", "90"}, 1,
       "the profile crosses itself: its line from point 0 to point 1 meets its line from point 2 to "
       "point 3, so it bounds no solid"},
      {{"spring.prf", "-o", "out.stl", "--helical", "--pitch", "1", "--revolutions", "1000", "--segments", "4096"},
       1, "the mesh would have more than 50 million triangles; lower --segments or --revolutions"},
      {{"sphere.prf", "-o", "out.stl", "--scale", "1e30", "1e30", "1e30", "--scale", "1e30", "1e30", "1e30"}, 1,
       "the solid is too large to write (numbers not finite); give a smaller --scale"},
      {{"sphere.prf", "-o", "out.dat", "--texture", "a", "--texture", "b", "--texture", "c", "--texture", "d"},
       2, "--texture may be given at most three times" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--texture", std::string(81, 'x')}, 2,
       "--texture: a line holds at most 80 characters" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--texture", "COLOR Red\nEND_TEXTURE"}, 2,
       "--texture: a line holds printable ASCII characters only" + seeHelp},
      {{"sphere.prf", "-o", "out.obj", "--texture", "COLOR Red"}, 2,
       "--texture and --clearance belong to the classic format only" + seeHelp},
      {{"sphere.prf", "-o", "out.obj", "--render", "out.png"}, 2,
       "--render needs the pov format (an OUTPUT ending in .pov, or --format pov)" + seeHelp},
      {{"sphere.prf", "-o", "out.pov", "--size", "64x48"}, 2, "--size goes with --render or --preview" + seeHelp},
      {{"sphere.prf", "-o", "out.pov", "--render", "out.png", "--size", "0x48"}, 2,
       "--size: \"0x48\" is not a size WxH (1 to 16384 each)" + seeHelp},
      {{"sphere.prf"}, 2, "no output file given (-o OUTPUT)" + seeHelp},
      {{"-o", "out.dat"}, 2, "no profile file given" + seeHelp},
      {{"sphere.prf", "thread.prf", "-o", "out.dat"}, 2, "one profile file only (\"thread.prf\" is extra)" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--spin"}, 2, "unknown option \"--spin\" (did you mean --spline?)" + seeHelp},
      {{"sphere.prf", "-o", "sphere.prf", "--format", "obj"}, 2, "OUTPUT would replace the profile file" + seeHelp},
      {{"sphere.prf", "-o", "./sphere.prf", "--format", "obj"}, 2, "OUTPUT would replace the profile file" + seeHelp},
      {{"sphere.prf", "-o", "here/sphere.prf", "--format", "obj"}, 2,
       "OUTPUT would replace the profile file" + seeHelp},
      {{"sphere.prf", "-o", "s.pov", "--render", "./s.pov"}, 2, "--render needs an image name other than OUTPUT" + seeHelp},
      {{"sphere.prf", "-o", "s.pov", "--render", "here/sphere.prf"}, 2, "IMAGE would replace the profile file" + seeHelp},
      {{"sphere.prf", "-o", "out.dat", "--revolutions", "\t3"}, 2, "--revolutions: \"\\t3\" is not an integer" + seeHelp},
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
  // The menus' words, which a batch message never carries.
  const char* const menuWords[] = {"hit any key", "Hit any key", "Spin-", "XForm-", "Profile-", "DAT-",
                                   "Number_Of_Segments", "Bounding_Clearance", "Delta Y per revolution"};
  const std::set<std::string> before = Files();
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += " " + a;
    BuildRun run = Build(c.args);
    EXPECT_EQ(run.status, c.status) << shown;
    EXPECT_EQ(run.err, "gyrolux build: " + c.message + "\n") << shown;
    for (const char* word : menuWords) EXPECT_EQ(run.err.find(word), std::string::npos) << shown << ": " << word;
    EXPECT_EQ(run.out, "") << shown;
    EXPECT_EQ(Files(), before) << shown;
    EXPECT_EQ(ReadFile(Path("old.dat")), "the old file\n") << shown;
    EXPECT_EQ(ReadFile(Path("sphere.prf")), SphereProfile) << shown;
  }
}

// The folder that RemoveSaveFolder takes away under a save, with whatever it holds.
std::string saveFolder;
void RemoveSaveFolder(std::size_t) {
  std::error_code error;
  fs::remove_all(saveFolder, error);
}

// A failed save is worded by the cause the save gave: the output a folder, or its folder gone
// while the file was written, rather than a missing folder or a full disk.
TEST_F(BuildCommandTest, ASaveFailureNamesItsCause) {
  fs::create_directory(Path("sub"));
  fs::create_directory(Path("gone"));
  struct Case {
    const char* what;
    std::string path;
    void (*hook)(std::size_t);  // called as the save writes
    std::string line;           // the batch's words for the failure
  } cases[] = {
      {"a folder as the output", Path("sub"), nullptr,
       "cannot create " + Path("sub") + ": " + Path("sub") + " is a folder; give the name of a file to write"},
      {"a missing folder", Path("none/out.stl"), nullptr,
       "cannot create " + Path("none/out.stl") + "; check that its folder exists and may be written"},
      {"the folder removed during the write", Path("gone/out.stl"), RemoveSaveFolder,
       "error writing " + Path("gone/out.stl") + ": the folder of " + Path("gone/out.stl") +
           " is gone (removed while the file was written); nothing was saved"},
      {"a full disk", "/dev/full", nullptr,
       "error writing /dev/full (is the disk full?); nothing was saved, any old file of that name is unchanged"},
  };
  saveFolder = Path("gone");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteResult result = WriteResult::Written;
    if (SaveFile* f = SaveOpen(c.path.c_str())) {
      machine::SetSaveWriteHook(c.hook);
      SavePrintf(f, "solid\n");
      result = SaveCommit(f) ? WriteResult::Written : WriteResult::WriteFailed;
      machine::SetSaveWriteHook(nullptr);
    } else {
      result = WriteResult::OpenFailed;
    }
    EXPECT_EQ(WriteFailureLine(result, c.path, ExportFormat::Stl, ""), c.line);
  }
  EXPECT_FALSE(fs::exists(Path("gone")));
}

// The volume admesh reports ("Volume   :  2.666667"), or NaN.
double AdmeshVolume(const std::string& text) {
  std::size_t at = text.find("Volume");
  if (at == std::string::npos) return std::nan("");
  std::size_t colon = text.find(':', at);
  return colon == std::string::npos ? std::nan("") : std::atof(text.c_str() + colon + 1);
}

// The volume in a report line, or NaN when it gives none.
double ReportedVolume(const std::string& out) {
  std::size_t at = out.find(", volume ");
  return at == std::string::npos ? std::nan("") : std::atof(out.c_str() + at + 9);
}

TEST_F(BuildCommandTest, ModernMeshesReportOneLineEach) {
  BuildRun sphere = Build({"sphere.prf", "-o", "s.stl", "--segments", "10"});
  ASSERT_EQ(sphere.status, 0) << sphere.err;
  // STL stands on Z: the sphere's height 0 to 3.4 is the file's Z.
  EXPECT_EQ(sphere.out, "s.stl: 60 triangles, 32 vertices, closed, volume 4.96287, X -1 1 Y -0.951057 0.951057 Z 0 3.4\n");
  BuildRun thread = Build({"thread.prf", "-o", "t.obj", "--helical", "--pitch", "0.5", "--revolutions", "2",
                           "--segments", "16"});
  ASSERT_EQ(thread.status, 0) << thread.err;
  // Both long edges of the sheet (2 x 32 steps) and its two ends (2 bands each).
  EXPECT_EQ(thread.out.rfind("t.obj: 128 triangles, 99 vertices, open (68 boundary edges), X ", 0), 0u) << thread.out;
  BuildRun quiet = Build({"sphere.prf", "-o", "q.pov", "--quiet"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "");
  EXPECT_NE(ReadFile(Path("q.pov")).find("uv_vectors"), std::string::npos);
}

// The spring traced both ways, and a solid mirrored by a negative scale, come out closed and
// outward: admesh has nothing to mend and finds a positive volume.
TEST_F(BuildCommandTest, AdmeshFindsSpringsAndMirroredSolidsClosedAndOutward) {
  WriteFile(Path("spring.prf"), SpringProfile);
  WriteFile(Path("backward.prf"), Reversed(SpringProfile));
  struct Case {
    std::vector<std::string> args;
    int facets;
  } cases[] = {
      {{"spring.prf", "-o", "a.stl", "--helical", "--pitch", "1", "--revolutions", "5", "--segments", "20"},
       12 * 100 * 2 + 2 * 10},
      {{"backward.prf", "-o", "b.stl", "--helical", "--pitch", "1", "--revolutions", "5", "--segments", "20"},
       12 * 100 * 2 + 2 * 10},
      {{"spring.prf", "-o", "c.stl", "--helical", "--pitch", "-1", "--revolutions", "2", "--segments", "100",
        "--scale", "-1", "1", "1"},
       12 * 200 * 2 + 2 * 10},
      {{"sphere.prf", "-o", "d.stl", "--segments", "64", "--scale", "-1", "1", "1", "--rotate", "x", "20"},
       64 * 2 + 64 * 2 * 2},
  };
  for (const Case& c : cases) {
    BuildRun run = Build(c.args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(", closed, volume "), std::string::npos) << run.out;
    std::string report = Capture("admesh " + Quoted(Path(c.args[2])));
    ExpectAdmeshFoundClosedMesh(report, c.facets);
    EXPECT_GT(AdmeshVolume(report), 0) << report;
    EXPECT_NEAR(AdmeshVolume(report), ReportedVolume(run.out), 1e-3 * ReportedVolume(run.out)) << report;
  }
}

TEST_F(BuildCommandTest, APartialSweepOfAClosedProfileIsCappedAndClosed) {
  WriteFile(Path("tube.prf"), TubeProfile);
  BuildRun full = Build({"tube.prf", "-o", "full.stl", "--segments", "64"});
  BuildRun part = Build({"tube.prf", "-o", "part.stl", "--segments", "64", "--angle", "270"});
  ASSERT_EQ(full.status, 0) << full.err;
  ASSERT_EQ(part.status, 0) << part.err;
  // 48 of the 64 segments, 4 sides of two triangles each, and two caps of two triangles.
  EXPECT_EQ(part.out.rfind("part.stl: 388 triangles, 196 vertices, closed, volume ", 0), 0u) << part.out;
  // The report gives six digits.
  EXPECT_NEAR(ReportedVolume(part.out), 0.75 * ReportedVolume(full.out), 1e-5 * ReportedVolume(part.out))
      << part.out << full.out;
  ExpectAdmeshFoundClosedMesh(Capture("admesh " + Quoted(Path("part.stl"))), 388);
}

// OBJ carries UVs: u around the sweep, v along the profile, each from 0 to 1.
TEST_F(BuildCommandTest, ObjUvsSpanZeroToOne) {
  BuildRun run = Build({"sphere.prf", "-o", "uv.obj", "--segments", "16"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(ReadFile(Path("uv.obj")));
  std::string line;
  double low[2] = {1e9, 1e9}, high[2] = {-1e9, -1e9};
  int count = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("vt ", 0) != 0) continue;
    std::istringstream numbers(line.substr(3));
    double uv[2];
    numbers >> uv[0] >> uv[1];
    for (int k = 0; k < 2; ++k) {
      low[k] = std::fmin(low[k], uv[k]);
      high[k] = std::fmax(high[k], uv[k]);
    }
    ++count;
  }
  EXPECT_GT(count, 0);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(low[k], 0.0) << k;
    EXPECT_EQ(high[k], 1.0) << k;
  }
  EXPECT_EQ(NumberAfter(Capture("assimp info " + Quoted(Path("uv.obj"))), "Faces"), 16 * 6);
}

TEST_F(BuildCommandTest, RenderMakesAPictureOfTheSolid) {
  BuildRun run = Build({"thread.prf", "-o", "thread.pov", "--helical", "--pitch", "0.5",
                        "--revolutions", "3", "--segments", "16", "--rotate", "x", "20",
                        "--translate", "10", "0", "-4", "--render", "thread.png", "--size", "64x48"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");  // povray's banner and statistics stay in its log
  EXPECT_NE(run.out.find("\nthread.png: picture 64x48\n"), std::string::npos) << run.out;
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

  // povray renders in a folder of its own; the picture's own folder is found missing as the
  // picture is moved into place.
  BuildRun failed = Build({"sphere.prf", "-o", "t.pov", "--render", "no/such/dir/t.png"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err,
            "gyrolux build: cannot create no/such/dir/t.png; check that its folder exists and may be written\n");
  EXPECT_EQ(Files(), (std::set<std::string>{"sphere.prf", "thread.prf", "empty", "s.pov", "t.pov"}));
}

// povray takes ASCII names only: the scene is rendered under one, and the picture moved to the
// name given.
TEST_F(BuildCommandTest, RenderTakesANameBeyondAscii) {
  BuildRun run = Build({"sphere.prf", "-o", "v\xC3\xA2se.pov", "--render", "v\xC3\xA2se.png", "--size", "64x48"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  PngImage png = ReadPng(Path("v\xC3\xA2se.png"));
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 64);
  EXPECT_EQ(Files(), (std::set<std::string>{"sphere.prf", "thread.prf", "v\xC3\xA2se.pov", "v\xC3\xA2se.png"}));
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

// Runs that would write nothing readable, or report what they wrote wrongly, each with its
// repro, its line and its exit status; no file is left behind and any old file stays.
namespace {

// Three points in one place, and a flat profile swept by 2 segments: every facet of the classic
// solid is without area.
const char CoincidentProfile[] =
    "    3      0.01000      0.01000\n"
    "    0    100    200      1.00000      1.00000\n"
    "    1    100    200      1.00000      1.00000\n"
    "    2    100    200      1.00000      1.00000\n";
const char FlatProfile[] =
    "    2      0.01000      0.01000\n"
    "    0    100    200      1.00000      1.00000\n"
    "    1    200    200      2.00000      1.00000\n";

}  // namespace

TEST_F(BuildCommandTest, AClassicFileWithNoTriangleLeftIsRefusedAndNothingIsWritten) {
  WriteFile(Path("same.prf"), CoincidentProfile);
  WriteFile(Path("flat.prf"), FlatProfile);
  WriteFile(Path("old.dat"), "the old file\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"same.prf", "-o", "old.dat"},
        std::vector<std::string>{"flat.prf", "-o", "old.dat", "--segments", "2"},
        std::vector<std::string>{"same.prf", "-o", "new.dat", "--format", "classic"}}) {
    SCOPED_TRACE(args[0] + " " + args[2]);
    const BuildRun run = Build(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "gyrolux build: no facet of the solid has an area as the classic format prints it, so " +
                           args[2] + " would hold no triangle; nothing was written (mend the profile, or raise "
                           "--segments)\n");
  }
  EXPECT_EQ(ReadFile(Path("old.dat")), "the old file\n");
  EXPECT_EQ(Files(), (std::set<std::string>{"flat.prf", "old.dat", "same.prf", "sphere.prf", "thread.prf"}));
  // Three segments give the flat ring an area: it is written.
  EXPECT_EQ(Build({"flat.prf", "-o", "ring.dat", "--segments", "3"}).status, 0);
}

TEST_F(BuildCommandTest, ANameOverTheLimitSaysTheNameIsTooLong) {
  const std::string longName(252, 'n');
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"sphere.prf", "-o", longName + ".stl"},
       "-o: the name is too long (a file or folder name holds at most 255 bytes): " + longName + ".stl"},
      {{"sphere.prf", "-o", longName + "nnnn/v.dat"},
       "-o: the name is too long (a file or folder name holds at most 255 bytes): " + longName + "nnnn/v.dat"},
      {{"sphere.prf", "-o", "v.pov", "--render", longName + ".png"},
       "--render: the name is too long (a file or folder name holds at most 255 bytes): " + longName + ".png"},
  };
  for (const auto& c : cases) {
    const BuildRun run = Build(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "gyrolux build: " + c.message + " (see gyrolux build --help)\n");
  }
  // 255 bytes is a name the file system takes.
  const std::string longest = std::string(251, 'n') + ".stl";
  const BuildRun run = Build({"sphere.prf", "-o", longest, "--quiet"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(Path(longest)));
  EXPECT_EQ(Files().size(), 3u);
}

TEST_F(BuildCommandTest, ANewlineInTheOutputNameIsEscapedOnStdoutAsOnStderr) {
  const BuildRun run = Build({"sphere.prf", "-o", "two\nlines.stl"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
  EXPECT_EQ(run.out.rfind("two\\nlines.stl: ", 0), 0u) << run.out;
  EXPECT_TRUE(fs::exists(Path("two\nlines.stl")));
  // The same name on stderr, for comparison.
  const BuildRun refused = Build({"missing.prf", "-o", "two\nlines.stl"});
  EXPECT_EQ(refused.err, "gyrolux build: cannot open the profile file missing.prf\n");
  const BuildRun badName = Build({"sphere.prf", "-o", "two\nlines.ply"});
  EXPECT_NE(badName.err.find("\"two\\nlines.ply\""), std::string::npos) << badName.err;
}

TEST_F(BuildCommandTest, AnEmptyProfileArgumentIsAUsageError) {
  const BuildRun run = Build({"", "-o", "x.stl"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "gyrolux build: the profile file name is empty (see gyrolux build --help)\n");
  EXPECT_FALSE(fs::exists(Path("x.stl")));
}
