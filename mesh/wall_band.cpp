// The wall band in two steps, in the way of polygon offsetting by winding (as Clipper offsets):
//
// 1. A raw outline: the line offset to one edge of the band and back along the other, round
//    arcs where an edge goes round the outside of a bend, and through the line's own corner
//    where it goes round the inside. Where the edges overshoot, it crosses itself, and the
//    overshoot is wound the other way.
// 2. The region where that outline winds round a point a positive number of times, right of the
//    axis: the outline is split wherever it crosses itself or the axis, each piece is kept where
//    the region lies on exactly one side of it, and the kept pieces are joined into loops.
//
// Step 2 works on whole numbers (the band scaled to 2^40 units across), so that crossings and
// shared points compare exactly.
#include "mesh/wall_band.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "mesh/cap_triangulation.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

ProfileXY Plus(const ProfileXY& a, const ProfileXY& b) { return {a.x + b.x, a.y + b.y}; }
ProfileXY Minus(const ProfileXY& a, const ProfileXY& b) { return {a.x - b.x, a.y - b.y}; }
ProfileXY Times(const ProfileXY& a, double s) { return {a.x * s, a.y * s}; }
double CrossOf(const ProfileXY& a, const ProfileXY& b) { return a.x * b.y - a.y * b.x; }
double DotOf(const ProfileXY& a, const ProfileXY& b) { return a.x * b.x + a.y * b.y; }
ProfileXY Unit(const ProfileXY& a) { return Times(a, 1 / std::hypot(a.x, a.y)); }
ProfileXY LeftOf(const ProfileXY& a) { return {-a.y, a.x}; }

// Appends the arc about centre from (not including) the point at angle `from` to the point at
// from + sweep (included), in chords no further than tolerance from the arc.
void AppendArc(const ProfileXY& centre, double radius, double from, double sweep, double tolerance,
               std::vector<ProfileXY>* out) {
  const double step = tolerance < radius ? 2 * std::acos(1 - tolerance / radius) : Pi / 2;
  const int chords = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / step - 1e-9)));
  for (int k = 1; k <= chords; ++k) {
    const double t = from + sweep * k / chords;
    out->push_back({centre.x + radius * std::cos(t), centre.y + radius * std::sin(t)});
  }
}

// The line moved by d along its left normals (d < 0 moves it right), with the joins of step 1.
std::vector<ProfileXY> OffsetLine(const std::vector<ProfileXY>& line, double d, double tolerance) {
  const std::size_t n = line.size();
  std::vector<ProfileXY> dir(n - 1), normal(n - 1);
  for (std::size_t k = 0; k + 1 < n; ++k) {
    dir[k] = Unit(Minus(line[k + 1], line[k]));
    normal[k] = LeftOf(dir[k]);
  }
  std::vector<ProfileXY> out = {Plus(line[0], Times(normal[0], d))};
  for (std::size_t k = 1; k + 1 < n; ++k) {
    const ProfileXY& v = line[k];
    if (d == 0) {
      out.push_back(v);
      continue;
    }
    const ProfileXY a = Times(normal[k - 1], d), b = Times(normal[k], d);
    const double turn = CrossOf(dir[k - 1], dir[k]), along = DotOf(dir[k - 1], dir[k]);
    out.push_back(Plus(v, a));
    if (turn == 0 && along > 0) continue;  // straight on: the two edges meet
    const bool outer = (turn < 0 && d > 0) || (turn > 0 && d < 0) || turn == 0;
    if (outer) {
      // Round the bend's outside, the way that bulges ahead of the piece before.
      double sweep = std::atan2(CrossOf(a, b), DotOf(a, b));
      const double middle = std::atan2(a.y, a.x) + sweep / 2;
      const ProfileXY ahead = Minus(dir[k - 1], dir[k]);
      if (std::cos(middle) * ahead.x + std::sin(middle) * ahead.y < 0) sweep += sweep > 0 ? -2 * Pi : 2 * Pi;
      AppendArc(v, std::fabs(d), std::atan2(a.y, a.x), sweep, tolerance, &out);
    } else {
      out.push_back(v);
      out.push_back(Plus(v, b));
    }
  }
  out.push_back(Plus(line[n - 1], Times(normal[n - 2], d)));
  return out;
}

