// The shaping stage, in the mesh it makes: polygon cross-sections with their flat sides and
// exact volume, the twist, ribs, the relief image and its fade, every shaping alone and together
// on a revolve, a partial sweep and a helix as one closed outward solid, the refused folds, and
// the size known before the mesh is made.
#include "mesh/surface_shaping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "mesh/mesh_builder.h"
#include "mesh/mesh_check.h"
#include "mesh/vec3.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

using Profile = std::vector<MeshProfilePoint>;

// A closed rectangle: a cylinder of radius r and height h with its top and bottom on the axis.
Profile Cylinder(double r, double h) { return {{0, 0}, {r, 0}, {r, h}, {0, h}}; }
// A tube wall from radius 1 to 2, 4 high, closed on itself.
const Profile Tube = {{1, 0}, {2, 0}, {2, 4}, {1, 4}, {1, 0}};

MeshOptions Options(const Profile& profile, int segments) {
  MeshOptions o;
  o.profile = profile;
  o.segments = segments;
  return o;
}

MeshBuild Build(const MeshOptions& o) {
  MeshBuild build = BuildMesh(o);
  EXPECT_EQ(build.error, MeshError::None) << MeshErrorLine(build.error, build.detail);
  return build;
}

Vec3d At(const Mesh& m, uint32_t v) { return ToDouble(m.positions[v]); }

Vec3d UnitNormal(const Mesh& m, const std::array<uint32_t, 3>& t) {
  const Vec3d n = Cross(At(m, t[1]) - At(m, t[0]), At(m, t[2]) - At(m, t[0]));
  const double l = Length(n);
  return {n.x / l, n.y / l, n.z / l};
}

// The welded positions of the ring at height y (within 1e-6), by angle about +Y as the sweep
// turns (x cos t, -x sin t).
struct RingPoint {
  double angle, radius;
};
std::vector<RingPoint> Ring(const Mesh& m, double y) {
  std::vector<RingPoint> ring;
  std::vector<bool> seen(m.weldedCount, false);
  for (std::size_t v = 0; v < m.positions.size(); ++v) {
    const Vec3f& p = m.positions[v];
    if (std::fabs(p.y - y) > 1e-6 || seen[m.weldedIndex[v]]) continue;
    seen[m.weldedIndex[v]] = true;
    double t = std::atan2(-p.z, p.x);
    if (t < 0) t += 2 * Pi;
    ring.push_back({t, std::hypot(p.x, p.z)});
  }
  std::sort(ring.begin(), ring.end(), [](const RingPoint& a, const RingPoint& b) { return a.angle < b.angle; });
  return ring;
}

// The area of a regular polygon of n sides whose corners lie r from its centre.
double PolygonArea(int n, double r) { return 0.5 * n * r * r * std::sin(2 * Pi / n); }

TEST(SurfaceShaping, PolygonCylinderHasThePrismsVolumeAndFlatSides) {
  for (int sides : {3, 4, 6, 7}) {
    MeshOptions o = Options(Cylinder(2, 3), sides);
    o.shaping.sides = sides;
    o.smoothAngle = 0;
    const MeshBuild build = Build(o);
    const MeshFacts facts = CheckMesh(build.mesh);
    EXPECT_EQ(JudgeSolid(facts), SolidVerdict::Solid) << sides;
    EXPECT_NEAR(facts.volume, PolygonArea(sides, 2) * 3, 1e-5) << sides;
    // At smooth angle 0 every corner of every triangle shades as the triangle's own plane.
    for (const auto& t : build.mesh.triangles) {
      const Vec3d n = UnitNormal(build.mesh, t);
      for (uint32_t v : t) {
        const Vec3f& shaded = build.mesh.normals[v];
        EXPECT_NEAR(shaded.x, n.x, 1e-5);
        EXPECT_NEAR(shaded.y, n.y, 1e-5);
        EXPECT_NEAR(shaded.z, n.z, 1e-5);
      }
    }
  }
  // More segments than sides split the sides, which stay flat and keep the volume.
  MeshOptions more = Options(Cylinder(2, 3), 36);
  more.shaping.sides = 6;
  EXPECT_NEAR(CheckMesh(Build(more).mesh).volume, PolygonArea(6, 2) * 3, 1e-5);
}

