// `gyrolux build` writing the formats people load today (glTF, 3MF, STL for slicers, the
// POV-Ray include), each file read by a program of its own world: tinygltf and the Khronos
// validator, PrusaSlicer, admesh, povray.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "scene/tinygltf_config.h"
#include "tests/support/external_tools.h"
#include "tests/support/replay_run.h"
#include "tests/support/sphere_profile.h"
#include "tests/support/spring_profile.h"
#include "tests/support/work_folder.h"

namespace {

using externaltools::Capture;
using externaltools::Quoted;

// A goblet 3.9 high, from its foot on the axis at Y 0 to its open rim.
const char Goblet[] =
    "    7      0.01000      0.01000\n"
    "    0      0    390      0.00000      0.00000\n"
    "    1    100    390      1.00000      0.00000\n"
    "    2    100    380      1.00000      0.10000\n"
    "    3     15    360      0.15000      0.30000\n"
    "    4     15    190      0.15000      2.00000\n"
    "    5    110    130      1.10000      2.60000\n"
    "    6    130      0      1.30000      3.90000\n";

// A closed solid with a flat foot, for the slicer: from the axis at Y 0 out, up and back to the
// axis at Y 1.
const char Puck[] =
    "    5      0.01000      0.01000\n"
    "    0      0    100      0.00000      0.00000\n"
    "    1    120    100      1.20000      0.00000\n"
    "    2    120     60      1.20000      0.40000\n"
    "    3     80      0      0.80000      1.00000\n"
    "    4      0      0      0.00000      1.00000\n";

// An open profile away from the axis, for helical threads.
const char Thread[] =
    "    3      0.01000      0.01000\n"
    "    0    100    200      1.00000      0.00000\n"
    "    1    150    180      1.50000      0.20000\n"
    "    2    100    160      1.00000      0.40000\n";

// The profiles are written afresh before each test, and Build changes into the same folder, so the
// tests pass bare names such as "goblet.prf" to the program and use Path to read the results back.
class BuildModernFormatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Enter("modern");
    WriteFile(folder_.Path("sphere.prf"), SphereProfile);
    WriteFile(folder_.Path("goblet.prf"), Goblet);
    WriteFile(folder_.Path("thread.prf"), Thread);
    WriteFile(folder_.Path("puck.prf"), Puck);
    WriteFile(folder_.Path("spring.prf"), SpringProfile);
  }

  // Runs gyrolux build in the folder (povray gets its HOME there); returns stdout and stderr.
  std::string Build(const std::vector<std::string>& args, int* status) {
    // The change of directory makes relative input and output names land in the work folder, and
    // the && keeps the program from running elsewhere if that change fails.
    std::string command = "cd " + Quoted(folder_.Path()) + " && env HOME=" + Quoted(folder_.Path()) +
                          " " + Quoted(GYROLUX_BINARY) + " build";
    for (const std::string& a : args) command += " " + Quoted(a);
    return Capture(command, status);
  }
  // An ASSERT leaves just the function it stands in, so after a failed build the calling test
  // still goes on to its next line. The status starts at -1, so it reads as success only once set
  // to 0.
  void BuildOk(const std::vector<std::string>& args) {
    int status = -1;
    std::string out = Build(args, &status);
    ASSERT_EQ(status, 0) << out;
  }
  std::string Path(const std::string& name) const { return folder_.Path(name); }

  WorkFolder folder_;
};

// The number after "key = " in PrusaSlicer's --info report, or NaN.
double InfoValue(const std::string& info, const std::string& key) {
  // The leading newline ties the key to the start of a line, so "size_z" is not found inside a
  // longer key. The value starts 4 characters past the key's own length, one for the newline and
  // three for " = ". A missing key gives NaN, which fails any EXPECT_NEAR.
  std::size_t at = info.find("\n" + key + " = ");
  return at == std::string::npos ? NAN : std::atof(info.c_str() + at + key.size() + 4);
}

