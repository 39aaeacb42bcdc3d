// `gyrolux build`'s options of the profile stage: --spline, --tolerance, --wall, --wall-side and
// --rim, which the option table reads into a ProfileShape.
#pragma once

#include <string>

#include "app/build_options.h"

// The checks of these options against the rest, once the format is known.
OptionsOutcome ValidateProfileOptions(const BuildOptions& options);

