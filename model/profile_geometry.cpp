#include "model/profile_geometry.h"

#include <algorithm>

ProfileBounds BoundsOfProfile(const std::vector<ProfileXY>& points) {
  ProfileBounds b;
  if (points.empty()) return b;
  b.minX = b.maxX = points[0].x;
  b.minY = b.maxY = points[0].y;
  for (const ProfileXY& p : points) {
    b.minX = std::min(b.minX, p.x);
    b.maxX = std::max(b.maxX, p.x);
    b.minY = std::min(b.minY, p.y);
    b.maxY = std::max(b.maxY, p.y);
  }
  return b;
}
