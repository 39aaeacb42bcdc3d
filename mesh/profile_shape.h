// What the profile stage makes of the given points before the sweep: a smooth curve through
// them, a wall of some thickness, and the tolerance by which curves become chords and, unless
// the segments are given, by which the segments per turn are chosen.
#pragma once

#include "mesh/wall_band.h"

// The default tolerance, as a share of the solid's largest dimension: 0.05%, which gives a
// revolve of a profile as wide as it is high 71 segments per turn.
constexpr double DefaultToleranceShare = 0.0005;

struct ProfileShape {
  bool spline = false;            // centripetal Catmull-Rom through the points
  // The largest distance allowed between the mesh and the true surface, in the written file's
  // units (after the net transform); 0 for the default share of the solid's largest dimension.
  double tolerance = 0;
  bool segmentsFromTolerance = false;  // the segments per turn follow from the tolerance
  double wall = 0;                // the band's thickness in the written file's units; 0 for none
  WallSide wallSide = WallSide::Inside;
  RimShape rim = RimShape::Flat;

  // Whether the stage changes anything.
  bool Active() const { return spline || wall != 0 || segmentsFromTolerance; }

  bool operator==(const ProfileShape&) const = default;
};
