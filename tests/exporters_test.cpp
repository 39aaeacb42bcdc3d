// The four export formats, written from a hand-made solid in the model arrays, checked by their
// bytes and by the real readers: povray renders them, assimp and admesh read them.
#include "scene/exporters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "model/model.h"
#include "tests/support/external_tools.h"
#include "tests/support/replay_run.h"
#include "tests/support/solid_arrays.h"

namespace {

using externaltools::Capture;
using externaltools::ExpectAdmeshFoundClosedMesh;
using externaltools::NumberAfter;
using externaltools::Quoted;

// The volume admesh reports ("Volume   :  2.666667"), or NaN.
double AdmeshVolume(const std::string& text) {
  std::size_t at = text.find("Volume");
  if (at == std::string::npos) return std::nan("");
  std::size_t colon = text.find(':', at);
  return colon == std::string::npos ? std::nan("") : std::atof(text.c_str() + colon + 1);
}

// Renders a scene with povray in a clean environment (its own HOME), returning the image.
PngImage Render(const std::string& dir, const std::string& scene, std::string* log) {
  std::string image = dir + "/render.png";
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
  const uint8_t* bg = png.rgb.data();
  for (int i = 0; i < png.width * png.height; ++i) {
    const uint8_t* p = png.rgb.data() + 3 * i;
    if (std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) > 30) ++count;
  }
  return count;
}

struct Facet {
  std::vector<int16_t> v;
};

class ExportersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RevolveDone = 1;
    HelicalDone = 0;
    char pattern[] = "/tmp/gyrolux-exporters-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    SetPyramid();
  }
  void TearDown() override {
    int status;
    Capture("rm -rf " + Quoted(dir_), &status);
    NumVertices = NumFacets = NumFacetIndices = 0;
    RevolveDone = 0;
  }

  // Puts a solid into the arrays, with area-weighted vertex normals as DAT-Generate uses them.
  void SetSolid(const std::vector<Point3>& points, const std::vector<Facet>& facets) {
    NumVertices = static_cast<int16_t>(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) Vertices[i] = points[i];
    NumFacets = 0;
    NumFacetIndices = 0;
    for (const Facet& f : facets) modelarrays::AddFacet(f.v);
    for (int i = 0; i < NumVertices; ++i) VertexNormals[i] = Point3{0, 0, 0};
    for (const Facet& f : facets) {
      const Point3 &u = points[f.v[0]], &v = points[f.v[1]], &w = points[f.v[2]];
      float ax = v.x - u.x, ay = v.y - u.y, az = v.z - u.z;
      float bx = w.x - v.x, by = w.y - v.y, bz = w.z - v.z;
      Point3 n = {ay * bz - by * az, az * bx - bz * ax, ax * by - bx * ay};
      for (int16_t k : f.v) {
        VertexNormals[k].x += n.x;
        VertexNormals[k].y += n.y;
        VertexNormals[k].z += n.z;
      }
    }
    ComputeBounds();
  }

  // A closed square pyramid: the base (a four-sided facet) and four three-sided sides, all
  // wound so that (V - U) x (W - V) points out.
  void SetPyramid() {
    SetSolid({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 2, 0}},
             {{{0, 1, 2, 3}}, {{0, 4, 1}}, {{1, 4, 2}}, {{2, 4, 3}}, {{3, 4, 0}}});
  }

  void ComputeBounds() {
    Extents[ExtMaxX] = Extents[ExtMaxY] = Extents[ExtMaxZ] = -1e6;
    Extents[ExtMinX] = Extents[ExtMinY] = Extents[ExtMinZ] = 1e6;
    for (int i = 0; i < NumVertices; ++i) {
      const Point3& p = Vertices[i];
      Extents[ExtMaxX] = std::fmax(Extents[ExtMaxX], p.x);
      Extents[ExtMinX] = std::fmin(Extents[ExtMinX], p.x);
      Extents[ExtMaxY] = std::fmax(Extents[ExtMaxY], p.y);
      Extents[ExtMinY] = std::fmin(Extents[ExtMinY], p.y);
      Extents[ExtMaxZ] = std::fmax(Extents[ExtMaxZ], p.z);
      Extents[ExtMinZ] = std::fmin(Extents[ExtMinZ], p.z);
    }
  }

  std::string Write(ExportFormat format, const std::string& name, uint32_t* triangles = nullptr) {
    uint32_t count = 0;
    std::string path = dir_ + "/" + name;
    std::string refusal;
    EXPECT_EQ(WriteExport(format, path.c_str(), ExportOptions{}, &count, &refusal), ExportResult::Written)
        << refusal;
    if (triangles) *triangles = count;
    return path;
  }

  modelarrays::Arrays arrays_;  // the model's arrays at the start-up capacities, 1300 facets
  std::string dir_;
};

