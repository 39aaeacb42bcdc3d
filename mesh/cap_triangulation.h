// Triangulation of the profile polygon that closes the open ends of a sweep (a partial revolve,
// a helix of a closed profile).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/profile_geometry.h"

// Twice the signed area of the triangle pqr: positive when p, q, r turn counter-clockwise.
double Orientation(const ProfileXY& p, const ProfileXY& q, const ProfileXY& r);

// Twice the polygon's signed area (the shoelace sum): positive for a counter-clockwise outline.
double TwiceSignedArea(const std::vector<ProfileXY>& polygon);

// True when the closed segments ab and cd share a point.
bool SegmentsMeet(const ProfileXY& a, const ProfileXY& b, const ProfileXY& c, const ProfileXY& d);

// True when the closed polygon has no two edges that meet other than neighbours at their shared
// corner, no neighbours that fold back over each other, and an area other than 0.
bool SimplePolygon(const std::vector<ProfileXY>& polygon);

// Ear clipping of a simple polygon into n - 2 triangles of its corner numbers. Each triangle
// lists corners in the polygon's own direction, so its edges along the outline run the way the
// outline runs.
std::vector<std::array<uint32_t, 3>> EarClip(const std::vector<ProfileXY>& polygon);
