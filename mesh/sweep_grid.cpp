#include "mesh/sweep_grid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "mesh/cap_triangulation.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

bool OnAxis(const MeshProfilePoint& p) { return p.x == 0.0; }

// True when every point lies on the line through the first point and the point farthest from it.
bool AllOnOneLine(const std::vector<MeshProfilePoint>& p) {
  std::size_t far = 0;
  double farthest = 0, size = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const double d = std::hypot(p[i].x - p[0].x, p[i].y - p[0].y);
    if (d > farthest) farthest = d, far = i;
    size = std::max({size, std::fabs(p[i].x), std::fabs(p[i].y)});
  }
  if (far == 0) return true;
  // Off the line by less than a billionth of the profile's size is on it.
  for (const MeshProfilePoint& q : p)
    if (std::fabs(Orientation(p[0], p[far], q)) > 1e-9 * size * farthest) return false;
  return true;
}

// The first two lines of the profile that cross, touch or overlap, other than neighbours at their
// shared point; neighbours that fold back along each other overlap too. Line k runs from row k
// to row k + 1; the closing line of an open profile (along the axis) is none of them.
bool FindCrossing(const SweepGrid& s, int* first, int* second) {
  const std::size_t n = s.points.size();
  const int lines = s.bands;
  auto row = [&](int k) { return s.points[static_cast<std::size_t>(k) % n]; };
  for (int a = 0; a < lines; ++a) {
    for (int b = a + 1; b < lines; ++b) {
      const bool next = b == a + 1, wrap = s.closedProfile && a == 0 && b == lines - 1;
      if (next || wrap) {
        // Neighbours share a point; they overlap when they lie on one line and turn back.
        const MeshProfilePoint p = wrap ? row(b) : row(a), q = wrap ? row(a) : row(b),
                               r = wrap ? row(a + 1) : row(b + 1);
        if (Orientation(p, q, r) == 0 && (q.x - p.x) * (r.x - q.x) + (q.y - p.y) * (r.y - q.y) < 0) {
          *first = a, *second = b;
          return true;
        }
        continue;
      }
      if (SegmentsMeet(row(a), row(a + 1), row(b), row(b + 1))) {
        *first = a, *second = b;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

uint64_t SweepGrid::BandTriangles(int b) const {
  const std::size_t j = (b + 1) % points.size();
  if (onAxis[b] && onAxis[j]) return 0;
  return welded[b] || welded[j] ? 1 : 2;
}

MeshError CleanProfilePoints(const std::vector<MeshProfilePoint>& profile, CleanedProfile* c,
                             MeshErrorDetail* detail) {
  // Points closer than a billionth of the profile's size are one point.
  double size = 0;
  for (const MeshProfilePoint& p : profile) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return MeshError::NotFinite;
    size = std::max({size, std::fabs(p.x), std::fabs(p.y)});
  }
  // A point left of the axis would turn into the other half of the solid, inside out.
  for (std::size_t k = 0; k < profile.size(); ++k) {
    if (profile[k].x <= -AxisTolerance) {
      detail->points[0] = static_cast<int>(k);
      detail->x = profile[k].x;
      return MeshError::LeftOfAxis;
    }
  }
  const double same = size * 1e-9;
  auto coincide = [same](const MeshProfilePoint& a, const MeshProfilePoint& b) {
    return std::fabs(a.x - b.x) <= same && std::fabs(a.y - b.y) <= same;
  };
  for (std::size_t k = 0; k < profile.size(); ++k) {
    // A point this close to the axis is on it, for every stage: welding, caps and crossings.
    const MeshProfilePoint p = {std::fabs(profile[k].x) < AxisTolerance ? 0.0 : profile[k].x, profile[k].y};
    if (!c->points.empty() && coincide(c->points.back(), p)) continue;
    c->points.push_back(p);
    c->source.push_back(static_cast<int>(k));
  }
  if (c->points.size() >= 4 && coincide(c->points.front(), c->points.back())) {
    c->points.pop_back();
    c->source.pop_back();
    c->closed = true;
  }
  return MeshError::None;
}

bool BoundsSolid(const CleanedProfile& c) {
  const bool offAxis = std::any_of(c.points.begin(), c.points.end(), [](const MeshProfilePoint& p) { return p.x != 0; });
  if (!offAxis || c.points.size() < 2) return false;
  return c.closed || (c.points.front().x == 0 && c.points.back().x == 0);
}

MeshError PlanSweepGrid(const MeshOptions& o, SweepGrid* s, MeshErrorDetail* detail) {
  if (o.segments < MinMeshSegments || o.segments > MaxMeshSegments) return MeshError::SegmentsOutOfRange;
  if (!(o.angle > 0.0 && o.angle <= 360.0)) return MeshError::AngleOutOfRange;
  if (o.helical && o.angle != 360.0) return MeshError::AngleWithHelix;
  if (o.helical && (o.pitch == 0.0 || !std::isfinite(o.pitch))) return MeshError::ZeroPitch;
  if (o.helical && (o.revolutions < 1 || o.revolutions > MaxMeshRevolutions))
    return MeshError::RevolutionsOutOfRange;
  if (!(o.smoothAngle >= 0.0 && o.smoothAngle <= 180.0)) return MeshError::SmoothAngleOutOfRange;

  CleanedProfile cleaned;
  if (const MeshError error = CleanProfilePoints(o.profile, &cleaned, detail); error != MeshError::None)
    return error;
  s->points = std::move(cleaned.points);
  s->source = std::move(cleaned.source);
  s->closedProfile = cleaned.closed;
  const std::size_t n = s->points.size();
  if (n < 2) return MeshError::TooFewPoints;
  s->axisEnded = !s->closedProfile && OnAxis(s->points.front()) && OnAxis(s->points.back());

  const bool full = !o.helical && o.angle == 360.0;
  s->onAxis.resize(n);
  s->welded.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    s->onAxis[i] = OnAxis(s->points[i]);
    s->welded[i] = !o.helical && s->onAxis[i];
  }
  s->bands = static_cast<int>(s->closedProfile ? n : n - 1);
  if (o.helical) {
    s->columns = static_cast<uint64_t>(o.segments) * static_cast<uint64_t>(o.revolutions);
    s->stepAngle = 2.0 * Pi / o.segments;
    s->stepRise = o.pitch / o.segments;
  } else {
    // Segments count per full turn; a partial sweep takes its share, rounded up.
    double share = o.segments * o.angle / 360.0;
    s->columns = full ? static_cast<uint64_t>(o.segments)
                      : std::max<uint64_t>(1, static_cast<uint64_t>(std::ceil(share - 1e-9)));
    s->stepAngle = o.angle * Pi / 180.0 / static_cast<double>(s->columns);
  }
  s->wraps = full;
  s->capped = (!o.helical && !full && (s->closedProfile || s->axisEnded)) ||
              (o.helical && s->closedProfile);

  const ProfileBounds bounds = BoundsOfProfile(s->points);
  s->low = bounds.minY;
  s->high = bounds.maxY;
  if (o.helical && std::fabs(o.pitch) < s->high - s->low) {
    if (s->closedProfile) return MeshError::TurnsCutEachOther;
    s->turnsOverlap = o.revolutions > 1;
  }
  bool anyOff = false;
  for (std::size_t i = 0; i < n; ++i) anyOff = anyOff || !s->onAxis[i];
  if (!anyOff) return MeshError::NoSurface;
  // A profile that bounds a solid (closed, or ending on the axis at both ends) must not cross
  // itself, or part of the solid turns inside out; one that lies on a line bounds none, and
  // the sweep is flat.
  if (s->closedProfile || s->axisEnded) {
    s->flat = AllOnOneLine(s->points);
    int a = 0, b = 0;
    if (!s->flat && FindCrossing(*s, &a, &b)) {
      const std::size_t m = s->points.size();
      if (o.lines.empty()) {
        detail->points[0] = s->source[a];
        detail->points[1] = s->source[(a + 1) % m];
        detail->points[2] = s->source[b];
        detail->points[3] = s->source[(b + 1) % m];
      } else {
        // A stage made the points: name the given points whose lines or curves cross.
        const std::array<int, 2>&first = o.lines[s->source[a]], &second = o.lines[s->source[b]];
        detail->points[0] = first[0], detail->points[1] = first[1];
        detail->points[2] = second[0], detail->points[3] = second[1];
      }
      return MeshError::ProfileCrossesItself;
    }
  }
  if (s->capped) {
    // A flat outline is capped all the same, with triangles of no area, so that the ends meet
    // and the mesh reports itself flat, not open.
    if (!s->flat && !SimplePolygon(s->points)) return MeshError::CapCrossesItself;
    s->cap = EarClip(s->points);
  }

  // Creases, compared between the two profile segments that meet at a point.
  s->crease.assign(n, false);
  const double limit = std::cos(o.smoothAngle * Pi / 180.0);
  for (std::size_t i = 0; i < n; ++i) {
    if (!s->closedProfile && (i == 0 || i == n - 1)) continue;
    const MeshProfilePoint &a = s->points[(i + n - 1) % n], &b = s->points[i], &c = s->points[(i + 1) % n];
    double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
    double cosine = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
    s->crease[i] = o.smoothAngle < 180.0 && cosine < limit;
  }
  // Around the sweep, a plain ring turns by one step at every column.
  s->creaseEvery = o.smoothAngle < 180.0 && std::cos(s->stepAngle) < limit;
  s->renderColumns = s->creaseEvery ? 2 * s->columns : s->columns + 1;
  s->rowStart.assign(n, 0);
  s->rowEnd.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const bool hasEnd = s->RowEndsBand(i), hasStart = s->RowStartsBand(i);
    const bool split = s->crease[i] || (s->closedProfile && i == 0);  // a crease, or the v seam
    if (hasEnd) s->rowEnd[i] = s->renderRows++;
    if (hasStart) s->rowStart[i] = (hasEnd && !split) ? s->rowEnd[i] : s->renderRows++;
  }
  return MeshError::None;
}

MeshSize GridMeshSize(const SweepGrid& s) {
  MeshSize size;
  const std::size_t n = s.points.size();
  for (int b = 0; b < s.bands; ++b) size.triangles += s.columns * s.BandTriangles(b);
  if (s.capped) size.triangles += 2 * s.cap.size();
  size.renderVertices = static_cast<uint64_t>(s.renderRows) * s.renderColumns + (s.capped ? 2 * n : 0);
  return size;
}

// A ring edge of row i (one per step of the sweep) belongs to each band beside the row that has
// triangles, unless the row is one vertex on the axis; a ring with one such band is open. A
// sweep that neither wraps round nor is capped leaves each band's first and last rung open; a
// cap closes them, and where a band has no triangles (it runs along the axis) the two caps close
// each other's edge there only if its ends are welded, the same vertex at both ends of the sweep.
void GridLayoutFacts(const SweepGrid& s, MeshFacts* facts) {
  const std::size_t n = s.points.size();
  auto alongRing = [&](long b, std::size_t i) {
    return b >= 0 && b < s.bands && s.BandTriangles(static_cast<int>(b)) > 0 && !s.welded[i];
  };
  auto bandAt = [&](long b) { return b >= 0 && b < s.bands && s.BandTriangles(static_cast<int>(b)) > 0; };
  facts->vertices = 0;
  facts->boundaryEdges = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const long before = s.closedProfile ? static_cast<long>((i + n - 1) % n) : static_cast<long>(i) - 1;
    const long after = static_cast<long>(i);
    if (alongRing(before, i) + alongRing(after, i) == 1) facts->boundaryEdges += s.columns;
    if (bandAt(before) || bandAt(after)) facts->vertices += static_cast<uint32_t>(s.RowVertices(i));
    else if (s.capped) facts->vertices += s.welded[i] ? 1 : 2;  // its corners of the two caps
  }
  for (int b = 0; b < s.bands; ++b) {
    const std::size_t i = b, j = (b + 1) % n;
    if (s.BandTriangles(b) > 0) {
      if (!s.wraps && !s.capped) facts->boundaryEdges += 2;
    } else if (s.capped && !(s.welded[i] && s.welded[j])) {
      facts->boundaryEdges += 2;
    }
  }
  facts->nonManifoldEdges = 0;
  facts->misorientedEdges = 0;
}
