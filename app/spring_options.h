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

// The lines of --help for these options.
std::string SpringOptionsHelp();

// Reads argv[*i] when it is one of these options: false when it is not; true with *i on the
// option's last value, and *refusal set (the one line's reason) when the value is refused.
bool ReadSpringOption(int argc, char** argv, int* i, SpringBuildOptions* spring, std::string* refusal);

// Checks the spring options against the rest of the command line; the refusal, or "".
std::string CheckSpringOptions(const BuildOptions& options);
