// Meshes that were called closed but were no solids, and runs that said they succeeded but wrote
// nothing a reader takes: each repro as `gyrolux build` runs it, with the line it now gives and
// its exit status. A refusal writes nothing and leaves the old file as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "tests/support/batch_run.h"
#include "tests/support/replay_run.h"
#include "tests/support/work_folder.h"

namespace {

using batchrun::Build;
using batchrun::BuildRun;
using batchrun::ProfileText;

// The edges of a binary STL, its corners welded by their exact position: the edges that only
// one triangle runs (or two the same way), and the triangles without area.
struct StlEdges {
  // Taken from the file's header, not counted from the records that were read.
  uint32_t triangles = 0;
  // Counts directed edges, so an edge run twice one way and once back adds two: one for each
  // direction.
  int unmatched = 0;
  int degenerate = 0;  // triangles with two corners on one position
};
StlEdges ReadStlEdges(const std::string& bytes) {
  StlEdges result;
  // Input too short for the 80-byte header and the 4-byte count gives all zeros, which looks like
  // a mesh without faults; a caller must also check that triangles is above 0.
  if (bytes.size() < 84) return result;
  std::memcpy(&result.triangles, bytes.data() + 80, 4);
  std::map<std::array<float, 3>, int> ids;
  std::map<std::pair<int, int>, int> runs;
  // Stops at the header's count or at the last whole 50-byte record, whichever comes first, so a
  // cut-off file is not read past its end.
  for (uint32_t t = 0; t < result.triangles && 84 + 50 * (t + 1) <= bytes.size(); ++t) {
    int corner[3];
    for (int k = 0; k < 3; ++k) {
      std::array<float, 3> p;
      // A record starts with a 12-byte normal, which is skipped, then holds three corners of 12
      // bytes. For t = 1 and k = 2 the offset is 84 + 50 + 12 + 24 = 170.
      std::memcpy(p.data(), bytes.data() + 84 + 50 * t + 12 + 12 * k, 12);
      for (float& c : p) c += 0.0f;
      // A position not met before gets the next number, 0, 1, 2 and so on; for a known one emplace
      // inserts nothing and returns the entry with its first number.
      corner[k] = ids.emplace(p, static_cast<int>(ids.size())).first->second;
    }
    // Needs its own count, because the edge check cannot see such a triangle: corners a, a, b run
    // (a,a), (a,b) and (b,a), which pair up among themselves.
    if (corner[0] == corner[1] || corner[1] == corner[2] || corner[2] == corner[0]) ++result.degenerate;
    for (int k = 0; k < 3; ++k) ++runs[{corner[k], corner[(k + 1) % 3]}];
  }
  for (const auto& [edge, count] : runs) {
    auto back = runs.find({edge.second, edge.first});
    // In a closed, evenly oriented mesh each directed edge occurs once and its reverse once. A
    // lone triangle 0, 1, 2 has no reverses and gives 3 unmatched.
    if (count != 1 || back == runs.end() || back->second != 1) ++result.unmatched;
  }
  return result;
}

class SolidFaults : public ::testing::Test {
 protected:
  void SetUp() override { folder_.Enter("faults"); }

  WorkFolder folder_;
};

// Point 1 is a hair off the axis. Without it the outline is the triangle (0,0), (1,1), (0,2), with
// area 1.
const std::vector<std::pair<double, double>> NearAxis = {{0, 0}, {0.0000005, 0}, {1, 1}, {0, 2}};
const std::vector<std::pair<double, double>> LeftOfAxis = {{0, 0}, {3, 0}, {-1, -2}, {0, 4}, {0, 3}, {1, 1}, {0, 2}};
const std::vector<std::pair<double, double>> OnAxis = {{0, 0}, {0, 1}, {0, 2}};
const std::vector<std::pair<double, double>> FlatDisk = {{0, 0}, {1, 0}, {0, 0}};
// All points lie on y = x - 1 and the path returns to its start, so it encloses no area although
// it is a closed outline.
const std::vector<std::pair<double, double>> Collinear = {{1, 0}, {2, 1}, {3, 2}, {1, 0}};
// The line from (1,0) to (2,1) and the line from (2,0) to (1,1) cross at (1.5, 0.5).
const std::vector<std::pair<double, double>> Bowtie = {{1, 0}, {2, 1}, {2, 0}, {1, 1}, {1, 0}};

// The tests pass these only as the extension of the output name, with no format option on the
// command line.
const char* const ModernFormats[] = {"obj", "stl", "pov", "inc", "glb", "gltf", "3mf"};

TEST_F(SolidFaults, Fault1_APointNearTheAxisIsOnItForTheCapsToo) {
  WriteFile("near.prf", ProfileText(NearAxis));
  const BuildRun run = Build("near.prf -o out.stl --angle 90");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(", closed, volume "), std::string::npos) << run.out;
  const StlEdges edges = ReadStlEdges(ReadFile("out.stl"));
  // Guards the two checks below, which an empty or missing file would also pass.
  EXPECT_GT(edges.triangles, 0u);
  EXPECT_EQ(edges.unmatched, 0);
  EXPECT_EQ(edges.degenerate, 0);
  // 3MF, which checks the shell itself, takes it.
  EXPECT_EQ(Build("near.prf -o out.3mf --angle 90").status, 0);
}

