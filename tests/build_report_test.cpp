// `gyrolux build --report json`: one JSON object on stdout, read by a JSON parser; its volume
// against the volume of the written triangles, its exact volume against the volumes that
// geometry knows for a cylinder and a square-section ring.
#include "app/build_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/external_tools.h"
#include "tests/support/spring_profile.h"
#include "tests/support/work_folder.h"

namespace {

using externaltools::Capture;
using externaltools::Quoted;

// A cylinder of radius 2 and height 3: a rectangle from the axis out, both ends on the axis.
const char Cylinder[] =
    "    4      0.01000      0.01000\n"
    "    0      0    300      0.00000      0.00000\n"
    "    1    200    300      2.00000      0.00000\n"
    "    2    200      0      2.00000      3.00000\n"
    "    3      0      0      0.00000      3.00000\n";

// A ring of square section, 1 to 2 from the axis and 1 high, closed on itself.
const char Ring[] =
    "    5      0.01000      0.01000\n"
    "    0    100    100      1.00000      0.00000\n"
    "    1    200    100      2.00000      0.00000\n"
    "    2    200      0      2.00000      1.00000\n"
    "    3    100      0      1.00000      1.00000\n"
    "    4    100    100      1.00000      0.00000\n";

// An open profile away from the axis: a surface, not a solid.
const char Band[] =
    "    2      0.01000      0.01000\n"
    "    0    100    100      1.00000      0.00000\n"
    "    1    100      0      1.00000      1.00000\n";

// The ring with a tail from its inner lower corner to the axis: the tail's disc meets the ring on
// the ring's inner lower edge, which three triangles share at each step.
const char RingWithTail[] =
    "    6      0.01000      0.01000\n"
    "    0    100    100      1.00000      0.00000\n"
    "    1    200    100      2.00000      0.00000\n"
    "    2    200      0      2.00000      1.00000\n"
    "    3    100      0      1.00000      1.00000\n"
    "    4    100    100      1.00000      0.00000\n"
    "    5      0    100      0.00000      0.00000\n";

class BuildReport : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Enter("report");
    for (const auto& [name, text] : {std::pair{"cylinder.prf", Cylinder}, std::pair{"ring.prf", Ring},
                                     std::pair{"band.prf", Band}, std::pair{"spring.prf", SpringProfile},
                                     std::pair{"tail.prf", RingWithTail}})
      std::ofstream(folder_.Path(name)) << text;
  }
  // Runs gyrolux build in the folder; returns what it printed.
  std::string Run(const std::vector<std::string>& args, int* status) {
    std::string command = "cd ";
    command += Quoted(folder_.Path());
    command += " && ";
    command += Quoted(GYROLUX_BINARY);
    command += " build";
    for (const std::string& a : args) {
      command += ' ';
      command += Quoted(a);
    }
    return Capture(command, status);
  }
  // The report of a build that succeeds: exactly one JSON object and its line end.
  nlohmann::json Report(const std::vector<std::string>& args) {
    int status = -1;
    const std::string out = Run(args, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(!out.empty() && out.back() == '\n' && out.find('\n') + 1 == out.size()) << out;
    nlohmann::json report = nlohmann::json::parse(out, nullptr, /*allow_exceptions=*/false);
    EXPECT_TRUE(report.is_object()) << out;
    return report;
  }
  WorkFolder folder_;
};

// The signed volume of a binary STL's triangles, each a tetrahedron with the origin.
double StlVolume(const std::string& path, uint32_t* count) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::memcpy(count, bytes.data() + 80, 4);
  double volume = 0;
  for (uint32_t t = 0; t < *count; ++t) {
    float v[9];
    std::memcpy(v, bytes.data() + 84 + 50 * t + 12, sizeof v);
    volume += (v[0] * (static_cast<double>(v[4]) * v[8] - static_cast<double>(v[5]) * v[7]) -
               v[1] * (static_cast<double>(v[3]) * v[8] - static_cast<double>(v[5]) * v[6]) +
               v[2] * (static_cast<double>(v[3]) * v[7] - static_cast<double>(v[4]) * v[6])) / 6.0;
  }
  return volume;
}