// The triangle count in the report line ("s.glb: 60 triangles, ...").
long ReportedTriangles(const std::string& out) {
  // In "s.glb: 60 triangles" the colon is at 5, so reading starts at 7 and stops at the space,
  // giving 60. The -1 for a missing colon can't match a real count.
  std::size_t at = out.find(": ");
  return at == std::string::npos ? -1 : std::atol(out.c_str() + at + 2);
}

// Indexed by axis, 0 for X, 1 for Y and 2 for Z, the same numbering as heightAxis in the cases
// below.
struct Bounds {
  float low[3], high[3];
};

// The bounds of the corners of a binary STL's triangles.
Bounds StlBounds(const std::string& bytes) {
  // Starting inside out lets the first corner replace both ends. A file with no triangles keeps
  // the infinities and so fails the comparisons.
  Bounds b = {{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
  // A binary STL has an 80-byte header and a 4-byte count, then 50-byte records: a 12-byte normal,
  // 36 bytes of corners and 2 spare bytes. So the first corners start at 96, the next triangle's
  // at 146. The file's size ends the loop, not the stored count: one triangle makes 134 bytes,
  // where 96 + 36 fits and 146 + 36 does not.
  for (std::size_t at = 84 + 12; at + 36 <= bytes.size(); at += 50) {
    for (int corner = 0; corner < 3; ++corner) {
      for (int k = 0; k < 3; ++k) {
        float v;
        // Records of 50 bytes leave floats off 4-byte boundaries, so they are copied out, not read
        // through a float pointer. The bytes are taken in the machine's own order, which must be
        // little-endian as in the STL.
        std::memcpy(&v, bytes.data() + at + 12 * corner + 4 * k, 4);
        b.low[k] = std::fmin(b.low[k], v);
        b.high[k] = std::fmax(b.high[k], v);
      }
    }
  }
  return b;
}

// The model is returned even when loading failed, with the failure already recorded. Callers then
// reach into it with at(), which throws on an empty model instead of reading past its end.
tinygltf::Model ReadGltf(const std::string& path) {
  tinygltf::TinyGLTF reader;
  tinygltf::Model model;
  std::string error, warning, bytes = ReadFile(path);
  // The content picks the loader, not the file's extension. A file shorter than four bytes
  // compares unequal and goes to the text loader.
  const bool binary = bytes.compare(0, 4, "glTF") == 0;
  bool ok = binary ? reader.LoadBinaryFromMemory(&model, &error, &warning,
                                                 reinterpret_cast<const unsigned char*>(bytes.data()),
                                                 static_cast<unsigned>(bytes.size()))
                   : reader.LoadASCIIFromString(&model, &error, &warning, bytes.data(),
                                                static_cast<unsigned>(bytes.size()), "");
  EXPECT_TRUE(ok) << path << ": " << error;
  EXPECT_EQ(warning, "") << path;
  return model;
}

TEST(ProgramVersion, VersionIsTheNameTheFilesCarry) {
  int status = -1;
  EXPECT_EQ(Capture(Quoted(GYROLUX_BINARY) + " --version", &status), "GYROLUX 1.0\n");
  EXPECT_EQ(status, 0);
}

TEST_F(BuildModernFormatsTest, TheGobletStandsOnZInStlAnd3mfAndOnYElsewhere) {
  // The profile's height (Y 0 to 3.9) lies along the file's up axis: Z for the printing formats
  // unless --up y, Y for glTF unless --up z.
  struct Case {
    const char* name;
    std::vector<std::string> up;
    int heightAxis;
  };
  const Case cases[] = {
      {"z.stl", {}, 2}, {"y.stl", {"--up", "y"}, 1}, {"y.glb", {}, 1}, {"z.glb", {"--up", "z"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"goblet.prf", "-o", c.name, "--segments", "32"};
    // An empty list adds nothing, so those cases test the default axis of their format.
    args.insert(args.end(), c.up.begin(), c.up.end());
    BuildOk(args);
    float low[3], high[3];
    if (std::string(c.name).ends_with(".stl")) {
      Bounds b = StlBounds(ReadFile(Path(c.name)));
      std::memcpy(low, b.low, sizeof low);
      std::memcpy(high, b.high, sizeof high);
    } else {
      tinygltf::Model model = ReadGltf(Path(c.name));
      // The extent comes from the minimum and maximum the file declares for its positions; the
      // vertices themselves are not walked.
      const tinygltf::Accessor& position =
          model.accessors.at(model.meshes.at(0).primitives.at(0).attributes.at("POSITION"));
      for (int k = 0; k < 3; ++k) {
        low[k] = static_cast<float>(position.minValues.at(k));
        high[k] = static_cast<float>(position.maxValues.at(k));
      }
    }
    // The height can be compared almost exactly because the profile's first and last points are at
    // 0 and 3.9 themselves, whatever the number of segments.
    EXPECT_FLOAT_EQ(low[c.heightAxis], 0.0f);
    EXPECT_FLOAT_EQ(high[c.heightAxis], 3.9f);
    // Across: the rim's radius 1.3 both ways on the other two axes (within the facets).
    for (int k = 0; k < 3; ++k) {
      if (k == c.heightAxis) continue;
      // With 32 segments the middle of a facet at the rim lies at 1.3 times the cosine of 5.625
      // degrees, about 1.294, so 0.01 covers any turn of the facets about the axis.
      EXPECT_NEAR(high[k], 1.3f, 0.01f) << k;
      EXPECT_NEAR(low[k], -1.3f, 0.01f) << k;
    }
  }
  // 3MF says the same through PrusaSlicer: the sphere profile, 3.4 high, is 34 mm high once
  // scaled by 10, and 20 mm across.
  BuildOk({"sphere.prf", "-o", "s.3mf", "--scale", "10", "10", "10"});
  std::string info = Capture("prusa-slicer --info " + Quoted(Path("s.3mf")));
  EXPECT_NEAR(InfoValue(info, "size_z"), 34.0, 1e-4) << info;
  EXPECT_NEAR(InfoValue(info, "size_x"), 20.0, 1e-4) << info;
}

TEST_F(BuildModernFormatsTest, TheClassicFormatIgnoresTheUpAxis) {
  BuildOk({"goblet.prf", "-o", "plain.dat"});
  BuildOk({"goblet.prf", "-o", "up.dat", "--up", "z"});
  // Two empty files would also be equal, so the comparison below means something only once this
  // one is known to have content.
  EXPECT_NE(ReadFile(Path("plain.dat")), "");
  EXPECT_EQ(ReadFile(Path("up.dat")), ReadFile(Path("plain.dat")));
}

TEST_F(BuildModernFormatsTest, PrusaSlicerSlicesTheStlAnd3mfAsOneManifoldObject) {
  // A revolve with a flat foot, and a capped five-turn spring; 10 mm a model unit.
  struct Case {
    const char* name;
    std::vector<std::string> spin;
  };
  const Case cases[] = {
      {"puck.stl", {"puck.prf", "--segments", "24"}},
      {"puck.3mf", {"puck.prf", "--segments", "24"}},
      {"spring.stl", {"spring.prf", "--helical", "--pitch", "1", "--revolutions", "5", "--segments", "32"}},
      {"spring.3mf", {"spring.prf", "--helical", "--pitch", "1", "--revolutions", "5", "--segments", "32"}},
  };
  for (const Case& c : cases) {
    const char* name = c.name;
    SCOPED_TRACE(name);
    std::vector<std::string> args = c.spin;
    // These arguments are the same for all cases, so the table holds just the profile and how it
    // is swept. At this scale the puck is 24 mm across and 10 mm high.
    for (const char* a : {"-o", name, "--scale", "10", "10", "10"}) args.push_back(a);
    BuildOk(args);
    int status = -1;
    std::string info = Capture("prusa-slicer --info " + Quoted(Path(name)), &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_NE(info.find("manifold = yes"), std::string::npos) << info;
    // The match is on exact text, including the two spaces before the number.
    EXPECT_NE(info.find("number_of_parts =  1"), std::string::npos) << info;
    // The model's extension stays in the name, so puck.stl and puck.3mf don't write to the same
    // output file.
    const std::string gcode = Path(std::string(name) + ".gcode");
    std::string log = Capture("prusa-slicer --export-gcode --output " + Quoted(gcode) + " " + Quoted(Path(name)), &status);
    EXPECT_EQ(status, 0) << log;
    // G1 is a straight move in G-code, so finding one shows that the slicer produced tool paths
    // and did not merely exit with success.
    EXPECT_NE(ReadFile(gcode).find("G1 "), std::string::npos) << log;
  }
}

TEST_F(BuildModernFormatsTest, GltfHoldsTheReportedTrianglesWithUnitNormals) {
  struct Case {
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {{"sphere.prf", "-o", "revolve.glb", "--segments", "12"}},
      {{"thread.prf", "-o", "helix.gltf", "--helical", "--pitch", "0.5", "--revolutions", "3", "--segments", "16"}},
  };
  for (const Case& c : cases) {
    // The output name is taken by position, so each case must start with the profile, then -o,
    // then the name.
    const std::string& name = c.args[2];
    SCOPED_TRACE(name);
    int status = -1;
    std::string out = Build(c.args, &status);
    ASSERT_EQ(status, 0) << out;
    tinygltf::Model model = ReadGltf(Path(name));
    const tinygltf::Primitive& p = model.meshes.at(0).primitives.at(0);
    // Three indices make a triangle, so a report of 60 triangles calls for 180 indices.
    EXPECT_EQ(static_cast<long>(model.accessors.at(p.indices).count), 3 * ReportedTriangles(out)) << out;
    const tinygltf::Accessor& normals = model.accessors.at(p.attributes.at("NORMAL"));
    const tinygltf::BufferView& view = model.bufferViews.at(normals.bufferView);
    // An accessor counts its offset from the start of its buffer view, and the view from the start
    // of its buffer, so both are added.
    const unsigned char* data = model.buffers.at(view.buffer).data.data() + view.byteOffset + normals.byteOffset;
    for (std::size_t i = 0; i < normals.count; ++i) {
      float n[3];
      // The step of 12 bytes relies on normals being three packed floats; if they were interleaved
      // with other attributes, the view's stride would have to be used.
      std::memcpy(n, data + 12 * i, sizeof n);
      ASSERT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0, 1e-5) << i;
    }
    EXPECT_EQ(model.accessors.at(p.attributes.at("TEXCOORD_0")).count, normals.count);
  }
}

TEST_F(BuildModernFormatsTest, ValidatorFindsNoErrorsAndNoWarningsInBuiltFiles) {
  const std::string validator = GLTF_VALIDATOR_DIR;
  // Skipping returns from the test at once, so a machine without the validator reports it as
  // skipped, not failed.
  if (!std::ifstream(validator + "/node_modules/gltf-validator/package.json").good())
    GTEST_SKIP() << "gltf-validator is not installed (the npm registry could not be reached)";
  BuildOk({"sphere.prf", "-o", "sphere.glb", "--segments", "24", "--color", "0.7", "0.2", "0.1"});
  BuildOk({"thread.prf", "-o", "thread.gltf", "--helical", "--pitch", "0.5", "--revolutions", "2"});
  BuildOk({"spring.prf", "-o", "spring.glb", "--helical", "--pitch", "1", "--revolutions", "5", "--segments", "64"});
  for (const char* name : {"sphere.glb", "thread.gltf", "spring.glb"}) {
    int status = -1;
    std::string report = Capture("node " + Quoted(GLTF_VALIDATOR_SCRIPT) + " " + Quoted(validator) +
                                     " " + Quoted(Path(name)),
                                 &status);
    EXPECT_EQ(status, 0) << report;
    // The text before " infos" must match exactly, so informational notes are tolerated whatever
    // their number. If that word is absent, the whole report is compared and the mismatch shows
    // it.
    EXPECT_EQ(report.substr(0, report.find(" infos")), "errors 0 warnings 0") << name << "\n" << report;
  }
}

TEST_F(BuildModernFormatsTest, ThreeMfOfAnOpenSurfaceIsRefusedAndNothingWritten) {
  // A file already stands at the output path, so the last check can tell a refusal that leaves it
  // alone from one that first empties or deletes it.
  WriteFile(Path("old.3mf"), "the old file");
  int status = -1;
  std::string out = Build({"goblet.prf", "-o", "old.3mf"}, &status);
  EXPECT_EQ(status, 1);
  // Searching backwards from position 0 can match only at the very start, so this tests how the
  // output begins.
  EXPECT_EQ(out.rfind("gyrolux build: 3MF holds closed solids only, and this surface is open (", 0), 0u) << out;
  EXPECT_NE(out.find("starts and ends on the axis"), std::string::npos) << out;
  // One newline means the message is a single line with nothing after it, such as a usage text.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_EQ(ReadFile(Path("old.3mf")), "the old file");
}

TEST_F(BuildModernFormatsTest, AUsersPovRaySceneRendersTheIncludeWeWrote) {
  BuildOk({"sphere.prf", "-o", "sphere.inc", "--segments", "24"});
  WriteFile(Path("scene.pov"),
            "#version 3.7;\n"
            "global_settings { assumed_gamma 1.0 }\n"
            "#include \"sphere.inc\"\n"
            "camera { location <0, 1.7, -6> look_at <0, 1.7, 0> }\n"
            "light_source { <-5, 8, -10> color rgb 1 }\n"
            "background { color rgb <0, 0, 1> }\n"
            "object { GyroluxSolid pigment { color rgb <1, 0, 0> } }\n");
  int status = -1;
  // The scene names its include without a folder, so povray is started where both files are. The
  // size set here, 80 by 60, is what the pixel positions below count on.
  std::string log = Capture("cd " + Quoted(Path("")) + " && env HOME=" + Quoted(Path("")) +
                                " povray +Iscene.pov +Oscene.png +W80 +H60 -D -V -GA +FN",
                            &status);
  ASSERT_EQ(status, 0) << log;
  PngImage png = ReadPng(Path("scene.png"));
  ASSERT_TRUE(png.ok);
  // The middle of the picture is the red solid, the corner the blue background.
  auto pixel = [&](int x, int y) { return &png.rgb[3 * (y * png.width + x)]; };
  EXPECT_GT(pixel(40, 30)[0], 100);
  // The solid's colour has no blue and the background is pure blue, so a zero here rules out the
  // background. Red has a loose limit because it depends on the shading.
  EXPECT_EQ(pixel(40, 30)[2], 0);
  EXPECT_EQ(pixel(2, 2)[2], 255);
}

TEST_F(BuildModernFormatsTest, ThePovSceneShowsTheSamePictureWithZUp) {
  for (const char* up : {"y", "z"})
    BuildOk({"goblet.prf", "-o", std::string(up) + ".pov", "--segments", "24", "--up", up, "--color", "0.8",
             "0.3", "0.1", "--render", std::string(up) + ".png", "--size", "80x60"});
  // The indent and the line end are part of the match, so this must be a whole line of the scene.
  EXPECT_NE(ReadFile(Path("z.pov")).find("  sky z\n"), std::string::npos);
  EXPECT_NE(ReadFile(Path("z.pov")).find("pigment { color rgb <0.8, 0.3, 0.1> }"), std::string::npos);
  PngImage y = ReadPng(Path("y.png")), z = ReadPng(Path("z.png"));
  ASSERT_TRUE(y.ok && z.ok);
  int differing = 0;
  // This counts colour values, not pixels: 80 * 60 * 3 = 14400 in all, of which 10 may differ by
  // more than 8. Both pictures must have the same size, as one index runs through both.
  for (std::size_t i = 0; i < y.rgb.size(); ++i) differing += std::abs(y.rgb[i] - z.rgb[i]) > 8;
  EXPECT_LE(differing, 10);
  // And the picture shows the solid: the middle is lit orange, not the background.
  EXPECT_GT(y.rgb[3 * (30 * 80 + 40)], 60);
}

}  // namespace
