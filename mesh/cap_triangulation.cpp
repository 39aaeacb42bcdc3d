#include "mesh/cap_triangulation.h"

#include <algorithm>
#include <cstddef>

double Orientation(const ProfileXY& p, const ProfileXY& q, const ProfileXY& r) {
  return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
}

double TwiceSignedArea(const std::vector<ProfileXY>& p) {
  double area = 0;
  for (std::size_t i = 0; i < p.size(); ++i) area += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
  return area;
}

bool SegmentsMeet(const ProfileXY& a, const ProfileXY& b, const ProfileXY& c, const ProfileXY& d) {
  double d1 = Orientation(a, b, c), d2 = Orientation(a, b, d);
  double d3 = Orientation(c, d, a), d4 = Orientation(c, d, b);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
    return true;
  auto within = [](const ProfileXY& p, const ProfileXY& q, const ProfileXY& r) {
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  return (d1 == 0 && within(a, b, c)) || (d2 == 0 && within(a, b, d)) ||
         (d3 == 0 && within(c, d, a)) || (d4 == 0 && within(c, d, b));
}

bool SimplePolygon(const std::vector<ProfileXY>& p) {
  const std::size_t n = p.size();
  if (n < 3) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const ProfileXY &a = p[i], &b = p[(i + 1) % n], &c = p[(i + 2) % n];
    // Neighbouring edges on one line that point back along each other overlap.
    if (Orientation(a, b, c) == 0 && (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y) < 0)
      return false;
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours across the closing corner
      if (SegmentsMeet(a, b, p[j], p[(j + 1) % n])) return false;
    }
  }
  return TwiceSignedArea(p) != 0;
}

std::vector<std::array<uint32_t, 3>> EarClip(const std::vector<ProfileXY>& p) {
  const double turn = TwiceSignedArea(p) > 0 ? 1.0 : -1.0;
  std::vector<uint32_t> left(p.size());
  for (std::size_t i = 0; i < p.size(); ++i) left[i] = static_cast<uint32_t>(i);
  std::vector<std::array<uint32_t, 3>> triangles;
  while (left.size() > 3) {
    const std::size_t m = left.size();
    std::size_t ear = m;
    for (std::size_t k = 0; k < m && ear == m; ++k) {
      const ProfileXY &a = p[left[(k + m - 1) % m]], &b = p[left[k]], &c = p[left[(k + 1) % m]];
      if (turn * Orientation(a, b, c) <= 0) continue;  // reflex or straight: not an ear
      bool empty = true;
      for (std::size_t q = 0; q < m && empty; ++q) {
        if (q == k || q == (k + m - 1) % m || q == (k + 1) % m) continue;
        const ProfileXY& r = p[left[q]];
        empty = !(turn * Orientation(a, b, r) >= 0 && turn * Orientation(b, c, r) >= 0 &&
                  turn * Orientation(c, a, r) >= 0);
      }
      if (empty) ear = k;
    }
    // A simple polygon always has an ear; rounding can hide it, and then the first corner goes,
    // so the cap stays whole.
    if (ear == m) ear = 0;
    triangles.push_back({left[(ear + m - 1) % m], left[ear], left[(ear + 1) % m]});
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(ear));
  }
  if (left.size() == 3) triangles.push_back({left[0], left[1], left[2]});
  return triangles;
}
