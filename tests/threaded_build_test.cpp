// `gyrolux build --thread`: a thread on part of a whole revolve. Each part is read back by
// manifold-3d, which also measures how a jar and its lid meet, and the refusals leave any file
// as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/build_folder_test.h"
#include "tests/support/external_tools.h"
#include "tests/support/manifold_tool.h"
#include "tests/support/work_folder.h"

namespace {

using externaltools::Capture;
using externaltools::Quoted;
using manifoldtool::After;

// A jar, both ends on the axis: a floor 2 thick, a body of radius 17 up to a shoulder at 30,
// and a neck of outer radius 13.8 and inner 12.3 up to its rim at 42.
const char JarProfile[] =
    "   10       0.10000       0.10000\n"
    "    0      0    240       0.00000       0.00000\n"
    "    1    170    240      17.00000       0.00000\n"
    "    2    170     90      17.00000      30.00000\n"
    "    3    138     90      13.80000      30.00000\n"
    "    4    138     30      13.80000      42.00000\n"
    "    5    123     30      12.30000      42.00000\n"
    "    6    123     95      12.30000      29.00000\n"
    "    7    155    105      15.50000      27.00000\n"
    "    8    155    230      15.50000       2.00000\n"
    "    9      0    230       0.00000       2.00000\n";

// Its lid: a top plate from 44 to 46 and a skirt of inner radius 15.5 down to 31; the profile
// runs down the skirt's inside.
const char LidProfile[] =
    "    6       0.10000       0.10000\n"
    "    0      0     20       0.00000      44.00000\n"
    "    1    155     20      15.50000      44.00000\n"
    "    2    155     85      15.50000      31.00000\n"
    "    3    175     85      17.50000      31.00000\n"
    "    4    175     10      17.50000      46.00000\n"
    "    5      0     10       0.00000      46.00000\n";

// The lid's skirt alone, a ring closed on itself.
const char CollarProfile[] =
    "    5       0.10000       0.10000\n"
    "    0    155     85      15.50000      31.00000\n"
    "    1    175     85      17.50000      31.00000\n"
    "    2    175     10      17.50000      46.00000\n"
    "    3    155     10      15.50000      46.00000\n"
    "    4    155     85      15.50000      31.00000\n";

const std::vector<std::string> JarThread = {"--thread", "M30x2", "--thread-from", "31", "--thread-to", "41.5"};
const std::vector<std::string> LidThread = {"--thread", "M30x2", "--thread-from", "32", "--thread-to", "43.5",
                                            "--internal"};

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

class ThreadedBuildTest : public BuildFolderTest {
 protected:
  void SetUp() override {
    folder_.Enter("threaded");
    std::ofstream(Path("jar.prf")) << JarProfile;
    std::ofstream(Path("lid.prf")) << LidProfile;
    std::ofstream(Path("collar.prf")) << CollarProfile;
  }

};

TEST_F(ThreadedBuildTest, EveryPartIsAManifoldSolidOfTheReportedVolume) {
  if (!manifoldtool::Installed()) GTEST_SKIP() << "manifold-3d is not installed (npm could not be reached)";
  const std::vector<std::string> twoLeft = {"--thread-starts", "2", "--thread-left"};
  struct Case {
    std::vector<std::string> args;
    int genus;
  };
  const Case cases[] = {
      {Joined({"jar.prf", "-o", "jar.stl"}, JarThread), 0},
      {Joined({"lid.prf", "-o", "lid.stl"}, LidThread), 0},
      {Joined(Joined({"jar.prf", "-o", "jar2.stl"}, JarThread), twoLeft), 0},
      {Joined(Joined({"lid.prf", "-o", "lid2.stl"}, LidThread), twoLeft), 0},
      // A loop: the columns close on themselves.
      {Joined({"collar.prf", "-o", "collar.stl"}, LidThread), 1},
      // Mirrored, the triangles turn round to face out again.
      {Joined({"jar.prf", "-o", "mirror.stl", "--scale", "-1", "1", "1", "--segments", "12"}, JarThread), 0},
      // The thread ends where the neck does, on the run's own end points.
      {{"jar.prf", "-o", "ends.stl", "--thread", "M30x2", "--thread-from", "30", "--thread-to", "42"}, 0},
      // Other families' teeth on the same neck: inch, trapezoidal, buttress, Whitworth's rounded
      // tooth, and an NPT taper growing from the thread's low end.
      {{"jar.prf", "-o", "unf.stl", "--thread", "1-1/8-12UNF", "--thread-from", "31", "--thread-to", "41.5"}, 0},
      {{"jar.prf", "-o", "tr.stl", "--thread", "Tr30x6", "--thread-from", "31", "--thread-to", "41.5"}, 0},
      {{"jar.prf", "-o", "s.stl", "--thread", "S30x6", "--thread-from", "31", "--thread-to", "41.5"}, 0},
      {{"jar.prf", "-o", "g.stl", "--thread", "G7/8", "--thread-from", "31", "--thread-to", "41.5"}, 0},
      {{"jar.prf", "-o", "npt.stl", "--thread", "1-11.5NPT", "--thread-from", "31", "--thread-to", "41.5"}, 0},
  };
  for (const Case& c : cases) {
    const std::string& name = c.args[2];
    SCOPED_TRACE(name);
    // The report's "closed" is the edge count: every edge in two triangles, turning opposite ways.
    std::string report = BuildOk(c.args);
    ASSERT_NE(report.find(", closed, volume "), std::string::npos) << report;
    const double volume = After(report, "volume");
    std::string out = manifoldtool::Run({"solid", Path(name)});
    EXPECT_NE(out.find("status NoError"), std::string::npos) << out;
    EXPECT_NEAR(After(out, "volume"), volume, 1e-5 * volume) << out << report;
    EXPECT_EQ(After(out, "genus"), c.genus) << out;
  }
}

TEST_F(ThreadedBuildTest, AJarAndItsLidScrewTogether) {
  if (!manifoldtool::Installed()) GTEST_SKIP() << "manifold-3d is not installed (npm could not be reached)";
  const std::vector<std::string> noClearance = {"--thread-clearance", "0"};
  BuildOk(Joined({"jar.prf", "-o", "jar.stl"}, JarThread));
  BuildOk(Joined({"lid.prf", "-o", "lid.stl"}, LidThread));
  BuildOk(Joined(Joined({"jar.prf", "-o", "jar0.stl"}, JarThread), noClearance));
  BuildOk(Joined(Joined({"lid.prf", "-o", "lid0.stl"}, LidThread), noClearance));
  BuildOk(Joined({"lid.prf", "-o", "left.stl", "--thread-left"}, LidThread));
  // Screwed on as they stand (the lid a whole number of pitches along): no overlap with the
  // default clearance, and none when moved by the chord tolerance either way.
  const double sag = 15 * (1 - std::cos(3.14159265358979 / 64));
  for (double shift : {0.0, -sag, sag}) {
    std::string fit = manifoldtool::Run({"intersect", Path("jar.stl"), Path("lid.stl"), std::to_string(shift)});
    ASSERT_GT(After(fit, "B"), 1000) << fit;
    EXPECT_LE(After(fit, "intersection"), 1e-9 * After(fit, "B")) << shift << " " << fit;
  }
  // Without clearance the flanks touch: no overlap in place, a cut once moved by the sag.
  std::string touch = manifoldtool::Run({"intersect", Path("jar0.stl"), Path("lid0.stl"), "0"});
  EXPECT_LE(After(touch, "intersection"), 1e-7 * After(touch, "B")) << touch;
  for (double shift : {-sag, sag}) {
    std::string meet = manifoldtool::Run({"intersect", Path("jar0.stl"), Path("lid0.stl"), std::to_string(shift)});
    EXPECT_GT(After(meet, "intersection"), 1e-3) << shift << " " << meet;
  }
  // A left-hand lid does not go on a right-hand jar.
  std::string wrong = manifoldtool::Run({"intersect", Path("jar.stl"), Path("left.stl"), "0"});
  EXPECT_GT(After(wrong, "intersection"), 10) << wrong;
}

TEST_F(ThreadedBuildTest, RefusalsSayWhatMendsThemAndWriteNothing) {
  std::ofstream(Path("keep.stl")) << "old";
  std::ofstream(Path("open.prf")) << "    3       0.10000       0.10000\n"
                                     "    0    100    200      10.00000       0.00000\n"
                                     "    1    100    100      10.00000      10.00000\n"
                                     "    2    120    100      12.00000      10.00000\n";
  std::ofstream(Path("spool.prf")) << "    8       0.10000       0.10000\n"
                                      "    0      0    240       0.00000       0.00000\n"
                                      "    1    120    240      12.00000       0.00000\n"
                                      "    2    120    220      12.00000       4.00000\n"
                                      "    3    100    230      10.00000       2.00000\n"
                                      "    4    100    190      10.00000      10.00000\n"
                                      "    5    120    190      12.00000      10.00000\n"
                                      "    6    120    180      12.00000      12.00000\n"
                                      "    7      0    180       0.00000      12.00000\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {{"jar.prf", "--thread-from", "31"}, 2, "go with --thread SPEC"},
      {{"jar.prf", "--thread", "M30x2", "--thread-from", "31"}, 2, "needs --thread-from Y0 and --thread-to Y1"},
      {{"jar.prf", "--thread", "M30x2", "--thread-from", "35", "--thread-to", "31"}, 2,
       "--thread-to 31 must be above --thread-from 35"},
      {{"jar.prf", "--thread", "M31", "--thread-from", "31", "--thread-to", "41"}, 2, "name the pitch"},
      {Joined({"jar.prf", "--helical", "--pitch", "3"}, JarThread), 2,
       "--thread and --helical do not go together (a thread goes on a whole revolve); leave out one of them"},
      {Joined({"jar.prf", "--thread-clearance", "1.5"}, JarThread), 2, "at most half the pitch, 1, for M30x2"},
      {Joined({"jar.prf", "--thread-starts", "0"}, JarThread), 2, "not a whole number from 1 to 16"},
      {Joined({"jar.prf", "--segments", "8"}, JarThread), 2, "a thread takes 12 to 4096 segments"},
      {{"jar.prf", "--thread", "M30x2", "--thread-from", "20", "--thread-to", "40"}, 1,
       "no straight upright run of jar.prf's outer surface covers Y 20 to 40"},
      {{"jar.prf", "--thread", "M30x2", "--thread-from", "31", "--thread-to", "33"}, 1,
       "holds less than a pitch and the two run-outs of M30x2 (3)"},
      {{"jar.prf", "--thread", "M27", "--thread-from", "31", "--thread-to", "41"}, 1,
       "outside the major diameter of M27"},
      {{"lid.prf", "--thread", "M36", "--thread-from", "32", "--thread-to", "43", "--internal"}, 1,
       "inside the minor diameter of M36"},
      // The spool's lower flange leans out over the core, into the room of the thread.
      {{"spool.prf", "--thread", "M22", "--thread-from", "2", "--thread-to", "10"}, 1,
       "another part of spool.prf reaches into the room the thread of M22 takes"},
      {{"open.prf", "--thread", "M20", "--thread-from", "1", "--thread-to", "9"}, 1, "bounds no solid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    int status = -1;
    std::string out = Build(Joined(c.args, {"-o", "keep.stl"}), &status);
    EXPECT_EQ(status, c.status) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(ReadAll(Path("keep.stl")), "old");
  }
}

}  // namespace
