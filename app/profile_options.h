// `gyrolux build`'s options of the profile stage: --spline, --tolerance, --wall, --wall-side and
// --rim, read into a ProfileShape, with their lines of --help.
#pragma once

#include <string>

#include "app/build_options.h"

// True when argv[*i] is one of these options; then *outcome says whether it and its value were
// taken (Run) or why not (Usage), and *i has moved past its value.
bool ReadProfileOption(int argc, char** argv, int* i, BuildOptions* options, OptionsOutcome* outcome);

// The checks of these options against the rest, once the format is known.
OptionsOutcome ValidateProfileOptions(const BuildOptions& options);

// Their section of --help.
std::string ProfileHelpText();
