// A profile as a curve: a start point and pieces that each run on from where the one before
// ended, straight or as a cubic Bezier. A profile file and a point list give straight pieces
// only; an SVG path gives its curves as cubics (quadratics and arcs converted). The modern
// mesh samples the curve; POV-Ray's lathe takes it as it is.
#pragma once

#include <cstddef>
#include <vector>

#include "model/profile_geometry.h"

struct ProfileCurvePiece {
  bool cubic = false;
  ProfileXY control1 = {0, 0}, control2 = {0, 0};  // the Bezier's inner points (cubic only)
  ProfileXY end = {0, 0};
};

struct ProfileCurve {
  ProfileXY start = {0, 0};
  std::vector<ProfileCurvePiece> pieces;

  // True when a piece is a cubic.
  bool HasCubic() const;
  // The start and the end of every piece: the polyline itself when no piece is a cubic.
  std::vector<ProfileXY> Corners() const;
  // The point of piece k at parameter t (0 its start, 1 its end).
  ProfileXY PointOf(std::size_t k, double t) const;
  // Where piece k starts.
  ProfileXY StartOf(std::size_t k) const { return k == 0 ? start : pieces[k - 1].end; }
};

// The smallest box that holds the curve (a cubic's bulge included, not its control points).
ProfileBounds BoundsOfCurve(const ProfileCurve& curve);

// The curve of straight pieces through the points, in their order (no pieces for fewer than
// two points).
ProfileCurve PolylineCurve(const std::vector<ProfileXY>& points);
