// A smooth curve through the profile's points: centripetal Catmull-Rom (alpha 0.5, after Yuksel,
// Schaefer and Keyser, "Parameterization and applications of Catmull-Rom curves", 2011), each
// piece written as the cubic Bézier it is.
#pragma once

#include <vector>

#include "mesh/profile_curve.h"

// The curve through every point, in order; closed joins the last point to the first smoothly
// (the first is not repeated at the end). numbers gives each point's number for the pieces'
// from and to (their index when empty). Consecutive points must differ.
//
// - Where the polyline turns more sharply than smoothAngle degrees (0 to 180; 180 turns nowhere
//   sharply), the point stays a corner: the pieces on either side meet there with a kink.
// - A point on the axis (x exactly 0) is met at a right angle, as if the curve went on through
//   the axis to its mirror image, so the solid has no cone tip there; a line between two points
//   on the axis stays a straight line along it.
// - The ends of an open curve leave their points toward the next one.
ProfileCurve SplineThrough(const std::vector<ProfileXY>& points, bool closed, double smoothAngle,
                           const std::vector<int>& numbers = {});