// Appends a rim at the end `end` of the line whose direction out of the line is `out` and whose
// left normal (of the line's direction) is `normal`: from the edge at d1 to the edge at d2
// (flat: nothing between them; round: a half circle bulging out of the line).
void AppendRim(const ProfileXY& end, const ProfileXY& out, const ProfileXY& normal, double from, double to,
               RimShape rim, double tolerance, std::vector<ProfileXY>* ring) {
  if (rim == RimShape::Flat) return;
  const ProfileXY centre = Plus(end, Times(normal, (from + to) / 2));
  const ProfileXY start = Times(normal, from - (from + to) / 2);
  const double radius = std::fabs(to - from) / 2;
  // A half turn from the start, through the outward direction.
  const double sweep = CrossOf(start, out) > 0 ? Pi : -Pi;
  AppendArc(centre, radius, std::atan2(start.y, start.x), sweep, tolerance, ring);
  ring->pop_back();  // the edge at `to` starts there
}

struct Q {
  int64_t x, y;
  bool operator==(const Q& o) const { return x == o.x && y == o.y; }
  bool operator<(const Q& o) const { return x != o.x ? x < o.x : y < o.y; }
};

// Twice the signed area of oab, exactly (the differences take 41 bits, their products 82).
__int128 Cross(const Q& o, const Q& a, const Q& b) {
  return static_cast<__int128>(a.x - o.x) * (b.y - o.y) - static_cast<__int128>(a.y - o.y) * (b.x - o.x);
}

// The winding number of a closed chain about a point, with the chain's edges sorted into bands
// of height so that a point is tried against the edges across its own height only.
class WindingIndex {
 public:
  explicit WindingIndex(const std::vector<Q>& chain) : chain_(chain) {
    const std::size_t n = chain.size();
    low_ = high_ = n ? static_cast<double>(chain[0].y) : 0;
    for (const Q& q : chain) low_ = std::min(low_, static_cast<double>(q.y)), high_ = std::max(high_, static_cast<double>(q.y));
    bands_.resize(std::max<std::size_t>(1, std::min<std::size_t>(n, 4096)));
    for (std::size_t k = 0; k < n; ++k) {
      const Q &u = chain[k], &v = chain[(k + 1) % n];
      const std::size_t first = Band(std::min(u.y, v.y)), last = Band(std::max(u.y, v.y));
      for (std::size_t b = first; b <= last; ++b) bands_[b].push_back(static_cast<uint32_t>(k));
    }
  }

  int At(double px, double py) const {
    if (py < low_ || py > high_) return 0;
    int w = 0;
    const std::size_t n = chain_.size();
    for (uint32_t k : bands_[Band(py)]) {
      const Q &u = chain_[k], &v = chain_[(k + 1) % n];
      const double left = (v.x - u.x) * (py - u.y) - (px - u.x) * (v.y - u.y);
      if (u.y <= py) {
        if (v.y > py && left > 0) ++w;
      } else if (v.y <= py && left < 0) {
        --w;
      }
    }
    return w;
  }

 private:
  std::size_t Band(double y) const {
    if (high_ <= low_) return 0;
    const double share = (y - low_) / (high_ - low_);
    return std::min(bands_.size() - 1, static_cast<std::size_t>(std::max(0.0, share) * static_cast<double>(bands_.size())));
  }

  const std::vector<Q>& chain_;
  double low_ = 0, high_ = 0;
  std::vector<std::vector<uint32_t>> bands_;
};

// Where segment ab is split: the points on it other than its ends, by their share along it.
using Splits = std::vector<std::pair<double, Q>>;

double Along(const Q& a, const Q& b, const Q& p) {
  const double dx = static_cast<double>(b.x - a.x), dy = static_cast<double>(b.y - a.y);
  return ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
}

void SplitAt(const Q& a, const Q& b, const Q& p, Splits* splits) {
  if (p == a || p == b) return;
  splits->push_back({Along(a, b, p), p});
}

// p lies on ab strictly between its ends (given that it is on ab's line).
bool Between(const Q& a, const Q& b, const Q& p) {
  const double t = Along(a, b, p);
  return t > 0 && t < 1 && !(p == a) && !(p == b);
}

}  // namespace

