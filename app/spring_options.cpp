// The spring options of `gyrolux build`, read and checked apart from the rest of the command
// line.
#include "app/spring_options.h"

#include "app/build_options.h"

std::string SpringOptionsHelp() {
  return "Springs (modern formats, --helical with a profile closed on itself, the wire):\n"
         "  --wire-frame meridian|path\n"
         "                           sweep the wire in the meridian plane (the default, as the\n"
         "                           classic helix does; a round wire comes out flattened by the\n"
         "                           cosine of the helix angle) or perpendicular to the path of\n"
         "                           its centre, so that it keeps its shape\n"
         "  --ends open|closed|ground\n"
         "                           open (default) stops at the last turn; closed winds each end\n"
         "                           turn at the wire's height, resting on its neighbour, and\n"
         "                           eases back to --pitch over the next turn; ground is closed\n"
         "                           and cut flat through the path's end points, capped, so the\n"
         "                           spring stands. closed and ground need --revolutions 2 or more\n"
         "  --taper R                the radius grows by R per turn (less with R below 0), for a\n"
         "                           conical spring\n"
         "  --pitch-to P2            the pitch changes evenly from --pitch to P2 along the spring\n"
         "A pitch that would make the turns cut into each other is refused; turns may touch.\n"
         "A helix whose --pitch equals the profile's height has turns that touch: they are joined\n"
         "into one solid when the profile's lowest and highest levels are one flat edge each\n"
         "over the same span (a rectangle), and refused otherwise.\n"
         "\n";
}

bool ReadSpringOption(int argc, char** argv, int* i, SpringBuildOptions* s, std::string* refusal) {
  const std::string arg = argv[*i];
  if (arg != "--wire-frame" && arg != "--ends" && arg != "--taper" && arg != "--pitch-to") return false;
  if (*i + 1 >= argc) {
    *refusal = arg + (arg == "--wire-frame" ? " needs meridian or path"
                      : arg == "--ends"     ? " needs open, closed or ground"
                                            : " needs a number");
    return true;
  }
  const std::string value = argv[++*i];
  if (arg == "--wire-frame") {
    s->frameGiven = true;
    if (value == "meridian") s->frame = WireFrame::Meridian;
    else if (value == "path") s->frame = WireFrame::Path;
    else *refusal = "--wire-frame: unknown frame \"" + value + "\" (meridian or path)";
  } else if (arg == "--ends") {
    s->endsGiven = true;
    if (value == "open") s->ends = SpringEnds::Open;
    else if (value == "closed") s->ends = SpringEnds::Closed;
    else if (value == "ground") s->ends = SpringEnds::Ground;
    else *refusal = "--ends: unknown ends \"" + value + "\" (open, closed or ground)";
  } else {
    double number = 0;
    if (!ParseOptionNumber(value.c_str(), &number)) {
      *refusal = arg + ": \"" + value + "\" is not a finite number";
    } else if (arg == "--taper") {
      s->taper = number;
      s->taperGiven = true;
    } else {
      s->pitchTo = number;
      s->pitchToGiven = true;
    }
  }
  return true;
}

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
