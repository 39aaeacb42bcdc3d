// A threaded revolve with a shaped outer surface: a lid threaded inside and knurled outside, a
// jar threaded outside with ribs on its body. Each is one closed solid whose thread band and
// inner surface are the unshaped solid's to the bit, whose outer surface carries the relief, and
// whose size the estimate knows; a polygon section and a folding relief are refused, and without
// a relief the mesh is exactly the unshaped one.
#include "mesh/threaded_revolve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "mesh/mesh_check.h"

namespace {

using Profile = std::vector<MeshProfilePoint>;

// A jar, both ends on the axis: a floor 2 thick, a body of radius 17 up to a shoulder at 30, and
// a neck of outer radius 13.8 and inner 12.3 up to its rim at 42.
const Profile Jar = {{0, 0},     {17, 0},    {17, 30}, {13.8, 30}, {13.8, 42},
                     {12.3, 42}, {12.3, 29}, {15.5, 27}, {15.5, 2}, {0, 2}};
// Its lid: a top plate from 44 to 46 and a skirt of inner radius 15.5 and outer 17.5 down to 31;
// the profile runs down the skirt's inside.
const Profile Lid = {{0, 44}, {15.5, 44}, {15.5, 31}, {17.5, 31}, {17.5, 46}, {0, 46}};
// The lid's skirt alone, a ring closed on itself.
const Profile Collar = {{15.5, 31}, {17.5, 31}, {17.5, 46}, {15.5, 46}, {15.5, 31}};

ThreadedRevolveOptions JarOptions() {
  ThreadedRevolveOptions o;
  o.profile = Jar;
  std::string reason;
  EXPECT_TRUE(ParseThreadSpec("M30x2", &o.spec, &reason)) << reason;
  o.from = 31;
  o.to = 41.5;
  return o;
}

ThreadedRevolveOptions LidOptions(const Profile& profile = Lid) {
  ThreadedRevolveOptions o = JarOptions();
  o.profile = profile;
  o.from = 32;
  o.to = 43.5;
  o.internal = true;
  return o;
}

ThreadedRevolve Build(const ThreadedRevolveOptions& o) {
  ThreadedRevolve built = BuildThreadedRevolve(o);
  EXPECT_EQ(built.error, ThreadedRevolveError::None);
  return built;
}

double Radius(const Vec3f& p) { return std::hypot(static_cast<double>(p.x), static_cast<double>(p.z)); }

// The welded positions that keep takes, sorted, to compare two meshes point for point.
template <typename Keep>
std::vector<std::tuple<float, float, float>> PointsWhere(const Mesh& m, Keep keep) {
  std::vector<std::tuple<float, float, float>> points;
  std::vector<bool> seen(m.weldedCount, false);
  for (std::size_t v = 0; v < m.positions.size(); ++v) {
    if (seen[m.weldedIndex[v]]) continue;
    seen[m.weldedIndex[v]] = true;
    const Vec3f& p = m.positions[v];
    if (keep(p)) points.emplace_back(p.x, p.y, p.z);
  }
  std::sort(points.begin(), points.end());
  return points;
}

// The radii, lowest first, of the ring of welded positions beyond radius beyond that stands
// nearest to height y.
std::vector<double> RingRadii(const Mesh& m, double y, double beyond) {
  const auto outer = PointsWhere(m, [&](const Vec3f& p) { return Radius(p) > beyond; });
  float nearest = 0;
  for (const auto& [x, py, z] : outer)
    if (std::fabs(py - y) < std::fabs(nearest - y)) nearest = py;
  std::vector<double> radii;
  for (const auto& [x, py, z] : outer)
    if (py == nearest) radii.push_back(std::hypot(static_cast<double>(x), static_cast<double>(z)));
  std::sort(radii.begin(), radii.end());
  return radii;
}

// Every byte of the mesh: positions, normals, UVs, welding and triangles (FNV-1a).
uint64_t Fingerprint(const Mesh& m) {
  uint64_t h = 14695981039346656037ull;
  auto bytes = [&](const void* data, std::size_t size) {
    const unsigned char* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  bytes(m.positions.data(), m.positions.size() * sizeof(Vec3f));
  bytes(m.normals.data(), m.normals.size() * sizeof(Vec3f));
  bytes(m.uvs.data(), m.uvs.size() * sizeof(Vec2f));
  bytes(m.weldedIndex.data(), m.weldedIndex.size() * sizeof(uint32_t));
  bytes(&m.weldedCount, sizeof m.weldedCount);
  bytes(m.triangles.data(), m.triangles.size() * sizeof(m.triangles[0]));
  return h;
}

TEST(ThreadedShaping, WithoutAReliefTheMeshIsTheUnshapedOne) {
  // The fingerprints of the unshaped meshes as they were before a shaping could be given.
  struct Case {
    const char* what;
    ThreadedRevolveOptions options;
    bool shading;
    uint64_t fingerprint;
  };
  const Case cases[] = {
      {"jar", JarOptions(), true, 0xf00792e81a147857ull},
      {"jar, no shading", JarOptions(), false, 0xc86ce0ab1547b511ull},
      {"lid", LidOptions(), true, 0x2f1b2f4f03eed8d9ull},
      {"lid, no shading", LidOptions(), false, 0x9c0189e852054c59ull},
      {"collar", LidOptions(Collar), true, 0xe519c0291e3fb5cfull},
      {"collar, no shading", LidOptions(Collar), false, 0x92bf889e661fbf19ull},
  };
  // A twist alone turns the round surface into itself; a fade or tolerance alone shapes nothing.
  SurfaceShaping twist;
  twist.twist = 90;
  SurfaceShaping inert;
  inert.fade = 2;
  inert.tolerance = 0.01;
  for (const Case& c : cases) {
    for (const SurfaceShaping& shaping : {SurfaceShaping(), twist, inert}) {
      SCOPED_TRACE(std::string(c.what) + (shaping.twist != 0 ? ", twist" : shaping.fade > 0 ? ", inert" : ""));
      ThreadedRevolveOptions o = c.options;
      o.shading = c.shading;
      o.shaping = shaping;
      const ThreadedRevolve built = Build(o);
      EXPECT_EQ(Fingerprint(built.mesh), c.fingerprint);
      EXPECT_EQ(EstimateThreadedRevolveTriangles(o), EstimateThreadedRevolveTriangles(c.options));
    }
  }
}

TEST(ThreadedShaping, EveryShapedSolidIsClosedAndItsSizeIsEstimated) {
  auto image = std::make_shared<ReliefImage>();
  image->width = 4, image->height = 2;
  image->grey = {0, 1, 1, 0, 1, 0, 0, 1};
  struct Case {
    const char* what;
    ThreadedRevolveOptions options;
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, ThreadedRevolveOptions o, auto shape) {
    shape(o.shaping);
    cases.push_back({what, o});
  };
  add("jar, ribs", JarOptions(), [](SurfaceShaping& s) { s.ribs = 24, s.ribDepth = 0.8; });
  add("jar, knurl, fade", JarOptions(), [](SurfaceShaping& s) { s.knurlPitch = 2, s.knurlDepth = 0.4, s.fade = 1; });
  add("jar, waves and twisted ribs", JarOptions(),
      [](SurfaceShaping& s) { s.waves = 3, s.waveDepth = 0.5, s.ribs = 12, s.ribDepth = 0.3, s.twist = 120; });
  add("jar, image", JarOptions(),
      [&](SurfaceShaping& s) { s.image = image, s.imageDepth = 0.3, s.imageWidth = 8, s.imageHeight = 4; });
  add("lid, knurl", LidOptions(), [](SurfaceShaping& s) { s.knurlPitch = 2, s.knurlDepth = 0.4; });
  add("collar, knurl", LidOptions(Collar), [](SurfaceShaping& s) { s.knurlPitch = 1.5, s.knurlDepth = 0.3; });
  ThreadedRevolveOptions twoLeft = LidOptions();
  twoLeft.starts = 2, twoLeft.leftHand = true;
  add("lid, two starts, left, ribs", twoLeft, [](SurfaceShaping& s) { s.ribs = 30, s.ribDepth = 0.5; });
  // Mirrored, the triangles turn round to face out again.
  ThreadedRevolveOptions mirrored = JarOptions();
  mirrored.transform[0][0] = -1;
  add("jar mirrored, knurl", mirrored, [](SurfaceShaping& s) { s.knurlPitch = 2, s.knurlDepth = 0.4; });
  // The thread ends where the neck does, on the run's own end points.
  ThreadedRevolveOptions ends = JarOptions();
  ends.from = 30, ends.to = 42;
  add("jar, thread on the whole neck, ribs", ends, [](SurfaceShaping& s) { s.ribs = 24, s.ribDepth = 0.8; });

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ThreadedRevolveOptions unshaped = c.options;
    unshaped.shaping = SurfaceShaping();
    const ThreadedRevolve plain = Build(unshaped);
    const ThreadedRevolve built = Build(c.options);
    const MeshFacts facts = CheckMesh(built.mesh);
    EXPECT_TRUE(facts.Closed()) << MeshState(facts);
    EXPECT_EQ(facts.triangles, built.facts.triangles);
    EXPECT_TRUE(WeldMatchesPositions(built.mesh));
    // The relief adds rows; the estimate counts each of them as the two triangles a column it
    // makes, so it stays as far above the mesh as it is for the unshaped solid.
    const uint64_t estimate = EstimateThreadedRevolveTriangles(c.options);
    EXPECT_GT(built.mesh.triangles.size(), plain.mesh.triangles.size());
    EXPECT_EQ(estimate - built.mesh.triangles.size(),
              EstimateThreadedRevolveTriangles(unshaped) - plain.mesh.triangles.size());
  }
}

TEST(ThreadedShaping, AKnurledLidKeepsItsInnerThreadAndSurface) {
  ThreadedRevolveOptions o = LidOptions();
  o.segments = 384;  // the knurl has 48 grooves around: 8 columns to each
  const ThreadedRevolve plain = Build(o);
  o.shaping.knurlPitch = 2;
  o.shaping.knurlDepth = 0.4;
  const ThreadedRevolve knurled = Build(o);
  ASSERT_TRUE(knurled.facts.Closed()) << MeshState(knurled.facts);

  // Everything facing the axis (the thread, the skirt's inside, the plate's underside) and the
  // flat top and skirt's foot are the unshaped lid's, point for point.
  auto inside = [](const Vec3f& p) { return Radius(p) <= 15.5 + 1e-4; };
  auto flat = [](const Vec3f& p) { return p.y == 46.0f || p.y == 31.0f; };
  const auto band = PointsWhere(plain.mesh, inside);
  ASSERT_GT(band.size(), 1000u);
  EXPECT_EQ(PointsWhere(knurled.mesh, inside), band);
  EXPECT_EQ(PointsWhere(knurled.mesh, flat), PointsWhere(plain.mesh, flat));
  EXPECT_EQ(knurled.facts.min[1], 31);
  EXPECT_EQ(knurled.facts.max[1], 46);

  // The skirt's outside carries the knurl, cut in as a knurling tool cuts: it only sinks, by
  // the knurl's depth at most (the columns and rows sample its grooves' bottoms nearly), and
  // every ring half-way up reaches down into the grooves' full depth and rises from them by half
  // the depth at least toward the crests on the drawn surface.
  double lowest = 100;
  for (const auto& [x, y, z] : PointsWhere(knurled.mesh, [](const Vec3f& p) { return Radius(p) > 15.5 + 1e-4; })) {
    const double r = std::hypot(static_cast<double>(x), static_cast<double>(z));
    EXPECT_LE(r, 17.5 + 1e-4);
    lowest = std::min(lowest, r);
  }
  EXPECT_GE(lowest, 17.1 - 1e-4);
  EXPECT_LE(lowest, 17.15);
  for (double y : {36.0, 38.5, 41.0}) {
    const std::vector<double> ring = RingRadii(knurled.mesh, y, 16.5);
    ASSERT_EQ(ring.size(), 384u) << y;
    EXPECT_NEAR(ring.front(), 17.1, 0.06) << y;
    EXPECT_GE(ring.back() - ring.front(), 0.2 - 1e-4) << y;
  }
  EXPECT_LT(knurled.facts.volume, plain.facts.volume);
}

TEST(ThreadedShaping, ARibbedJarKeepsItsThreadAndFadesItsRibs) {
  ThreadedRevolveOptions o = JarOptions();
  o.segments = 96;  // four columns to each of the 24 ribs: a rib's top on every fourth
  const ThreadedRevolve plain = Build(o);
  o.shaping.ribs = 24;
  o.shaping.ribDepth = 0.8;
  o.shaping.fade = 3;
  const ThreadedRevolve ribbed = Build(o);
  ASSERT_TRUE(ribbed.facts.Closed()) << MeshState(ribbed.facts);

  // The thread's heights, the neck's inside among them, are the unshaped jar's point for point.
  auto band = [&](const Vec3f& p) { return p.y >= o.from - 1e-4 && p.y <= o.to + 1e-4; };
  ASSERT_GT(PointsWhere(plain.mesh, band).size(), 1000u);
  EXPECT_EQ(PointsWhere(ribbed.mesh, band), PointsWhere(plain.mesh, band));

  // Half-way up the body: 24 rib tops 0.8 out, 24 feet on the body, between them half-way.
  const std::vector<double> body = RingRadii(ribbed.mesh, 15, 16.5);
  ASSERT_EQ(body.size(), 96u);
  EXPECT_EQ(std::count_if(body.begin(), body.end(), [](double r) { return std::fabs(r - 17.8) < 1e-4; }), 24);
  EXPECT_EQ(std::count_if(body.begin(), body.end(), [](double r) { return std::fabs(r - 17.0) < 1e-4; }), 24);
  EXPECT_EQ(std::count_if(body.begin(), body.end(), [](double r) { return std::fabs(r - 17.4) < 1e-4; }), 48);

  // Along the body the ribs fade to nothing within the fade of its floor and shoulder, as the
  // shaping stage fades them: the smoothstep of the distance over the fade.
  int fading = 0;
  for (const auto& [x, y, z] : PointsWhere(ribbed.mesh, [](const Vec3f& p) { return Radius(p) > 16.9 && p.y < 30.0f; })) {
    const double t = std::clamp(std::min(static_cast<double>(y), 30.0 - y) / 3.0, 0.0, 1.0);
    const double r = std::hypot(static_cast<double>(x), static_cast<double>(z));
    EXPECT_LE(r - 17, 0.8 * t * t * (3 - 2 * t) + 1e-4) << y;
    fading += t < 1 && r - 17 > 1e-3;
  }
  EXPECT_GT(fading, 24);
  EXPECT_EQ(ribbed.facts.min[1], 0);
  EXPECT_EQ(ribbed.facts.max[1], 42);
}

TEST(ThreadedShaping, ATwistTurnsTheRibsWithTheHeight) {
  constexpr double Pi = 3.14159265358979323846;
  ThreadedRevolveOptions o = JarOptions();
  o.segments = 96;
  o.shaping.ribs = 24;
  o.shaping.ribDepth = 0.8;
  o.shaping.fade = 3;
  o.shaping.twist = 20;
  const ThreadedRevolve twisted = Build(o);
  ASSERT_TRUE(twisted.facts.Closed()) << MeshState(twisted.facts);
  // At height y the ribs stand turned by the twist's share of the jar's height, 0 to 42, about +Y.
  for (double y : {8.0, 15.0, 22.0}) {
    const auto ring = PointsWhere(twisted.mesh, [&](const Vec3f& p) { return Radius(p) > 16.5 && std::fabs(p.y - y) < 1.5; });
    ASSERT_FALSE(ring.empty()) << y;
    const float height = std::get<1>(ring.front());
    int points = 0;
    for (const auto& [x, py, z] : ring) {
      if (py != height) continue;
      const double angle = std::atan2(-static_cast<double>(z), static_cast<double>(x));
      const double turn = 20 * Pi / 180 * py / 42;
      const double expected = 17 + 0.8 * (1 - std::cos(24 * (angle - turn))) / 2;
      EXPECT_NEAR(std::hypot(static_cast<double>(x), static_cast<double>(z)), expected, 1e-4) << y << " " << angle;
      ++points;
    }
    EXPECT_EQ(points, 96) << y;
  }
}

TEST(ThreadedShaping, ShapingsTheThreadCannotTakeAreRefused) {
  struct Case {
    const char* what;
    SurfaceShaping shaping;
    ThreadedRevolveError error;
  };
  std::vector<Case> cases;
  SurfaceShaping hexagon;
  hexagon.sides = 6;
  cases.push_back({"a polygon section", hexagon, ThreadedRevolveError::ShapingCrossSection});
  hexagon.ribs = 12, hexagon.ribDepth = 0.5;
  cases.push_back({"a polygon section with ribs", hexagon, ThreadedRevolveError::ShapingCrossSection});
  // Ribs 20 deep into a body of radius 17 push it through the axis once the fade has run.
  SurfaceShaping deep;
  deep.ribs = 6, deep.ribDepth = -20, deep.fade = 0.5;
  cases.push_back({"ribs through the axis", deep, ThreadedRevolveError::SurfaceFolds});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ThreadedRevolveOptions o = JarOptions();
    o.shaping = c.shaping;
    const ThreadedRevolve built = BuildThreadedRevolve(o);
    EXPECT_EQ(built.error, c.error);
    EXPECT_TRUE(built.mesh.triangles.empty());
    if (c.error == ThreadedRevolveError::SurfaceFolds) {
      // On the body, which runs up from the jar's given point 1, once the relief has eased in
      // from the floor's point on the axis (within twice its depth along the profile).
      EXPECT_EQ(built.detail.points[0], 1);
      EXPECT_GT(built.detail.x, 0.25);
      EXPECT_LE(built.detail.x, 30);
    } else {
      EXPECT_EQ(EstimateThreadedRevolveTriangles(o), 0u);
    }
  }
}

}  // namespace
