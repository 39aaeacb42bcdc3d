// The printability of a revolve, from its profile. The profile is carried into the file's frame
// first (radius times the transform's scale across the axis, height through its up row), so
// that every number below is in the file's units and a solid turned upside down is measured
// standing on its head.
#include "mesh/printability.h"

#include <algorithm>
#include <cmath>

#include "mesh/sweep_grid.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Degrees = 180.0 / Pi;

struct Point {
  double r, h;
};

// The transform's scale across the axis and its height row (h = a y + b), or false when the
// spin axis does not stay upright, or the solid is stretched unevenly across it (its rings
// would be ellipses).
bool UprightTransform(const double (&m)[3][4], double* across, double* a, double* b) {
  double size = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) size = std::max(size, std::fabs(m[i][j]));
  const double tiny = size * 1e-6;
  // Height from y alone; the ring's centre not moved by y.
  if (std::fabs(m[1][0]) > tiny || std::fabs(m[1][2]) > tiny || std::fabs(m[0][1]) > tiny ||
      std::fabs(m[2][1]) > tiny)
    return false;
  // The ring's plane: columns (m00, m20) and (m02, m22) of equal length, at right angles.
  const double u = std::hypot(m[0][0], m[2][0]), v = std::hypot(m[0][2], m[2][2]);
  if (std::fabs(u - v) > tiny || std::fabs(m[0][0] * m[0][2] + m[2][0] * m[2][2]) > tiny * size) return false;
  if (u == 0 || m[1][1] == 0) return false;
  *across = u;
  *a = m[1][1];
  *b = m[1][3];
  return true;
}

// The distance along the ray from o in the unit direction d to the first line of the polygon it
// meets beyond a tiny one, and that line; false when it meets none.
bool FirstHit(const std::vector<Point>& p, Point o, Point d, double tiny, double* distance, std::size_t* line) {
  const std::size_t n = p.size();
  bool hit = false;
  for (std::size_t i = 0; i < n; ++i) {
    const Point& a = p[i];
    const Point& b = p[(i + 1) % n];
    const double er = b.r - a.r, eh = b.h - a.h;
    const double denominator = d.r * eh - d.h * er;
    if (std::fabs(denominator) < 1e-15) continue;  // parallel
    const double wr = a.r - o.r, wh = a.h - o.h;
    const double t = (wr * eh - wh * er) / denominator;  // along the ray
    const double s = (wr * d.h - wh * d.r) / denominator;  // along the line, 0 to 1
    if (t <= tiny || s < -1e-12 || s > 1 + 1e-12) continue;
    if (!hit || t < *distance) {
      *distance = t;
      *line = i;
      hit = true;
    }
  }
  return hit;
}

}  // namespace