TEST_F(SolidFaults, Fault2_APointLeftOfTheAxisIsRefusedByEveryModernFormat) {
  WriteFile("left.prf", ProfileText(LeftOfAxis));
  for (const char* format : ModernFormats) {
    // Puts a file in the way first, so that the check at the end of the loop body shows the
    // refused run neither replaced nor emptied it.
    WriteFile(std::string("old.") + format, "the old file\n");
    const BuildRun run = Build(std::string("left.prf -o old.") + format + " --angle 283 --segments 12");
    EXPECT_EQ(run.status, 1) << format;
    EXPECT_EQ(run.err,
              "gyrolux build: profile point 2 lies left of the axis (x -1); the modern formats need every point "
              "at x 0 or more\n")
        << format;
    EXPECT_EQ(ReadFile(std::string("old.") + format), "the old file\n") << format;
  }
  // The classic path spins it as it always has.
  EXPECT_EQ(Build("left.prf -o out.dat").status, 0);
}

TEST_F(SolidFaults, Fault3_AProfileAllOnTheAxisIsRefusedByEveryModernFormat) {
  WriteFile("axis.prf", ProfileText(OnAxis));
  for (const char* format : ModernFormats) {
    // Each sweep starts with its own space because it is appended straight to the output name. The
    // last one asks for 1000 turns at 4096 segments and must end in the same refusal as the plain
    // ones.
    for (const char* sweep : {"", " --angle 90", " --helical --pitch 1 --revolutions 1000 --segments 4096"}) {
      const BuildRun run = Build(std::string("axis.prf -o out.") + format + sweep);
      EXPECT_EQ(run.status, 1) << format << sweep;
      EXPECT_EQ(run.err, "gyrolux build: every profile point lies on the axis, so the profile sweeps no surface\n")
          << format << sweep;
      EXPECT_FALSE(std::filesystem::exists(std::string("out.") + format)) << format << sweep;
    }
  }
}

TEST_F(SolidFaults, Fault4_FlatSweepsAreReportedFlatAndRefusedBy3mfForThat) {
  // The disk's volume is pinned to 0, while for the slanted line only the words before the number
  // are checked.
  const std::string flat3mf =
      "gyrolux build: 3MF holds solids only, and this one is flat: its volume is none against its size (the "
      "profile lies on one line); write STL, OBJ or glTF instead; nothing was written\n";
  WriteFile("disk.prf", ProfileText(FlatDisk));
  WriteFile("line.prf", ProfileText(Collinear));
  struct Case {
    const char* args;
    int status;
    const char* out;  // what the report line holds, or "" for a refusal
  } cases[] = {
      {"disk.prf -o out.stl", 0, ", flat, volume 0, "},
      {"disk.prf -o out.3mf", 1, ""},
      {"line.prf -o out.stl", 0, ", flat, volume "},
      {"line.prf -o out.3mf", 1, ""},
      {"line.prf -o out.stl --angle 90", 0, ", flat, volume "},
      {"line.prf -o out.3mf --angle 90", 1, ""},
  };
  for (const Case& c : cases) {
    const BuildRun run = Build(c.args);
    EXPECT_EQ(run.status, c.status) << c.args << ": " << run.err;
    if (c.status == 0) {
      EXPECT_NE(run.out.find(c.out), std::string::npos) << c.args << ": " << run.out;
      EXPECT_EQ(run.out.find("closed"), std::string::npos) << c.args << ": " << run.out;
    } else {
      EXPECT_EQ(run.err, flat3mf) << c.args;
    }
  }
}