TEST(SurfaceShaping, RoundedCornersHaveTheRoundedAreaWithinTheTolerance) {
  // A square of corner distance 2 with corners of radius 0.5: the sharp square's area less, at
  // each corner, the square of side r less its quarter circle.
  MeshOptions o = Options(Cylinder(2, 1), 4);
  o.shaping.sides = 4;
  o.shaping.cornerRadius = 0.5;
  o.shaping.tolerance = 1e-3;
  const double area = PolygonArea(4, 2) - 4 * (0.25 - Pi * 0.25 / 4);
  const MeshFacts facts = CheckMesh(Build(o).mesh);
  EXPECT_EQ(JudgeSolid(facts), SolidVerdict::Solid);
  // Chords inside the rounding by at most the tolerance, along its length.
  EXPECT_LE(facts.volume, area);
  EXPECT_GE(facts.volume, area - 2 * Pi * 0.5 * 1e-3);
  // The largest radius is the rounding's middle, sqrt(2) (2 cos 45 - r) + r from the axis.
  const std::vector<RingPoint> ring = Ring(Build(o).mesh, 1);
  double widest = 0;
  for (const RingPoint& p : ring) widest = std::max(widest, p.radius);
  EXPECT_NEAR(widest, std::sqrt(2.0) * (std::sqrt(2.0) - 0.5) + 0.5, 1e-9 + 1e-6);
  o.shaping.cornerRadius = std::sqrt(2.0);  // the sides' distance: nothing of them is left
  EXPECT_EQ(BuildMesh(o).error, MeshError::CornerTooRound);
}

TEST(SurfaceShaping, TwistTurnsTheTopOfASquarePrism) {
  for (double twist : {30.0, -45.0, 200.0}) {
    MeshOptions o = Options(Cylinder(1, 2), 4);
    o.shaping.sides = 4;
    o.shaping.twist = twist;
    const MeshBuild build = Build(o);
    EXPECT_EQ(JudgeSolid(CheckMesh(build.mesh)), SolidVerdict::Solid) << twist;
    // Corners are the ring's points at radius 1: at the bottom at 0, 90, 180, 270 degrees, at
    // the top turned by the twist.
    for (double y : {0.0, 2.0}) {
      int corners = 0;
      for (const RingPoint& p : Ring(build.mesh, y)) {
        if (std::fabs(p.radius - 1) > 1e-6) continue;
        ++corners;
        const double turned = p.angle * 180 / Pi - twist * y / 2;
        EXPECT_NEAR(std::remainder(turned, 90.0), 0.0, 1e-4) << twist << " " << y;
      }
      EXPECT_EQ(corners, 4) << twist << " " << y;
    }
  }
}

TEST(SurfaceShaping, RibsHaveTheirSymmetryAndDepth) {
  for (int ribs : {5, 12}) {
    MeshOptions o = Options({{3, 0}, {3, 2}}, 10);
    o.shaping.ribs = ribs;
    o.shaping.ribDepth = 0.25;
    const std::vector<RingPoint> ring = Ring(Build(o).mesh, 0);
    ASSERT_GE(ring.size(), static_cast<std::size_t>(8 * ribs));
    double low = INFINITY, high = 0;
    for (const RingPoint& p : ring) low = std::min(low, p.radius), high = std::max(high, p.radius);
    EXPECT_NEAR(low, 3, 1e-6);
    EXPECT_NEAR(high - low, 0.25, 1e-6);
    // Turned by one rib, the ring is itself.
    const std::size_t step = ring.size() / ribs;
    ASSERT_EQ(ring.size() % ribs, 0u);
    for (std::size_t k = 0; k < ring.size(); ++k) {
      EXPECT_NEAR(ring[(k + step) % ring.size()].radius, ring[k].radius, 1e-6);
      EXPECT_NEAR(std::remainder(ring[(k + step) % ring.size()].angle - ring[k].angle - 2 * Pi / ribs, 2 * Pi), 0,
                  1e-6);
    }
  }
}

