// Laying solids down: the largest face a solid can stand on ends on y = 0, facing down, with the
// solid above it and its shape as it was.
#include "mesh/lay_flat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mesh/mesh_check.h"
#include "mesh/thread_parts.h"

namespace {

// A tetrahedron whose largest face is the one through a, b and c, tilted.
Mesh Tetrahedron() {
  Mesh m;
  m.positions = {{0, 0, 0}, {6, 1, 0}, {1, 2, 5}, {2, 4, 1.5f}};
  m.weldedIndex = {0, 1, 2, 3};
  m.weldedCount = 4;
  m.triangles = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {0, 2, 3}};
  return m;
}

TEST(LayFlat, TheLargestFaceLiesOnTheFloor) {
  Mesh m = Tetrahedron();
  const MeshFacts before = CheckMesh(m);
  ASSERT_TRUE(before.Closed()) << MeshState(before);
  LayFlat(&m);
  // The face 0 1 2 (the largest) on y = 0, the fourth corner above it.
  for (int k : {0, 1, 2}) EXPECT_NEAR(m.positions[k].y, 0, 1e-5) << k;
  EXPECT_GT(m.positions[3].y, 0.5);
  const MeshFacts after = CheckMesh(m);
  EXPECT_TRUE(after.Closed());
  EXPECT_NEAR(after.volume, before.volume, 1e-4 * before.volume);
}

TEST(LayFlat, ABoltStandsOnItsHeadAndANutOnAFace) {
  struct Case {
    HeadKind head;
    double faceRadius;  // the widest point on the floor
  };
  // A hex head's top is its chamfered face, 0.45 s; a socket head's top reaches dk/2 less its
  // chamfer. The annulus under a head is larger for the socket head, but the shank stands out
  // below it, so the bolt cannot stand there.
  const Case cases[] = {{HeadKind::Hex, 0.45 * 13}, {HeadKind::Socket, 6.5 - 0.04 * 13}};
  for (const Case& c : cases) {
    ThreadPartOptions o;
    std::string reason;
    ASSERT_TRUE(ParseThreadSpec("M8", &o.spec, &reason));
    o.kind = ThreadPartKind::Bolt;
    o.head = c.head;
    o.length = 20;
    ThreadPart bolt = BuildThreadPart(o);
    ASSERT_EQ(bolt.error, ThreadPartError::None);
    double top = 0;
    for (const Vec3f& p : bolt.mesh.positions) top = std::fmax(top, p.y);
    LayFlat(&bolt.mesh);
    double low = 1e9, high = 0, widest = 0;
    for (const Vec3f& p : bolt.mesh.positions) {
      low = std::fmin(low, p.y);
      high = std::fmax(high, p.y);
      if (p.y < 1e-5) widest = std::fmax(widest, std::hypot(p.x, p.z));
    }
    EXPECT_NEAR(low, 0, 1e-6);
    EXPECT_NEAR(high, top, 1e-4);
    EXPECT_NEAR(widest, c.faceRadius, 1e-3) << static_cast<int>(c.head);
  }
  ThreadPartOptions o;
  std::string reason;
  ASSERT_TRUE(ParseThreadSpec("M8", &o.spec, &reason));
  o.kind = ThreadPartKind::Nut;
  ThreadPart nut = BuildThreadPart(o);
  LayFlat(&nut.mesh);
  double low = 1e9, high = 0;
  for (const Vec3f& p : nut.mesh.positions) {
    low = std::fmin(low, p.y);
    high = std::fmax(high, p.y);
  }
  EXPECT_NEAR(low, 0, 1e-6);
  EXPECT_NEAR(high, 6.8, 1e-5);
}

}  // namespace