using Tri = std::vector<int>;

std::vector<Tri> VertexTriples(const ExportMesh& mesh) {
  std::vector<Tri> out;
  for (const auto& t : mesh.triangles) out.push_back({t.v[0], t.v[1], t.v[2]});
  return out;
}

TEST_F(ExportersTest, SplitsFourSidedFacetsAlongTheFirstToThirdDiagonalAndSkipsOthers) {
  // Vertex numbers 7, 8, 9, 10 as in the classic file's example, then a five-sided facet that
  // DAT-Generate skips, then a triangle that must still come out.
  std::vector<Point3> points(12);
  for (int i = 0; i < 12; ++i) points[i] = Point3{static_cast<float>(i), static_cast<float>(i * i), 1.0f};
  SetSolid(points, {{{7, 8, 9, 10}}, {{0, 1, 2, 3, 4}}, {{11, 5, 6}}});
  ExportMesh mesh;
  BuildExportMesh(&mesh);
  EXPECT_EQ(VertexTriples(mesh), (std::vector<Tri>{{7, 8, 9}, {7, 9, 10}, {11, 5, 6}}));
  uint32_t triangles = 0;
  Write(ExportFormat::Obj, "skip.obj", &triangles);
  EXPECT_EQ(triangles, 3u);
}

TEST_F(ExportersTest, UsableVertexNormalsBecomeUnitNormalsOfTheSameDirection) {
  ExportMesh mesh;
  BuildExportMesh(&mesh);
  ASSERT_EQ(mesh.normals.size(), 5u);
  EXPECT_FALSE(mesh.cornersRedirected);
  for (int i = 0; i < NumVertices; ++i) {
    const Point3 &n = mesh.normals[i], &raw = VertexNormals[i];
    double rawLength = std::sqrt(double(raw.x) * raw.x + double(raw.y) * raw.y + double(raw.z) * raw.z);
    EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0, 1e-6) << "vertex " << i;
    EXPECT_NEAR(n.x, raw.x / rawLength, 1e-6);
    EXPECT_NEAR(n.y, raw.y / rawLength, 1e-6);
    EXPECT_NEAR(n.z, raw.z / rawLength, 1e-6);
  }
  for (const auto& t : mesh.triangles)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(t.n[k], t.v[k]);
  // The apex normal of a symmetric pyramid points straight up.
  EXPECT_NEAR(mesh.normals[4].y, 1.0, 1e-6);
}

TEST_F(ExportersTest, UnusableVertexNormalsAreReplacedByTheTrianglesOwnNormal) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Point3 cases[] = {{0, 0, 0}, {nan, 1, 0}, {inf, 0, 0}, {0, -inf, 0}};
  for (const Point3& bad : cases) {
    SetPyramid();
    VertexNormals[4] = bad;  // the apex, used by the four sides
    ExportMesh mesh;
    BuildExportMesh(&mesh);
    ASSERT_TRUE(mesh.cornersRedirected);
    for (const auto& t : mesh.triangles) {
      for (int k = 0; k < 3; ++k) {
        const Point3& n = mesh.normals.at(t.n[k]);
        ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
        EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0, 1e-5);
        if (t.v[k] != 4) {
          EXPECT_EQ(t.n[k], t.v[k]);
        } else {
          Point3 own = TriangleUnitNormal(Vertices[t.v[0]], Vertices[t.v[1]], Vertices[t.v[2]]);
          EXPECT_EQ(n.x, own.x);
          EXPECT_EQ(n.y, own.y);
          EXPECT_EQ(n.z, own.z);
        }
      }
    }
  }
}

