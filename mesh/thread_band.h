// The thread band: the radial grid of a threaded surface between two heights. Its rows follow
// the helix (every row is one phase of the tooth profile, so the profile's corners stay on
// rows at every column), and each column starts and ends on the end planes, so that the ends
// are flat rings. The shaping (the tooth profile, chamfers, run-outs) is a radius for each
// height and phase; where it changes from one branch to another between two rows (a chamfer
// meeting a flank), a point is put where they meet.
#pragma once
#include <functional>
#include <vector>

#include "mesh/radial_grid.h"

struct ThreadBandOptions {
  double pitch = 1;     // P: axial distance from one tooth to the next
  int starts = 1;       // the lead, the rise of one tooth per turn, is starts x P
  bool leftHand = false;
  int segments = 64;    // columns per turn
  double low = 0, high = 1;  // the end planes
  double phaseOrigin = 0;    // the height where phase 0 lies at angle 0
  std::vector<double> phases;  // the rows' phases within one pitch, rising, in [0, P)
};

// The radius at height y and phase u (in [0, P) for the rows; any value at other points), and
// which branch of the shape gave it.
struct ShapedRadius {
  double r;
  int branch;
};
using ThreadShape = std::function<ShapedRadius(double y, double u)>;

// The band's surface; facesAxis is left false for the caller to set.
RadialSurface MakeThreadBand(const ThreadBandOptions& options, const ThreadShape& shape);

// The phase of the thread at height y and angle (radians).
double ThreadPhase(const ThreadBandOptions& options, double y, double angle);