TEST_F(BuildReport, HoldsTheFactsOfTheWrittenFileAndItsVolumeIsTheTrianglesOwn) {
  const nlohmann::json r = Report({"spring.prf", "-o", "spring.stl", "--helical", "--pitch", "1",
                                   "--revolutions", "3", "--segments", "64", "--report", "json"});
  EXPECT_EQ(r["format"], "stl");
  EXPECT_EQ(r["file"], "spring.stl");
  EXPECT_EQ(r["closed"], true);
  EXPECT_EQ(r["boundary_edges"], 0);
  uint32_t triangles = 0;
  const double volume = StlVolume(folder_.Path("spring.stl"), &triangles);
  EXPECT_EQ(r["triangles"], triangles);
  EXPECT_EQ(r["vertices"], 64 * 3 * 12 + 12);  // the rings of the turns, and the last one
  EXPECT_NEAR(r["volume"].get<double>(), volume, 1e-9 * volume);
  // A helix has no exact volume by Pappus.
  EXPECT_FALSE(r.contains("exact_volume"));
  // Z up (STL's default): the spring stands on Z from -0.4 to 3.4.
  EXPECT_NEAR(r["bounds"]["min"][2].get<double>(), -0.4, 1e-6);
  EXPECT_NEAR(r["bounds"]["max"][2].get<double>(), 3.4, 1e-6);
  // The surface of a swept circle: about 2 pi R x 2 pi r per turn (a torus's), less the chords'.
  const double torus = 3 * 4 * M_PI * M_PI * 2.0 * 0.4;
  EXPECT_GT(r["surface_area"].get<double>(), 0.9 * torus);
  EXPECT_LT(r["surface_area"].get<double>(), 1.01 * torus);
}

// The true solids of a cylinder and of a square-section ring, whole, scaled and in part, and
// the polygon solids that the mesh is: the exact volume is geometry's, the mesh's is that of
// the inscribed polygon of the segments.
TEST_F(BuildReport, ExactVolumeIsPappussAndTheMeshFallsShortByTheChords) {
  struct Case {
    const char* profile;
    std::vector<std::string> more;
    double exact;   // pi r^2 h, or pi (b^2 - a^2) h, times the angle's share and the scale
    double scale;   // of the volume
  };
  const double cylinder = M_PI * 4 * 3, ring = M_PI * (4 - 1) * 1;
  const Case cases[] = {
      {"cylinder.prf", {}, cylinder, 1},
      {"ring.prf", {}, ring, 1},
      {"ring.prf", {"--scale", "2", "3", "0.5"}, ring * 3, 3},
      {"cylinder.prf", {"--angle", "90"}, cylinder / 4, 1},
  };
  const int segments = 48;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.profile) + " " + (c.more.empty() ? "" : c.more[0]));
    std::vector<std::string> args = {c.profile, "-o", "solid.glb", "--segments", std::to_string(segments),
                                     "--report", "json"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const nlohmann::json r = Report(args);
    ASSERT_TRUE(r.contains("exact_volume")) << r.dump();
    EXPECT_NEAR(r["exact_volume"].get<double>(), c.exact, 1e-12 * c.exact);
    // The mesh: the profile swept through the polygon of the segments, whose area is
    // (n / 2) sin(2 pi / n) of the circle's pi for a whole turn.
    const double polygon = segments / 2.0 * std::sin(2 * M_PI / segments) / M_PI;
    EXPECT_NEAR(r["volume"].get<double>(), c.exact * polygon, 1e-5 * c.exact);
    EXPECT_LT(r["volume"].get<double>(), r["exact_volume"].get<double>());
    EXPECT_EQ(r["closed"], true);
  }
}

TEST_F(BuildReport, DensityAddsTheMassInGramsOfMillimetreUnits) {
  const nlohmann::json r =
      Report({"cylinder.prf", "-o", "c.3mf", "--segments", "200", "--report", "json", "--density", "1.24"});
  EXPECT_NEAR(r["mass_g"].get<double>(), r["volume"].get<double>() / 1000 * 1.24, 1e-15);
  EXPECT_FALSE(Report({"cylinder.prf", "-o", "c.3mf", "--report", "json"}).contains("mass_g"));
}

