// The hex band: the radial grid of a hexagonal prism between two heights, its corners at
// multiples of 60 degrees, with a 30 degree chamfer at either end as nuts and bolt heads have
// (the end face then is the circle the chamfer leaves).
#pragma once

#include "mesh/radial_grid.h"

struct HexBandOptions {
  double flats = 13;   // width across flats s
  double low = 0, high = 1;
  bool chamferLow = true, chamferHigh = true;
  double faceRadius = 0;  // radius of the chamfered end face, below s / 2
  int columnsPerSide = 11;
};

RadialSurface MakeHexBand(const HexBandOptions& options);

// The distance from the axis to the hexagon's outline at an angle (radians).
double HexRadius(double flats, double angle);