TEST_F(ExportersTest, ANormalLeftOverFromCancellingFacetsCountsAsNone) {
  // Two segments per revolution: each band is two coincident facets wound against each other,
  // and the vertex normals are rounding noise.
  SetSolid({{1, 0, 0}, {-1, 0, 0}, {-1, 1, 0}, {1, 1, 0}}, {{{0, 1, 2, 3}}, {{3, 2, 1, 0}}});
  for (int i = 0; i < 4; ++i) VertexNormals[i] = Point3{3e-7f, -2e-7f, 1e-7f};
  ExportMesh mesh;
  BuildExportMesh(&mesh);
  EXPECT_TRUE(mesh.cornersRedirected);
  for (const auto& t : mesh.triangles)
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(t.n[k], 4);
      EXPECT_NEAR(std::fabs(mesh.normals.at(t.n[k]).z), 1.0, 1e-6);
    }

  // A solid that is merely small keeps its own (small) vertex normals.
  std::vector<Point3> tiny = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 2, 0}};
  for (Point3& p : tiny) p = Point3{p.x * 1e-4f, p.y * 1e-4f, p.z * 1e-4f};
  SetSolid(tiny, {{{0, 1, 2, 3}}, {{0, 4, 1}}, {{1, 4, 2}}, {{2, 4, 3}}, {{3, 4, 0}}});
  BuildExportMesh(&mesh);
  EXPECT_FALSE(mesh.cornersRedirected);
  EXPECT_NEAR(mesh.normals[4].y, 1.0, 1e-6);
}

TEST_F(ExportersTest, ATriangleWithoutAreaAndWithoutNormalsStillGetsUnitNormals) {
  SetSolid({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{{0, 1, 2}}});
  ExportMesh mesh;
  BuildExportMesh(&mesh);
  ASSERT_EQ(mesh.triangles.size(), 1u);
  for (int k = 0; k < 3; ++k) {
    const Point3& n = mesh.normals.at(mesh.triangles[0].n[k]);
    EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0, 1e-6);
  }
  Point3 none = TriangleUnitNormal(Vertices[0], Vertices[1], Vertices[2]);
  EXPECT_EQ(none.x, 0.0f);
  EXPECT_EQ(none.y, 0.0f);
  EXPECT_EQ(none.z, 0.0f);
}

TEST_F(ExportersTest, ObjHasOneBasedVerticesNormalsAndFaces) {
  VertexNormals[4] = Point3{0, 0, 0};  // the apex's corners need their own normals
  std::string text = ReadFile(Write(ExportFormat::Obj, "pyramid.obj"));
  std::istringstream lines(text);
  std::string line;
  std::vector<std::string> v, vn, f;
  while (std::getline(lines, line)) {
    if (line.rfind("v ", 0) == 0) v.push_back(line);
    if (line.rfind("vn ", 0) == 0) vn.push_back(line);
    if (line.rfind("f ", 0) == 0) f.push_back(line);
  }
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(v[0], "v -1 0 -1");
  EXPECT_EQ(v[4], "v 0 2 0");
  EXPECT_EQ(vn.size(), 5u + 4u);  // one per vertex and one per side whose apex was redirected
  ASSERT_EQ(f.size(), 6u);
  EXPECT_EQ(f[0], "f 1//1 2//2 3//3");
  EXPECT_EQ(f[1], "f 1//1 3//3 4//4");
  EXPECT_EQ(f[2], "f 1//1 5//6 2//2");
}

