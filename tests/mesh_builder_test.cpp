// The mesh builder, checked by the mesh check: closed and outward for every kind of closed
// sweep and transform, honest welds, the caps, the refusals, the creases and the UVs, and the
// same place as the classic solid of the same settings.
#include "mesh/mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mesh/mesh_check.h"
#include "mesh/model_recipe.h"
#include "model/export_settings.h"
#include "model/model.h"
#include "solid/helical.h"
#include "solid/revolve.h"
#include "solid/spin.h"
#include "tests/support/model_arrays.h"
#include "xform/matrix.h"
#include "xform/xform_commands.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

using Profile = std::vector<MeshProfilePoint>;

// A circle of radius r about (cx, 0), traced counter-clockwise (or clockwise), with the last
// point on the first, as the profile editor closes an outline.
Profile Circle(double cx, double r, int points, bool clockwise = false) {
  Profile circle;
  for (int k = 0; k <= points; ++k) {
    double t = 2 * Pi * (k % points) / points * (clockwise ? -1 : 1);
    circle.push_back({cx + r * std::cos(t), r * std::sin(t)});
  }
  return circle;
}

Profile Reversed(Profile p) { return Profile(p.rbegin(), p.rend()); }

// A square tube wall: x from 1 to 2, y from -1 to 1, closed.
const Profile Tube = {{1, -1}, {2, -1}, {2, 1}, {1, 1}, {1, -1}};
// A goblet from foot to lid, on the axis at both ends, traced upward.
const Profile Goblet = {{0, 0}, {0.6, 0}, {0.1, 0.2}, {0.1, 1}, {0.7, 1.4}, {0.6, 1.5}, {0, 1.2}};
// The walled vase: on the axis at both ends, inside and outside wall.
const Profile Vase = {{0, -1.6}, {1, -1.6},   {1.4, -1.2}, {1.6, -0.6}, {1.5, 0},
                      {1.1, 0.6}, {0.8, 1.2}, {0.9, 1.6},  {0.8, 1.6},  {0.7, 1.2},
                      {1, 0.6},   {1.4, 0},   {1.2, -1.2}, {0, -1.4}};

MeshOptions Revolve(const Profile& profile, int segments, double angle = 360.0) {
  MeshOptions o;
  o.profile = profile;
  o.segments = segments;
  o.angle = angle;
  return o;
}

MeshOptions Helix(const Profile& profile, int segments, double pitch, int revolutions) {
  MeshOptions o;
  o.profile = profile;
  o.segments = segments;
  o.helical = true;
  o.pitch = pitch;
  o.revolutions = revolutions;
  return o;
}

// Builds the mesh, which must succeed, and checks what every mesh must be: welds that match the
// positions, unit normals, UVs within 0..1, and the size that the estimate promised.
Mesh Built(const MeshOptions& o, MeshNotes* notes = nullptr) {
  MeshBuild build = BuildMesh(o);
  EXPECT_EQ(build.error, MeshError::None) << MeshErrorText(build.error);
  const Mesh& m = build.mesh;
  EXPECT_TRUE(WeldMatchesPositions(m));
  EXPECT_EQ(m.normals.size(), m.positions.size());
  EXPECT_EQ(m.uvs.size(), m.positions.size());
  for (const Vec3f& n : m.normals) EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0, 1e-6);
  for (const Vec2f& uv : m.uvs) {
    EXPECT_TRUE(uv.u >= 0 && uv.u <= 1 && uv.v >= 0 && uv.v <= 1) << uv.u << " " << uv.v;
  }
  int flat = 0;  // triangles without area, which printers' slicers stumble on
  for (const auto& t : m.triangles) {
    const Vec3f &a = m.positions[t[0]], &b = m.positions[t[1]], &c = m.positions[t[2]];
    double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    flat += uy * vz - uz * vy == 0 && uz * vx - ux * vz == 0 && ux * vy - uy * vx == 0;
  }
  EXPECT_EQ(flat, 0);
  MeshSize size;
  EXPECT_EQ(EstimateMeshSize(o, &size), MeshError::None);
  EXPECT_EQ(size.triangles, m.triangles.size());
  EXPECT_EQ(size.renderVertices, m.positions.size());
  if (notes != nullptr) *notes = build.notes;
  return build.mesh;
}

