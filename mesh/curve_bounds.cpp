/*
 * Gathers, for each piece, its two ends and, for a cubic, the points where x or y turns, then lets
 * BoundsOfProfile box them. Over t from 0 to 1 a cubic's coordinate is extreme only at an end or
 * at a turn, so these few points give the box without sampling the curve. Both public functions
 * share AddPiece; one feeds it a single piece, the other the whole curve.
 */
#include "mesh/curve_bounds.h"

#include <cmath>
#include <vector>

namespace {

// The parameters in (0, 1) where one coordinate of a cubic with these four values turns: the
// roots of its derivative, 3 (A t^2 + B t + C).
int TurningParameters(double p0, double p1, double p2, double p3, double (&t)[2]) {
  const double A = -p0 + 3 * p1 - 3 * p2 + p3, B = 2 * (p0 - 2 * p1 + p2), C = p1 - p0;
  double roots[2];
  int count = 0, found = 0;
  // The derivative is then linear, with one root at most: values 0, 1, 1, 0 give B = -2 and C = 1,
  // so the turn is at t = 0.5.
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

void AddPiece(const CurvePiece& piece, std::vector<ProfileXY>* points) {
  points->push_back(piece.p[0]);
  points->push_back(piece.p[3]);
  if (!piece.cubic) return;
  double t[2];
  int n = TurningParameters(piece.p[0].x, piece.p[1].x, piece.p[2].x, piece.p[3].x, t);
  for (int i = 0; i < n; ++i) points->push_back(PieceAt(piece, t[i]));
  n = TurningParameters(piece.p[0].y, piece.p[1].y, piece.p[2].y, piece.p[3].y, t);
  for (int i = 0; i < n; ++i) points->push_back(PieceAt(piece, t[i]));
}

}  // namespace

ProfileBounds BoundsOfPiece(const CurvePiece& piece) {
  std::vector<ProfileXY> points;
  AddPiece(piece, &points);
  return BoundsOfProfile(points);
}

ProfileBounds BoundsOfCurve(const ProfileCurve& curve) {
  std::vector<ProfileXY> points;
  for (const CurvePiece& piece : curve.pieces) AddPiece(piece, &points);
  return BoundsOfProfile(points);
}
