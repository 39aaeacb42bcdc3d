// The four export formats, written from a hand-made mesh, checked by their bytes and by the real
// readers: povray renders them, assimp and admesh read them.
#include "scene/exporters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "tests/support/external_tools.h"
#include "tests/support/replay_run.h"

namespace {

using externaltools::Capture;
using externaltools::ExpectAdmeshFoundClosedMesh;
using externaltools::NumberAfter;
using externaltools::Quoted;

// The volume admesh reports ("Volume   :  2.666667"), or NaN.
double AdmeshVolume(const std::string& text) {
  // The first colon after the word ends the label, and atof skips the padding blanks behind it. A
  // NaN result makes EXPECT_NEAR fail, so a missing volume can't pass for a number.
  std::size_t at = text.find("Volume");
  if (at == std::string::npos) return std::nan("");
  std::size_t colon = text.find(':', at);
  return colon == std::string::npos ? std::nan("") : std::atof(text.c_str() + colon + 1);
}

// Renders a scene with povray in a clean environment (its own HOME), returning the image.
PngImage Render(const std::string& dir, const std::string& scene, std::string* log) {
  std::string image = dir + "/render.png";
  // A picture left by an earlier render must go first, or it could be read as the result of this
  // one.
  std::remove(image.c_str());
  int status = 0;
  *log = Capture("cd " + Quoted(dir) + " && env -i PATH=/usr/bin:/bin HOME=" + Quoted(dir) +
                     " povray " + Quoted("+I" + scene) + " +Orender.png +W64 +H48 -D +FN -V -GS -GR",
                 &status);
  if (status != 0) return PngImage{false, 0, 0, {}};
  return ReadPng(image);
}

// Pixels that differ from the corner pixel (the background) by more than a little.
int ObjectPixels(const PngImage& png) {
  int count = 0;
  // Pixel 0 stands for the background, so the count means something only while the solid stays
  // clear of the top left corner.
  const uint8_t* bg = png.rgb.data();
  for (int i = 0; i < png.width * png.height; ++i) {
    const uint8_t* p = png.rgb.data() + 3 * i;
    // The three channel differences are summed: 10 in each channel gives 30 and is not counted, 11
    // in one of them gives 31 and is.
    if (std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) > 30) ++count;
  }
  return count;
}

// A closed square pyramid as the mesh builder would make it: the base with its own flat normal
// (render vertices 0 to 3), the sides (4 to 7 at the base corners, 8 the apex), five welded
// positions, every triangle counter-clockwise seen from outside.
Mesh Pyramid() {
  // The corners run round the square in order, so triangle 0, 1, 2 has edges (2, 0, 0) and (2, 0,
  // 2) from its first corner, and their cross product (0, -4, 0) points down, out of the base.
  const Vec3f corner[4] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
  Mesh mesh;
  for (int k = 0; k < 4; ++k) {
    mesh.positions.push_back(corner[k]);
    mesh.normals.push_back({0, -1, 0});
    mesh.uvs.push_back({(corner[k].x + 1) / 2, (corner[k].z + 1) / 2});
    mesh.weldedIndex.push_back(k);
  }
  // The same four corners again with slanted normals. Welded index k ties vertices 4 to 7 back to
  // positions 0 to 3, which keeps base and sides joined although their normals differ.
  for (int k = 0; k < 4; ++k) {
    mesh.positions.push_back(corner[k]);
    // At each corner x and z are 1 or -1, so the length is the square root of 3 and the stored
    // normal is a unit vector.
    float length = std::sqrt(corner[k].x * corner[k].x + corner[k].z * corner[k].z + 1.0f);
    mesh.normals.push_back({corner[k].x / length, 1.0f / length, corner[k].z / length});
    mesh.uvs.push_back({k / 4.0f, 0.0f});
    mesh.weldedIndex.push_back(k);
  }
  mesh.positions.push_back({0, 2, 0});
  mesh.normals.push_back({0, 1, 0});
  mesh.uvs.push_back({0.5f, 1.0f});
  // The apex is render vertex 8 but welded position 4. The two numberings part here, so an
  // exporter that mixes them up shows in the tests.
  mesh.weldedIndex.push_back(4);
  mesh.weldedCount = 5;
  // The sides go base corner, apex, next corner. For 4, 8, 5 the edges (1, 2, 1) and (2, 0, 0)
  // give (0, 2, -4), up and out through the side at z = -1.
  mesh.triangles = {{0, 1, 2}, {0, 2, 3}, {4, 8, 5}, {5, 8, 6}, {6, 8, 7}, {7, 8, 4}};
  return mesh;
}

