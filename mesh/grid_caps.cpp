// The caps that close a partial revolve, or a helix of a closed profile, at column 0 and column
// K: the profile polygon's triangulation, flat, with UVs over the profile's bounds.
#include <cmath>

#include "mesh/mesh_stages.h"

namespace {
constexpr double Pi = 3.14159265358979323846;
}  // namespace

void MakeCapVertices(const RenderLayout& layout, Mesh* mesh) {
  const SweepGrid& s = layout.grid;
  const ProfileBounds b = BoundsOfProfile(s.points);
  for (int end = 0; end < 2; ++end) {
    for (std::size_t i = 0; i < s.Rows(); ++i) {
      uint64_t v = layout.Cap(i, end);
      uint32_t w = layout.welds.Weld(s, i, end == 0 ? 0 : s.columns);
      mesh->weldedIndex[v] = w;
      mesh->positions[v] = layout.welds.positions[w];
      mesh->uvs[v] = {b.maxX > b.minX ? static_cast<float>((s.points[i].x - b.minX) / (b.maxX - b.minX)) : 0.0f,
                      b.maxY > b.minY ? static_cast<float>((s.points[i].y - b.minY) / (b.maxY - b.minY)) : 0.0f};
    }
  }
}

void MakeCapTriangles(const RenderLayout& layout, Mesh* mesh) {
  const SweepGrid& s = layout.grid;
  for (const auto& tri : s.cap)
    mesh->triangles.push_back({layout.Cap(tri[0], 0), layout.Cap(tri[1], 0), layout.Cap(tri[2], 0)});
  for (const auto& tri : s.cap)
    mesh->triangles.push_back({layout.Cap(tri[0], 1), layout.Cap(tri[2], 1), layout.Cap(tri[1], 1)});
}

// A cap corner shades with the side next to it when the two meet at no more than the smooth
// angle; the side's render vertices of that column then take the merged normal too.
void ShadeCaps(const RenderLayout& layout, double smoothAngle, const std::vector<Vec3d>& sum,
               const std::vector<uint32_t>& group, Mesh* mesh) {
  const SweepGrid& s = layout.grid;
  const std::size_t n = s.Rows();
  const double limit = std::cos(smoothAngle * Pi / 180.0);
  const Vec3f up = {0.0f, 1.0f, 0.0f};
  for (int end = 0; end < 2; ++end) {
    const uint64_t first = layout.sideVertices + end * n;
    const uint64_t c = end == 0 ? s.StartColumn(0) : s.EndColumn(s.columns);
    Vec3d plane = {0, 0, 0};
    for (std::size_t i = 0; i < n; ++i) plane = plane + sum[first + i];
    const Vec3f flat = UnitOr(plane, up);
    for (std::size_t i = 0; i < n; ++i) mesh->normals[first + i] = flat;
    for (std::size_t i = 0; i < n; ++i) {
      if (s.crease[i] || s.welded[i]) continue;
      const uint32_t row = group[s.RowStartsBand(i) ? s.rowStart[i] : s.rowEnd[i]];
      const Vec3d& side = sum[row * layout.stride + c];
      const Vec3f sideUnit = UnitOr(side, up);
      double cosine = sideUnit.x * flat.x + sideUnit.y * flat.y + sideUnit.z * flat.z;
      if (cosine < limit) continue;
      const Vec3f merged = UnitOr(side + sum[first + i], up);
      mesh->normals[first + i] = merged;
      for (uint32_t r = 0; r < s.renderRows; ++r)
        if (group[r] == row) mesh->normals[r * layout.stride + c] = merged;
    }
  }
}
