// The positions stage of a shaped sweep, in place of PlaceGridPositions.
#pragma once

#include <array>
#include <vector>

#include "mesh/mesh_stages.h"
#include "mesh/shaping_plan.h"
#include "mesh/surface_shaping.h"

// Places every welded vertex of the shaped grid: the cross-section, the twist, then the relief
// along the plain solid's normal. MeshError::SurfaceFolds (detail: the profile point the fold is
// near in points[0], its height in x) where the relief turns the surface back on itself: past the
// axis, or a step around or along the profile that runs backwards; MeshError::NotFinite for a
// position that is not a finite float.
MeshError PlaceShapedPositions(const SweepGrid& grid, const SurfaceShaping& shaping, const ShapingPlan& plan,
                               const double (&transform)[3][4], GridPositions* welds, MeshErrorDetail* detail);

// The pieces of the placing above that a surface sampled its own way (the threaded revolve's
// columns) shares with it, so that both shape alike.

// 1 when the grid's profile runs counter-clockwise round the region it bounds (closed along the
// axis where it is open), -1 when clockwise.
double ProfileHand(const SweepGrid& grid);
// The plain profile's outward unit normal (x, y) at each row of the grid: the mean of its lines'
// normals, outward being away from the region that the profile bounds.
std::vector<std::array<double, 2>> ProfileRowNormals(const SweepGrid& grid);

// Where the relief goes on a plain sweep: on the outer side wall, the lines of the profile that
// face away from the axis. A row between two such lines is pushed along the profile's normal
// (normal as ProfileRowNormals gives it, stretch 1). A row where the wall meets a face square to
// the axis (a base, a rim's top) is pushed straight out from the axis, as far as keeps the
// wall's offset (stretch 1 over the wall's outward share, at most 4), so that the face stays
// flat and its edge follows the wall. Every other row (on a flat face, on an inner wall that faces the axis,
// or where an inner wall begins) is kept plain.
// A line of the profile is on the outer wall when the x of its outward normal is above this.
constexpr double OuterWallShare = 1e-6;

struct ReliefDirections {
  std::vector<std::array<double, 2>> normal;
  std::vector<double> stretch;
  std::vector<bool> keepPlain;
};
ReliefDirections OuterWallDirections(const SweepGrid& grid);

// Each row's distance along the profile from the nearest place where the relief fades to
// nothing (the places ReliefRowShares names; keepPlain as there).
std::vector<double> ReliefEdgeDistances(const SweepGrid& grid, const std::vector<bool>& keepPlain);

// The relief's share at each row, from 0 (the plain surface) to 1 (the relief in full), and each
// row's distance along the profile from its first point, where the relief field reads it. The
// relief fades to nothing within the shaping's fade of an open profile's ends, a point on the
// axis, the profile's top and bottom, a hollow corner (a turn of more than 20 degrees into the
// solid) and every row that keepPlain marks (empty: none); without a fade it is nothing on a
// marked row and in full on every other row. Either way it eases in within twice the relief's
// whole depth (along the profile) of a point on the axis.
struct ReliefRows {
  std::vector<double> along;
  std::vector<double> share;
};
ReliefRows ReliefRowShares(const SweepGrid& grid, const SurfaceShaping& shaping, const std::vector<bool>& keepPlain);

// The fold checks, on places before the net transform (the axis is Y). A step between two
// neighbouring places, around the sweep or along the profile, folds the surface when the pushed
// step runs against the plain one or stops; a point off the axis folds it when it is pushed onto
// the axis or past it.
inline bool StepFolds(const Vec3d& plainA, const Vec3d& pushedA, const Vec3d& plainB, const Vec3d& pushedB) {
  return Dot(pushedB - pushedA, plainB - plainA) <= 0;
}
inline bool PushedPastAxis(const Vec3d& plain, const Vec3d& pushed) {
  return plain.x * pushed.x + plain.z * pushed.z <= 0;
}