// Closed meshes, whatever the direction of the profile and the handedness of the transform.
TEST(MeshBuilderTest, ClosedSweepsAreClosedAndFaceOutward) {
  MeshOptions mirrored = Revolve(Goblet, 24);
  mirrored.transform[0][0] = -1;  // a scale of -1 1 1
  MeshOptions turnedAndMirrored = Helix(Circle(2, 0.4, 12), 20, 1, 5);
  turnedAndMirrored.transform[1][1] = 0;  // y -> -z, z -> y, then x mirrored: left-handed
  turnedAndMirrored.transform[1][2] = -1;
  turnedAndMirrored.transform[2][1] = 1;
  turnedAndMirrored.transform[2][2] = 0;
  turnedAndMirrored.transform[0][0] = -2;
  struct Case {
    const char* name;
    MeshOptions options;
    double volume;  // expected, or 0 to check the sign only
  } cases[] = {
      {"spring", Helix(Circle(2, 0.4, 12), 20, 1, 5), 0},
      {"spring traced clockwise", Helix(Circle(2, 0.4, 12, true), 20, 1, 5), 0},
      {"spring turned and mirrored", turnedAndMirrored, 0},
      {"spring at 100 segments", Helix(Circle(2, 0.4, 12), 100, 1, 5), 0},
      {"descending thread ring", Helix(Circle(1.5, 0.2, 8), 16, -0.5, 3), 0},
      {"goblet", Revolve(Goblet, 24), 0},
      {"goblet traced downward", Revolve(Reversed(Goblet), 24), 0},
      {"goblet mirrored", mirrored, 0},
      // A square tube: the full polygonal volume is 64 wedges of area 2 at mean radius 1.5.
      {"square tube", Revolve(Tube, 64), 64 * 2 * 0.5 * (4 - 1) * std::sin(2 * Pi / 64)},
      {"square tube swept 270", Revolve(Tube, 64, 270), 0.75 * 64 * 2 * 0.5 * (4 - 1) * std::sin(2 * Pi / 64)},
      {"square tube traced backward, 45", Revolve(Reversed(Tube), 64, 45), 0.125 * 64 * 3 * std::sin(2 * Pi / 64)},
      {"goblet swept 100", Revolve(Goblet, 36, 100), 0},
      {"vase at 4096 segments", Revolve(Vase, 4096), 0},
  };
  for (const Case& c : cases) {
    MeshNotes notes;
    Mesh mesh = Built(c.options, &notes);
    MeshFacts facts = CheckMesh(mesh);
    EXPECT_TRUE(facts.Closed()) << c.name << ": " << MeshSummary(facts, false);
    EXPECT_EQ(facts.boundaryEdges, 0u) << c.name;
    EXPECT_GT(facts.volume, 0) << c.name;
    if (c.volume != 0) {
      EXPECT_NEAR(facts.volume, c.volume, 1e-5 * c.volume) << c.name;
    }
    EXPECT_FALSE(notes.openProfile) << c.name;
  }
}

TEST(MeshBuilderTest, MirroringKeepsTheVolumeAndTheSpringTracedEitherWayHasTheSameSize) {
  MeshOptions mirrored = Revolve(Goblet, 24);
  mirrored.transform[0][0] = -1;
  const double goblet = CheckMesh(Built(Revolve(Goblet, 24))).volume;
  EXPECT_NEAR(CheckMesh(Built(mirrored)).volume, goblet, 1e-6);
  EXPECT_NEAR(CheckMesh(Built(Revolve(Reversed(Goblet), 24))).volume, goblet, 1e-6);
  const double spring = CheckMesh(Built(Helix(Circle(2, 0.4, 12), 20, 1, 5))).volume;
  // The tube's cross-section is the 12-gon, of area 6 r^2 sin 30, swept along about 5 turns
  // at radius 2 (the quads across the helix are not flat, so the sum is near, not exact).
  EXPECT_NEAR(spring, 6 * 0.16 * 0.5 * 2 * Pi * 2 * 5, 0.02 * spring);
  EXPECT_NEAR(CheckMesh(Built(Helix(Circle(2, 0.4, 12, true), 20, 1, 5))).volume, spring, 0.01 * spring);
}

TEST(MeshBuilderTest, SizesGoPastTheClassicLimits) {
  Mesh spring = Built(Helix(Circle(2, 0.4, 12), 100, 1, 5));
  // 12 bands, 500 steps, two triangles each, and two caps of 10 triangles.
  EXPECT_EQ(spring.triangles.size(), 12u * 500 * 2 + 2 * 10);
  EXPECT_EQ(CheckMesh(spring).vertices, 12u * 501);  // each turn's last ring is the next's first
  Mesh vase = Built(Revolve(Vase, 4096));
  EXPECT_EQ(vase.triangles.size(), 4096u * (11 * 2 + 2));
  EXPECT_EQ(CheckMesh(vase).vertices, 12u * 4096 + 2);  // two axis points, one vertex each
}

