// The software renderer and its camera: arithmetic that every build must share, and pictures
// whose pixels show whether the rasterizer leaves gaps, faces the right way and frames the solid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "mesh/mesh_builder.h"
#include "mesh/mesh_check.h"
#include "render/camera.h"
#include "render/renderer.h"

namespace {

// A closed solid: a circle of radius 1 about (2, 0), swept into a ring.
MeshBuild Ring(int segments) {
  MeshOptions o;
  for (int i = 0; i <= 24; ++i) {
    const double t = 2.0 * M_PI * (i % 24) / 24;
    o.profile.push_back({2.0 + std::cos(t), std::sin(t)});
  }
  o.segments = segments;
  return BuildMesh(o);
}

// A closed solid with both ends on the axis and creases: a cylinder with flat ends.
MeshBuild Can(int segments) {
  MeshOptions o;
  o.profile = {{0, -1}, {1, -1}, {1, 1}, {0, 1}};
  o.segments = segments;
  return BuildMesh(o);
}

OrbitCamera Framing(const Mesh& mesh, ViewDirection view) {
  OrbitCamera camera;
  camera.start = view;
  double min[3], max[3];
  MeshBounds(mesh, min, max);
  camera.Frame(min, max);
  return camera;
}

RenderImage Draw(const Mesh& mesh, const OrbitCamera& camera, RenderStyle style = {},
                 int width = 160, int height = 120) {
  Renderer renderer;
  RenderImage image;
  renderer.Render(mesh, camera, style, width, height, &image);
  return image;
}

bool IsBackground(const RenderImage& image, int x, int y) {
  return image.pixels[static_cast<std::size_t>(y) * image.width + x] == BackgroundPixel(y, image.height);
}

int SolidPixels(const RenderImage& image) {
  int count = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) count += !IsBackground(image, x, y);
  return count;
}

TEST(SinCosDegrees, AgreesWithTheMathsLibraryAndIsExactOnTheAxes) {
  for (double degrees = -725.0; degrees <= 725.0; degrees += 0.37) {
    double s, c;
    SinCosDegrees(degrees, &s, &c);
    // The library's own argument loses bits in degrees * pi / 180 beyond a turn.
    EXPECT_NEAR(s, std::sin(degrees * M_PI / 180.0), 1e-14) << degrees;
    EXPECT_NEAR(c, std::cos(degrees * M_PI / 180.0), 1e-14) << degrees;
  }
  const struct {
    double degrees, sine, cosine;
  } axes[] = {{0, 0, 1}, {90, 1, 0}, {180, 0, -1}, {270, -1, 0}, {-90, -1, 0}, {450, 1, 0}};
  for (const auto& axis : axes) {
    double s, c;
    SinCosDegrees(axis.degrees, &s, &c);
    EXPECT_EQ(s, axis.sine) << axis.degrees;
    EXPECT_EQ(c, axis.cosine) << axis.degrees;
  }
}

TEST(OrbitCamera, ResetUndoesOrbitAndZoomAndTheLimitsHold) {
  const MeshBuild can = Can(16);
  OrbitCamera camera = Framing(can.mesh, ViewDirection::Iso);
  const OrbitCamera start = camera;
  camera.Orbit(200.0, 500.0);
  EXPECT_EQ(camera.pitch, 90.0);
  camera.Orbit(0.0, -1000.0);
  EXPECT_EQ(camera.pitch, -90.0);
  camera.Zoom(1e6);
  EXPECT_EQ(camera.zoom, MaxZoom);
  camera.Zoom(1e-9);
  EXPECT_EQ(camera.zoom, MinZoom);
  camera.Zoom(0.0);  // refused
  EXPECT_EQ(camera.zoom, MinZoom);
  camera.Reset();
  EXPECT_EQ(camera.yaw, start.yaw);
  EXPECT_EQ(camera.pitch, start.pitch);
  EXPECT_EQ(camera.zoom, 1.0);
  const RenderImage before = Draw(can.mesh, start), after = Draw(can.mesh, camera);
  EXPECT_EQ(before.pixels, after.pixels);
}

