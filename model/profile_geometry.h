// Plain facts about a profile as points in its plane, shared by the classic spin (solid/), the
// modern mesh (mesh/) and the commands that word their refusals (app/).
#pragma once

#include <cstddef>
#include <vector>

// A profile point whose |x| is below this lies on the axis: the classic spin makes it a single
// vertex, and the mesh welds it into one vertex for every step of a revolve.
constexpr double AxisTolerance = 1e-6;

// A point of the profile plane in double precision: x is the distance from the axis, y the
// height along it.
struct ProfileXY {
  double x, y;

  bool operator==(const ProfileXY&) const = default;
};

// The smallest box that holds the points; all 0 for no points.
struct ProfileBounds {
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  double Width() const { return maxX - minX; }
  double Height() const { return maxY - minY; }
};

ProfileBounds BoundsOfProfile(const std::vector<ProfileXY>& points);