WallProblem WallBand(const std::vector<ProfileXY>& given, const WallOptions& o, std::vector<ProfileXY>* outline) {
  outline->clear();
  const double t = o.thickness;
  // Inside: the side of the region closed by the line and its square runs to the axis.
  std::vector<ProfileXY> region = given;
  region.push_back({0, given.back().y});
  region.push_back({0, given.front().y});
  const double area = TwiceSignedArea(region);
  const ProfileBounds bounds = BoundsOfProfile(given);
  const double size = std::max({bounds.maxX, bounds.Height(), t});
  bool insideLeft = area > 0;
  if (std::fabs(area) <= 1e-12 * size * size) {
    // No region: inside is up, the side of the left normal if it points up.
    const ProfileXY d = Minus(given.back(), given.front());
    insideLeft = LeftOf(d).y > 0 || (LeftOf(d).y == 0 && LeftOf(d).x < 0);
  }
  double d1 = 0, d2 = 0;  // the band's edges, by their distance left of the line
  switch (o.side) {
    case WallSide::Inside: insideLeft ? (d2 = t) : (d1 = -t); break;
    case WallSide::Outside: insideLeft ? (d1 = -t) : (d2 = t); break;
    case WallSide::Centre: d1 = -t / 2, d2 = t / 2; break;
  }

  // An end on the axis runs on through it, square to it, so the band reaches the axis whole.
  std::vector<ProfileXY> line = given;
  const double through = 3 * t;
  const bool startOnAxis = line.front().x == 0, endOnAxis = line.back().x == 0;
  if (startOnAxis) line.insert(line.begin(), {-through, line.front().y});
  if (endOnAxis) line.push_back({-through, line.back().y});

  // Step 1: the raw outline.
  std::vector<ProfileXY> ring = OffsetLine(line, d1, o.tolerance);
  const std::size_t n = line.size();
  const ProfileXY endOut = Unit(Minus(line[n - 1], line[n - 2])), startOut = Unit(Minus(line[0], line[1]));
  AppendRim(line[n - 1], endOut, LeftOf(endOut), d1, d2, endOnAxis ? RimShape::Flat : o.rim, o.tolerance, &ring);
  const std::vector<ProfileXY> back = OffsetLine(line, d2, o.tolerance);
  ring.insert(ring.end(), back.rbegin(), back.rend());
  // At the start the line's left normal is the right normal of the outward direction.
  AppendRim(line[0], startOut, Times(LeftOf(startOut), -1), d2, d1, startOnAxis ? RimShape::Flat : o.rim,
            o.tolerance, &ring);

  // Step 2, in whole units.
  double extent = 0;
  for (const ProfileXY& p : ring) extent = std::max({extent, std::fabs(p.x), std::fabs(p.y)});
  const double scale = std::ldexp(1.0, 40) / extent;
  std::vector<Q> raw;
  for (const ProfileXY& p : ring) {
    const Q q = {std::llround(p.x * scale), std::llround(p.y * scale)};
    if (raw.empty() || !(raw.back() == q)) raw.push_back(q);
  }
  while (raw.size() > 1 && raw.front() == raw.back()) raw.pop_back();
  const std::size_t m = raw.size();
  if (m < 3) return WallProblem::Empty;

  std::vector<Splits> splits(m);
  std::set<int64_t> axisY;
  for (std::size_t i = 0; i < m; ++i) {
    const Q &a = raw[i], &b = raw[(i + 1) % m];
    if (a.x == 0) axisY.insert(a.y);
    if ((a.x < 0 && b.x > 0) || (a.x > 0 && b.x < 0)) {
      const double y = a.y + static_cast<double>(b.y - a.y) * (0.0 - a.x) / static_cast<double>(b.x - a.x);
      const Q p = {0, std::llround(y)};
      axisY.insert(p.y);
      SplitAt(a, b, p, &splits[i]);
    }
    for (std::size_t j = i + 1; j < m; ++j) {
      const Q &c = raw[j], &d = raw[(j + 1) % m];
      if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
          std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y))
        continue;
      const __int128 c1 = Cross(a, b, c), c2 = Cross(a, b, d), c3 = Cross(c, d, a), c4 = Cross(c, d, b);
      if (((c1 > 0 && c2 < 0) || (c1 < 0 && c2 > 0)) && ((c3 > 0 && c4 < 0) || (c3 < 0 && c4 > 0))) {
        const double s = static_cast<double>(c3) / static_cast<double>(c3 - c4);
        const Q p = {std::llround(a.x + s * static_cast<double>(b.x - a.x)),
                     std::llround(a.y + s * static_cast<double>(b.y - a.y))};
        SplitAt(a, b, p, &splits[i]);
        SplitAt(c, d, p, &splits[j]);
        continue;
      }
      // Touching or overlapping: an end of one on the other splits the other there.
      if (c1 == 0 && Between(a, b, c)) SplitAt(a, b, c, &splits[i]);
      if (c2 == 0 && Between(a, b, d)) SplitAt(a, b, d, &splits[i]);
      if (c3 == 0 && Between(c, d, a)) SplitAt(c, d, a, &splits[j]);
      if (c4 == 0 && Between(c, d, b)) SplitAt(c, d, b, &splits[j]);
    }
  }
  // The chain of pieces, in the outline's order: the outline itself, split.
  std::vector<Q> chain;
  for (std::size_t i = 0; i < m; ++i) {
    chain.push_back(raw[i]);
    std::sort(splits[i].begin(), splits[i].end(),
              [](const std::pair<double, Q>& l, const std::pair<double, Q>& r) { return l.first < r.first; });
    for (const auto& split : splits[i])
      if (!(chain.back() == split.second)) chain.push_back(split.second);
  }
  while (chain.size() > 1 && chain.front() == chain.back()) chain.pop_back();

  // The pieces that bound the region, each once, run with the region on their left.
  const WindingIndex winding(chain);
  auto inside = [&](double x, double y) { return x > 0 && winding.At(x, y) > 0; };
  std::set<std::pair<Q, Q>> seen, kept;
  constexpr double Step = 1e-3;  // how far beside a piece its sides are tried, in whole units
  const std::size_t pieces = chain.size();
  for (std::size_t k = 0; k < pieces; ++k) {
    const Q &u = chain[k], &v = chain[(k + 1) % pieces];
    if (u == v) continue;
    if (!seen.insert(u < v ? std::make_pair(u, v) : std::make_pair(v, u)).second) continue;
    const double dx = static_cast<double>(v.x - u.x), dy = static_cast<double>(v.y - u.y);
    const double length = std::hypot(dx, dy), mx = (u.x + v.x) / 2.0, my = (u.y + v.y) / 2.0;
    const double nx = -dy / length * Step, ny = dx / length * Step;
    const bool left = inside(mx + nx, my + ny), right = inside(mx - nx, my - ny);
    if (left && !right) kept.insert({u, v});
    if (right && !left) kept.insert({v, u});
  }
  // Along the axis, between the points where the outline meets it: the region's edge wherever
  // the region lies just right of it.
  for (auto y = axisY.begin(); y != axisY.end() && std::next(y) != axisY.end(); ++y) {
    const int64_t low = *y, high = *std::next(y);
    if (inside(Step, (low + high) / 2.0)) kept.insert({Q{0, high}, Q{0, low}});
  }

  // Join the kept pieces into loops. Where several leave one point (the band touches itself
  // there), the loop takes the first clockwise from the way it came, which keeps it round one
  // face.
  std::multimap<Q, Q> from;
  for (const auto& edge : kept) from.insert(edge);
  std::vector<std::vector<Q>> loops;
  while (!from.empty()) {
    auto first = from.begin();
    const Q start = first->first;
    std::vector<Q> loop = {start};
    Q previous = start, at = first->second;
    from.erase(first);
    bool closed = false;
    for (std::size_t guard = 0; guard <= kept.size(); ++guard) {
      if (at == start) {
        closed = true;
        break;
      }
      loop.push_back(at);
      auto range = from.equal_range(at);
      if (range.first == range.second) break;
      auto best = range.first;
      double bestTurn = 10;
      const double bx = static_cast<double>(previous.x - at.x), by = static_cast<double>(previous.y - at.y);
      for (auto it = range.first; it != range.second; ++it) {
        const double wx = static_cast<double>(it->second.x - at.x), wy = static_cast<double>(it->second.y - at.y);
        double clockwise = -std::atan2(bx * wy - by * wx, bx * wx + by * wy);
        if (clockwise <= 0) clockwise += 2 * Pi;
        if (clockwise < bestTurn) bestTurn = clockwise, best = it;
      }
      previous = at;
      at = best->second;
      from.erase(best);
    }
    if (!closed) return WallProblem::Pieces;
    // Points on a straight run between their neighbours go.
    std::vector<Q> tidy;
    for (std::size_t k = 0; k < loop.size(); ++k) {
      const Q &a = loop[(k + loop.size() - 1) % loop.size()], &b = loop[k], &c = loop[(k + 1) % loop.size()];
      const bool straight = Cross(a, b, c) == 0 && static_cast<__int128>(b.x - a.x) * (c.x - b.x) +
                                                         static_cast<__int128>(b.y - a.y) * (c.y - b.y) > 0;
      if (!straight) tidy.push_back(b);
    }
    loops.push_back(tidy);
  }

  // One loop round the band, with none of noise size beside it.
  int outer = -1, outers = 0, holes = 0;
  for (std::size_t k = 0; k < loops.size(); ++k) {
    double twice = 0;
    const std::vector<Q>& l = loops[k];
    for (std::size_t i = 0; i < l.size(); ++i) {
      const Q &a = l[i], &b = l[(i + 1) % l.size()];
      twice += static_cast<double>(a.x) * static_cast<double>(b.y) - static_cast<double>(b.x) * static_cast<double>(a.y);
    }
    if (l.size() < 3 || std::fabs(twice) < 8) continue;
    if (twice > 0) ++outers, outer = static_cast<int>(k);
    else ++holes;
  }
  if (outers == 0) return WallProblem::Empty;
  if (holes > 0) return WallProblem::Hole;
  if (outers > 1) return WallProblem::Pieces;
  for (const Q& q : loops[static_cast<std::size_t>(outer)]) outline->push_back({q.x / scale, q.y / scale});
  return WallProblem::None;
}
