// The spring stage: rings of the wire's profile placed along the helix, joined band by band,
// capped at both ends with the ear-clipped profile.
#include "mesh/spring_sweep.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "mesh/cap_triangulation.h"
#include "mesh/vec3.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
// Closed ends wind the end turn this share above the pitch where the coils would meet, so that
// they rest on each other without sharing a vertex.
constexpr double RestingGap = 1e-3;

double Smoothstep(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3 - 2 * x);
}

struct Wire {
  std::vector<MeshProfilePoint> points;  // counter-clockwise, not repeated at the end
  double low = 0, high = 0, left = 0;    // lowest and highest y, least x
  double cx = 0, cy = 0;                 // centroid
  std::vector<bool> crease;
};

SpringError MakeWire(const SpringOptions& o, Wire* w) {
  double size = 0;
  for (const MeshProfilePoint& p : o.profile) size = std::max({size, std::fabs(p.x), std::fabs(p.y)});
  const double tolerance = size * 1e-9;
  std::vector<MeshProfilePoint> points;
  for (const MeshProfilePoint& p : o.profile)
    if (points.empty() || std::hypot(points.back().x - p.x, points.back().y - p.y) > tolerance) points.push_back(p);
  if (points.size() < 4 || std::hypot(points.front().x - points.back().x, points.front().y - points.back().y) > tolerance)
    return SpringError::NotClosed;
  points.pop_back();
  if (!SimplePolygon(points)) return SpringError::CrossesItself;
  if (TwiceSignedArea(points) < 0) std::reverse(points.begin(), points.end());
  w->points = points;
  w->low = w->left = INFINITY;
  w->high = -INFINITY;
  double area = 0, mx = 0, my = 0;
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const MeshProfilePoint &a = points[i], &b = points[(i + 1) % n];
    w->low = std::min(w->low, a.y);
    w->high = std::max(w->high, a.y);
    w->left = std::min(w->left, a.x);
    const double cross = a.x * b.y - b.x * a.y;
    area += cross;
    mx += (a.x + b.x) * cross;
    my += (a.y + b.y) * cross;
  }
  w->cx = mx / (3 * area);
  w->cy = my / (3 * area);
  w->crease.assign(n, false);
  const double limit = std::cos(o.smoothAngle * Pi / 180.0);
  for (std::size_t i = 0; i < n; ++i) {
    const MeshProfilePoint &a = points[(i + n - 1) % n], &b = points[i], &c = points[(i + 1) % n];
    const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
    const double cosine = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
    w->crease[i] = o.smoothAngle < 180.0 && cosine < limit;
  }
  return SpringError::None;
}

// The spring's course: pitch, rise and radius shift at each turn position u (0 to N).
struct Course {
  const SpringOptions* o;
  const Wire* w;
  double sign = 1, start = 1, end = 1;  // the hand, the pitch's size at the start and the end
  int turns = 1;

  double Radius(double u) const { return w->cx + o->taper * u; }
  // The pitch at which one turn's wire meets the next in the meridian plane, at u.
  double Contact(double u) const {
    const double h = w->high - w->low;
    if (o->frame == WireFrame::Meridian) return h;
    const double q = h / (2 * Pi * Radius(u));
    return q < 1 ? h / std::sqrt(1 - q * q) : INFINITY;
  }
  double Pitch(double u) const {
    const double base = start + (end - start) * u / turns;
    if (o->ends == SpringEnds::Open) return base;
    const double ease = std::min(Smoothstep(u - 1), Smoothstep(turns - 1 - u));
    const double rest = Contact(u) * (1 + RestingGap);
    return rest + (base - rest) * ease;
  }
};

// Corners in the meridian half-plane of the ring's own angle: (r, height), each point moved
// back along the helix to that plane (to first order) where a path-frame ring leans out of it.
std::vector<MeshProfilePoint> Meridian(const std::vector<Vec3d>& ring, double angle, double risePerRadian) {
  std::vector<MeshProfilePoint> out;
  out.reserve(ring.size());
  for (const Vec3d& p : ring) {
    const double a = std::atan2(-p.z, p.x);
    const double delta = std::remainder(a - angle, 2 * Pi);
    out.push_back({std::hypot(p.x, p.z), p.y - delta * risePerRadian});
  }
  return out;
}

