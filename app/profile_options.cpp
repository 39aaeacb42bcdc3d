#include "app/profile_options.h"

#include <cmath>
#include <cstdlib>

#include "mesh/profile_shape.h"

namespace {

OptionsOutcome Usage(const std::string& reason) { return {OptionsOutcome::Usage, reason}; }

// A finite number above 0 that takes the whole argument.
bool PositiveNumber(const char* text, double* out) {
  if (text == nullptr || *text == '\0' || *text == ' ') return false;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(value) || !(value > 0)) return false;
  *out = value;
  return true;
}

}  // namespace

bool ReadProfileOption(int argc, char** argv, int* i, BuildOptions* o, OptionsOutcome* outcome) {
  const std::string arg = argv[*i];
  const bool hasValue = *i + 1 < argc;
  *outcome = {};
  if (arg == "--spline") {
    o->profileShape.spline = true;
  } else if (arg == "--tolerance" || arg == "--wall") {
    double value = 0;
    if (!hasValue) *outcome = Usage(arg + " needs a number above 0");
    else if (!PositiveNumber(argv[*i + 1], &value))
      *outcome = Usage(arg + ": \"" + argv[*i + 1] + "\" is not a number above 0");
    else (arg == "--wall" ? o->profileShape.wall : o->profileShape.tolerance) = value;
    if (hasValue) ++*i;
    if (arg == "--tolerance") o->toleranceGiven = true;
  } else if (arg == "--wall-side") {
    const std::string side = hasValue ? argv[*i + 1] : "";
    if (side == "inside") o->profileShape.wallSide = WallSide::Inside;
    else if (side == "outside") o->profileShape.wallSide = WallSide::Outside;
    else if (side == "centre" || side == "center") o->profileShape.wallSide = WallSide::Centre;
    else *outcome = Usage(hasValue ? "--wall-side: unknown side \"" + side + "\" (inside, outside or centre)"
                                   : "--wall-side needs a side: inside, outside or centre");
    if (hasValue) ++*i;
    o->wallSideGiven = true;
  } else if (arg == "--rim") {
    const std::string rim = hasValue ? argv[*i + 1] : "";
    if (rim == "flat") o->profileShape.rim = RimShape::Flat;
    else if (rim == "round") o->profileShape.rim = RimShape::Round;
    else *outcome = Usage(hasValue ? "--rim: unknown shape \"" + rim + "\" (flat or round)"
                                   : "--rim needs a shape: flat or round");
    if (hasValue) ++*i;
    o->rimGiven = true;
  } else {
    return false;
  }
  return true;
}

OptionsOutcome ValidateProfileOptions(const BuildOptions& o) {
  if ((o.wallSideGiven || o.rimGiven) && o.profileShape.wall == 0)
    return Usage(std::string(o.wallSideGiven ? "--wall-side" : "--rim") + " goes with --wall, the wall's thickness");
  if (o.Classic() && o.profileShape.wall > 0)
    return Usage("--wall belongs to the modern formats; the classic format sweeps the profile as drawn");
  return {};
}

std::string ProfileHelpText() {
  return "Profile (modern formats; the classic format takes the points as they are and ignores\n"
         "--spline and --tolerance):\n"
         "  --spline                 a smooth curve through the points (centripetal Catmull-Rom)\n"
         "                           instead of straight lines; where the profile turns more\n"
         "                           sharply than --smooth-angle it keeps a corner, and it meets\n"
         "                           the axis at a right angle, so the solid has no point there\n"
         "  --tolerance T            the largest distance between the mesh and the true surface,\n"
         "                           in the file's units (after --scale): curves become chords\n"
         "                           within T and, without --segments, the segments per turn are\n"
         "                           the fewest for which the widest ring strays at most T from\n"
         "                           its circle (up to 4096). Default 0.05% of the solid's largest\n"
         "                           dimension\n"
         "  --wall T                 turns an open profile into a closed band T thick, in the\n"
         "                           file's units, cut off at the axis: a cup or a vase to print\n"
         "  --wall-side inside|outside|centre\n"
         "                           where the band lies against the line (default inside: where\n"
         "                           a cup holds water, toward the axis and up from a bottom that\n"
         "                           reaches it); whichever way the line was drawn\n"
         "  --rim flat|round         the band's ends off the axis: square (default) or rounded\n";
}