// Gives each test a new pyramid and a folder of its own, removed afterwards with all that was
// written there.
class ExportersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/gyrolux-exporters-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    mesh_ = Pyramid();
  }
  void TearDown() override {
    int status;
    Capture("rm -rf " + Quoted(dir_), &status);
  }

  // Exports mesh_ as it stands at the call, so a test must change the mesh first. A failed write
  // is reported with the refusal text but doesn't stop the test, and the path is returned either
  // way.
  std::string Write(ExportFormat format, const std::string& name) {
    std::string path = dir_ + "/" + name;
    std::string refusal;
    EXPECT_EQ(WriteExport(format, path.c_str(), mesh_, ExportOptions{}, &refusal), ExportResult::Written)
        << refusal;
    return path;
  }

  Mesh mesh_;
  std::string dir_;
};

// Matches at the start of a line only. The blank in a lead such as "v " matters: without it the
// "vt" and "vn" lines would be found too.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& lead) {
  std::istringstream lines(text);
  std::string line;
  std::vector<std::string> found;
  while (std::getline(lines, line))
    if (line.rfind(lead, 0) == 0) found.push_back(line);
  return found;
}

TEST_F(ExportersTest, ObjSharesWeldedPositionsAndGivesEveryCornerItsUvAndNormal) {
  std::string text = ReadFile(Write(ExportFormat::Obj, "pyramid.obj"));
  std::vector<std::string> v = LinesStartingWith(text, "v "), vt = LinesStartingWith(text, "vt "),
                           vn = LinesStartingWith(text, "vn "), f = LinesStartingWith(text, "f ");
  ASSERT_EQ(v.size(), 5u);  // one per welded position, so readers see one connected surface
  EXPECT_EQ(v[0], "v -1 0 -1");
  EXPECT_EQ(v[4], "v 0 2 0");
  // Uvs and normals keep one line per render vertex, 9 against the 5 positions, because a corner
  // shared by base and side needs both of its normals.
  ASSERT_EQ(vt.size(), 9u);
  EXPECT_EQ(vt[8], "vt 0.5 1");
  ASSERT_EQ(vn.size(), 9u);
  EXPECT_EQ(vn[0], "vn 0 -1 0");
  ASSERT_EQ(f.size(), 6u);
  // OBJ counts from 1, so each corner is welded index + 1, then vertex + 1 twice. Triangle 4, 8, 5
  // has welded indices 0, 4, 1 and becomes 1/5/5 5/9/9 2/6/6.
  EXPECT_EQ(f[0], "f 1/1/1 2/2/2 3/3/3");
  EXPECT_EQ(f[2], "f 1/5/5 5/9/9 2/6/6");  // the side's corner shares position 1, not its normal
}

