// Small meshes made by hand for the writers' tests: a box whose six faces have their own
// normals and UVs (24 render vertices on 8 welded corners), the same box without its top (an
// open surface), and a flat grid of any size (for the index width).
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "mesh/mesh.h"

namespace handmeshes {

// A box from (0, 0, 0) to size, each face CCW seen from outside. With open set, the face that
// looks along +Y (the top, Y being up) is left out.
inline Mesh Box(Vec3f size, bool open = false) {
  Mesh mesh;
  const float extent[3] = {size.x, size.y, size.z};
  for (int axis = 0; axis < 3; ++axis) {
    for (int side = 0; side < 2; ++side) {
      if (open && axis == 1 && side == 1) continue;
      // u x v points out of the face: (axis+1, axis+2) on the far side, swapped on the near.
      int u = (axis + 1) % 3, v = (axis + 2) % 3;
      if (side == 0) std::swap(u, v);
      const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
      const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (const auto& c : corners) {
        float p[3] = {0, 0, 0};
        p[axis] = side ? extent[axis] : 0.0f;
        p[u] = c[0] ? extent[u] : 0.0f;
        p[v] = c[1] ? extent[v] : 0.0f;
        float n[3] = {0, 0, 0};
        n[axis] = side ? 1.0f : -1.0f;
        mesh.positions.push_back({p[0], p[1], p[2]});
        mesh.normals.push_back({n[0], n[1], n[2]});
        mesh.uvs.push_back({static_cast<float>(c[0]), static_cast<float>(c[1])});
        mesh.weldedIndex.push_back((p[0] > 0 ? 1u : 0u) | (p[1] > 0 ? 2u : 0u) | (p[2] > 0 ? 4u : 0u));
      }
      mesh.triangles.push_back({first, first + 1, first + 2});
      mesh.triangles.push_back({first, first + 2, first + 3});
    }
  }
  mesh.weldedCount = 8;
  return mesh;
}

// The mesh with every triangle's winding reversed (an inside-out box).
inline Mesh Reversed(Mesh mesh) {
  for (auto& t : mesh.triangles) std::swap(t[1], t[2]);
  return mesh;
}

// A flat grid of columns x rows vertices in the XZ plane, facing +Y, every vertex its own.
inline Mesh Grid(uint32_t columns, uint32_t rows) {
  Mesh mesh;
  for (uint32_t r = 0; r < rows; ++r) {
    for (uint32_t c = 0; c < columns; ++c) {
      mesh.positions.push_back({static_cast<float>(c), 0.0f, static_cast<float>(r)});
      mesh.normals.push_back({0.0f, 1.0f, 0.0f});
      mesh.uvs.push_back({static_cast<float>(c) / static_cast<float>(columns - 1),
                          static_cast<float>(r) / static_cast<float>(rows - 1)});
      mesh.weldedIndex.push_back(r * columns + c);
    }
  }
  mesh.weldedCount = columns * rows;
  for (uint32_t r = 0; r + 1 < rows; ++r) {
    for (uint32_t c = 0; c + 1 < columns; ++c) {
      uint32_t a = r * columns + c, b = a + 1, d = a + columns, e = d + 1;
      // (d - a) x (b - a) = +Z x +X = +Y: counter-clockwise seen from above.
      mesh.triangles.push_back({a, d, b});
      mesh.triangles.push_back({b, d, e});
    }
  }
  return mesh;
}

}  // namespace handmeshes
