// The mesh check on small meshes with known faults: it must find each fault it reports on, or
// the checks of the builder's meshes would prove nothing.
#include "mesh/mesh_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A tetrahedron with the corners (0,0,0), (1,0,0), (0,1,0), (0,0,1): volume 1/6, every
// triangle counter-clockwise seen from outside, one render vertex per corner.
Mesh Tetrahedron() {
  Mesh mesh;
  mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  mesh.normals.assign(4, Vec3f{0, 0, 1});
  mesh.uvs.assign(4, Vec2f{0, 0});
  mesh.weldedIndex = {0, 1, 2, 3};
  mesh.weldedCount = 4;
  mesh.triangles = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
  return mesh;
}

TEST(MeshCheckTest, AClosedOutwardMeshIsClosedWithItsVolumeAndBounds) {
  MeshFacts facts = CheckMesh(Tetrahedron());
  EXPECT_TRUE(facts.Closed());
  EXPECT_EQ(facts.triangles, 4u);
  EXPECT_EQ(facts.vertices, 4u);
  EXPECT_NEAR(facts.volume, 1.0 / 6.0, 1e-12);
  EXPECT_EQ(facts.max[0], 1.0);
  EXPECT_EQ(facts.min[2], 0.0);
  EXPECT_EQ(MeshSummary(facts, false), "4 triangles, 4 vertices, closed, volume 0.166667, X 0 1 Y 0 1 Z 0 1");
}

TEST(MeshCheckTest, EveryKindOfFaultIsFound) {
  struct Case {
    const char* name;
    Mesh mesh;
    uint64_t boundary, nonManifold, misoriented;
    std::string summary;  // what the report says after the counts
  };
  Mesh hole = Tetrahedron();
  hole.triangles.pop_back();
  Mesh flipped = Tetrahedron();
  std::swap(flipped.triangles[3][1], flipped.triangles[3][2]);
  Mesh fin = Tetrahedron();  // a fourth triangle on the edge 1-2
  fin.positions.push_back({1, 1, 1});
  fin.normals.push_back({0, 0, 1});
  fin.uvs.push_back({0, 0});
  fin.weldedIndex.push_back(4);
  fin.weldedCount = 5;
  fin.triangles.push_back({1, 4, 2});
  Mesh inside = Tetrahedron();  // closed, but facing in
  for (auto& t : inside.triangles) std::swap(t[1], t[2]);
  // A seam: the corner 3 twice as render vertices, welded; the mesh stays closed.
  Mesh seam = Tetrahedron();
  seam.positions.push_back(seam.positions[3]);
  seam.normals.push_back({1, 0, 0});
  seam.uvs.push_back({1, 0});
  seam.weldedIndex.push_back(3);
  seam.triangles[3] = {1, 2, 4};
  // The same seam left unwelded: the two copies are two vertices and the mesh is open.
  Mesh unwelded = seam;
  unwelded.weldedIndex[4] = 4;
  unwelded.weldedCount = 5;
  const Case cases[] = {
      {"a hole", hole, 3, 0, 0, "open (3 boundary edges)"},
      {"a flipped triangle", flipped, 0, 0, 3, "open (0 boundary edges, 3 edges between triangles facing opposite ways)"},
      {"a fin", fin, 2, 1, 0, "open (2 boundary edges, 1 non-manifold edges)"},
      {"facing in", inside, 0, 0, 0, "inside out, volume -0.166667"},
      {"a welded seam", seam, 0, 0, 0, "closed, volume 0.166667"},
      {"an unwelded seam", unwelded, 4, 0, 0, "open (4 boundary edges)"},
  };
  for (const Case& c : cases) {
    MeshFacts facts = CheckMesh(c.mesh);
    EXPECT_EQ(facts.boundaryEdges, c.boundary) << c.name;
    EXPECT_EQ(facts.nonManifoldEdges, c.nonManifold) << c.name;
    EXPECT_EQ(facts.misorientedEdges, c.misoriented) << c.name;
    EXPECT_EQ(facts.Closed(), c.summary.rfind("closed", 0) == 0) << c.name;
    EXPECT_NE(MeshSummary(facts, false).find(" vertices, " + c.summary + ", X "), std::string::npos)
        << c.name << ": " << MeshSummary(facts, false);
  }
  EXPECT_EQ(CheckMesh(seam).vertices, 4u);
  EXPECT_EQ(CheckMesh(unwelded).vertices, 5u);
  EXPECT_NE(MeshSummary(CheckMesh(hole), true).find("boundary edges), turns overlap, X "), std::string::npos);
}

TEST(MeshCheckTest, WeldsMustMatchThePositions) {
  Mesh mesh = Tetrahedron();
  EXPECT_TRUE(WeldMatchesPositions(mesh));
  Mesh split = mesh;  // two welded indices at one position
  split.positions[3] = split.positions[2];
  EXPECT_FALSE(WeldMatchesPositions(split));
  Mesh joined = mesh;  // one welded index at two positions
  joined.weldedIndex[3] = 2;
  EXPECT_FALSE(WeldMatchesPositions(joined));
  Mesh outOfRange = mesh;
  outOfRange.weldedIndex[0] = 9;
  EXPECT_FALSE(WeldMatchesPositions(outOfRange));
  Mesh negativeZero = mesh;  // -0 and +0 are one position
  negativeZero.positions.push_back({-0.0f, 0, 0});
  negativeZero.weldedIndex.push_back(0);
  EXPECT_TRUE(WeldMatchesPositions(negativeZero));
}

}  // namespace
