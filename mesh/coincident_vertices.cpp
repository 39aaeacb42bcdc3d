// Welded vertices of the grid that land on one float position. Comparing every position would
// cost more than the sweep itself, so the grid says which rows could meet at all: two grid
// points share a float position only when their points before the transform lie within delta of
// each other, delta being the rounding of the largest coordinate carried back through the
// inverse of the transform. Only the rows of such pairs are compared, position by position.
#include <algorithm>
#include <array>
#include <cmath>

#include "mesh/mesh_stages.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// The distance, before the transform, below which two grid points may round to one position;
// infinite when the transform has no inverse.
double Closeness(const GridPositions& w, const double (&t)[3][4]) {
  double largest = 0;
  for (int k = 0; k < 3; ++k) largest = std::max({largest, std::fabs(w.lowest[k]), std::fabs(w.highest[k])});
  const double a = t[0][0], b = t[0][1], c = t[0][2], d = t[1][0], e = t[1][1], f = t[1][2], g = t[2][0],
               h = t[2][1], i = t[2][2];
  const double adjugate[9] = {e * i - f * h, c * h - b * i, b * f - c * e, f * g - d * i, a * i - c * g,
                              c * d - a * f, d * h - e * g, b * g - a * h, a * e - b * d};
  const double det = a * adjugate[0] + b * adjugate[3] + c * adjugate[6];
  double norm = 0;
  for (double v : adjugate) norm += v * v;
  const double inverse = std::sqrt(norm) / std::fabs(det);  // Frobenius norm of the inverse
  if (!std::isfinite(inverse)) return INFINITY;
  // Two floats that are one position differ by at most an ulp of the largest coordinate in
  // each of three coordinates; twice that again covers the sums formed in double.
  return 4.0 * std::sqrt(3.0) * inverse * largest * std::ldexp(1.0, -24);
}

}  // namespace

uint64_t CountCoincidentWelds(const SweepGrid& s, const GridPositions& w, const double (&t)[3][4]) {
  const std::size_t n = s.Rows();
  const double delta = Closeness(w, t);
  // The smallest turn between two columns at different angles; a row whose ring is shorter than
  // delta per such turn may meet itself or another row at any column.
  const double sweep = s.stepAngle * static_cast<double>(s.columns);
  double gap = s.stepAngle;
  if (!s.wraps && sweep < 2 * Pi - 1e-12 && !(s.stepRise != 0)) gap = std::min(gap, 2 * Pi - sweep);
  const double tinyRadius = delta / (2.0 * std::sin(std::min(gap, Pi) / 2.0));
  const double pitch = s.stepRise * std::round(2 * Pi / s.stepAngle);
  const double turns = std::round(sweep / (2 * Pi));

  // Whether some column offset brings heights y_i and y_j within delta: y_i - y_j + unit * m for
  // an integer m with |m| <= range, not 0 for a row against itself.
  auto heightsMeet = [delta](double gapY, double unit, double range, bool self) {
    if (unit == 0) return !self && std::fabs(gapY) <= delta;
    const double nearest = std::clamp(std::round(-gapY / unit), -range, range);
    for (double m : {nearest - 1, nearest, nearest + 1}) {
      if (std::fabs(m) > range || (self && m == 0)) continue;
      if (std::fabs(gapY + unit * m) <= delta) return true;
    }
    return false;
  };
  std::vector<bool> suspect(n, false);
  bool any = false;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i; j < n; ++j) {
      const MeshProfilePoint &p = s.points[i], &q = s.points[j];
      if (std::fabs(p.x - q.x) > delta) continue;
      const bool self = i == j;
      if (self && s.RowVertices(i) == 1) continue;
      const bool tiny = p.x <= tinyRadius || q.x <= tinyRadius;
      bool meet;
      if (tiny && s.stepRise == 0) meet = self || std::fabs(p.y - q.y) <= delta;
      else if (tiny) meet = heightsMeet(p.y - q.y, s.stepRise, static_cast<double>(s.columns), self);
      else if (s.stepRise == 0) meet = !self && std::fabs(p.y - q.y) <= delta;
      else meet = heightsMeet(p.y - q.y, pitch, turns, self);
      if (!meet) continue;
      suspect[i] = suspect[j] = true;
      any = true;
    }
  }
  if (!any) return 0;
  std::vector<std::array<float, 3>> positions;
  for (std::size_t i = 0; i < n; ++i) {
    if (!suspect[i]) continue;
    for (uint64_t c = 0; c < s.RowVertices(i); ++c) {
      const Vec3f& v = w.positions[w.base[i] + c];
      // -0 and +0 are one position.
      positions.push_back({v.x + 0.0f, v.y + 0.0f, v.z + 0.0f});
    }
  }
  std::sort(positions.begin(), positions.end());
  uint64_t coincident = 0;
  for (std::size_t k = 0; k < positions.size();) {
    std::size_t end = k + 1;
    while (end < positions.size() && positions[end] == positions[k]) ++end;
    if (end - k > 1) coincident += end - k;
    k = end;
  }
  return coincident;
}
