// Centripetal Catmull-Rom pieces as cubic Béziers: the tangents at the ends of a piece are the
// Barry-Goldman curve's derivatives over knots spaced by the square root of the chord lengths,
// which give the Bézier control points a third of the way along them.
#include "mesh/catmull_rom.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

ProfileXY Plus(const ProfileXY& a, const ProfileXY& b) { return {a.x + b.x, a.y + b.y}; }
ProfileXY Minus(const ProfileXY& a, const ProfileXY& b) { return {a.x - b.x, a.y - b.y}; }
ProfileXY Times(const ProfileXY& a, double s) { return {a.x * s, a.y * s}; }
// The knot spacing of a chord: the square root of its length.
double Knot(const ProfileXY& a, const ProfileXY& b) { return std::sqrt(std::hypot(b.x - a.x, b.y - a.y)); }

// The derivative at p1 of the curve through p0, p1, p2, over the knot spacings d0 (p0 to p1)
// and d1 (p1 to p2), for a piece from p1 to p2 parameterised from 0 to 1.
ProfileXY TangentAt(const ProfileXY& p0, const ProfileXY& p1, const ProfileXY& p2, double d0, double d1) {
  const ProfileXY t = Plus(Minus(Times(Minus(p1, p0), 1 / d0), Times(Minus(p2, p0), 1 / (d0 + d1))),
                           Times(Minus(p2, p1), 1 / d1));
  return Times(t, d1);
}

}  // namespace

ProfileCurve SplineThrough(const std::vector<ProfileXY>& p, bool closed, double smoothAngle,
                           const std::vector<int>& numbers) {
  ProfileCurve curve;
  curve.closed = closed;
  const std::size_t n = p.size();
  if (n < 2) return curve;
  auto number = [&](std::size_t i) { return numbers.empty() ? static_cast<int>(i) : numbers[i]; };
  auto onAxis = [&](std::size_t i) { return p[i].x == 0.0; };

  // Corners, by the turn of the polyline at each point, as the crease of the shading is found.
  std::vector<bool> corner(n, false);
  const double limit = std::cos(smoothAngle * Pi / 180.0);
  for (std::size_t i = 0; i < n; ++i) {
    if (!closed && (i == 0 || i + 1 == n)) {
      corner[i] = true;
      continue;
    }
    const ProfileXY u = Minus(p[i], p[(i + n - 1) % n]), v = Minus(p[(i + 1) % n], p[i]);
    const double cosine = (u.x * v.x + u.y * v.y) / (std::hypot(u.x, u.y) * std::hypot(v.x, v.y));
    corner[i] = smoothAngle < 180.0 && cosine < limit;
  }

  const std::size_t pieces = closed ? n : n - 1;
  // A straight run: a line with a corner at either end, or that goes on straight through its
  // neighbour. It stays a line, and a curve beside it leaves or meets it along its direction.
  auto straightOn = [&](std::size_t i) {
    if (!closed && (i == 0 || i + 1 == n)) return false;
    const ProfileXY u = Minus(p[i], p[(i + n - 1) % n]), v = Minus(p[(i + 1) % n], p[i]);
    return std::fabs(u.x * v.y - u.y * v.x) <= 1e-12 * std::hypot(u.x, u.y) * std::hypot(v.x, v.y) &&
           u.x * v.x + u.y * v.y > 0;
  };
  // A corner that a run starts from: neither an open end nor a point on the axis, where the curve
  // goes on through the axis to its mirror image.
  auto realCorner = [&](std::size_t i) { return corner[i] && !onAxis(i) && (closed || (i != 0 && i + 1 != n)); };
  std::vector<bool> straight(pieces, false);
  for (std::size_t k = 0; k < pieces; ++k) {
    const std::size_t i = k, j = (k + 1) % n;
    straight[k] = realCorner(i) || realCorner(j) || straightOn(i) || straightOn(j);
  }
  // The direction a curve takes at point i where a straight run ends there; none (0, 0) where
  // no straight run ends, or where both of its lines are runs (they meet as they are).
  auto runDirection = [&](std::size_t i) -> ProfileXY {
    if (corner[i] || onAxis(i)) return {0, 0};
    const bool hasBefore = closed || i > 0, hasAfter = closed || i + 1 < n;
    const bool before = hasBefore && straight[(i + pieces - 1) % pieces];
    const bool after = hasAfter && straight[i % pieces];
    if (before == after) return {0, 0};
    const ProfileXY d = before ? Minus(p[i], p[(i + n - 1) % n]) : Minus(p[(i + 1) % n], p[i]);
    return Times(d, 1 / std::hypot(d.x, d.y));
  };
  for (std::size_t k = 0; k < pieces; ++k) {
    const std::size_t i = k, j = (k + 1) % n;
    const ProfileXY &a = p[i], &b = p[j];
    CurvePiece piece;
    piece.p[0] = a;
    piece.p[3] = b;
    piece.from = number(i);
    piece.to = number(j);
    piece.corner = corner[i] || onAxis(i);
    if (onAxis(i) && onAxis(j)) {
      // Along the axis: a straight line, which the sweep turns into nothing.
      piece.p[1] = a;
      piece.p[2] = b;
      curve.pieces.push_back(piece);
      continue;
    }
    if (straight[k]) {
      // A straight run, its control points a third of the way along it.
      piece.p[1] = Plus(a, Times(Minus(b, a), 1.0 / 3));
      piece.p[2] = Minus(b, Times(Minus(b, a), 1.0 / 3));
      curve.pieces.push_back(piece);
      continue;
    }
    piece.cubic = true;
    // The neighbour before a, or where the curve would come from: a's mirror image of b when a
    // is on the axis, so that the curve leaves the axis square to it; b reflected through a at a
    // corner or an open end, so that the piece leaves a toward b.
    const ProfileXY before = onAxis(i)   ? ProfileXY{-b.x, b.y}
                             : corner[i] ? Minus(Times(a, 2), b)
                                         : p[(i + n - 1) % n];
    const ProfileXY after = onAxis(j)   ? ProfileXY{-a.x, a.y}
                            : corner[j] ? Minus(Times(b, 2), a)
                                        : p[(j + 1) % n];
    const double d0 = Knot(before, a), d1 = Knot(a, b), d2 = Knot(b, after);
    ProfileXY start = TangentAt(before, a, b, d0, d1);
    // The derivative at b of the piece a..b: the same formula run backwards, from after.
    ProfileXY end = Times(TangentAt(after, b, a, d2, d1), -1);
    // Beside a straight run the curve takes the run's direction, as long as it was heading.
    if (const ProfileXY u = runDirection(i); u.x != 0 || u.y != 0) start = Times(u, std::hypot(start.x, start.y));
    if (const ProfileXY u = runDirection(j); u.x != 0 || u.y != 0) end = Times(u, std::hypot(end.x, end.y));
    piece.p[1] = Plus(a, Times(start, 1.0 / 3));
    piece.p[2] = Minus(b, Times(end, 1.0 / 3));
    curve.pieces.push_back(piece);
  }
  return curve;
}