// Triangles that share an edge must cover every pixel centre along it, from every direction:
// a pixel of background inside the outline of a convex solid is a gap between triangles.
TEST(Renderer, AClosedSolidShowsNoBackgroundThroughIt) {
  const MeshBuild can = Can(97);
  ASSERT_TRUE(can.facts.Closed());
  for (bool cull : {true, false}) {
    for (double yaw = 0; yaw < 360; yaw += 23) {
      for (double pitch : {-60.0, -5.0, 0.0, 17.0, 45.0, 90.0}) {
        OrbitCamera camera = Framing(can.mesh, ViewDirection::Front);
        camera.Orbit(yaw, pitch);
        camera.Zoom(1.7);
        RenderStyle style;
        style.cullBackFaces = cull;
        const RenderImage image = Draw(can.mesh, camera, style, 211, 157);
        // The outline of a convex solid crosses each row at most twice.
        int holes = 0;
        for (int y = 0; y < image.height; ++y) {
          int first = -1, last = -1;
          for (int x = 0; x < image.width; ++x)
            if (!IsBackground(image, x, y)) {
              if (first < 0) first = x;
              last = x;
            }
          for (int x = first + 1; first >= 0 && x < last; ++x) holes += IsBackground(image, x, y);
        }
        EXPECT_EQ(holes, 0) << "yaw " << yaw << " pitch " << pitch << " cull " << cull;
      }
    }
  }
}

// Culling back faces of an outward mesh leaves the same picture as drawing both sides: the
// depth buffer hides the far side. A mesh turned inside out shows its far side instead.
TEST(Renderer, BackFacesOfAnOutwardMeshAreTheHiddenOnes) {
  const MeshBuild ring = Ring(64);
  const OrbitCamera camera = Framing(ring.mesh, ViewDirection::Iso);
  RenderStyle culled;
  culled.cullBackFaces = true;
  const RenderImage twoSided = Draw(ring.mesh, camera), oneSided = Draw(ring.mesh, camera, culled);
  int differ = 0;
  for (std::size_t i = 0; i < twoSided.pixels.size(); ++i) differ += twoSided.pixels[i] != oneSided.pixels[i];
  EXPECT_LT(differ, static_cast<int>(twoSided.pixels.size() / 200));  // a few silhouette pixels

  Mesh inside = ring.mesh;
  for (auto& triangle : inside.triangles) std::swap(triangle[1], triangle[2]);
  for (Vec3f& n : inside.normals) n = {-n.x, -n.y, -n.z};
  const RenderImage wrong = Draw(inside, camera, culled);
  int changed = 0;
  for (std::size_t i = 0; i < wrong.pixels.size(); ++i) changed += wrong.pixels[i] != oneSided.pixels[i];
  EXPECT_GT(changed, SolidPixels(oneSided) / 2);
}

// The camera frames the bounds: the solid sits in the middle, well inside the picture, from
// every starting view and at every picture shape; zoom makes it larger.
TEST(Renderer, TheCameraFramesTheSolidInTheMiddle) {
  const MeshBuild can = Can(48);
  for (ViewDirection view : {ViewDirection::Iso, ViewDirection::Front, ViewDirection::Side, ViewDirection::Top,
                             ViewDirection::Bottom}) {
    for (auto [width, height] : {std::pair{160, 120}, std::pair{90, 200}, std::pair{300, 60}}) {
      const RenderImage image = Draw(can.mesh, Framing(can.mesh, view), {}, width, height);
      long sumX = 0, sumY = 0, count = 0;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          if (!IsBackground(image, x, y)) {
            sumX += x;
            sumY += y;
            ++count;
          }
      ASSERT_GT(count, width * height / 20) << static_cast<int>(view) << " " << width << "x" << height;
      EXPECT_LT(count, width * height * 3 / 4);
      EXPECT_NEAR(static_cast<double>(sumX) / count, width / 2.0, width / 8.0);
      EXPECT_NEAR(static_cast<double>(sumY) / count, height / 2.0, height / 8.0);
      for (int x : {0, width - 1})
        for (int y : {0, height - 1}) EXPECT_TRUE(IsBackground(image, x, y));
    }
  }
  OrbitCamera nearer = Framing(can.mesh, ViewDirection::Iso);
  const int framed = SolidPixels(Draw(can.mesh, nearer));
  nearer.Zoom(1.5);
  EXPECT_GT(SolidPixels(Draw(can.mesh, nearer)), framed * 2);
}

