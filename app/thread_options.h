// `gyrolux build`'s thread options: a thread on part of a whole revolve, raised from the solid's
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

// The lines of --help for these options.
std::string ThreadOptionsHelp();

// Reads argv[*i] when it is one of these options: false when it is not; true with *i on the
// option's last value, and *refusal set (the one line's reason) when the value is refused.
bool ReadThreadOption(int argc, char** argv, int* i, ThreadBuildOptions* thread, std::string* refusal);

// Checks the thread options against the rest of the command line and sets the thread's
// default segments; the refusal, or "" when they fit.
std::string CheckThreadOptions(BuildOptions* options);