// Vertical stripes, black and white, each `width` pixels wide.
std::shared_ptr<ReliefImage> Stripes(int stripes, int width, int height) {
  auto image = std::make_shared<ReliefImage>();
  image->width = stripes * width;
  image->height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < image->width; ++x) image->grey.push_back((x / width) % 2 ? 1.0f : 0.0f);
  return image;
}

TEST(SurfaceShaping, ReliefStripesDifferByTheDepthAndFadeAtTheEnds) {
  // An open tube of radius 2 from height 0 to 10: the relief fades within 2 of both ends.
  MeshOptions o = Options({{2, 0}, {2, 10}}, 16);
  o.shaping.image = Stripes(8, 4, 4);
  o.shaping.imageDepth = 0.3;
  o.shaping.imageWidth = 2 * Pi * 2;  // once round
  o.shaping.imageHeight = 1;
  o.shaping.fade = 2;
  const Mesh mesh = Build(o).mesh;
  auto range = [&](double y) {
    double low = INFINITY, high = 0;
    for (const RingPoint& p : Ring(mesh, y)) low = std::min(low, p.radius), high = std::max(high, p.radius);
    return std::array<double, 2>{low, high};
  };
  for (double y : {2.0, 5.0, 8.0}) {
    const auto r = range(y);
    EXPECT_NEAR(r[0], 2.0, 1e-6) << y;
    EXPECT_NEAR(r[1], 2.3, 1e-6) << y;
  }
  for (double y : {0.0, 10.0}) {
    const auto r = range(y);
    EXPECT_NEAR(r[0], 2.0, 1e-6) << y;
    EXPECT_NEAR(r[1], 2.0, 1e-6) << y;
  }
  // Half-way into the fade the stripes stand half as high (the fade is smooth and symmetric).
  EXPECT_NEAR(range(1.0)[1], 2.15, 1e-6);
  // Eight stripes of four pixels round: every pixel has its column.
  EXPECT_GE(Ring(mesh, 5).size(), 32u);
}

// Every shaping alone and all of them at once.
std::vector<std::pair<std::string, SurfaceShaping>> Shapings() {
  std::vector<std::pair<std::string, SurfaceShaping>> all;
  SurfaceShaping s;
  s.sides = 6;
  all.push_back({"sides", s});
  s.cornerRadius = 0.2;
  all.push_back({"rounded", s});
  s = SurfaceShaping();
  s.twist = 90;
  all.push_back({"twist", s});
  s = SurfaceShaping();
  s.ribs = 8, s.ribDepth = 0.05;
  all.push_back({"ribs", s});
  s = SurfaceShaping();
  s.waves = 3, s.waveDepth = 0.05;
  all.push_back({"waves", s});
  s = SurfaceShaping();
  s.knurlPitch = 0.3, s.knurlDepth = 0.05;
  all.push_back({"knurl", s});
  s = SurfaceShaping();
  s.image = Stripes(4, 2, 3), s.imageDepth = 0.05, s.imageHeight = 0.5;
  all.push_back({"image", s});
  // Shallow enough for the rounding of the ring's inner wall, 0.1 x 1 / 1.6 in radius.
  s.imageDepth = 0.02;
  s.sides = 5, s.cornerRadius = 0.1, s.twist = 45, s.ribs = 7, s.ribDepth = 0.01, s.waves = 2, s.waveDepth = 0.01;
  s.knurlPitch = 0.4, s.knurlDepth = 0.01, s.fade = 0.1;
  all.push_back({"together", s});
  return all;
}