TEST_F(ExportersTest, StlHasOneRecordPerTriangleWithItsOwnNormalAndTheWindingKept) {
  VertexNormals[0] = Point3{0, 0, 0};  // STL normals never come from the vertex normals
  std::string bytes = ReadFile(Write(ExportFormat::Stl, "pyramid.stl"));
  ASSERT_EQ(bytes.size(), 84u + 6u * 50u);
  EXPECT_NE(bytes.compare(0, 5, "solid"), 0);
  uint32_t count;
  std::memcpy(&count, bytes.data() + 80, 4);
  EXPECT_EQ(count, 6u);
  ExportMesh mesh;
  BuildExportMesh(&mesh);
  for (int t = 0; t < 6; ++t) {
    float r[12];
    std::memcpy(r, bytes.data() + 84 + 50 * t, sizeof r);
    for (int k = 0; k < 3; ++k) {
      const Point3& p = Vertices[mesh.triangles[t].v[k]];
      EXPECT_EQ(r[3 + 3 * k], p.x);
      EXPECT_EQ(r[4 + 3 * k], p.y);
      EXPECT_EQ(r[5 + 3 * k], p.z);
    }
    // The normal is the unit normal of the triangle and points out of the pyramid.
    float ax = r[6] - r[3], ay = r[7] - r[4], az = r[8] - r[5];
    float bx = r[9] - r[3], by = r[10] - r[4], bz = r[11] - r[5];
    float cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    float len = std::sqrt(cx * cx + cy * cy + cz * cz);
    EXPECT_NEAR(r[0], cx / len, 1e-6);
    EXPECT_NEAR(r[1], cy / len, 1e-6);
    EXPECT_NEAR(r[2], cz / len, 1e-6);
    float centreX = (r[3] + r[6] + r[9]) / 3, centreY = (r[4] + r[7] + r[10]) / 3 - 0.5f,
          centreZ = (r[5] + r[8] + r[11]) / 3;
    EXPECT_GT(r[0] * centreX + r[1] * centreY + r[2] * centreZ, 0.0f) << "triangle " << t;
  }
}

TEST_F(ExportersTest, PovSceneAndIncludeHoldTheMeshWithItsCounts) {
  std::string scene = ReadFile(Write(ExportFormat::PovScene, "pyramid.pov"));
  std::string include = ReadFile(Write(ExportFormat::PovInclude, "pyramid.inc"));
  EXPECT_NE(scene.find("\n#version 3.7;\n"), std::string::npos);
  for (const std::string* text : {&scene, &include}) {
    EXPECT_NE(text->find("#declare GyroluxSolid =\nmesh2 {"), std::string::npos);
    EXPECT_NE(text->find("vertex_vectors {\n    5,\n    <-1, 0, -1>,"), std::string::npos);
    EXPECT_NE(text->find("normal_vectors {\n    5,"), std::string::npos);
    EXPECT_NE(text->find("face_indices {\n    6,\n    <0, 1, 2>,\n    <0, 2, 3>,"), std::string::npos);
    EXPECT_EQ(text->find("normal_indices"), std::string::npos);
  }
  for (const char* word : {"\ncamera {", "\nlight_source {", "texture {", "\nobject {"})
    EXPECT_NE(scene.find(word), std::string::npos) << word;
  for (const char* word : {"#version", "\ncamera", "\nlight_source", "\nobject {"})
    EXPECT_EQ(include.find(word), std::string::npos) << word;

  VertexNormals[4] = Point3{0, 0, 0};
  std::string redirected = ReadFile(Write(ExportFormat::PovInclude, "redirected.inc"));
  EXPECT_NE(redirected.find("normal_vectors {\n    9,"), std::string::npos);
  EXPECT_NE(redirected.find("normal_indices {\n    6,\n    <0, 1, 2>,\n    <0, 2, 3>,\n    <0, 5, 1>,"),
            std::string::npos);
}

TEST_F(ExportersTest, FailuresWriteNothingAndKeepTheOldFile) {
  uint32_t triangles = 99;
  std::string refusal;
  const ExportOptions options;
  const ExportFormat all[] = {ExportFormat::PovScene, ExportFormat::PovInclude, ExportFormat::Obj,
                              ExportFormat::Stl,      ExportFormat::Glb,        ExportFormat::Gltf,
                              ExportFormat::ThreeMf};
  std::string missingDir = dir_ + "/no/such/dir/out";
  for (ExportFormat format : all) {
    SCOPED_TRACE(ExportFormatName(format));
    triangles = 99;
    EXPECT_EQ(WriteExport(format, missingDir.c_str(), options, &triangles, &refusal), ExportResult::OpenFailed);
    EXPECT_EQ(triangles, 0u);
    EXPECT_EQ(WriteExport(format, "/dev/full", options, &triangles, &refusal), ExportResult::WriteFailed);
  }

  std::string old = dir_ + "/old.stl";
  WriteFile(old, "the old file");
  Vertices[2].y = std::numeric_limits<float>::infinity();
  for (ExportFormat format : all)
    EXPECT_EQ(WriteExport(format, old.c_str(), options, &triangles, &refusal), ExportResult::NotFinite);
  EXPECT_EQ(ReadFile(old), "the old file");
  std::string fresh = dir_ + "/fresh.pov";
  EXPECT_EQ(WriteExport(ExportFormat::PovScene, fresh.c_str(), options, &triangles, &refusal),
            ExportResult::NotFinite);
  struct stat st;
  EXPECT_NE(stat(fresh.c_str(), &st), 0);
}

