// The mesh check on small meshes with known faults: it must find each fault it reports on, or
// the checks of the builder's meshes would prove nothing.
#include "mesh/mesh_check.h"

#include <gtest/gtest.h>

#include <cmath>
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
      {"a flipped triangle", flipped, 0, 0, 3, "not one consistent shell (3 edges between triangles facing opposite ways)"},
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

// A box of these sides from the origin, turned about the x axis by tilt degrees and rounded to
// floats, each face two triangles facing out; its corners welded by index.
Mesh Box(double x, double y, double z, double tilt) {
  Mesh mesh;
  const double c = std::cos(tilt * M_PI / 180), s = std::sin(tilt * M_PI / 180);
  for (int k = 0; k < 8; ++k) {
    const double px = k & 1 ? x : 0, py = k & 2 ? y : 0, pz = k & 4 ? z : 0;
    mesh.positions.push_back(
        {static_cast<float>(px), static_cast<float>(c * py - s * pz), static_cast<float>(s * py + c * pz)});
    mesh.weldedIndex.push_back(static_cast<uint32_t>(k));
  }
  mesh.normals.assign(8, Vec3f{0, 0, 1});
  mesh.uvs.assign(8, Vec2f{0, 0});
  mesh.weldedCount = 8;
  mesh.triangles = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                    {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
  return mesh;
}

// Flatness is a matter of thickness against the rounding of the positions, not of the volume
// against the size: a long thin solid is a solid, however small its volume beside the cube on
// its longest side, and a mesh flat but for rounding stays flat at any size.
TEST(MeshCheckTest, AThinRealSolidIsClosedAndAFlatMeshIsFlat) {
  Mesh folded = Tetrahedron();  // one triangle and the same triangle turned round
  folded.triangles = {{0, 1, 2}, {0, 2, 1}};
  const struct {
    const char* name;
    Mesh mesh;
    SolidVerdict verdict;
  } cases[] = {
      {"a thin strip 1000 by 1 by 0.01", Box(1000, 1, 0.01, 0), SolidVerdict::Solid},
      {"the thin strip tilted", Box(1000, 1, 0.01, 30), SolidVerdict::Solid},
      {"a thin square plate 100 by 100 by 0.01", Box(100, 100, 0.01, 17), SolidVerdict::Solid},
      {"a box of no height", Box(1000, 1, 0, 0), SolidVerdict::Flat},
      {"a box of no height in a tilted plane", Box(1000, 1, 0, 30), SolidVerdict::Flat},
      {"a sheet folded onto itself", folded, SolidVerdict::Flat},
  };
  for (const auto& c : cases) {
    const MeshFacts facts = CheckMesh(c.mesh);
    EXPECT_EQ(JudgeSolid(facts), c.verdict) << c.name << ": " << MeshSummary(facts, false);
    EXPECT_EQ(facts.boundaryEdges + facts.nonManifoldEdges + facts.misorientedEdges, 0u) << c.name;
  }
  // The strip's volume is far below a millionth of the cube on its longest side.
  EXPECT_NEAR(CheckMesh(Box(1000, 1, 0.01, 0)).volume, 10.0, 1e-3);
  EXPECT_NEAR(CheckMesh(Box(1000, 1, 0.01, 0)).area, 2 * (1000 + 10 + 0.01), 1e-3);
}

// Welded vertices at one place join their edges: a welded edge of one triangle where two other
// triangles meet it is one edge of three, non-manifold, not a boundary.
TEST(MeshCheckTest, EdgesAtOnePlaceOfThreeTrianglesAreNonManifoldNotBoundaries) {
  // The tetrahedron and a fin on its edge 1-2 whose corners are copies of 1 and 2, welded apart.
  Mesh fin = Tetrahedron();
  for (uint32_t copy : {1u, 2u}) {
    fin.positions.push_back(fin.positions[copy]);
    fin.weldedIndex.push_back(static_cast<uint32_t>(fin.positions.size() - 1));
  }
  fin.positions.push_back({1, 1, 1});
  fin.weldedIndex.push_back(6);
  fin.normals.assign(7, Vec3f{0, 0, 1});
  fin.uvs.assign(7, Vec2f{0, 0});
  fin.weldedCount = 7;
  fin.triangles.push_back({4, 6, 5});
  const MeshFacts facts = CheckMesh(fin);
  EXPECT_EQ(facts.boundaryEdges, 2u);  // the fin's edges to its free corner
  EXPECT_EQ(facts.nonManifoldEdges, 1u);
  EXPECT_EQ(facts.coincidentVertices, 4u);
  EXPECT_EQ(JudgeSolid(facts), SolidVerdict::Open);
  EXPECT_NE(MeshSummary(facts, false).find(", open (2 boundary edges, 1 non-manifold edges), X "), std::string::npos)
      << MeshSummary(facts, false);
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