TEST(MeshBuilderTest, OpenProfilesGiveOpenSurfacesThatSayWhatIsOpen) {
  // A bowl: from the axis out to a rim; the rim is the one open edge loop.
  MeshNotes notes;
  MeshFacts bowl = CheckMesh(Built(Revolve({{0, 0}, {1, 0.2}, {1.3, 1}}, 32), &notes));
  EXPECT_EQ(bowl.boundaryEdges, 32u);
  EXPECT_EQ(bowl.nonManifoldEdges + bowl.misorientedEdges, 0u);
  EXPECT_TRUE(notes.openProfile);
  EXPECT_NE(MeshSummary(bowl, false).find(", open (32 boundary edges), X "), std::string::npos);
  // A thread: an open profile swept 3 turns at a pitch below its height overlaps and says so.
  MeshFacts thread = CheckMesh(Built(Helix({{1, 0}, {1.5, 0.2}, {1, 0.4}}, 16, 0.3, 3), &notes));
  EXPECT_TRUE(notes.turnsOverlap);
  EXPECT_EQ(thread.boundaryEdges, 2u * 48 + 2 * 2);  // both long edges and both ends
  EXPECT_NE(MeshSummary(thread, notes.turnsOverlap).find(", turns overlap, X "), std::string::npos);
  // A helix of a profile that runs along the axis makes nothing there: open along the axis
  // line of (0, 0.3) and the ring of (1, 0), and at both ends.
  MeshFacts screw = CheckMesh(Built(Helix({{0, 0}, {0, 0.3}, {1, 0.3}, {1, 0}}, 16, 2, 2), &notes));
  EXPECT_EQ(screw.triangles, 2u * 32 * 2);
  EXPECT_EQ(screw.boundaryEdges, 2u * 32 + 2 * 2);
  // A partial sweep of a profile with one end on the axis is not capped.
  Mesh partial = Built(Revolve({{0, 0}, {1, 0}, {1, 1}}, 12, 180), &notes);
  EXPECT_FALSE(notes.capped);
  EXPECT_GT(CheckMesh(partial).boundaryEdges, 0u);
}

TEST(MeshBuilderTest, RefusalsComeBeforeAnyMesh) {
  const Profile bowtie = {{1, 0}, {2, 1}, {2, 0}, {1, 1}, {1, 0}};
  MeshOptions huge = Helix(Circle(2, 0.4, 12), 4096, 1, 1000);  // 98 million triangles
  MeshOptions helixAngle = Helix(Tube, 10, 3, 2);
  helixAngle.angle = 90;
  struct Case {
    const char* name;
    MeshOptions options;
    MeshError error;
  } cases[] = {
      {"two segments", Revolve(Goblet, 2), MeshError::SegmentsOutOfRange},
      {"4097 segments", Revolve(Goblet, 4097), MeshError::SegmentsOutOfRange},
      {"angle 0", Revolve(Goblet, 10, 0), MeshError::AngleOutOfRange},
      {"angle 361", Revolve(Goblet, 10, 361), MeshError::AngleOutOfRange},
      {"angle with a helix", helixAngle, MeshError::AngleWithHelix},
      {"pitch 0", Helix(Tube, 10, 0, 2), MeshError::ZeroPitch},
      {"1001 turns", Helix(Tube, 10, 3, 1001), MeshError::RevolutionsOutOfRange},
      {"one point", Revolve({{1, 1}, {1, 1}}, 10), MeshError::TooFewPoints},
      {"a crossing cap", Revolve(bowtie, 10, 90), MeshError::ProfileCrossesItself},
      {"a crossing helix cap", Helix(bowtie, 10, 2, 2), MeshError::ProfileCrossesItself},
      {"a crossing profile revolved whole", Revolve(bowtie, 10), MeshError::ProfileCrossesItself},
      {"a cap along the axis over a run of the profile",
       Revolve({{0, 0}, {1, 0}, {0, 0.5}, {0, 1}, {1, 1.5}, {0, 2}}, 10, 90), MeshError::CapCrossesItself},
      {"a profile wholly left of the axis",
       Revolve({{0, 0}, {-0.6, 0}, {-0.1, 0.2}, {-0.1, 1}, {0, 1.2}}, 24), MeshError::LeftOfAxis},
      {"a profile on the axis", Revolve({{0, 0}, {0, 1}, {0, 2}}, 10, 90), MeshError::NoSurface},
      {"turns that cut each other", Helix(Tube, 10, 1.5, 2), MeshError::TurnsCutEachOther},
      {"one turn that cuts its ends", Helix(Tube, 10, 1.5, 1), MeshError::TurnsCutEachOther},
      {"too large", huge, MeshError::TooLarge},
  };
  for (const Case& c : cases) {
    MeshBuild build = BuildMesh(c.options);
    EXPECT_EQ(build.error, c.error) << c.name << ": " << MeshErrorText(build.error);
    EXPECT_TRUE(build.mesh.triangles.empty() && build.mesh.positions.empty()) << c.name;
    MeshSize size;
    if (c.error != MeshError::TooLarge) {
      EXPECT_EQ(EstimateMeshSize(c.options, &size), c.error) << c.name;
    }
  }
  MeshSize size;
  ASSERT_EQ(EstimateMeshSize(huge, &size), MeshError::None);
  EXPECT_EQ(size.triangles, 12u * 4096000 * 2 + 2 * 10);
  // A pitch of exactly the height lets the turns touch, not cut.
  EXPECT_EQ(BuildMesh(Helix(Tube, 10, 2, 2)).error, MeshError::None);
}