// The normals of the mesh decide the shading: the can's flat top meets its side at a crease,
// so the colour jumps there, while around the smooth side it changes gradually.
TEST(Renderer, CreasesShowAsAJumpInShading) {
  const MeshBuild can = Can(256);
  const RenderImage image = Draw(can.mesh, Framing(can.mesh, ViewDirection::Iso), {}, 400, 300);
  auto channel = [&](int x, int y) { return static_cast<int>(image.pixels[y * image.width + x] & 0xFF); };
  // Down the middle column: the top face, then the side. Find the largest step between rows
  // and the largest elsewhere on the solid.
  const int x = image.width / 2;
  int largest = 0, others = 0, previous = -1;
  for (int y = 1; y < image.height; ++y) {
    if (IsBackground(image, x, y) || IsBackground(image, x, y - 1)) continue;
    const int step = std::abs(channel(x, y) - channel(x, y - 1));
    if (step > largest) {
      others = std::max(others, largest);
      largest = step;
      previous = y;
    } else {
      others = std::max(others, step);
    }
  }
  ASSERT_GT(previous, 0);
  EXPECT_GT(largest, 20);
  EXPECT_LT(others, 8);
}

// The edge overlay darkens pixels on the solid only, and more of them for a finer mesh.
TEST(Renderer, TheEdgeOverlayDrawsOnTheSolidAlone) {
  RenderStyle edges;
  edges.edges = true;
  edges.cullBackFaces = true;
  int previous = 0;
  for (int segments : {8, 32}) {
    const MeshBuild can = Can(segments);
    const OrbitCamera camera = Framing(can.mesh, ViewDirection::Iso);
    RenderStyle plain = edges;
    plain.edges = false;
    const RenderImage with = Draw(can.mesh, camera, edges, 320, 240), without = Draw(can.mesh, camera, plain, 320, 240);
    int changed = 0;
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * with.width + x;
        if (with.pixels[i] == without.pixels[i]) continue;
        ++changed;
        EXPECT_FALSE(IsBackground(without, x, y));
      }
    EXPECT_GT(changed, previous);
    previous = changed;
  }
}

TEST(Renderer, AnEmptyMeshGivesTheBackground) {
  const RenderImage image = Draw(Mesh{}, OrbitCamera{}, {}, 7, 5);
  ASSERT_EQ(image.pixels.size(), 35u);
  EXPECT_EQ(SolidPixels(image), 0);
  EXPECT_NE(BackgroundPixel(0, 5), BackgroundPixel(4, 5));
}

// Supersampled, the outline blends the surface into the background: the can seen from the front
// has left and right sides that are straight upright lines, which at one sample a pixel end in a
// pixel of the surface's own shade or of the background, and at 2 x 2 in one part way between.
// A pixel the surface misses is the background exactly, and the top view looks down on the
// can's top as the bottom view looks up at its floor.
TEST(Renderer, SupersamplingSmoothsTheOutlineAndLeavesTheBackground) {
  const MeshBuild can = Can(48);
  OrbitCamera camera = Framing(can.mesh, ViewDirection::Front);
  camera.yaw = 7.5;  // so that the sides do not fall on pixel boundaries
  RenderStyle sharp, smooth;
  smooth.supersample = 2;
  const RenderImage one = Draw(can.mesh, camera, sharp), four = Draw(can.mesh, camera, smooth);
  auto green = [](const RenderImage& image, int x, int y) {
    return static_cast<int>(image.pixels[static_cast<std::size_t>(y) * image.width + x] >> 8 & 0xFF);
  };
  // Rows across the middle of the can: the first pixel from the left that is not background.
  int blended = 0, rows = 0;
  for (int y = 40; y < 80; ++y) {
    int x = 0;
    while (x < four.width && IsBackground(four, x, y)) ++x;
    ASSERT_LT(x + 3, four.width) << y;
    ++rows;
    const int edge = green(four, x, y), inside = green(four, x + 3, y), back = green(four, 0, y);
    blended += edge != inside && (edge - inside) * (edge - back) < 0;
  }
  EXPECT_GT(blended, rows / 2);
  // The same silhouette within a pixel: no more solid pixels than one sample's outline adds.
  EXPECT_NEAR(SolidPixels(four), SolidPixels(one), 2 * 120 + 2 * 160);
  for (int x : {0, four.width - 1})
    for (int y : {0, four.height - 1}) EXPECT_TRUE(IsBackground(four, x, y));

  OrbitCamera top = Framing(can.mesh, ViewDirection::Top), bottom = Framing(can.mesh, ViewDirection::Bottom);
  EXPECT_DOUBLE_EQ(top.pitch, 90.0);
  EXPECT_DOUBLE_EQ(bottom.pitch, -90.0);
  const RenderImage above = Draw(can.mesh, top), below = Draw(can.mesh, bottom);
  EXPECT_EQ(SolidPixels(above), SolidPixels(below));  // the can is the same seen from either end
}

}  // namespace