// --- The real readers -------------------------------------------------------------------------

TEST_F(ExportersTest, PovraySceneRendersTheSolidInView) {
  // Moved far off the origin and made small, so a camera not placed from the extents misses it.
  for (int i = 0; i < NumVertices; ++i) {
    Vertices[i].x = Vertices[i].x * 0.01f + 40.0f;
    Vertices[i].y = Vertices[i].y * 0.01f - 7.0f;
    Vertices[i].z = Vertices[i].z * 0.01f + 3.0f;
  }
  SetSolid(std::vector<Point3>(Vertices, Vertices + NumVertices),
           {{{0, 1, 2, 3}}, {{0, 4, 1}}, {{1, 4, 2}}, {{2, 4, 3}}, {{3, 4, 0}}});
  std::string log;
  PngImage png = Render(dir_, Write(ExportFormat::PovScene, "far.pov"), &log);
  ASSERT_TRUE(png.ok) << log;
  EXPECT_EQ(png.width, 64);
  EXPECT_EQ(png.height, 48);
  int object = ObjectPixels(png);
  EXPECT_GT(object, 64 * 48 / 20) << "the solid covers too little of the picture";
  // Nothing of the solid is cut by the frame: the border rows and columns are background.
  int edge = 0;
  auto differs = [&](int x, int y) {
    const uint8_t* p = png.rgb.data() + 3 * (y * png.width + x);
    return std::abs(p[0] - png.rgb[0]) + std::abs(p[1] - png.rgb[1]) + std::abs(p[2] - png.rgb[2]) > 30;
  };
  for (int x = 0; x < png.width; ++x) edge += differs(x, 0) + differs(x, png.height - 1);
  for (int y = 0; y < png.height; ++y) edge += differs(0, y) + differs(png.width - 1, y);
  EXPECT_EQ(edge, 0);
}

TEST_F(ExportersTest, PovraySceneRendersWithZeroNormals) {
  for (int i = 0; i < NumVertices; ++i) VertexNormals[i] = Point3{0, 0, 0};
  std::string log;
  PngImage png = Render(dir_, Write(ExportFormat::PovScene, "zero.pov"), &log);
  ASSERT_TRUE(png.ok) << log;
  EXPECT_GT(ObjectPixels(png), 64 * 48 / 20);
  EXPECT_EQ(log.find("rror"), std::string::npos) << log;
}

TEST_F(ExportersTest, PovrayIncludeRendersFromTheUsersOwnScene) {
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
  int red = 0;
  for (int i = 0; i < png.width * png.height; ++i)
    red += png.rgb[3 * i] > 60 && png.rgb[3 * i + 1] < 30 && png.rgb[3 * i + 2] < 30;
  EXPECT_GT(red, 64 * 48 / 20);
}

TEST_F(ExportersTest, AssimpReadsObjAndStlWithEveryTriangle) {
  VertexNormals[4] = Point3{0, 0, 0};
  for (ExportFormat format : {ExportFormat::Obj, ExportFormat::Stl}) {
    std::string path = Write(format, format == ExportFormat::Obj ? "p.obj" : "p.stl");
    int status = 0;
    std::string out = Capture("assimp info " + Quoted(path), &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(NumberAfter(out, "Faces"), 6) << out;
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
  EXPECT_NEAR(AdmeshVolume(out), 8.0 / 3.0, 1e-5) << out;  // positive: the facets face out
}

}  // namespace