// The normals of the render vertices at one profile point, with their UV v.
std::vector<Vec3f> NormalsAt(const Mesh& mesh, double radius, double height) {
  std::vector<Vec3f> found;
  for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
    const Vec3f& p = mesh.positions[v];
    if (std::fabs(std::hypot(p.x, p.z) - radius) < 1e-5 && std::fabs(p.y - height) < 1e-5)
      found.push_back(mesh.normals[v]);
  }
  return found;
}

TEST(MeshBuilderTest, CreasesSharperThanTheSmoothAngleStayCrisp) {
  Mesh tube = Built(Revolve(Tube, 64));
  // At the corners of the inner wall a whole ring of normals is horizontal: the 90 degree turn
  // keeps the wall's normals apart from the ends'.
  for (double height : {-1.0, 1.0}) {
    std::vector<Vec3f> normals = NormalsAt(tube, 1.0, height);
    ASSERT_FALSE(normals.empty());
    int horizontal = 0;
    for (const Vec3f& n : normals) horizontal += std::fabs(n.y) < 1e-6 && std::fabs(std::hypot(n.x, n.z) - 1) < 1e-6;
    EXPECT_GE(horizontal, 64) << height;  // a whole ring of them, the seam twice
  }
  // The tube has no mid-wall point; add one to see a wall vertex without a crease at all.
  Mesh walled = Built(Revolve({{1, -1}, {2, -1}, {2, 1}, {1, 1}, {1, 0}, {1, -1}}, 64));
  for (const Vec3f& n : NormalsAt(walled, 1.0, 0.0)) {
    EXPECT_NEAR(n.y, 0.0, 1e-6);
    EXPECT_NEAR(std::hypot(n.x, n.z), 1.0, 1e-6);
  }
  // Smooth angle 180 smooths the corners: no normal there is horizontal or vertical.
  MeshOptions smooth = Revolve(Tube, 64);
  smooth.smoothAngle = 180;
  for (const Vec3f& n : NormalsAt(Built(smooth), 1.0, 1.0)) {
    EXPECT_GT(std::fabs(n.y), 0.1);
    EXPECT_GT(std::hypot(n.x, n.z), 0.1);
  }
  // Around the sweep the same rule holds: a three-segment revolve turns 120 degrees at each
  // column, so at the default smooth angle each side shades flat (its normal points to the
  // middle of its face, 60 degrees from the seam), while at 180 the seam vertex has one normal,
  // pointing straight out.
  Mesh three = Built(Revolve({{1, 0}, {1, 1}}, 3));
  int seamVertices = 0;
  for (std::size_t v = 0; v < three.positions.size(); ++v) {
    const Vec3f &p = three.positions[v], &n = three.normals[v];
    if (std::fabs(p.x - 1) > 1e-6 || std::fabs(p.z) > 1e-6) continue;
    ++seamVertices;
    EXPECT_NEAR(n.y, 0.0, 1e-6);
    EXPECT_NEAR(n.x, 0.5, 1e-6);
    EXPECT_NEAR(std::fabs(n.z), std::sqrt(3.0) / 2, 1e-6);
  }
  EXPECT_EQ(seamVertices, 4);  // both ends of both rows
  MeshOptions round = Revolve({{1, 0}, {1, 1}}, 3);
  round.smoothAngle = 180;
  for (const Vec3f& n : NormalsAt(Built(round), 1.0, 0.0)) {
    EXPECT_NEAR(n.y, 0.0, 1e-6);
    if (std::fabs(n.z) < 1e-6) {
      EXPECT_NEAR(n.x, 1.0, 1e-6);
    }
  }
  // Caps of a partial sweep are flat: at the outer top corner of the tube swept 90 degrees the
  // start cap (in the plane z = 0) has the normal +z, the end cap (in x = 0) the normal -x,
  // while the side rows there keep the wall's and the top's normals.
  Mesh quarter = Built(Revolve(Tube, 64, 90));
  int startCap = 0, endCap = 0;
  for (std::size_t v = 0; v < quarter.positions.size(); ++v) {
    const Vec3f &p = quarter.positions[v], &n = quarter.normals[v];
    if (std::fabs(p.y - 1) > 1e-6 || std::fabs(std::hypot(p.x, p.z) - 2) > 1e-5) continue;
    startCap += p.z == 0 && n.z > 0.999999;
    endCap += std::fabs(p.x) < 1e-6 && n.x < -0.999999;
  }
  EXPECT_EQ(startCap, 1);
  EXPECT_EQ(endCap, 1);
}

