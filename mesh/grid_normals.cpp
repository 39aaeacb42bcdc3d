// Normals of the sides: area-weighted facet normals summed per render vertex (by the orientation
// stage), then over everything that shades as one surface, then made unit.
#include "mesh/mesh_stages.h"

// Leaves the merged sums and the row groups behind for ShadeCaps, which reads both.
void MakeSideNormals(const RenderLayout& layout, std::vector<Vec3d>* sums, std::vector<uint32_t>* groups,
                     Mesh* mesh) {
  const SweepGrid& s = layout.grid;
  const uint64_t stride = layout.stride;
  std::vector<Vec3d>& sum = *sums;
  std::vector<uint32_t>& group = *groups;
  group.resize(s.renderRows);
  for (uint32_t r = 0; r < s.renderRows; ++r) group[r] = r;
  for (std::size_t i = 0; i < s.Rows(); ++i) {
    const bool both = s.RowStartsBand(i) && s.RowEndsBand(i);
    // A smooth profile point with two render rows, split for its UVs say, shades as one surface,
    // so its start row joins its end row.
    if (both && !s.crease[i] && s.rowStart[i] != s.rowEnd[i]) group[s.rowStart[i]] = s.rowEnd[i];
  }
  for (uint32_t r = 0; r < s.renderRows; ++r) {
    if (group[r] == r) continue;
    for (uint64_t c = 0; c < stride; ++c) {
      Vec3d& into = sum[group[r] * stride + c];
      into = into + sum[r * stride + c];
    }
  }
  for (uint32_t r = 0; r < s.renderRows; ++r) {
    if (group[r] != r) continue;
    const std::size_t i = layout.rowPoint[r];
    Vec3d* row = &sum[r * stride];
    // All columns of a welded row sit at one point, so they share the sum of the whole row.
    if (s.welded[i]) {
      Vec3d all = {0, 0, 0};
      for (uint64_t c = 0; c < stride; ++c) all = all + row[c];
      for (uint64_t c = 0; c < stride; ++c) row[c] = all;
    } else if (s.wraps && !s.ColumnCreases(0)) {
      // The first and last columns of a full turn are the same place; giving both the joint sum
      // hides the seam.
      row[0] = row[stride - 1] = row[0] + row[stride - 1];
    }
  }
  // A merged row reads its group's sum, so both copies get the same normal.
  for (uint32_t r = 0; r < s.renderRows; ++r)
    for (uint64_t c = 0; c < stride; ++c)
      mesh->normals[r * stride + c] = UnitOr(sum[group[r] * stride + c], Vec3f{0.0f, 1.0f, 0.0f});
}