bool Inside(const std::vector<MeshProfilePoint>& polygon, const MeshProfilePoint& q) {
  bool in = false;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const MeshProfilePoint &a = polygon[i], &b = polygon[j];
    if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

double SegmentDistance(const MeshProfilePoint& p, const MeshProfilePoint& a, const MeshProfilePoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
  const double t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// True when the two outlines overlap by more than tolerance: an edge of one crosses an edge of
// the other, or a corner of one lies inside the other further than tolerance from its edges.
// Outlines that only touch do not overlap.
bool Overlap(const std::vector<MeshProfilePoint>& a, const std::vector<MeshProfilePoint>& b, double tolerance) {
  const std::size_t n = a.size(), m = b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const MeshProfilePoint &p = a[i], &q = a[(i + 1) % n];
    for (std::size_t j = 0; j < m; ++j) {
      const MeshProfilePoint &r = b[j], &s = b[(j + 1) % m];
      const double d1 = Orientation(p, q, r), d2 = Orientation(p, q, s);
      const double d3 = Orientation(r, s, p), d4 = Orientation(r, s, q);
      const double lpq = std::hypot(q.x - p.x, q.y - p.y), lrs = std::hypot(s.x - r.x, s.y - r.y);
      // A proper crossing, each end further than tolerance from the other line.
      if (((d1 > tolerance * lpq && d2 < -tolerance * lpq) || (d1 < -tolerance * lpq && d2 > tolerance * lpq)) &&
          ((d3 > tolerance * lrs && d4 < -tolerance * lrs) || (d3 < -tolerance * lrs && d4 > tolerance * lrs)))
        return true;
    }
  }
  auto deepInside = [tolerance](const std::vector<MeshProfilePoint>& outline, const MeshProfilePoint& p) {
    if (!Inside(outline, p)) return false;
    for (std::size_t i = 0; i < outline.size(); ++i)
      if (SegmentDistance(p, outline[i], outline[(i + 1) % outline.size()]) <= tolerance) return false;
    return true;
  };
  for (const MeshProfilePoint& p : a)
    if (deepInside(b, p)) return true;
  for (const MeshProfilePoint& p : b)
    if (deepInside(a, p)) return true;
  return false;
}

// The wire's lowest and highest levels as one horizontal edge each over the same span: the
// corner numbers of the bottom edge (left, right) and of the top edge (left, right).
bool FlatFacesMatch(const Wire& w, std::size_t bottom[2], std::size_t top[2]) {
  const double h = w.high - w.low, tolerance = 1e-9 * std::max(1.0, h);
  std::vector<std::size_t> lows, highs;
  for (std::size_t i = 0; i < w.points.size(); ++i) {
    if (std::fabs(w.points[i].y - w.low) <= tolerance) lows.push_back(i);
    if (std::fabs(w.points[i].y - w.high) <= tolerance) highs.push_back(i);
  }
  if (lows.size() != 2 || highs.size() != 2) return false;
  const std::size_t n = w.points.size();
  auto adjacent = [n](std::size_t a, std::size_t b) { return (a + 1) % n == b || (b + 1) % n == a; };
  if (!adjacent(lows[0], lows[1]) || !adjacent(highs[0], highs[1])) return false;
  auto byX = [&w](std::vector<std::size_t>& v) {
    if (w.points[v[0]].x > w.points[v[1]].x) std::swap(v[0], v[1]);
  };
  byX(lows);
  byX(highs);
  for (int k = 0; k < 2; ++k)
    if (std::fabs(w.points[lows[k]].x - w.points[highs[k]].x) > tolerance) return false;
  bottom[0] = lows[0];
  bottom[1] = lows[1];
  top[0] = highs[0];
  top[1] = highs[1];
  return true;
}

bool SameSign(double a, double b) { return (a > 0 && b > 0) || (a < 0 && b < 0); }

SpringError CheckOptions(const SpringOptions& o) {
  if (o.segments < MinMeshSegments || o.segments > MaxMeshSegments) return SpringError::SegmentsOutOfRange;
  if (o.revolutions < 1 || o.revolutions > MaxMeshRevolutions) return SpringError::RevolutionsOutOfRange;
  if (o.ends != SpringEnds::Open && o.revolutions < 2) return SpringError::TooFewTurns;
  if (o.pitch == 0 || (o.pitchToGiven && !SameSign(o.pitch, o.pitchTo))) return SpringError::PitchSigns;
  return SpringError::None;
}

}  // namespace

uint64_t EstimateSpringTriangles(const SpringOptions& o) {
  if (CheckOptions(o) != SpringError::None) return 0;
  const uint64_t m = o.profile.size();
  return 2 * m * static_cast<uint64_t>(o.segments) * static_cast<uint64_t>(o.revolutions) + 2 * m;
}