Printability MeasurePrintability(const MeshOptions& swept, double overhangAngle) {
  Printability result;
  result.overhangAngle = overhangAngle;
  if (swept.helical) {
    result.gap = PrintabilityGap::Helix;
    return result;
  }
  if (swept.angle != 360.0) {
    result.gap = PrintabilityGap::PartialTurn;
    return result;
  }
  CleanedProfile cleaned;
  MeshErrorDetail detail;
  if (CleanProfilePoints(swept.profile, &cleaned, &detail) != MeshError::None || !BoundsSolid(cleaned)) {
    result.gap = PrintabilityGap::OpenSurface;
    return result;
  }
  double across = 1, a = 1, b = 0;
  if (!UprightTransform(swept.transform, &across, &a, &b)) {
    result.gap = PrintabilityGap::TiltedAxis;
    return result;
  }

  // The polygon in the file's frame; an axis-ended profile closes along the axis.
  std::vector<Point> p;
  for (const MeshProfilePoint& q : cleaned.points) p.push_back({q.x * across, a * q.y + b});
  const std::size_t n = p.size();
  double twiceArea = 0, bottom = p[0].h, top = p[0].h, size = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Point &u = p[i], &v = p[(i + 1) % n];
    twiceArea += u.r * v.h - v.r * u.h;
    bottom = std::min(bottom, u.h);
    top = std::max(top, u.h);
    size = std::max({size, u.r, std::fabs(u.h)});
  }
  // Outward normals: (dh, -dr) for a counter-clockwise polygon (r across, h up).
  const double turn = twiceArea > 0 ? 1.0 : -1.0;
  const double tiny = size * 1e-9;
  result.bottom = bottom;
  result.height = top - bottom;
  const double limit = std::sin(overhangAngle / Degrees);

  auto onAxis = [](const Point& u, const Point& v) { return u.r == 0 && v.r == 0; };
  double outerBase = -1;
  std::vector<OverhangBand> bands;
  for (std::size_t i = 0; i < n; ++i) {
    const Point &u = p[i], &v = p[(i + 1) % n];
    if (onAxis(u, v)) continue;
    const double dr = v.r - u.r, dh = v.h - u.h, length = std::hypot(dr, dh);
    const double nr = turn * dh / length, nh = -turn * dr / length;
    if (nr < -1e-9) result.hollow = true;
    if (nh >= 0) continue;
    // A flat line on the plate is the base, not an overhang.
    if (std::fabs(dh) <= tiny && std::fabs(u.h - bottom) <= tiny) {
      result.baseArea += Pi * std::fabs(v.r * v.r - u.r * u.r);
      outerBase = std::max({outerBase, u.r, v.r});
      continue;
    }
    if (-nh <= limit + 1e-12) continue;
    const double angle = std::atan2(std::fabs(dr), std::fabs(dh)) * Degrees;
    bands.push_back({std::min(u.h, v.h), std::max(u.h, v.h), angle});
  }
  std::sort(bands.begin(), bands.end(), [](const OverhangBand& x, const OverhangBand& y) { return x.from < y.from; });
  for (const OverhangBand& band : bands) {
    if (!result.overhangs.empty() && band.from <= result.overhangs.back().to + tiny) {
      OverhangBand& last = result.overhangs.back();
      last.to = std::max(last.to, band.to);
      last.angle = std::max(last.angle, band.angle);
    } else {
      result.overhangs.push_back(band);
    }
  }

  // The centre of mass of the solid of revolution: Pappus's weighting of the area by its radius,
  // moments over the polygon by Green's theorem. It lies on the axis; the base's outline is the
  // disc of its outermost ring.
  double moment = 0, heightMoment = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Point &u = p[i], &v = p[(i + 1) % n];
    const double cross = u.r * v.h - v.r * u.h;
    moment += (u.r + v.r) * cross;  // 6 x the integral of r over the area
    // 24 x the integral of r h over the area.
    heightMoment += cross * (2 * u.r * u.h + u.r * v.h + v.r * u.h + 2 * v.r * v.h);
  }
  result.centreHeight = moment != 0 ? heightMoment / (4 * moment) : (bottom + top) / 2;
  result.stands = result.baseArea > 0 && outerBase >= 0;

  if (result.hollow) {
    // Samples along each line (fewer on a long polyline), each a ray along the inward normal.
    const int samples = static_cast<int>(std::clamp<std::size_t>(4000 / n, 1, 16));
    double thinnest = INFINITY;
    for (std::size_t i = 0; i < n; ++i) {
      const Point &u = p[i], &v = p[(i + 1) % n];
      if (onAxis(u, v)) continue;
      const double dr = v.r - u.r, dh = v.h - u.h, length = std::hypot(dr, dh);
      const Point inward = {-turn * dh / length, turn * dr / length};
      for (int k = 0; k < samples; ++k) {
        const double f = (k + 0.5) / samples;
        Point o = {u.r + f * dr, u.h + f * dh}, d = inward;
        double thickness = 0, t = 0;
        std::size_t line = 0;
        // Through the axis the solid goes on mirrored: the ray goes on mirrored too.
        bool met = false;
        for (int pass = 0; pass < 3 && FirstHit(p, o, d, tiny, &t, &line); ++pass) {
          thickness += t;
          if (!onAxis(p[line], p[(line + 1) % n])) {
            met = true;
            break;
          }
          o = {0, o.h + t * d.h};
          d.r = -d.r;
        }
        if (met) thinnest = std::min(thinnest, thickness);
      }
    }
    result.minWall = std::isfinite(thinnest) ? thinnest : 0;
  }
  return result;
}

const char* PrintabilityGapText(PrintabilityGap gap) {
  switch (gap) {
    case PrintabilityGap::None: return "";
    case PrintabilityGap::Helix: return "a helix";
    case PrintabilityGap::PartialTurn: return "a partial revolve";
    case PrintabilityGap::OpenSurface: return "a profile that bounds no solid";
    case PrintabilityGap::TiltedAxis: return "a transform that tilts the spin axis or stretches it unevenly";
  }
  return "";
}

bool OverhangingFace(double upComponent, double overhangAngle) {
  return -upComponent > std::sin(overhangAngle / Degrees) + 1e-6;
}
