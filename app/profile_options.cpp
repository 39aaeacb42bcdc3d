// The checks of `gyrolux build`'s profile-stage options against the rest of the command line.
#include "app/profile_options.h"

#include <string>

namespace {

OptionsOutcome Usage(const std::string& reason) { return {OptionsOutcome::Usage, reason}; }

}  // namespace

OptionsOutcome ValidateProfileOptions(const BuildOptions& o) {
  if ((o.wallSideGiven || o.rimGiven) && o.profileShape.wall == 0)
    return Usage(std::string(o.wallSideGiven ? "--wall-side" : "--rim") + " goes with --wall, the wall's thickness");
  if (o.Classic() && o.profileShape.wall > 0)
    return Usage("--wall belongs to the modern formats; the classic format sweeps the profile as drawn");
  return {};
}