// A revolve of a closed ring, a partial sweep of it, a helix of it, and a vase closed on the axis.
std::vector<std::pair<std::string, MeshOptions>> Sweeps() {
  const Profile ring = {{1, 0}, {1.6, 0}, {1.6, 0.8}, {1, 0.8}, {1, 0}};
  std::vector<std::pair<std::string, MeshOptions>> all;
  all.push_back({"revolve", Options(ring, 12)});
  MeshOptions partial = Options(ring, 12);
  partial.angle = 250;
  all.push_back({"partial", partial});
  MeshOptions helix = Options(ring, 12);
  helix.helical = true, helix.pitch = 1.2, helix.revolutions = 2;
  all.push_back({"helix", helix});
  all.push_back({"vase", Options({{0, 0}, {1, 0}, {1.5, 1}, {1.2, 2}, {1.1, 2}, {1.4, 1}, {0.9, 0.1}, {0, 0.1}}, 12)});
  return all;
}

TEST(SurfaceShaping, EveryShapingOnEverySweepIsOneClosedOutwardSolid) {
  for (const auto& [sweepName, sweep] : Sweeps()) {
    for (const auto& [shapeName, shaping] : Shapings()) {
      MeshOptions o = sweep;
      o.shaping = shaping;
      const MeshBuild build = BuildMesh(o);
      ASSERT_EQ(build.error, MeshError::None) << sweepName << " " << shapeName << ": "
                                               << MeshErrorLine(build.error, build.detail);
      const MeshFacts facts = CheckMesh(build.mesh);
      EXPECT_EQ(JudgeSolid(facts), SolidVerdict::Solid) << sweepName << " " << shapeName << ": " << MeshState(facts);
      EXPECT_TRUE(WeldMatchesPositions(build.mesh)) << sweepName << " " << shapeName;
      // The builder's own facts agree with the check's.
      EXPECT_EQ(build.facts.boundaryEdges, facts.boundaryEdges) << sweepName << " " << shapeName;
      EXPECT_EQ(build.facts.vertices, facts.vertices) << sweepName << " " << shapeName;
      EXPECT_NEAR(build.facts.volume, facts.volume, 1e-6 * facts.volume) << sweepName << " " << shapeName;
      // The estimate is the mesh.
      MeshSize size;
      ASSERT_EQ(EstimateMeshSize(o, &size), MeshError::None);
      EXPECT_EQ(size.triangles, build.mesh.triangles.size()) << sweepName << " " << shapeName;
      EXPECT_EQ(size.renderVertices, build.mesh.positions.size()) << sweepName << " " << shapeName;
      for (const Vec3f& n : build.mesh.normals) EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0, 1e-5);
    }
  }
}

TEST(SurfaceShaping, ReliefThatWouldFoldIsRefused) {
  struct Case {
    const char* name;
    Profile profile;
    double ribDepth, waveDepth;
    int expectedPoint;  // the profile point the fold is reported near, or -1 for none
  };
  const Case cases[] = {
      // The tube's inner wall of radius 1 stays plain: ribs 1.5 high go on its outer wall alone.
      {"inner wall", Tube, 1.5, 0, -1},
      // Grooves 2.5 deep cut into an outer wall of radius 2 take it past the axis.
      {"cut through the axis", {{2, 0}, {2, 4}}, -2.5, 0, 0},
      // The same on the outer wall only: a 1 deep relief cannot fold a convex wall.
      {"outer wall", {{2, 0}, {2, 4}}, 1.5, 0, -1},
      // Waves pushed out of a tight inner bend: a hollow of radius 0.1 cannot take 0.5.
      {"tight hollow", {{2, 0}, {2, 1.9}, {1.9, 2}, {1.9, 2.1}, {2, 2.2}, {2, 4}}, 0, 0.5, 1},
  };
  for (const Case& c : cases) {
    MeshOptions o = Options(c.profile, 16);
    if (c.ribDepth != 0) o.shaping.ribs = 6, o.shaping.ribDepth = c.ribDepth;
    if (c.waveDepth > 0) o.shaping.waves = 1, o.shaping.waveDepth = c.waveDepth;
    const MeshBuild build = BuildMesh(o);
    if (c.expectedPoint < 0) {
      EXPECT_EQ(build.error, MeshError::None) << c.name;
      continue;
    }
    ASSERT_EQ(build.error, MeshError::SurfaceFolds) << c.name;
    EXPECT_TRUE(build.mesh.triangles.empty()) << c.name;
    EXPECT_NE(MeshErrorLine(build.error, build.detail).find("near profile point"), std::string::npos);
  }
}

