// Positions and welding: each welded vertex of the grid is placed once, turned, raised and
// transformed, and stored as a float.
#include <cmath>

#include "mesh/mesh_stages.h"

MeshError PlaceGridPositions(const SweepGrid& s, const double (&transform)[3][4], GridPositions* w) {
  const std::size_t n = s.Rows();
  const uint64_t K = s.columns;
  w->base.resize(n);
  w->count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    w->base[i] = static_cast<uint32_t>(w->count);
    w->count += s.RowVertices(i);
  }
  w->positions.resize(w->count);
  double lowest[3] = {INFINITY, INFINITY, INFINITY}, highest[3] = {-INFINITY, -INFINITY, -INFINITY};
  std::vector<double> cosines(K + 1), sines(K + 1);
  for (uint64_t c = 0; c <= K; ++c) {
    cosines[c] = std::cos(s.stepAngle * static_cast<double>(c));
    sines[c] = std::sin(s.stepAngle * static_cast<double>(c));
  }
  for (std::size_t i = 0; i < n; ++i) {
    const uint64_t count = s.RowVertices(i);
    for (uint64_t c = 0; c < count; ++c) {
      const Vec3f f = ToFloat(Transformed(transform, SweptPoint(s, i, cosines[c], sines[c], c)));
      if (!std::isfinite(f.x) || !std::isfinite(f.y) || !std::isfinite(f.z)) return MeshError::NotFinite;
      w->positions[w->base[i] + c] = f;
      const float coordinates[3] = {f.x, f.y, f.z};
      for (int k = 0; k < 3; ++k) {
        lowest[k] = std::min(lowest[k], static_cast<double>(coordinates[k]));
        highest[k] = std::max(highest[k], static_cast<double>(coordinates[k]));
      }
    }
  }
  for (int k = 0; k < 3; ++k) {
    w->lowest[k] = w->count > 0 ? lowest[k] : 0.0;
    w->highest[k] = w->count > 0 ? highest[k] : 0.0;
  }
  return MeshError::None;
}
