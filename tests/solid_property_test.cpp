// The report's "closed" against the mesh itself, over a few thousand random small profiles (a
// seeded generator; points on a coarse grid, so that repeats, touching points, runs along the
// axis and lines of points come up often, and points a hair from the axis) and every sweep:
// revolve, partial revolve, helix. Whatever the builder reports, the strict edge check, the
// position check and the volume of the mesh say the same; a mesh that is built has triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "mesh/mesh_builder.h"
#include "mesh/mesh_check.h"
#include "model/model.h"
#include "scene/scene_writer.h"
#include "scene/vertex_normals.h"
#include "solid/helical.h"
#include "solid/revolve.h"
#include "solid/spin.h"
#include "tests/support/model_arrays.h"
#include "tests/support/replay_run.h"
#include "tests/support/work_folder.h"
#include "xform/matrix.h"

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
    EXPECT_EQ(build.facts.nonManifoldEdges, found.nonManifoldEdges);
    EXPECT_EQ(build.facts.misorientedEdges, found.misorientedEdges);
    // Only rows at one place (a profile back at a point of its own) meet in edges of more than
    // two triangles; otherwise every edge of the sweep pairs up.
    if (found.coincidentVertices == 0) {
      EXPECT_EQ(found.nonManifoldEdges + found.misorientedEdges, 0u);
    }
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

// The classic file over random small profiles, as DAT-Generate and `build --format classic`
// write it (from 1 segment up, where whole rings of facets have no area): a write that succeeds
// holds a triangle for each one it counts, at least one; a solid with none left writes no file.
class ClassicProperty : public modelarrays::SpinTest {
 protected:
  void SetUp() override {
    modelarrays::SpinTest::SetUp();
    folder_.Enter("classic-property");
  }
  WorkFolder folder_;
};

TEST_F(ClassicProperty, AWrittenSceneFileHoldsTheTrianglesItCounts) {
  std::mt19937 random(20261225);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  int written = 0, empty = 0;
  for (int run = 0; run < 2000; ++run) {
    NumProfilePoints = static_cast<int16_t>(pick(2, 6));
    std::string shown;
    for (int k = 0; k < NumProfilePoints; ++k) {
      ProfilePoints[k] = {static_cast<float>(pick(0, 3) * 0.5), static_cast<float>(pick(-2, 2) * 0.5), 0, 0};
      shown += "(" + std::to_string(ProfilePoints[k].X) + "," + std::to_string(ProfilePoints[k].Y) + ")";
    }
    ProfileDefined = 1;
    SegmentsPerRev = static_cast<int16_t>(pick(1, 8));
    const bool helical = pick(0, 2) == 0;
    DeltaYPerRev = static_cast<float>(pick(1, 4) * 0.5);
    NumRevolutions = static_cast<int16_t>(pick(1, 2));
    SCOPED_TRACE(shown + (helical ? " helix" : " revolve") + " segments " + std::to_string(SegmentsPerRev));
    SpinMessage refusal = {};
    if (helical ? HelicalRefusal(&refusal) : RevolveRefusal(&refusal)) continue;
    SpinModelProfile(helical ? SpinKind::Helical : SpinKind::Revolve);
    modelarrays::SetIdentityTransform();
    ApplyNetTransform();
    if (NumFacets == 0) continue;  // refused before any file, with its own line
    ComputeVertexNormals();
    uint32_t triangles = 0;
    const SceneWriteResult result = TryWriteSceneText("solid.dat", &triangles);
    if (result == SceneWriteResult::NoTriangles) {
      ++empty;
      EXPECT_FALSE(std::filesystem::exists("solid.dat"));
      continue;
    }
    ASSERT_EQ(result, SceneWriteResult::Written);
    ++written;
    const std::string text = ReadFile("solid.dat");
    std::size_t found = 0;
    for (std::size_t at = text.find("   SMOOTH_TRIANGLE\n"); at != std::string::npos;
         at = text.find("   SMOOTH_TRIANGLE\n", at + 1))
      ++found;
    EXPECT_GT(triangles, 0u);
    EXPECT_EQ(found, triangles);
    std::filesystem::remove("solid.dat");
  }
  // The generator reaches both outcomes.
  EXPECT_GT(written, 1000);
  EXPECT_GT(empty, 10);
}

}  // namespace