TEST(SurfaceShaping, SizeIsRefusedBeforeAnythingIsMade) {
  MeshOptions o = Options({{1000, 0}, {1000, 1000}}, 100);
  o.shaping.image = Stripes(512, 8, 4096);
  o.shaping.imageDepth = 1;
  o.shaping.imageWidth = 10, o.shaping.imageHeight = 10;
  MeshSize size;
  EXPECT_EQ(EstimateMeshSize(o, &size), MeshError::TooLarge);
  EXPECT_EQ(BuildMesh(o).error, MeshError::TooLarge);
}

// The distinct normals that the render vertices of each welded vertex carry, most and fewest.
std::array<std::size_t, 2> NormalsPerVertex(const Mesh& m) {
  std::vector<std::vector<Vec3f>> normals(m.weldedCount);
  for (std::size_t v = 0; v < m.positions.size(); ++v) {
    std::vector<Vec3f>& seen = normals[m.weldedIndex[v]];
    const Vec3f& n = m.normals[v];
    bool known = false;
    for (const Vec3f& k : seen) known = known || (std::fabs(k.x - n.x) + std::fabs(k.y - n.y) + std::fabs(k.z - n.z) < 1e-6);
    if (!known) seen.push_back(n);
  }
  std::size_t most = 0, fewest = SIZE_MAX;
  for (const auto& seen : normals) most = std::max(most, seen.size()), fewest = std::min(fewest, seen.size());
  return {most, fewest};
}

TEST(SurfaceShaping, PlainSweepsCreaseAroundOnlyWhereTheyTurnPastTheSmoothAngle) {
  // An open tube: ten plain segments turn 36 degrees a column, smooth at the default 60, so
  // every vertex has one normal; six at 30 degrees or at 0 crease at every column.
  struct Case {
    int segments;
    double smoothAngle;
    std::size_t normals;
  };
  for (const Case c : {Case{10, 60, 1}, Case{10, 30, 2}, Case{6, 0, 2}, Case{6, 30, 2}, Case{40, 0, 2}, Case{4, 100, 1}}) {
    MeshOptions o = Options({{1, 0}, {1, 1}}, c.segments);
    o.smoothAngle = c.smoothAngle;
    const Mesh m = Build(o).mesh;
    EXPECT_EQ(NormalsPerVertex(m)[0], c.normals) << c.segments << " " << c.smoothAngle;
    EXPECT_EQ(NormalsPerVertex(m)[1], c.normals) << c.segments << " " << c.smoothAngle;
    if (c.normals == 1) continue;
    // Creased, each face shades as its own plane.
    for (const auto& t : m.triangles) {
      const Vec3d f = UnitNormal(m, t);
      for (uint32_t v : t) EXPECT_NEAR(Dot(ToDouble(m.normals[v]), f), 1.0, 1e-6) << c.segments;
    }
  }
}

}  // namespace

// The build's tolerance samples the ribs: a finer one gives more columns round the ring, whose
// range is still the ribs' depth.
TEST(SurfaceShaping, TheBuildsToleranceSamplesTheRibs) {
  std::size_t coarser = 0;
  for (double tolerance : {0.01, 0.001}) {
    MeshOptions o = Options({{3, 0}, {3, 2}}, 10);
    o.shaping.ribs = 6;
    o.shaping.ribDepth = 0.25;
    o.shape.tolerance = tolerance;
    const std::vector<RingPoint> ring = Ring(Build(o).mesh, 0);
    EXPECT_GT(ring.size(), coarser) << "tolerance " << tolerance;
    coarser = ring.size();
    double low = INFINITY, high = 0;
    for (const RingPoint& p : ring) low = std::min(low, p.radius), high = std::max(high, p.radius);
    EXPECT_NEAR(high - low, 0.25, 1e-6);
  }
}