TEST_F(SolidFaults, BowtieIsRefusedByEveryModernFormatNamingTheLinesThatCross) {
  WriteFile("bowtie.prf", ProfileText(Bowtie));
  for (const char* format : ModernFormats) {
    // The message must name the same points under each sweep, --spline included: they are numbered
    // from 0 as in the profile file.
    for (const char* sweep : {"", " --angle 270", " --helical --pitch 2", " --spline"}) {
      const BuildRun run = Build(std::string("bowtie.prf -o out.") + format + sweep);
      EXPECT_EQ(run.status, 1) << format << sweep;
      EXPECT_EQ(run.err,
                "gyrolux build: the profile crosses itself: its line from point 0 to point 1 meets its line from "
                "point 2 to point 3, so it bounds no solid\n")
          << format << sweep;
      EXPECT_FALSE(std::filesystem::exists(std::string("out.") + format)) << format << sweep;
    }
  }
  const BuildRun classic = Build("bowtie.prf -o out.dat");
  EXPECT_EQ(classic.status, 0) << classic.err;
  EXPECT_TRUE(std::filesystem::exists("out.dat"));
}

// Every repro in one table, named after its fault: the profile it reads (as in.prf), the
// command line, and the exit status and the one line the run now gives (on stdout for a
// success, on stderr for a refusal). A refused run leaves no output file.
struct Repro {
  // Also becomes the test's name suffix through the generator at the end, so it must be unique and
  // hold only letters, digits and underscores.
  const char* name;
  std::vector<std::pair<double, double>> profile;
  // Unquoted words in a fixed order: the profile, -o, then the output name, which the test takes
  // from args[2].
  std::vector<std::string> args;
  int status;
  std::string out, err;
};

const std::string FlatFor3mf =
    "gyrolux build: 3MF holds solids only, and this one is flat: its volume is none against its size (the profile "
    "lies on one line); write STL, OBJ or glTF instead; nothing was written\n";
const std::string LongName = std::string(300, 'n') + ".stl";
const std::vector<std::pair<double, double>> Coincident = {{1, 1}, {1, 1}, {1, 1}};
const std::vector<std::pair<double, double>> Flat = {{1, 1}, {2, 1}};
const std::vector<std::pair<double, double>> Ring = {{1, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 0}};
const std::vector<std::pair<double, double>> RingWithTail = {{1, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 0}, {0, 0}};

std::string NoTriangleLeft(const std::string& path) {
  return "gyrolux build: no facet of the solid has an area as the classic format prints it, so " + path +
         " would hold no triangle; nothing was written (mend the profile, or raise --segments)\n";
}