TEST_F(ExportersTest, ObjNumbersAreTheTextOfPrintfsNineDigits) {
  // Floats of every size and sign, each written as "%.9g" would print it.
  std::mt19937 random(2024);
  // The mantissa stays below 10 and the exponent at or below 37, so products stay under 1e38 and
  // never overflow to infinity, which the exporter refuses. Exponents under -38 reach the denormal
  // floats.
  std::uniform_real_distribution<float> mantissa(1.0f, 10.0f);
  std::uniform_int_distribution<int> exponent(-40, 37);
  std::vector<Vec3f> points = {{0.0f, -0.0f, 1e-45f}, {3.4028235e38f, -1.17549435e-38f, 0.1f},
                                {123456789.0f, 1.5e-5f, -100000000.0f}};
  while (points.size() < 3000) {
    float c[3];
    for (float& v : c) v = ((random() & 1) ? -1.0f : 1.0f) * mantissa(random) * std::pow(10.0f, float(exponent(random)));
    points.push_back({c[0], c[1], c[2]});
  }
  mesh_ = Mesh{};
  for (const Vec3f& p : points) {
    // The index is taken before the position is pushed, so it equals the point's own place. With
    // nothing welded, each point must give its own line, in order.
    mesh_.weldedIndex.push_back(static_cast<uint32_t>(mesh_.positions.size()));
    mesh_.positions.push_back(p);
    mesh_.normals.push_back({0, 1, 0});
    mesh_.uvs.push_back({0, 0});
  }
  mesh_.weldedCount = static_cast<uint32_t>(points.size());
  // One triangle is enough: the positions that no triangle uses are expected in the file as well.
  mesh_.triangles = {{0, 1, 2}};
  std::string expected;
  char line[200];
  for (const Vec3f& p : points) {
    std::snprintf(line, sizeof line, "v %.9g %.9g %.9g\n", double(p.x), double(p.y), double(p.z));
    expected += line;
  }
  // Whole texts are compared, so a missing, extra or reordered line fails as surely as a wrong
  // digit. getline strips the line end, hence the added one.
  std::istringstream lines(ReadFile(Write(ExportFormat::Obj, "numbers.obj")));
  std::string text, written;
  while (std::getline(lines, text))
    if (text.rfind("v ", 0) == 0) written += text + "\n";
  EXPECT_EQ(written, expected);
}

TEST_F(ExportersTest, StlHasOneRecordPerTriangleWithItsOwnNormalAndTheWindingKept) {
  // Vertex 0 belongs to the two base triangles, so a copied vertex normal would show there as
  // sideways instead of down.
  mesh_.normals[0] = {1, 0, 0};  // STL normals never come from the vertex normals
  std::string bytes = ReadFile(Write(ExportFormat::Stl, "pyramid.stl"));
  // 80 bytes of header and 4 of count, then 50 per triangle: twelve floats and two more bytes. Six
  // triangles make 384.
  ASSERT_EQ(bytes.size(), 84u + 6u * 50u);
  // Readers may take a file that begins with this word for the text form of STL.
  EXPECT_NE(bytes.compare(0, 5, "solid"), 0);
  uint32_t count;
  std::memcpy(&count, bytes.data() + 80, 4);
  EXPECT_EQ(count, 6u);
  for (int t = 0; t < 6; ++t) {
    float r[12];
    // Records start at 84, 134, 184 and so on, not always at a multiple of 4, so the floats are
    // copied out rather than read through a cast pointer. r[0] to r[2] is the normal, and the
    // corners start at r[3], r[6] and r[9].
    std::memcpy(r, bytes.data() + 84 + 50 * t, sizeof r);
    for (int k = 0; k < 3; ++k) {
      const Vec3f& p = mesh_.positions[mesh_.triangles[t][k]];
      EXPECT_EQ(r[3 + 3 * k], p.x);
      EXPECT_EQ(r[4 + 3 * k], p.y);
      EXPECT_EQ(r[5 + 3 * k], p.z);
    }
    // The normal is the unit normal of the triangle and points out of the pyramid.
    float ax = r[6] - r[3], ay = r[7] - r[4], az = r[8] - r[5];
    float bx = r[9] - r[3], by = r[10] - r[4], bz = r[11] - r[5];
    // Cross product of the two edges from the first corner. Its direction follows the winding, so
    // a swapped pair of corners would flip it.
    float cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    float len = std::sqrt(cx * cx + cy * cy + cz * cz);
    EXPECT_NEAR(r[0], cx / len, 1e-6);
    EXPECT_NEAR(r[1], cy / len, 1e-6);
    EXPECT_NEAR(r[2], cz / len, 1e-6);
    // The facet's centre is measured from (0, 0.5, 0), a point inside the pyramid. As the solid is
    // convex, an outward normal has a positive product with it: for triangle 0 that is -1 times
    // -0.5, or 0.5.
    float centreX = (r[3] + r[6] + r[9]) / 3, centreY = (r[4] + r[7] + r[10]) / 3 - 0.5f,
          centreZ = (r[5] + r[8] + r[11]) / 3;
    EXPECT_GT(r[0] * centreX + r[1] * centreY + r[2] * centreZ, 0.0f) << "triangle " << t;
  }
}