namespace {

double RadiusOf(const Vec3f& p) { return std::hypot(static_cast<double>(p.x), static_cast<double>(p.z)); }

}  // namespace

// For cups drawn at random (a flat base from the axis, an outer wall of a few points up to a
// flat rim, an inner wall back down to a flat floor), every relief keeps the base flat at its
// height and the inner wall, the floor and the rim's inner part where they were, and raises (or
// cuts) the outer wall alone.
TEST(SurfaceShaping, ReliefsKeepFlatFacesFlatAndInnerWallsPlain) {
  uint32_t seed = 12345;
  auto random = [&seed](double low, double high) {
    seed = seed * 1664525u + 1013904223u;
    return low + (high - low) * static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
  };
  std::vector<SurfaceShaping> shapings(4);
  shapings[0].ribs = 12, shapings[0].ribDepth = 0.3;
  shapings[1].waves = 3, shapings[1].waveDepth = -0.2;
  shapings[2].knurlPitch = 1.5, shapings[2].knurlDepth = 0.3;
  shapings[3].ribs = 8, shapings[3].ribDepth = 0.2, shapings[3].knurlPitch = 2, shapings[3].knurlDepth = 0.2;
  for (int trial = 0; trial < 12; ++trial) {
    const double radius = random(8, 15), height = random(10, 30), wall = random(1.5, 3), floor = random(1, 3);
    Profile cup = {{0, 0}, {radius, 0}};
    const int bends = 1 + trial % 3;
    for (int k = 1; k <= bends; ++k) cup.push_back({radius + random(-1, 2), height * k / (bends + 1)});
    cup.push_back({radius, height});
    const double inner = radius - wall;
    cup.push_back({inner, height});
    cup.push_back({inner, floor});
    cup.push_back({0, floor});
    for (std::size_t k = 0; k < shapings.size(); ++k) {
      SCOPED_TRACE("cup " + std::to_string(trial) + ", shaping " + std::to_string(k));
      const MeshBuild plain = Build(Options(cup, 48));
      MeshOptions o = Options(cup, 48);
      o.shaping = shapings[k];
      const MeshBuild shaped = Build(o);
      ASSERT_EQ(shaped.error, MeshError::None) << MeshErrorLine(shaped.error, shaped.detail);
      ASSERT_EQ(JudgeSolid(CheckMesh(shaped.mesh)), SolidVerdict::Solid);
      ASSERT_EQ(plain.error, MeshError::None);
      // The base stays flat at its height: no point goes below it, none is lifted off it a
      // little, and its edge, which follows the wall in or out, keeps a flat ring to stand on
      // out beyond the inner wall.
      double baseEdge = 0;
      for (const Vec3f& p : shaped.mesh.positions) {
        EXPECT_GE(p.y, 0.0f);
        EXPECT_FALSE(p.y > 0.0f && p.y < 1e-3f) << p.y;
        if (p.y == 0.0f) baseEdge = std::max(baseEdge, RadiusOf(p));
      }
      EXPECT_GT(baseEdge, inner + 0.5);
      // Inside the outer wall's reach, every point is the inner wall's (at its radius), the
      // floor's or the base's, where they were drawn.
      for (const Vec3f& p : shaped.mesh.positions) {
        if (RadiusOf(p) > inner + 0.1) continue;
        const bool onWall = std::fabs(RadiusOf(p) - inner) < 1e-4 && p.y >= floor - 1e-4 && p.y <= height + 1e-4;
        const bool onFloor = std::fabs(p.y - floor) < 1e-4, onBase = p.y == 0.0f;
        EXPECT_TRUE(onWall || onFloor || onBase) << RadiusOf(p) << " at " << p.y;
      }
    }
  }
}
