#include "model/profile_curve.h"

#include <cmath>

namespace {

// The parameters in (0, 1) where one coordinate of a cubic with these four values turns: the
// roots of its derivative, 3 (A t^2 + B t + C).
int TurningParameters(double p0, double p1, double p2, double p3, double (&t)[2]) {
  const double A = -p0 + 3 * p1 - 3 * p2 + p3, B = 2 * (p0 - 2 * p1 + p2), C = p1 - p0;
  double roots[2];
  int count = 0, found = 0;
  if (A == 0) {
    if (B != 0) roots[count++] = -C / B;
  } else {
    const double disc = B * B - 4 * A * C;
    if (disc >= 0) {
      roots[count++] = (-B + std::sqrt(disc)) / (2 * A);
      roots[count++] = (-B - std::sqrt(disc)) / (2 * A);
    }
  }
  for (int i = 0; i < count; ++i)
    if (roots[i] > 0 && roots[i] < 1) t[found++] = roots[i];
  return found;
}

}  // namespace

bool ProfileCurve::HasCubic() const {
  for (const ProfileCurvePiece& piece : pieces)
    if (piece.cubic) return true;
  return false;
}

std::vector<ProfileXY> ProfileCurve::Corners() const {
  std::vector<ProfileXY> corners;
  corners.reserve(pieces.size() + 1);
  corners.push_back(start);
  for (const ProfileCurvePiece& piece : pieces) corners.push_back(piece.end);
  return corners;
}

ProfileXY ProfileCurve::PointOf(std::size_t k, double t) const {
  const ProfileXY a = StartOf(k);
  const ProfileCurvePiece& piece = pieces[k];
  if (!piece.cubic) return {a.x + (piece.end.x - a.x) * t, a.y + (piece.end.y - a.y) * t};
  const double s = 1.0 - t;
  const double w0 = s * s * s, w1 = 3.0 * s * s * t, w2 = 3.0 * s * t * t, w3 = t * t * t;
  return {w0 * a.x + w1 * piece.control1.x + w2 * piece.control2.x + w3 * piece.end.x,
          w0 * a.y + w1 * piece.control1.y + w2 * piece.control2.y + w3 * piece.end.y};
}

ProfileCurve PolylineCurve(const std::vector<ProfileXY>& points) {
  ProfileCurve curve;
  if (points.empty()) return curve;
  curve.start = points[0];
  for (std::size_t i = 1; i < points.size(); ++i) {
    ProfileCurvePiece piece;
    piece.end = points[i];
    curve.pieces.push_back(piece);
  }
  return curve;
}

ProfileBounds BoundsOfCurve(const ProfileCurve& curve) {
  std::vector<ProfileXY> points = curve.Corners();
  for (std::size_t k = 0; k < curve.pieces.size(); ++k) {
    const ProfileCurvePiece& piece = curve.pieces[k];
    if (!piece.cubic) continue;
    const ProfileXY a = curve.StartOf(k);
    double t[2];
    int n = TurningParameters(a.x, piece.control1.x, piece.control2.x, piece.end.x, t);
    for (int i = 0; i < n; ++i) points.push_back(curve.PointOf(k, t[i]));
    n = TurningParameters(a.y, piece.control1.y, piece.control2.y, piece.end.y, t);
    for (int i = 0; i < n; ++i) points.push_back(curve.PointOf(k, t[i]));
  }
  return BoundsOfProfile(points);
}