TEST_F(ExportersTest, PovSceneAndIncludeHoldTheMeshWithNormalsAndUvs) {
  std::string scene = ReadFile(Write(ExportFormat::PovScene, "pyramid.pov"));
  std::string include = ReadFile(Write(ExportFormat::PovInclude, "pyramid.inc"));
  EXPECT_NE(scene.find("\n#version 3.7;\n"), std::string::npos);
  for (const std::string* text : {&scene, &include}) {
    EXPECT_NE(text->find("#declare GyroluxSolid =\nmesh2 {"), std::string::npos);
    EXPECT_NE(text->find("vertex_vectors {\n    9,\n    <-1, 0, -1>,"), std::string::npos);
    EXPECT_NE(text->find("normal_vectors {\n    9,\n    <0, -1, 0>,"), std::string::npos);
    EXPECT_NE(text->find("uv_vectors {\n    9,\n    <0, 0>,\n    <1, 0>,"), std::string::npos);
    // Faces index the nine render vertices from 0, unlike OBJ, while the summary text checked next
    // counts the five welded ones.
    EXPECT_NE(text->find("face_indices {\n    6,\n    <0, 1, 2>,\n    <0, 2, 3>,\n    <4, 8, 5>,"),
              std::string::npos);
    EXPECT_NE(text->find("GYROLUX solid: 6 triangles, 5 vertices"), std::string::npos);
  }
  for (const char* word : {"\ncamera {", "\nlight_source {", "texture {", "\nobject {"})
    EXPECT_NE(scene.find(word), std::string::npos) << word;
  // An include is read inside a user's scene, so it may declare the solid but must not bring a
  // camera, a light or a placed object of its own.
  for (const char* word : {"#version", "\ncamera", "\nlight_source", "\nobject {"})
    EXPECT_EQ(include.find(word), std::string::npos) << word;
}

TEST_F(ExportersTest, FailuresWriteNothingAndKeepTheOldFile) {
  std::string refusal;
  const ExportOptions options;
  const ExportFormat all[] = {ExportFormat::PovScene, ExportFormat::PovInclude, ExportFormat::Obj,
                              ExportFormat::Stl,      ExportFormat::Glb,        ExportFormat::Gltf,
                              ExportFormat::ThreeMf};
  std::string missingDir = dir_ + "/no/such/dir/out";
  for (ExportFormat format : all) {
    SCOPED_TRACE(ExportFormatName(format));
    EXPECT_EQ(WriteExport(format, missingDir.c_str(), mesh_, options, &refusal), ExportResult::OpenFailed);
    // /dev/full opens normally and then fails each write for lack of space, which separates this
    // result from a failed open.
    EXPECT_EQ(WriteExport(format, "/dev/full", mesh_, options, &refusal), ExportResult::WriteFailed);
  }

  std::string old = dir_ + "/old.stl";
  WriteFile(old, "the old file");
  // One infinite coordinate is enough for a refusal in all seven formats. They share one target
  // path, so a single look after the loop shows whether any of them touched the old file.
  mesh_.positions[2].y = std::numeric_limits<float>::infinity();
  for (ExportFormat format : all)
    EXPECT_EQ(WriteExport(format, old.c_str(), mesh_, options, &refusal), ExportResult::NotFinite);
  EXPECT_EQ(ReadFile(old), "the old file");
  std::string fresh = dir_ + "/fresh.pov";
  EXPECT_EQ(WriteExport(ExportFormat::PovScene, fresh.c_str(), mesh_, options, &refusal), ExportResult::NotFinite);
  struct stat st;
  // stat must fail, since even an empty file left behind would count as something written.
  EXPECT_NE(stat(fresh.c_str(), &st), 0);
}

// --- The real readers -------------------------------------------------------------------------