bool HelixTurnsTouch(const MeshOptions& o) {
  if (!o.helical || o.revolutions < 2) return false;
  SpringOptions s;
  s.profile = o.profile;
  Wire w;
  if (MakeWire(s, &w) != SpringError::None) return false;
  const double h = w.high - w.low;
  return std::fabs(std::fabs(o.pitch) - h) <= 1e-6 * h;
}

const char* SpringErrorText(SpringError error) {
  switch (error) {
    case SpringError::None: return "no error";
    case SpringError::NotClosed: return "the wire's profile does not close on itself";
    case SpringError::CrossesItself: return "the wire's profile crosses or touches itself";
    case SpringError::SegmentsOutOfRange: return "the segments are out of range";
    case SpringError::RevolutionsOutOfRange: return "the turns are out of range";
    case SpringError::TooFewTurns: return "closed and ground ends need two turns or more";
    case SpringError::PitchSigns: return "the pitch changes sign or is 0";
    case SpringError::LeftOfAxis: return "the taper takes the wire across the axis";
    case SpringError::TurnsCutEachOther: return "the turns cut into each other";
    case SpringError::TurnsTouch: return "the turns touch";
    case SpringError::TooLarge: return "the mesh is too large";
  }
  return "unknown error";
}

namespace {

// The rise at each column: Simpson's rule over each step.
std::vector<double> RiseAtColumns(const Course& course, std::size_t columns, int K) {
  std::vector<double> rise(columns + 1, 0.0);
  for (std::size_t c = 0; c < columns; ++c) {
    const double u0 = static_cast<double>(c) / K, u1 = static_cast<double>(c + 1) / K;
    rise[c + 1] = rise[c] + (u1 - u0) / 6 * (course.Pitch(u0) + 4 * course.Pitch((u0 + u1) / 2) + course.Pitch(u1));
  }
  return rise;
}

// The rings, each the wire's points, before any cut: in the meridian plane, or square to the
// path, the wire's centre on it.
std::vector<std::vector<Vec3d>> SweepRings(const SpringOptions& o, const Wire& w, const Course& course,
                                           const std::vector<double>& rise, std::size_t columns) {
  const int K = o.segments;
  const std::size_t m = w.points.size();
  std::vector<std::vector<Vec3d>> rings(columns + 1);
  for (std::size_t c = 0; c <= columns; ++c) {
    const double u = static_cast<double>(c) / K, angle = 2 * Pi * static_cast<double>(c) / K;
    const Vec3d radial{std::cos(angle), 0, -std::sin(angle)}, along{-std::sin(angle), 0, -std::cos(angle)};
    const Vec3d up{0, 1, 0};
    const double lift = course.sign * rise[c];
    std::vector<Vec3d>& ring = rings[c];
    ring.resize(m);
    if (o.frame == WireFrame::Meridian) {
      for (std::size_t i = 0; i < m; ++i) {
        const double r = w.points[i].x + o.taper * u;
        ring[i] = {r * radial.x, w.points[i].y + lift, r * radial.z};
      }
      continue;
    }
    const double R = course.Radius(u);
    const Vec3d centre{R * radial.x, w.cy + lift, R * radial.z};
    const double k = 1 / (2 * Pi);
    Vec3d tangent{R * along.x + o.taper * k * radial.x, course.sign * course.Pitch(u) * k,
                  R * along.z + o.taper * k * radial.z};
    const double tl = Length(tangent);
    tangent = {tangent.x / tl, tangent.y / tl, tangent.z / tl};
    const double d = Dot(radial, tangent);
    Vec3d normal{radial.x - d * tangent.x, radial.y - d * tangent.y, radial.z - d * tangent.z};
    const double nl = Length(normal);
    normal = {normal.x / nl, normal.y / nl, normal.z / nl};
    Vec3d binormal = Cross(tangent, normal);
    if (Dot(binormal, up) < 0) binormal = -binormal;
    for (std::size_t i = 0; i < m; ++i) {
      const double a = w.points[i].x - w.cx, b = w.points[i].y - w.cy;
      ring[i] = {centre.x + a * normal.x + b * binormal.x, centre.y + a * normal.y + b * binormal.y,
                 centre.z + a * normal.z + b * binormal.z};
    }
  }
  return rings;
}

// The faces where joined turns meet: the wire's bottom and top edges, each two points.
struct Joint {
  std::size_t bottom[2] = {0, 0}, top[2] = {0, 0};
};

// Turns that touch face to face are joined (*joined, the joint); any other cut or touch is
// refused, with the turn it starts at in *cutAtTurn.
SpringError CheckTurns(const SpringOptions& o, const Wire& w, const Course& course,
                       const std::vector<std::vector<Vec3d>>& rings, const std::vector<double>& rise,
                       bool* joined, Joint* joint, double* cutAtTurn) {
  const int K = o.segments;
  const std::size_t columns = rings.size() - 1;
  const double h = w.high - w.low;
  const double size = std::max({std::fabs(w.left), std::fabs(w.cx) + std::fabs(o.taper) * o.revolutions,
                                std::fabs(w.high), std::fabs(w.low), rise[columns]});
  const double tolerance = 1e-9 * std::max(1.0, size);
  const bool facesTouch = o.frame == WireFrame::Meridian && o.taper == 0 && o.ends == SpringEnds::Open &&
                          course.start == course.end && std::fabs(course.start - h) <= 1e-6 * h && o.revolutions >= 2;
  if (facesTouch) {
    if (!FlatFacesMatch(w, joint->bottom, joint->top)) {
      *cutAtTurn = 1;
      return SpringError::TurnsTouch;
    }
    *joined = true;
    // A falling helix meets the next turn below: its top corners are the later turn's.
    if (course.sign < 0)
      for (int k = 0; k < 2; ++k) std::swap(joint->bottom[k], joint->top[k]);
    return SpringError::None;
  }
  for (std::size_t c = 0; c + K <= columns; ++c) {
    const double u = static_cast<double>(c) / K, angle = 2 * Pi * static_cast<double>(c) / K;
    const std::vector<MeshProfilePoint> a = Meridian(rings[c], angle, course.sign * course.Pitch(u) / (2 * Pi));
    const std::vector<MeshProfilePoint> b = Meridian(rings[c + K], angle, course.sign * course.Pitch(u + 1) / (2 * Pi));
    double aLow = INFINITY, aHigh = -INFINITY, bLow = INFINITY, bHigh = -INFINITY;
    for (const MeshProfilePoint& p : a) aLow = std::min(aLow, p.y), aHigh = std::max(aHigh, p.y);
    for (const MeshProfilePoint& p : b) bLow = std::min(bLow, p.y), bHigh = std::max(bHigh, p.y);
    if (aHigh < bLow - tolerance || bHigh < aLow - tolerance) continue;
    if (Overlap(a, b, tolerance)) {
      *cutAtTurn = std::floor(u) + 1;
      return SpringError::TurnsCutEachOther;
    }
  }
  return SpringError::None;
}

// A triangle's corner with its smoothing group and texture place.
struct Corner {
  uint32_t v;
  int group;
  float s, t;
};
using CornerTriangle = std::array<Corner, 3>;

// The welded vertices: ring c's point i, except where joined turns share the top face's
// corners. ids[c][i] is the vertex of ring c's point i.
std::vector<Vec3d> WeldRings(const std::vector<std::vector<Vec3d>>& rings, int K, bool joined, const Joint& joint,
                             std::vector<std::vector<uint32_t>>* ids) {
  const std::size_t columns = rings.size() - 1, m = rings[0].size();
  std::vector<Vec3d> points;
  ids->assign(columns + 1, std::vector<uint32_t>(m));
  for (std::size_t c = 0; c <= columns; ++c) {
    for (std::size_t i = 0; i < m; ++i) {
      if (joined && c >= static_cast<std::size_t>(K) && (i == joint.bottom[0] || i == joint.bottom[1])) {
        (*ids)[c][i] = (*ids)[c - K][i == joint.bottom[0] ? joint.top[0] : joint.top[1]];
        continue;
      }
      (*ids)[c][i] = static_cast<uint32_t>(points.size());
      points.push_back(rings[c][i]);
    }
  }
  return points;
}

// The wire's side, band by band: each corner's smoothing group is the band of the profile edge
// it belongs to where the profile creases at that corner (and always at corner 0, the
// texture's seam), one group across a smooth corner. Joined turns leave out the faces between.
void SideTriangles(const Wire& w, int K, const std::vector<std::vector<uint32_t>>& ids, bool joined,
                   const Joint& joint, std::vector<CornerTriangle>* triangles) {
  const std::size_t columns = ids.size() - 1, m = w.points.size();
  for (std::size_t c = 0; c < columns; ++c) {
    const float s0 = static_cast<float>(static_cast<double>(c) / K), s1 = static_cast<float>(static_cast<double>(c + 1) / K);
    for (std::size_t i = 0; i < m; ++i) {
      const std::size_t j = (i + 1) % m;
      if (joined) {
        const bool bottomBand = (i == joint.bottom[0] && j == joint.bottom[1]) || (i == joint.bottom[1] && j == joint.bottom[0]);
        const bool topBand = (i == joint.top[0] && j == joint.top[1]) || (i == joint.top[1] && j == joint.top[0]);
        if (bottomBand && c >= static_cast<std::size_t>(K)) continue;
        if (topBand && c + K < columns) continue;
      }
      const int band = static_cast<int>(i);
      const int gi = w.crease[i] || i == 0 ? band : -1, gj = w.crease[j] || j == 0 ? band : -1;
      const float ti = static_cast<float>(static_cast<double>(i) / m), tj = j == 0 ? 1.0f : static_cast<float>(static_cast<double>(j) / m);
      const Corner a{ids[c][i], gi, s0, ti}, b{ids[c + 1][i], gi, s1, ti};
      const Corner d{ids[c][j], gj, s0, tj}, e{ids[c + 1][j], gj, s1, tj};
      // The profile runs counter-clockwise and the sweep turns about +Y: (a, e, d) and (a, b, e)
      // face out of the wire; the volume check turns them all if not.
      triangles->push_back({a, e, d});
      triangles->push_back({a, b, e});
    }
  }
}

// Caps, each a group of its own: the start faces back along the path, the end forward. A ground
// end is clipped from its own pressed outline, in the plane of the ring's first two axes.
void CapTriangles(const SpringOptions& o, const Wire& w, const std::vector<std::vector<Vec3d>>& rings,
                  const std::vector<std::vector<uint32_t>>& ids, std::vector<CornerTriangle>* triangles) {
  const int K = o.segments;
  const std::size_t columns = rings.size() - 1, m = w.points.size();
  const double h = w.high - w.low;
  const int startCap = -2, endCap = -3;
  for (int end = 0; end < 2; ++end) {
    const std::size_t c = end == 0 ? 0 : columns;
    std::vector<ProfileXY> outline(m);
    const double angle = 2 * Pi * static_cast<double>(c) / K;
    const Vec3d e1{std::cos(angle), 0, -std::sin(angle)}, e2{0, 1, 0};
    for (std::size_t i = 0; i < m; ++i) outline[i] = {Dot(rings[c][i], e1), Dot(rings[c][i], e2)};
    std::vector<std::array<uint32_t, 3>> cap =
        o.ends == SpringEnds::Ground && SimplePolygon(outline) ? EarClip(outline) : EarClip(w.points);
    const int group = end == 0 ? startCap : endCap;
    for (const auto& t : cap) {
      CornerTriangle tri;
      for (int k = 0; k < 3; ++k) {
        const MeshProfilePoint& p = w.points[t[k]];
        tri[k] = {ids[c][t[k]], group, static_cast<float>((p.x - w.left) / std::max(h, 1e-30)),
                  static_cast<float>((p.y - w.low) / std::max(h, 1e-30))};
      }
      // The profile's own direction faces -angle (back along the sweep); the end cap turns round.
      if (end == 1) std::swap(tri[1], tri[2]);
      triangles->push_back(tri);
    }
  }
}

// The net transform, then the outward direction by the signed volume. Rounding in the
// transform leaves a cut plane through 0 at 1e-18 or so; such crumbs are 0.
void PlaceAndOrient(const double (&transform)[3][4], std::vector<Vec3d>* points, std::vector<CornerTriangle>* triangles) {
  double extent = 0;
  for (Vec3d& p : *points) {
    p = Transformed(transform, p);
    extent = std::max({extent, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  }
  for (Vec3d& p : *points)
    for (double* x : {&p.x, &p.y, &p.z})
      if (std::fabs(*x) < 1e-12 * extent) *x = 0;
  double volume = 0;
  for (const auto& t : *triangles) volume += Dot((*points)[t[0].v], Cross((*points)[t[1].v], (*points)[t[2].v]));
  if (volume < 0)
    for (auto& t : *triangles) std::swap(t[1], t[2]);
}

// The mesh of the welded points and the triangles: its positions alone, or with a render
// vertex for each corner's welded vertex and smoothing group, its normal the sum of its faces'.
Mesh AssembleMesh(const std::vector<Vec3d>& points, const std::vector<CornerTriangle>& triangles, bool shading) {
  Mesh mesh;
  mesh.weldedCount = static_cast<uint32_t>(points.size());
  if (!shading) {
    mesh.positions.reserve(points.size());
    for (const Vec3d& p : points) mesh.positions.push_back(ToFloat(p));
    mesh.weldedIndex.resize(points.size());
    for (std::size_t v = 0; v < points.size(); ++v) mesh.weldedIndex[v] = static_cast<uint32_t>(v);
    mesh.triangles.reserve(triangles.size());
    for (const auto& t : triangles) mesh.triangles.push_back({t[0].v, t[1].v, t[2].v});
    return mesh;
  }
  std::unordered_map<uint64_t, uint32_t> render;
  std::vector<Vec3d> sums;
  for (const auto& t : triangles) {
    const Vec3d normal = Cross(points[t[1].v] - points[t[0].v], points[t[2].v] - points[t[0].v]);
    std::array<uint32_t, 3> out;
    for (int k = 0; k < 3; ++k) {
      const Corner& corner = t[k];
      const uint64_t key = (static_cast<uint64_t>(corner.v) << 20) | static_cast<uint64_t>(corner.group + 8);
      auto found = render.find(key);
      uint32_t r;
      if (found == render.end()) {
        r = static_cast<uint32_t>(mesh.positions.size());
        render.emplace(key, r);
        mesh.positions.push_back(ToFloat(points[corner.v]));
        mesh.weldedIndex.push_back(corner.v);
        mesh.uvs.push_back({corner.s, corner.t});
        sums.push_back({0, 0, 0});
      } else {
        r = found->second;
      }
      sums[r] = sums[r] + normal;
      out[k] = r;
    }
    mesh.triangles.push_back(out);
  }
  mesh.normals.resize(sums.size());
  for (std::size_t r = 0; r < sums.size(); ++r) mesh.normals[r] = UnitOr(sums[r], Vec3f{0.0f, 1.0f, 0.0f});
  return mesh;
}

}  // namespace

SpringBuild BuildSpring(const SpringOptions& o) {
  SpringBuild result;
  result.error = CheckOptions(o);
  if (result.error != SpringError::None) return result;
  if (EstimateSpringTriangles(o) > MaxMeshTriangles) {
    result.error = SpringError::TooLarge;
    return result;
  }
  Wire w;
  result.error = MakeWire(o, &w);
  if (result.error != SpringError::None) return result;
  result.height = w.high - w.low;
  if (w.left <= 0 || w.left + o.taper * o.revolutions <= 0) {
    result.error = SpringError::LeftOfAxis;
    return result;
  }
  Course course;
  course.o = &o;
  course.w = &w;
  course.sign = o.pitch > 0 ? 1 : -1;
  course.start = std::fabs(o.pitch);
  course.end = o.pitchToGiven ? std::fabs(o.pitchTo) : course.start;
  course.turns = o.revolutions;
  result.contactPitch = course.Contact(0);

  const int K = o.segments;
  const std::size_t columns = static_cast<std::size_t>(K) * static_cast<std::size_t>(o.revolutions);
  const std::vector<double> rise = RiseAtColumns(course, columns, K);
  std::vector<std::vector<Vec3d>> rings = SweepRings(o, w, course, rise, columns);
  Joint joint;
  result.error = CheckTurns(o, w, course, rings, rise, &result.joined, &joint, &result.cutAtTurn);
  if (result.error != SpringError::None) return result;

  // Ground ends: everything below the path's first point and above its last is pressed onto
  // those planes, which become the flat faces the spring stands on.
  if (o.ends == SpringEnds::Ground) {
    const double a = w.cy, b = w.cy + course.sign * rise[columns];
    const double low = std::min(a, b), high = std::max(a, b);
    for (std::vector<Vec3d>& ring : rings)
      for (Vec3d& p : ring) p.y = std::clamp(p.y, low, high);
  }

  std::vector<std::vector<uint32_t>> ids;
  std::vector<Vec3d> points = WeldRings(rings, K, result.joined, joint, &ids);
  std::vector<CornerTriangle> triangles;
  triangles.reserve(2 * w.points.size() * columns + 2 * w.points.size());
  SideTriangles(w, K, ids, result.joined, joint, &triangles);
  CapTriangles(o, w, rings, ids, &triangles);
  PlaceAndOrient(o.transform, &points, &triangles);
  result.mesh = AssembleMesh(points, triangles, o.shading);
  result.facts = CheckMesh(result.mesh);
  if (result.facts.coincidentVertices > 0) {
    result.error = SpringError::TurnsTouch;
    result.mesh = Mesh();
  }
  return result;
}