TEST_F(BuildReport, AnOpenSurfaceHasNoVolume) {
  const nlohmann::json r = Report({"band.prf", "-o", "band.obj", "--segments", "16", "--report", "json",
                                   "--density", "2"});
  EXPECT_EQ(r["closed"], false);
  EXPECT_EQ(r["boundary_edges"], 32);
  EXPECT_TRUE(r["volume"].is_null());
  EXPECT_TRUE(r["mass_g"].is_null());
  EXPECT_FALSE(r.contains("exact_volume"));
  EXPECT_NEAR(r["surface_area"].get<double>(), 16 * 2 * std::sin(M_PI / 16), 1e-5);
}

// The edges of one triangle and those of three or more stand apart: an open surface has boundary
// edges and no non-manifold ones, a tail to the axis the other way round, and a thin ring (a
// hundred times wider than the square, a hundredth as high) is closed with its volume.
TEST_F(BuildReport, BoundaryAndNonManifoldEdgesAreCountedApartAndAThinSolidIsClosed) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    bool closed;
    int boundary, nonManifold;
  } cases[] = {
      {"an open band", {"band.prf", "-o", "band.obj", "--segments", "16"}, false, 32, 0},
      {"a tail to the axis", {"tail.prf", "-o", "tail.stl", "--segments", "8"}, false, 0, 8},
      {"a thin ring", {"ring.prf", "-o", "thin.stl", "--segments", "16", "--scale", "100", "0.01", "1"}, true, 0, 0},
      {"a thin ring as 3MF", {"ring.prf", "-o", "thin.3mf", "--segments", "16", "--scale", "100", "0.01", "1"},
       true, 0, 0},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--report", "json"});
    const nlohmann::json r = Report(args);
    EXPECT_EQ(r["closed"], c.closed) << c.name;
    EXPECT_EQ(r["boundary_edges"], c.boundary) << c.name;
    EXPECT_EQ(r["nonmanifold_edges"], c.nonManifold) << c.name;
    EXPECT_EQ(r["volume"].is_null(), !c.closed) << c.name;
  }
  // The thin ring's volume is the polygon ring's: pi (4 - 1) of the square, times 100 by 0.01,
  // the circle's pi given up for the 16 segments' polygon.
  const nlohmann::json thin =
      Report({"ring.prf", "-o", "thin.stl", "--segments", "16", "--scale", "100", "0.01", "1", "--report", "json"});
  EXPECT_NEAR(thin["volume"].get<double>(), 3 * 8 * std::sin(2 * M_PI / 16), 1e-4);
}

TEST_F(BuildReport, TheLineStaysTheDefaultAndBadReportOptionsAreUsageErrors) {
  int status = -1;
  std::string out = Run({"cylinder.prf", "-o", "c.stl"}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out.rfind("c.stl: ", 0), 0u) << out;
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--report", "xml"}, "--report: unknown kind \"xml\" (line or json)"},
      {{"--density", "1"}, "--density goes with --report json"},
      {{"--report", "json", "--density", "0"}, "is not a density above 0"},
      {{"--report", "json", "--format", "classic"}, "--report json is for the modern formats"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"cylinder.prf", "-o", "c.stl"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    out = Run(args, &status);
    EXPECT_EQ(status, 2) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
  // --quiet leaves out the report's line, which the JSON object takes the place of.
  out = Run({"cylinder.prf", "-o", "c.stl", "--report", "json", "--quiet"}, &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.rfind("{\"format\": \"stl\"", 0), 0u) << out;
  // A preview alone writes no file for the report to describe.
  out = Run({"cylinder.prf", "--preview", "c.png", "--report", "json"}, &status);
  EXPECT_EQ(status, 2) << out;
  EXPECT_NE(out.find("--report json reports a written file: give -o OUTPUT"), std::string::npos) << out;
}

}  // namespace