TEST_F(ExportersTest, PovraySceneRendersTheSolidInView) {
  // Moved far off the origin and made small, so a camera not placed from the extents misses it.
  for (Vec3f& p : mesh_.positions) p = {p.x * 0.01f + 40.0f, p.y * 0.01f - 7.0f, p.z * 0.01f + 3.0f};
  std::string log;
  PngImage png = Render(dir_, Write(ExportFormat::PovScene, "far.pov"), &log);
  ASSERT_TRUE(png.ok) << log;
  EXPECT_EQ(png.width, 64);
  EXPECT_EQ(png.height, 48);
  int object = ObjectPixels(png);
  // 64 * 48 / 20 is 153 in whole numbers, about a twentieth of the picture.
  EXPECT_GT(object, 64 * 48 / 20) << "the solid covers too little of the picture";
  // Nothing of the solid is cut by the frame: the border rows and columns are background.
  int edge = 0;
  auto differs = [&](int x, int y) {
    const uint8_t* p = png.rgb.data() + 3 * (y * png.width + x);
    return std::abs(p[0] - png.rgb[0]) + std::abs(p[1] - png.rgb[1]) + std::abs(p[2] - png.rgb[2]) > 30;
  };
  // The corner pixels are visited by both loops, which does no harm because the expected sum is
  // zero.
  for (int x = 0; x < png.width; ++x) edge += differs(x, 0) + differs(x, png.height - 1);
  for (int y = 0; y < png.height; ++y) edge += differs(0, y) + differs(png.width - 1, y);
  EXPECT_EQ(edge, 0);
}

TEST_F(ExportersTest, PovrayIncludeRendersFromTheUsersOwnScene) {
  // The returned path isn't needed: Render changes into dir_, where the scene's include line finds
  // the file by its bare name.
  Write(ExportFormat::PovInclude, "solid.inc");
  WriteFile(dir_ + "/mine.pov",
            "#version 3.7;\n"
            "global_settings { assumed_gamma 1.0 }\n"
            "#include \"solid.inc\"\n"
            "camera { location <2, 2.5, -3.5> look_at <0, 0.8, 0> }\n"
            "light_source { <5, 10, -10> color rgb 1 }\n"
            "object { GyroluxSolid pigment { color rgb <1, 0, 0> } }\n");
  std::string log;
  PngImage png = Render(dir_, dir_ + "/mine.pov", &log);
  ASSERT_TRUE(png.ok) << log;
  // Counts pixels that are clearly red with little green or blue, so the solid must show the
  // pigment given in the user's scene.
  int red = 0;
  for (int i = 0; i < png.width * png.height; ++i)
    red += png.rgb[3 * i] > 60 && png.rgb[3 * i + 1] < 30 && png.rgb[3 * i + 2] < 30;
  EXPECT_GT(red, 64 * 48 / 20);
}

TEST_F(ExportersTest, AssimpReadsObjAndStlWithEveryTriangle) {
  for (ExportFormat format : {ExportFormat::Obj, ExportFormat::Stl}) {
    std::string path = Write(format, format == ExportFormat::Obj ? "p.obj" : "p.stl");
    int status = 0;
    std::string out = Capture("assimp info " + Quoted(path), &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(NumberAfter(out, "Faces"), 6) << out;
    // Leaving off the first letter catches the word with a capital or a small e.
    EXPECT_EQ(out.find("rror"), std::string::npos) << out;
  }
}

TEST_F(ExportersTest, AdmeshFindsTheClosedPyramidClosedAndOutwardFacing) {
  std::string path = Write(ExportFormat::Stl, "closed.stl");
  int status = 0;
  std::string out = Capture("admesh " + Quoted(path), &status);
  ASSERT_EQ(status, 0) << out;
  ExpectAdmeshFoundClosedMesh(out, 6);
  EXPECT_EQ(NumberAfter(out, "Degenerate facets"), 0) << out;
  // A third of the base area 4 times the height 2 is 8/3.
  EXPECT_NEAR(AdmeshVolume(out), 8.0 / 3.0, 1e-5) << out;  // positive: the facets face out
}

}  // namespace
