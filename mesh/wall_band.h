// A wall: an open profile line thickened into a closed band that the sweep turns into a solid
// with that wall thickness (a cup, a vase, a lampshade).
#pragma once

#include <vector>

#include "model/profile_geometry.h"

// Where the band lies against the drawn line.
enum class WallSide {
  Inside,   // where a cup holds water: toward the axis, and up from a bottom that reaches it
  Outside,  // the other side
  Centre,   // half on either side
};

// How the band ends at an end of the line off the axis.
enum class RimShape {
  Flat,   // square to the line
  Round,  // a half circle across the wall
};

struct WallOptions {
  double thickness = 0;  // more than 0, in the line's units
  WallSide side = WallSide::Inside;
  RimShape rim = RimShape::Flat;
  double tolerance = 0;  // the largest distance of the arcs' chords from the arcs, more than 0
};

enum class WallProblem {
  None,
  Hole,    // the band meets itself round a hole, which a profile cannot hold
  Pieces,  // the band falls into pieces (the axis cuts it through)
  Empty,   // nothing of the band is right of the axis
};

// The band of every point within the thickness of the line on its side (or half of it on either
// side), as one simple closed outline, counter-clockwise. Where the band would cross itself (a
// thick wall on a tight bend) the overlap counts once; it is cut off at the axis, and an end of
// the line on the axis runs on through it, so a bottom that reaches the axis is solid there.
//
// Inside is decided by the region between the line and the axis (closed by square runs to the
// axis at both ends): the band lies in it. When that region has no area (a line along a radius)
// inside is up. So the rule does not depend on the direction the line was drawn in.
//
// The line needs two or more points, consecutive points distinct, x 0 or more.
WallProblem WallBand(const std::vector<ProfileXY>& line, const WallOptions& options, std::vector<ProfileXY>* outline);
