// The profile stage, before the sweep grid is planned: the given points, cleaned as the grid
// cleans them, become a curve (the spline, or the polyline itself), which is flattened by the
// tolerance, then thickened into a wall if one is asked for; the segments per turn follow from
// the tolerance where the options say so.
#pragma once

#include "mesh/profile_curve.h"
#include "mesh/mesh_builder.h"

// The options with the profile the sweep takes, each of its points' lines naming the given
// points it lies between, and the segments decided; a copy of the options when the shape asks
// for nothing. MeshError::None, or the reason (a tolerance or wall out of range, a wall on a
// closed profile, a wall that cannot be one band, a point left of the axis).
MeshError ShapeProfile(const MeshOptions& given, MeshOptions* shaped, MeshErrorDetail* detail);

// The curve that the stage flattens: the spline through the given points as the grid takes them,
// or their polyline; no pieces when the points are refused or fewer than two.
ProfileCurve ProfileStageCurve(const MeshOptions& options);

// The tolerance in the profile's own units: the given one over the largest stretch of the net
// transform, or the default share of the solid's largest dimension.
double ProfileTolerance(const MeshOptions& options);

// The fewest segments per turn, MinMeshSegments to MaxMeshSegments, for which a ring of the
// radius strays no further than tolerance from its circle: radius (1 - cos(pi / n)) <= tolerance.
int SegmentsForTolerance(double radius, double tolerance);
