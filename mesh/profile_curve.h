// A profile curve: the profile as pieces that are straight lines or cubic Bézier curves, end to
// end, with the points where the curve may turn sharply marked as corners. The sources (a
// profile file, a point list, an SVG path) give one; the spline makes one through the points;
// flattening turns one into the points the sweep grid takes.
#pragma once

#include <vector>

#include "model/profile_geometry.h"

// One piece from p[0] to p[3]. A cubic's control points are p[1] and p[2]; a line has none, and
// its p[1] and p[2] are unused.
struct CurvePiece {
  bool cubic = false;
  ProfileXY p[4] = {};
  // The curve may turn sharply where this piece starts: its direction there need not follow the
  // piece before.
  bool corner = false;
  // The given points this piece runs between, numbered as the source numbers them, for messages.
  int from = 0, to = 0;
  // A cubic that stands for an arc of the circle about centre through its ends (an SVG arc of
  // equal radii): the mesh follows the cubic, an exact surface the circle.
  bool circular = false;
  ProfileXY centre = {0, 0};

  bool operator==(const CurvePiece&) const = default;
};

struct ProfileCurve {
  std::vector<CurvePiece> pieces;  // each starts where the one before it ends
  bool closed = false;             // the last piece ends where the first starts

  bool operator==(const ProfileCurve&) const = default;
};

// The point at t (0 to 1) of the piece.
ProfileXY PieceAt(const CurvePiece& piece, double t);

// A polyline as a curve of lines, every point a corner. Consecutive equal points give no piece;
// closed joins the last point to the first (the first need not be repeated at the end).
ProfileCurve PolylineCurve(const std::vector<ProfileXY>& points, bool closed);

// The curve as points joined by straight chords, no point of a chord further than tolerance
// (more than 0) from the curve nor any point of the curve further than that from the chords.
// Every piece's ends are among the points; a closed curve does not repeat its first point.
// Each point carries the given points (from, to) of the piece that its next chord lies on.
struct FlatProfile {
  std::vector<ProfileXY> points;
  std::vector<int> from, to;  // per point: the piece its next chord belongs to
  bool closed = false;
};
FlatProfile FlattenCurve(const ProfileCurve& curve, double tolerance);
