// Builds the thread band's columns: row (k, i) of column c stands at
// phaseOrigin + k P + phases[i] + lead c / segments (lead negative for a left-hand thread),
// keyed k m + i with m phases a pitch, so that row (k, i) of one column pairs with row (k, i) of
// the next. A full turn moves every row on by starts pitches, which the wrap key shift says.
#include "mesh/thread_band.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

}  // namespace

double ThreadPhase(const ThreadBandOptions& o, double y, double angle) {
  const double lead = (o.leftHand ? -1.0 : 1.0) * o.starts * o.pitch;
  return y - o.phaseOrigin - lead * angle / (2 * Pi);
}

RadialSurface MakeThreadBand(const ThreadBandOptions& o, const ThreadShape& shape) {
  RadialSurface surface;
  const double P = o.pitch, sign = o.leftHand ? -1.0 : 1.0, lead = sign * o.starts * P;
  const int K = o.segments;
  const std::size_t m = o.phases.size();
  const double margin = P * 1e-6;  // a row this near an end plane would duplicate its point
  surface.wrapKeyShift = -sign * o.starts * static_cast<double>(m);
  surface.columns.resize(K);
  for (int c = 0; c < K; ++c) {
    RadialColumn& column = surface.columns[c];
    column.angle = 2 * Pi * c / K;
    const double rise = lead * c / K;
    auto at = [&](double y, double key, double u) {
      ShapedRadius s = shape(y, u);
      column.points.push_back({y, s.r, key, key != BottomKey && key != TopKey});
      return s.branch;
    };
    const long first = static_cast<long>(std::floor((o.low - o.phaseOrigin - rise) / P)) - 1;
    const long last = static_cast<long>(std::ceil((o.high - o.phaseOrigin - rise) / P)) + 1;
    const std::size_t most = static_cast<std::size_t>(last - first + 1) * m + 2;
    column.points.reserve(most);
    std::vector<int> branches;
    branches.reserve(most);
    branches.push_back(at(o.low, BottomKey, ThreadPhase(o, o.low, column.angle)));
    for (long k = first; k <= last; ++k) {
      for (std::size_t i = 0; i < m; ++i) {
        const double y = o.phaseOrigin + k * P + o.phases[i] + rise;
        if (y <= o.low + margin || y >= o.high - margin) continue;
        branches.push_back(at(y, static_cast<double>(k * static_cast<long>(m) + static_cast<long>(i)), o.phases[i]));
      }
    }
    branches.push_back(at(o.high, TopKey, ThreadPhase(o, o.high, column.angle)));

    // Where the branch changes between two points, the point where the branches meet.
    std::vector<RadialPoint> points;
    points.reserve(column.points.size() + 8);
    points.push_back(column.points[0]);
    for (std::size_t j = 1; j < column.points.size(); ++j) {
      const RadialPoint &a = column.points[j - 1], &b = column.points[j];
      if (branches[j] != branches[j - 1]) {
        double lo = a.y, hi = b.y;
        // Halved 60 times at most; a step that leaves both ends as they were would leave them so
        // for every step after it, so the search stops there with the same ends.
        for (int step = 0; step < 60; ++step) {
          const double mid = (lo + hi) / 2;
          const double oldLo = lo, oldHi = hi;
          if (shape(mid, ThreadPhase(o, mid, column.angle)).branch == branches[j - 1]) lo = mid;
          else hi = mid;
          if (lo == oldLo && hi == oldHi) break;
        }
        const double y = (lo + hi) / 2;
        if (y > a.y + margin && y < b.y - margin) {
          const double key = a.key == BottomKey ? (b.key == TopKey ? 0.0 : b.key - 0.5)
                           : b.key == TopKey ? a.key + 0.5 : (a.key + b.key) / 2;
          points.push_back({y, shape(y, ThreadPhase(o, y, column.angle)).r, key, true});
        }
      }
      points.push_back(b);
    }
    column.points = std::move(points);
  }
  return surface;
}