TEST(MeshBuilderTest, UvsRunAroundTheSweepAndAlongTheProfile) {
  Mesh vase = Built(Revolve(Vase, 64));
  float minU = 1, maxU = 0, minV = 1, maxV = 0;
  for (const Vec2f& uv : vase.uvs) {
    minU = std::fmin(minU, uv.u);
    maxU = std::fmax(maxU, uv.u);
    minV = std::fmin(minV, uv.v);
    maxV = std::fmax(maxV, uv.v);
  }
  EXPECT_EQ(minU, 0.0f);
  EXPECT_EQ(maxU, 1.0f);
  EXPECT_EQ(minV, 0.0f);
  EXPECT_EQ(maxV, 1.0f);
  // The seam: a render vertex with u = 1 shares its welded position with one at u = 0.
  std::vector<int> uAtWeld(vase.weldedCount, -1);
  int seamPairs = 0;
  for (std::size_t v = 0; v < vase.positions.size(); ++v)
    if (vase.uvs[v].u == 0.0f) uAtWeld[vase.weldedIndex[v]] = static_cast<int>(v);
  for (std::size_t v = 0; v < vase.positions.size(); ++v)
    if (vase.uvs[v].u == 1.0f && uAtWeld[vase.weldedIndex[v]] >= 0) ++seamPairs;
  EXPECT_GE(seamPairs, 14);
  // v follows the arc length: the first band of the vase (length 1 of about 8.5) ends at 1/8.5.
  double length = 0;
  for (std::size_t i = 1; i < Vase.size(); ++i)
    length += std::hypot(Vase[i].x - Vase[i - 1].x, Vase[i].y - Vase[i - 1].y);
  bool found = false;
  for (std::size_t v = 0; v < vase.positions.size(); ++v)
    if (vase.positions[v].x == 1.0f && vase.positions[v].y == -1.6f)
      found = found || std::fabs(vase.uvs[v].v - 1.0 / length) < 1e-6;
  EXPECT_TRUE(found);
}

// The mesh of the model's settings stands where the classic solid stands.
class MeshAndClassicTest : public modelarrays::SpinTest {};

TEST_F(MeshAndClassicTest, EveryClassicVertexIsAMeshVertex) {
  modelarrays::SetProfile({{0, 0}, {0.7f, 0.7f}, {1, 1.7f}, {0.7f, 2.7f}, {0, 3.4f}});
  SegmentsPerRev = 12;
  ExportSettings.segments = 12;
  for (bool helical : {false, true}) {
    modelarrays::SetIdentityTransform();
    if (helical) {
      DeltaYPerRev = 4;
      NumRevolutions = 2;
    }
    SpinModelProfile(helical ? SpinKind::Helical : SpinKind::Revolve);
    ApplyScale(1, 2, -1);
    ApplyRotation(1, 30);
    ApplyTranslation(5, 0, -2);
    ApplyNetTransform();
    const Solid solid = BuildSolid(RecipeFromModel(), ModelProfile(), SolidInputs{});
    ASSERT_TRUE(solid.Built());
    const Mesh& mesh = solid.mesh;
    for (int i = 0; i < NumVertices; ++i) {
      const Point3& c = Vertices[i];
      // Axis vertices of the classic helix sit halfway up their turn; the mesh has one per step.
      double nearest = 1e9;
      for (const Vec3f& p : mesh.positions)
        nearest = std::fmin(nearest, std::hypot(std::hypot(p.x - c.x, p.y - c.y), p.z - c.z));
      if (!helical || std::fabs(SpunVertices[i].x) > 0) {
        EXPECT_LT(nearest, 2e-5) << helical << " vertex " << i;
      }
    }
  }
}

}  // namespace
