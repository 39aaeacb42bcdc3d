// `gyrolux build`'s spring options, for a helix of a closed profile (the wire): the frame the
// wire is swept in, the ends, a taper and a changing pitch.
#pragma once
#include <string>

#include "mesh/spring_sweep.h"

struct BuildOptions;

struct SpringBuildOptions {
  bool frameGiven = false, endsGiven = false, taperGiven = false, pitchToGiven = false;
  WireFrame frame = WireFrame::Meridian;
  SpringEnds ends = SpringEnds::Open;
  double taper = 0, pitchTo = 0;

  bool AnyGiven() const { return frameGiven || endsGiven || taperGiven || pitchToGiven; }
};

// Checks the spring options against the rest of the command line; the refusal, or "".
std::string CheckSpringOptions(const BuildOptions& options);
