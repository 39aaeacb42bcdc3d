// Positions and welding: each welded vertex of the grid is placed once, turned, raised and
// transformed, and stored as a float.
#include <algorithm>
#include <cmath>

#include "mesh/mesh_stages.h"

void GridPositions::Number(const SweepGrid& grid) {
  const std::size_t n = grid.Rows();
  base.resize(n);
  count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    base[i] = static_cast<uint32_t>(count);
    count += grid.RowVertices(i);
  }
  positions.resize(count);
  // Without vertices the bounds are 0; with them every placed one widens them from nothing.
  for (int k = 0; k < 3; ++k) {
    lowest[k] = count > 0 ? INFINITY : 0.0;
    highest[k] = count > 0 ? -INFINITY : 0.0;
  }
}

MeshError PlaceGridPositions(const SweepGrid& s, const double (&transform)[3][4], GridPositions* w) {
  const uint64_t K = s.columns;
  w->Number(s);
  std::vector<double> cosines(K + 1), sines(K + 1);
  for (uint64_t c = 0; c <= K; ++c) {
    cosines[c] = std::cos(s.stepAngle * static_cast<double>(c));
    sines[c] = std::sin(s.stepAngle * static_cast<double>(c));
  }
  for (std::size_t i = 0; i < s.Rows(); ++i) {
    const uint64_t count = s.RowVertices(i);
    for (uint64_t c = 0; c < count; ++c)
      if (!w->Place(i, c, ToFloat(Transformed(transform, SweptPoint(s, i, cosines[c], sines[c], c)))))
        return MeshError::NotFinite;
  }
  return MeshError::None;
}
