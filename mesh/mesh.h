// The modern mesh: an indexed triangle mesh that the modern writers (POV-Ray 3.7, OBJ, STL,
// glTF, 3MF) read. Unlike the classic arrays it has no fixed capacity.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

struct Vec3f {
  float x, y, z;
};

struct Vec2f {
  float u, v;
};

// Render vertices carry one position, one unit normal and one UV each; a surface point where
// the normal or the UV is not continuous (a crease, the UV seam) has several render vertices
// with the same position. weldedIndex says which distinct position each one is, so that
// writers that want a shared-vertex mesh (3MF, the mesh check) can have it.
struct Mesh {
  std::vector<Vec3f> positions;     // per render vertex, in written coordinates
  std::vector<Vec3f> normals;       // per render vertex, unit length
  std::vector<Vec2f> uvs;           // per render vertex, u around the sweep, v along the profile
  std::vector<uint32_t> weldedIndex;  // per render vertex: its distinct position, 0..weldedCount-1
  uint32_t weldedCount = 0;           // number of distinct positions
  // Render vertex numbers, three per triangle, counter-clockwise seen from outside, so that
  // (b - a) x (c - a) points out of a closed mesh.
  std::vector<std::array<uint32_t, 3>> triangles;
};

// One position per welded index, for the formats and checks that share vertices between
// triangles (OBJ's v lines, 3MF's vertices).
std::vector<Vec3f> WeldedPositions(const Mesh& mesh);
