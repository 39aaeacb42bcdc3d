// The spring options of `gyrolux build`, checked apart from the rest of the command line.
#include "app/spring_options.h"

#include "app/build_options.h"

std::string CheckSpringOptions(const BuildOptions& o) {
  const SpringBuildOptions& s = o.spring;
  if (!s.AnyGiven()) return "";
  if (o.Classic()) return "--wire-frame, --ends, --taper and --pitch-to belong to the modern formats";
  if (!o.helical) return "--wire-frame, --ends, --taper and --pitch-to shape a spring; they need --helical";
  if (s.pitchToGiven && !((s.pitchTo > 0 && o.pitch > 0) || (s.pitchTo < 0 && o.pitch < 0)))
    return "--pitch-to " + ShownNumber(s.pitchTo) + ": give a pitch of the sign of --pitch " + ShownNumber(o.pitch) +
           ", other than 0 (the hand stays)";
  if (s.ends != SpringEnds::Open && o.revolutions < 2)
    return "--ends " + std::string(s.ends == SpringEnds::Closed ? "closed" : "ground") +
           " needs --revolutions 2 or more: an end turn at each end";
  return "";
}
