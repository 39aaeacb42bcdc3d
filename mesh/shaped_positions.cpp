// Positions of a shaped sweep: each welded vertex of the grid placed once, in the order shape,
// twist, relief. The ring of row i is the cross-section scaled by the row's x and turned by the
// twist at the row's height; the relief then pushes each point out along the plain solid's
// normal there (the profile's normal, turned to the cross-section's side). Where the pushed
// surface turns back on itself the sweep is refused, as MeshError::SurfaceFolds.
#include <algorithm>
#include <cmath>

#include "mesh/relief_field.h"
#include "mesh/shaped_positions.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

double Smoothstep(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

}  // namespace

double ProfileHand(const SweepGrid& s) {
  const std::size_t n = s.Rows();
  double area = 0;
  std::vector<MeshProfilePoint> ring = s.points;
  if (!s.closedProfile) {
    ring.push_back({0.0, s.points[n - 1].y});
    ring.push_back({0.0, s.points[0].y});
  }
  for (std::size_t k = 0; k < ring.size(); ++k) {
    const MeshProfilePoint &a = ring[k], &b = ring[(k + 1) % ring.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area >= 0 ? 1.0 : -1.0;
}

std::vector<std::array<double, 2>> ProfileRowNormals(const SweepGrid& s) {
  const std::size_t n = s.Rows();
  const double hand = ProfileHand(s);
  std::vector<std::array<double, 2>> line(s.bands);
  for (int b = 0; b < s.bands; ++b) {
    const MeshProfilePoint &p = s.points[b], &q = s.points[(b + 1) % n];
    const double dx = q.x - p.x, dy = q.y - p.y, length = std::hypot(dx, dy);
    line[b] = length > 0 ? std::array<double, 2>{hand * dy / length, -hand * dx / length} : std::array<double, 2>{0, 0};
  }
  std::vector<std::array<double, 2>> normal(n);
  for (std::size_t i = 0; i < n; ++i) {
    double x = 0, y = 0;
    if (s.RowStartsBand(i)) x += line[i][0], y += line[i][1];
    if (s.RowEndsBand(i)) {
      const std::size_t before = (i + n - 1) % n;
      x += line[before][0], y += line[before][1];
    }
    const double length = std::hypot(x, y);
    normal[i] = length > 0 ? std::array<double, 2>{x / length, y / length} : std::array<double, 2>{1, 0};
  }
  return normal;
}

ReliefDirections OuterWallDirections(const SweepGrid& s) {
  const std::size_t n = s.Rows();
  ReliefDirections d;
  d.normal = ProfileRowNormals(s);
  d.stretch.assign(n, 1.0);
  d.keepPlain.assign(n, false);
  const double hand = ProfileHand(s);
  // Each line's outward share: the x of its outward normal, above 0 on the outer wall, about 0
  // on a face square to the axis, below 0 on an inner wall.
  constexpr double Square = OuterWallShare;
  std::vector<double> outward(s.bands, 0);
  for (int b = 0; b < s.bands; ++b) {
    const MeshProfilePoint &p = s.points[b], &q = s.points[(b + 1) % n];
    const double length = std::hypot(q.x - p.x, q.y - p.y);
    outward[b] = length > 0 ? hand * (q.y - p.y) / length : 0;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const bool before = s.RowEndsBand(i), after = s.RowStartsBand(i);
    const double a = before ? outward[(i + n - 1) % n] : 0, b = after ? outward[i % s.bands] : 0;
    const bool innerA = before && a < -Square, innerB = after && b < -Square;
    const bool wallA = before && a > Square, wallB = after && b > Square;
    if (innerA || innerB || (!wallA && !wallB)) {
      d.keepPlain[i] = true;
    } else if (wallA != wallB && (before && after)) {
      // The wall meets a flat face: straight out, as far as keeps the wall's offset.
      d.normal[i] = {1.0, 0.0};
      d.stretch[i] = std::min(4.0, 1.0 / (wallA ? a : b));
    }
  }
  return d;
}

namespace {

// Each row's distance along the profile from its first point, and from the nearest place where
// the relief must have faded: an open profile's ends, a point on the axis, the profile's top and
// bottom, a hollow corner (a turn of more than 20 degrees into the solid), where any relief
// would fold, and every row that keepPlain marks.
void RowDistances(const SweepGrid& s, const std::vector<bool>& keepPlain, std::vector<double>* along,
                  std::vector<double>* fromEdge, std::vector<double>* fromAxis) {
  const std::size_t n = s.Rows();
  along->assign(n, 0);
  for (std::size_t i = 1; i < n; ++i)
    (*along)[i] = (*along)[i - 1] + std::hypot(s.points[i].x - s.points[i - 1].x, s.points[i].y - s.points[i - 1].y);
  const double same = 1e-9 * std::max({std::fabs(s.low), std::fabs(s.high), 1.0});
  std::vector<double>& edge = *fromEdge;
  edge.assign(n, INFINITY);
  const double hand = ProfileHand(s), hollow = std::sin(20.0 * 3.14159265358979323846 / 180.0);
  for (std::size_t i = 0; i < n; ++i) {
    const bool end = !s.closedProfile && (i == 0 || i + 1 == n);
    bool corner = false;
    if (!end) {
      const MeshProfilePoint &a = s.points[(i + n - 1) % n], &b = s.points[i], &c = s.points[(i + 1) % n];
      const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
      const double turn = (ux * vy - uy * vx) / (std::hypot(ux, uy) * std::hypot(vx, vy));
      corner = hand * turn < -hollow;
    }
    const bool kept = !keepPlain.empty() && keepPlain[i];
    if (end || corner || kept || s.onAxis[i] || s.points[i].y <= s.low + same || s.points[i].y >= s.high - same)
      edge[i] = 0;
  }
  auto gap = [&](std::size_t a, std::size_t b) { return std::hypot(s.points[a].x - s.points[b].x, s.points[a].y - s.points[b].y); };
  const std::size_t passes = s.closedProfile ? 2 * n : n;
  // Each distance spread along the profile both ways from where it is 0.
  auto spread = [&](std::vector<double>& d) {
    for (std::size_t k = 1; k < passes; ++k) {
      const std::size_t i = k % n, before = (k - 1) % n;
      d[i] = std::min(d[i], d[before] + gap(i, before));
    }
    for (std::size_t k = passes - 1; k-- > 0;) {
      const std::size_t i = k % n, after = (k + 1) % n;
      d[i] = std::min(d[i], d[after] + gap(i, after));
    }
  };
  spread(edge);
  fromAxis->assign(n, INFINITY);
  for (std::size_t i = 0; i < n; ++i)
    if (s.onAxis[i]) (*fromAxis)[i] = 0;
  spread(*fromAxis);
}

}  // namespace

std::vector<double> ReliefEdgeDistances(const SweepGrid& s, const std::vector<bool>& keepPlain) {
  std::vector<double> along, fromEdge, fromAxis;
  RowDistances(s, keepPlain, &along, &fromEdge, &fromAxis);
  return fromEdge;
}

ReliefRows ReliefRowShares(const SweepGrid& s, const SurfaceShaping& shaping, const std::vector<bool>& keepPlain) {
  ReliefRows rows;
  std::vector<double> fromEdge, fromAxis;
  RowDistances(s, keepPlain, &rows.along, &fromEdge, &fromAxis);
  // Fade or none, the relief eases off toward a point on the axis within twice its whole depth
  // along the profile, so that a groove near a pole never reaches past the axis or folds the
  // narrow rings there.
  const double reach = 2.0 * ((shaping.ribs > 0 ? std::fabs(shaping.ribDepth) : 0.0) +
                              (shaping.waves > 0 ? std::fabs(shaping.waveDepth) : 0.0) +
                              (shaping.knurlPitch > 0 ? shaping.knurlDepth : 0.0) +
                              (shaping.image != nullptr ? std::fabs(shaping.imageDepth) : 0.0));
  rows.share.resize(s.Rows());
  for (std::size_t i = 0; i < s.Rows(); ++i) {
    const bool kept = !keepPlain.empty() && keepPlain[i];
    const double pole = reach > 0 ? Smoothstep(fromAxis[i] / reach) : s.onAxis[i] ? 0.0 : 1.0;
    rows.share[i] = kept ? 0.0 : shaping.fade > 0 ? Smoothstep(fromEdge[i] / shaping.fade) * pole : pole;
  }
  return rows;
}

MeshError PlaceShapedPositions(const SweepGrid& s, const SurfaceShaping& shaping, const ShapingPlan& plan,
                               const double (&transform)[3][4], GridPositions* w, MeshErrorDetail* detail) {
  const std::size_t n = s.Rows();
  const uint64_t K = s.columns;
  w->Number(s);

  // Per column: the cross-section's point, the angle's sine and cosine, the ribs, and the
  // distance in angle from the nearer end of a sweep that does not close round.
  const ReliefField relief(shaping, plan);
  const bool relieved = shaping.HasRelief();
  const double total = s.Angle(K);
  std::vector<SectionPoint> section(K + 1);
  std::vector<double> cosines(K + 1), sines(K + 1), ribs(K + 1), fromEnd(K + 1, INFINITY);
  for (uint64_t c = 0; c <= K; ++c) {
    const double phi = s.Angle(c);
    section[c] = SectionAt(plan.section, phi);
    cosines[c] = std::cos(phi);
    sines[c] = std::sin(phi);
    ribs[c] = relief.AroundPart(phi);
    if (!s.wraps) fromEnd[c] = std::min(phi, total - phi);
  }
  const ReliefDirections directions = OuterWallDirections(s);
  const std::vector<std::array<double, 2>>& normal = directions.normal;
  const ReliefRows rows = ReliefRowShares(s, shaping, directions.keepPlain);
  const std::vector<double>& along = rows.along;
  const double twist = shaping.twist * Pi / 180.0, height = s.high - s.low;

  const double risePerAngle = s.stepAngle > 0 ? s.stepRise / s.stepAngle : 0.0;

  // The plain and the pushed points of the row before, and of row 0 for a closed profile's last band.
  std::vector<Vec3d> plainBefore(K + 1), pushedBefore(K + 1), plainFirst, pushedFirst;
  std::vector<Vec3d> plainRow(K + 1), pushedRow(K + 1);
  auto folded = [&](std::size_t i) {
    detail->points[0] = i < plan.rowSource.size() ? plan.rowSource[i] : -1;
    detail->x = s.points[i].y;
    return MeshError::SurfaceFolds;
  };
  // A band between two rows folds where a pushed step runs against its plain step.
  auto bandFolds = [&](std::size_t i, const std::vector<Vec3d>& plainA, const std::vector<Vec3d>& pushedA,
                       std::size_t j, const std::vector<Vec3d>& plainB, const std::vector<Vec3d>& pushedB) {
    const uint64_t count = std::max(s.RowVertices(i), s.RowVertices(j));
    if (count < 2) return false;
    for (uint64_t c = 0; c < count; ++c)
      if (StepFolds(plainA[c], pushedA[c], plainB[c], pushedB[c])) return true;
    return false;
  };

  for (std::size_t i = 0; i < n; ++i) {
    const MeshProfilePoint& p = s.points[i];
    const double x = s.onAxis[i] ? 0.0 : p.x;
    const double turn = height > 0 ? twist * (p.y - s.low) / height : 0.0;
    const double turnCos = std::cos(turn), turnSin = std::sin(turn);
    const double nx = normal[i][0], ny = normal[i][1];
    const double rowFade = rows.share[i];
    const double waves = relief.AlongPart(along[i]);
    const uint64_t count = s.RowVertices(i);
    for (uint64_t c = 0; c < count; ++c) {
      const SectionPoint& q = section[c];
      // Shape, then twist.
      const double cw = cosines[c] * turnCos - sines[c] * turnSin, sw = sines[c] * turnCos + cosines[c] * turnSin;
      const double r = x * q.radius;
      const double rise = s.angles.empty() ? s.stepRise * static_cast<double>(c) : risePerAngle * s.Angle(c);
      const Vec3d plain = {r * cw, p.y + rise, -r * sw};
      Vec3d pushed = plain;
      if (relieved && x > 0) {
        double fade = rowFade;
        if (shaping.fade > 0 && !s.wraps) fade *= Smoothstep(fromEnd[c] * r / shaping.fade);
        const double depth = fade * directions.stretch[i] * (ribs[c] + waves + relief.Pattern(s.Angle(c), along[i]));
        if (depth != 0) {
          // The plain solid's normal: the profile's, turned to face the cross-section's side.
          const double a = q.normalAngle + turn, up = ny * q.support;
          const double length = std::hypot(nx, up);
          const double hx = nx * std::cos(a) / length, hz = -nx * std::sin(a) / length;
          pushed = {plain.x + depth * hx, plain.y + depth * up / length, plain.z + depth * hz};
        }
      }
      if (relieved) {
        plainRow[c] = plain;
        pushedRow[c] = pushed;
        // Past the axis, or a step around that turns back.
        if (x > 0 && PushedPastAxis(plain, pushed)) return folded(i);
        if (c > 0 && count > 1 && StepFolds(plainRow[c - 1], pushedRow[c - 1], plain, pushed)) return folded(i);
      }
      if (!w->Place(i, c, ToFloat(Transformed(transform, pushed)))) return MeshError::NotFinite;
    }
    if (relieved) {
      if (count == 1) {
        std::fill(plainRow.begin(), plainRow.end(), plainRow[0]);
        std::fill(pushedRow.begin(), pushedRow.end(), pushedRow[0]);
      }
      if (i > 0 && s.BandTriangles(static_cast<int>(i - 1)) > 0 &&
          bandFolds(i - 1, plainBefore, pushedBefore, i, plainRow, pushedRow))
        return folded(i);
      if (i == 0 && s.closedProfile) plainFirst = plainRow, pushedFirst = pushedRow;
      if (i + 1 == n && s.closedProfile && s.BandTriangles(static_cast<int>(i)) > 0 &&
          bandFolds(i, plainRow, pushedRow, 0, plainFirst, pushedFirst))
        return folded(i);
      std::swap(plainBefore, plainRow);
      std::swap(pushedBefore, pushedRow);
    }
  }
  return MeshError::None;
}
