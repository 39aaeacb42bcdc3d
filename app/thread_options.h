// `gyrolux build`'s thread options (read through app/option_table): a thread on part of a whole revolve, raised from the solid's
// outer surface or cut into its inner one (--thread SPEC --thread-from Y0 --thread-to Y1).
#pragma once
#include <string>

#include "mesh/thread_size.h"

struct BuildOptions;

struct ThreadBuildOptions {
  bool given = false;
  std::string name;  // SPEC as typed
  ThreadSpec spec;
  bool fromGiven = false, toGiven = false;
  double from = 0, to = 0;
  bool internal = false;
  bool clearanceGiven = false;
  double clearance = 0.15;
  long starts = 1;
  bool startsGiven = false, leftHand = false;

  bool AnyGiven() const { return given || fromGiven || toGiven || internal || clearanceGiven || startsGiven || leftHand; }
};

// Checks the thread options against the rest of the command line and sets the thread's
// default segments; the refusal, or "" when they fit.
std::string CheckThreadOptions(BuildOptions* options);