const Repro Repros[] = {
    // Three segments over the quarter turn: the triangle of area 1 with its centroid at x 1/3.
    {"Fault1_APointNearTheAxisAt90Degrees", NearAxis, {"in.prf", "-o", "out.stl", "--angle", "90", "--segments", "10"}, 0,
     "out.stl: 8 triangles, 6 vertices, closed, volume 0.5, X 0 1 Y -0 1 Z 0 2\n", ""},
    {"Fault2_APointLeftOfTheAxis", LeftOfAxis, {"in.prf", "-o", "out.stl", "--angle", "283", "--segments", "12"}, 1,
     "",
     "gyrolux build: profile point 2 lies left of the axis (x -1); the modern formats need every point at x 0 or "
     "more\n"},
    {"Fault3_AProfileAllOnTheAxisAsObj", OnAxis, {"in.prf", "-o", "out.obj"}, 1, "",
     "gyrolux build: every profile point lies on the axis, so the profile sweeps no surface\n"},
    {"Fault3_AProfileAllOnTheAxisAsPovRay", OnAxis, {"in.prf", "-o", "out.pov"}, 1, "",
     "gyrolux build: every profile point lies on the axis, so the profile sweeps no surface\n"},
    {"Fault3_AProfileAllOnTheAxisAt1000TurnsAnd4096Segments", OnAxis,
     {"in.prf", "-o", "out.obj", "--helical", "--pitch", "1", "--revolutions", "1000", "--segments", "4096"}, 1, "",
     "gyrolux build: every profile point lies on the axis, so the profile sweeps no surface\n"},
    {"Fault4_AFlatDiskIsFlatNotClosed", FlatDisk, {"in.prf", "-o", "out.stl", "--segments", "10"}, 0,
     "out.stl: 20 triangles, 12 vertices, flat, volume 0, X -1 1 Y -0.951057 0.951057 Z 0 0\n", ""},
    {"Fault4_AFlatDiskIsRefusedBy3mfAsFlat", FlatDisk, {"in.prf", "-o", "out.3mf"}, 1, "", FlatFor3mf},
    {"Fault4_ACollinearProfileIsRefusedBy3mfAsFlat", Collinear, {"in.prf", "-o", "out.3mf"}, 1, "", FlatFor3mf},
    {"Fault4_ACollinearProfileAt90DegreesIsFlatNotCrossing", Collinear, {"in.prf", "-o", "out.3mf", "--angle", "90"},
     1, "", FlatFor3mf},
    {"Fault5_AllPointsInOnePlaceLeaveTheClassicFileNoTriangle", Coincident, {"in.prf", "-o", "out.dat"}, 1, "",
     NoTriangleLeft("out.dat")},
    {"Fault5_AFlatProfileAt2SegmentsLeavesTheClassicFileNoTriangle", Flat,
     {"in.prf", "-o", "out.dat", "--segments", "2"}, 1, "", NoTriangleLeft("out.dat")},
    {"Fault6_ANameOver255CharactersIsTooLong", NearAxis, {"in.prf", "-o", LongName}, 2, "",
     "gyrolux build: -o: the name is too long (a file or folder name holds at most 255 bytes): " + LongName +
         " (see gyrolux build --help)\n"},
    {"Fault7_ANewlineInTheOutputNameIsEscapedOnStdout", NearAxis, {"in.prf", "-o", "two\nlines.stl", "--segments", "10"}, 0,
     "two\\nlines.stl: 20 triangles, 12 vertices, closed, volume 1.95928, X -1 1 Y -0.951057 0.951057 Z 0 2\n", ""},
    // A ring a hundred times wider than its square and a hundredth as high: volume 9.18 in
    // bounds 400 wide, far below a millionth of their cube, but 0.01 thick.
    {"AThinRealSolidIsClosedNotFlat", Ring, {"in.prf", "-o", "out.stl", "--segments", "16", "--scale", "100", "0.01", "1"},
     0, "out.stl: 128 triangles, 64 vertices, closed, volume 9.1844, X -200 200 Y -2 2 Z 0 0.01\n", ""},
    {"AThinRealSolidIsWrittenAs3mf", Ring, {"in.prf", "-o", "out.3mf", "--segments", "16", "--scale", "100", "0.01", "1"},
     0, "out.3mf: 128 triangles, 64 vertices, closed, volume 9.1844, X -200 200 Y -2 2 Z 0 0.01\n", ""},
    // The tail's disc meets the ring on its inner lower edge: 8 edges of three triangles each.
    {"ATailToTheAxisHasNonManifoldEdgesNotBoundaryEdges", RingWithTail, {"in.prf", "-o", "out.stl", "--segments", "8"},
     0, "out.stl: 72 triangles, 41 vertices, not one consistent shell (8 non-manifold edges), X -2 2 Y -2 2 Z 0 1\n",
     ""},
    {"ATailToTheAxisIsRefusedBy3mfForItsNonManifoldEdges", RingWithTail, {"in.prf", "-o", "out.3mf", "--segments", "8"},
     1, "",
     "gyrolux build: 3MF holds closed solids only, and this surface is not one consistent outward shell (8 "
     "non-manifold edges); write STL, OBJ or glTF instead; nothing was written\n"},
    {"Fault8_AnEmptyProfileArgumentIsAUsageError", NearAxis, {"", "-o", "out.stl"}, 2, "",
     "gyrolux build: the profile file name is empty (see gyrolux build --help)\n"},
};

// The repro as gtest names it in its output.
void PrintTo(const Repro& r, std::ostream* out) { *out << r.name; }

// Takes the work folder and Build from SolidFaults and adds GetParam, which hands each test one
// row of Repros.
class SolidFaultRepro : public SolidFaults, public ::testing::WithParamInterface<Repro> {};

// The words of a command line, each quoted for the shell.
std::string Quoted(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& arg : args) {
    line += " '";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'. A newline passes through unchanged, and an
    // empty word stays as ''.
    for (char c : arg) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += "'";
  }
  // Drops the leading space. args must hold at least one word, since substr(1) throws on an empty
  // string.
  return line.substr(1);
}

TEST_P(SolidFaultRepro, GivesItsLineAndStatus) {
  const Repro& r = GetParam();
  WriteFile("in.prf", ProfileText(r.profile));
  const BuildRun run = Build(Quoted(r.args));
  EXPECT_EQ(run.status, r.status);
  // Both streams are compared whole, so a success must leave stderr empty and a refusal must leave
  // stdout empty.
  EXPECT_EQ(run.out, r.out);
  EXPECT_EQ(run.err, r.err);
  const std::string& output = r.args[2];
  std::error_code error;
  // The overload with an error code does not throw when the system rejects the overlong name; it
  // returns false, which is what a refused row expects.
  EXPECT_EQ(std::filesystem::exists(output, error), r.status == 0) << output;
}

INSTANTIATE_TEST_SUITE_P(EachFault, SolidFaultRepro, ::testing::ValuesIn(Repros),
                         [](const ::testing::TestParamInfo<Repro>& info) { return std::string(info.param.name); });

}  // namespace
