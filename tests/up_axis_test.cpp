// The up axis: a rotation that stands the model's Y axis on Z without mirroring it.
#include "scene/up_axis.h"

#include <gtest/gtest.h>

#include "mesh/mesh_check.h"
#include "tests/support/hand_meshes.h"

namespace {

TEST(UpAxis, ZUpStandsTheHeightOnZAndKeepsTheSolidOutward) {
  // A box 2 wide, 3.9 high and 1 deep, as a goblet of that height stands in model space.
  const Mesh box = handmeshes::Box({2.0f, 3.9f, 1.0f});
  Mesh turned = box;
  TurnToUpAxis(UpAxis::Z, &turned);
  for (std::size_t i = 0; i < box.positions.size(); ++i) {
    // Height along Z, depth towards -Y; X stays.
    EXPECT_EQ(turned.positions[i].x, box.positions[i].x);
    EXPECT_EQ(turned.positions[i].y, -box.positions[i].z);
    EXPECT_EQ(turned.positions[i].z, box.positions[i].y);
    EXPECT_EQ(turned.normals[i].z, box.normals[i].y);
    EXPECT_EQ(turned.normals[i].y, -box.normals[i].z);
  }
  // A mirror would turn the volume negative; a rotation keeps it, and the shell stays closed.
  MeshFacts before = CheckMesh(box), after = CheckMesh(turned);
  EXPECT_NEAR(before.volume, 7.8, 1e-6);
  EXPECT_NEAR(after.volume, before.volume, 1e-6);
  EXPECT_TRUE(after.Closed());
  // Every normal still points out of its face: along the face's outward cross product.
  for (const auto& t : turned.triangles) {
    const Vec3f& a = turned.positions[t[0]];
    const Vec3f& b = turned.positions[t[1]];
    const Vec3f& c = turned.positions[t[2]];
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const Vec3f cross = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    const Vec3f& n = turned.normals[t[0]];
    EXPECT_GT(cross.x * n.x + cross.y * n.y + cross.z * n.z, 0.0f);
  }
}

}  // namespace
