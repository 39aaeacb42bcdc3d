#include "mesh/profile_stage.h"

#include <algorithm>
#include <cmath>

#include "mesh/catmull_rom.h"
#include "mesh/profile_curve.h"
#include "mesh/sweep_grid.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// The largest factor by which the transform's linear part stretches a length: the square root
// of the largest eigenvalue of A^T A, by power iteration.
double LargestStretch(const double (&t)[3][4]) {
  double m[3][3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) m[i][j] += t[k][i] * t[k][j];
  double v[3] = {1, 0.7, 0.3}, value = 0;
  for (int step = 0; step < 200; ++step) {
    double w[3] = {};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) w[i] += m[i][j] * v[j];
    const double norm = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    if (norm == 0) return 0;
    for (int i = 0; i < 3; ++i) v[i] = w[i] / norm;
    value = norm;
  }
  return std::sqrt(value);
}

// The factor by which the transform scales a thickness: the cube root of its volume scale (the
// scale itself when it scales evenly).
double ThicknessScale(const double (&t)[3][4]) {
  const double det = t[0][0] * (t[1][1] * t[2][2] - t[1][2] * t[2][1]) -
                     t[0][1] * (t[1][0] * t[2][2] - t[1][2] * t[2][0]) +
                     t[0][2] * (t[1][0] * t[2][1] - t[1][1] * t[2][0]);
  return std::cbrt(std::fabs(det));
}

// The solid's largest dimension in the profile's units: its diameter or its height (a helix's
// climb included), with the wall's thickness.
double SolidSize(const MeshOptions& o) {
  const ProfileBounds b = BoundsOfProfile(o.profile);
  double height = b.Height();
  if (o.helical) height += std::fabs(o.pitch) * o.revolutions;
  const double wall = o.shape.wall > 0 ? o.shape.wall / ThicknessScale(o.transform) : 0;
  return std::max(2 * (b.maxX + wall), height + 2 * wall);
}

}  // namespace

double ProfileTolerance(const MeshOptions& o) {
  if (o.shape.tolerance > 0) return o.shape.tolerance / LargestStretch(o.transform);
  return DefaultToleranceShare * SolidSize(o);
}

int SegmentsForTolerance(double radius, double tolerance) {
  if (!(radius > 0) || tolerance >= radius) return MinMeshSegments;
  double n = std::ceil(Pi / std::acos(1 - tolerance / radius));
  // The closed form may land one off through rounding.
  while (n > MinMeshSegments && radius * (1 - std::cos(Pi / (n - 1))) <= tolerance) n -= 1;
  while (n < MaxMeshSegments && radius * (1 - std::cos(Pi / n)) > tolerance) n += 1;
  return static_cast<int>(std::clamp(n, double{MinMeshSegments}, double{MaxMeshSegments}));
}

namespace {


ProfileCurve CurveOf(const MeshOptions& o, const CleanedProfile& c) {
  if (o.shape.spline) return SplineThrough(c.points, c.closed, o.smoothAngle, c.source);
  ProfileCurve curve = PolylineCurve(c.points, c.closed);
  for (CurvePiece& piece : curve.pieces) piece.from = c.source[piece.from], piece.to = c.source[piece.to];
  return curve;
}

}  // namespace

ProfileCurve ProfileStageCurve(const MeshOptions& o) {
  CleanedProfile c;
  MeshErrorDetail unused;
  if (CleanProfilePoints(o.profile, &c, &unused) != MeshError::None || c.points.size() < 2) return {};
  return CurveOf(o, c);
}

MeshError ShapeProfile(const MeshOptions& o, MeshOptions* shaped, MeshErrorDetail* detail) {
  *shaped = o;
  const ProfileShape& shape = o.shape;
  if (!shape.Active()) return MeshError::None;
  if (!(shape.tolerance >= 0) || !std::isfinite(shape.tolerance)) return MeshError::ToleranceOutOfRange;
  if (!(shape.wall >= 0) || !std::isfinite(shape.wall)) return MeshError::WallOutOfRange;

  CleanedProfile c;
  if (const MeshError error = CleanProfilePoints(o.profile, &c, detail); error != MeshError::None) return error;
  // Too few points, or none off the axis: the grid says so.
  if (c.points.size() < 2 || std::none_of(c.points.begin(), c.points.end(), [](const ProfileXY& p) { return p.x != 0; }))
    return MeshError::None;
  // A wall thickens a line into a solid; a profile that bounds one already takes none.
  if (shape.wall > 0 && BoundsSolid(c)) return MeshError::WallOnSolidProfile;
  const bool closed = c.closed;

  const double tolerance = ProfileTolerance(o);
  if (!(tolerance > 0) || !std::isfinite(tolerance)) return MeshError::ToleranceOutOfRange;
  const ProfileCurve curve = CurveOf(o, c);
  // With a wall, half the tolerance goes to the curve and half to the wall's arcs.
  FlatProfile flat = FlattenCurve(curve, shape.wall > 0 ? tolerance / 2 : tolerance);
  // A spline may swing a little left of the axis near a point on it; the axis clips it.
  for (ProfileXY& p : flat.points) p.x = std::max(p.x, 0.0);

  shaped->profile.clear();
  shaped->lines.clear();
  if (shape.wall > 0) {
    WallOptions wall;
    wall.thickness = shape.wall / ThicknessScale(o.transform);
    wall.side = shape.wallSide;
    wall.rim = shape.rim;
    wall.tolerance = tolerance / 2;
    std::vector<ProfileXY> outline;
    switch (WallBand(flat.points, wall, &outline)) {
      case WallProblem::None: break;
      case WallProblem::Hole: return MeshError::WallHole;
      case WallProblem::Pieces: return MeshError::WallPieces;
      case WallProblem::Empty: return MeshError::WallEmpty;
    }
    shaped->profile = outline;
    shaped->profile.push_back(outline.front());
  } else {
    shaped->profile = flat.points;
    for (std::size_t k = 0; k < flat.points.size(); ++k) shaped->lines.push_back({flat.from[k], flat.to[k]});
    if (closed) {
      shaped->profile.push_back(flat.points.front());
      shaped->lines.push_back(shaped->lines.front());
    }
  }
  if (shape.segmentsFromTolerance) {
    double radius = 0;
    for (const ProfileXY& p : shaped->profile) radius = std::max(radius, p.x);
    shaped->segments = SegmentsForTolerance(radius, tolerance);
  }
  shaped->shape = ProfileShape();
  return MeshError::None;
}
