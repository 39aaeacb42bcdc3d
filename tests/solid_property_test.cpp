// The report's "closed" against the mesh itself, over a few thousand random small profiles (a
// seeded generator; points on a coarse grid, so that repeats, touching points, runs along the
// axis and lines of points come up often, and points a hair from the axis) and every sweep:
// revolve, partial revolve, helix. Whatever the builder reports, the strict edge check, the
// position check and the volume of the mesh say the same; a mesh that is built has triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "mesh/mesh_builder.h"
#include "mesh/mesh_check.h"

namespace {

std::string Shown(const MeshOptions& o) {
  std::string text;
  for (const MeshProfilePoint& p : o.profile) text += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  text += o.helical ? " helix pitch " + std::to_string(o.pitch) + " turns " + std::to_string(o.revolutions)
                    : " angle " + std::to_string(o.angle);
  return text + " segments " + std::to_string(o.segments) + (o.shading ? "" : " unshaded");
}

TEST(SolidProperty, TheReportAgreesWithTheMeshForRandomProfiles) {
  std::mt19937 random(20260226);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  int built = 0, closed = 0, refused = 0;
  for (int run = 0; run < 4000; ++run) {
    MeshOptions o;
    const int points = pick(2, 7);
    for (int k = 0; k < points; ++k) {
      const int column = pick(0, 4);
      double x = column * 0.5;
      if (column == 0 && pick(0, 3) == 0) x = 5e-7;  // within the axis tolerance
      o.profile.push_back({x, pick(-3, 3) * 0.5});
    }
    if (pick(0, 1) == 1) o.profile.push_back(o.profile.front());
    o.segments = pick(3, 12);
    switch (pick(0, 2)) {
      case 0: break;
      case 1: o.angle = pick(1, 359); break;
      default:
        o.helical = true;
        o.pitch = pick(1, 8) * 0.5 * (pick(0, 1) ? 1 : -1);
        o.revolutions = pick(1, 3);
        break;
    }
    o.shading = pick(0, 1) == 1;
    const MeshBuild build = BuildMesh(o);
    if (build.error != MeshError::None) {
      ++refused;
      continue;
    }
    ++built;
    SCOPED_TRACE(Shown(o));
    ASSERT_GT(build.mesh.triangles.size(), 0u);
    const MeshFacts found = CheckMesh(build.mesh);
    EXPECT_EQ(build.facts.coincidentVertices, found.coincidentVertices);
    EXPECT_EQ(build.facts.boundaryEdges, found.boundaryEdges);
    EXPECT_EQ(found.nonManifoldEdges + found.misorientedEdges, 0u);
    EXPECT_EQ(JudgeSolid(build.facts), JudgeSolid(found))
        << MeshSummary(build.facts, false) << " | " << MeshSummary(found, false);
    if (build.facts.Closed()) {
      ++closed;
      EXPECT_TRUE(found.Closed());
      EXPECT_TRUE(WeldMatchesPositions(build.mesh));
      EXPECT_NEAR(found.volume, build.facts.volume, 1e-6 * build.facts.volume);
    }
  }
  // The generator reaches every outcome.
  EXPECT_GT(built, 1000);
  EXPECT_GT(closed, 300);
  EXPECT_GT(refused, 300);
}

}  // namespace
