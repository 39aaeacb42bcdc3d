#include "mesh/sweep_grid.h"

#include <algorithm>
#include <cmath>

#include "mesh/cap_triangulation.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

bool OnAxis(const MeshProfilePoint& p) { return std::fabs(p.x) < AxisTolerance; }

}  // namespace

uint64_t SweepGrid::BandTriangles(int b) const {
  const std::size_t j = (b + 1) % points.size();
  if (onAxis[b] && onAxis[j]) return 0;
  return welded[b] || welded[j] ? 1 : 2;
}

MeshError PlanSweepGrid(const MeshOptions& o, SweepGrid* s) {
  if (o.segments < MinMeshSegments || o.segments > MaxMeshSegments) return MeshError::SegmentsOutOfRange;
  if (!(o.angle > 0.0 && o.angle <= 360.0)) return MeshError::AngleOutOfRange;
  if (o.helical && o.angle != 360.0) return MeshError::AngleWithHelix;
  if (o.helical && (o.pitch == 0.0 || !std::isfinite(o.pitch))) return MeshError::ZeroPitch;
  if (o.helical && (o.revolutions < 1 || o.revolutions > MaxMeshRevolutions))
    return MeshError::RevolutionsOutOfRange;
  if (!(o.smoothAngle >= 0.0 && o.smoothAngle <= 180.0)) return MeshError::SmoothAngleOutOfRange;

  // Points closer than a billionth of the profile's size are one point.
  double size = 0;
  for (const MeshProfilePoint& p : o.profile) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return MeshError::NotFinite;
    size = std::max({size, std::fabs(p.x), std::fabs(p.y)});
  }
  const double same = size * 1e-9;
  auto coincide = [same](const MeshProfilePoint& a, const MeshProfilePoint& b) {
    return std::fabs(a.x - b.x) <= same && std::fabs(a.y - b.y) <= same;
  };
  for (const MeshProfilePoint& p : o.profile)
    if (s->points.empty() || !coincide(s->points.back(), p)) s->points.push_back(p);
  if (s->points.size() >= 4 && coincide(s->points.front(), s->points.back())) {
    s->points.pop_back();
    s->closedProfile = true;
  }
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
  if (s->capped) {
    if (!SimplePolygon(s->points)) return MeshError::CapCrossesItself;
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
  size.renderVertices = static_cast<uint64_t>(s.renderRows) * (s.columns + 1) + (s.capped ? 2 * n : 0);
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
