// The shaping options of `gyrolux build`, read and checked; the mesh builder's shaping stage does
// the rest.
#include "app/shape_options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/build_options.h"

const char ShapeOptionsHelp[] =
    "Shape and relief (modern formats only; applied in this order: cross-section, twist,\n"
    "relief, which pushes out along the plain solid's normal):\n"
    "  --sides N                the cross-section is a regular polygon of N sides (3 to 1000)\n"
    "                           instead of a circle; the profile's x is the distance to its\n"
    "                           corners, one corner at angle 0\n"
    "  --corner-radius R        rounds the polygon's corners with radius R where the profile is\n"
    "                           widest, in proportion elsewhere (below the sides' distance)\n"
    "  --twist DEG              the cross-section turns by DEG from the profile's bottom to its\n"
    "                           top, in proportion to the height\n"
    "  --ribs N[,DEPTH]         N smooth ribs around the sweep, DEPTH high (default 1)\n"
    "  --waves N[,DEPTH]        N smooth waves along the profile, DEPTH high (default 1)\n"
    "  --knurl PITCH[,DEPTH[,ANGLE]]\n"
    "                           a diamond knurl of two opposite-handed helical grooves PITCH\n"
    "                           apart, DEPTH deep (default PITCH / 4), at ANGLE degrees to the\n"
    "                           axis (default 30, 0 to 89)\n"
    "  --relief IMAGE.png       a grey image wrapped round the surface and tiled: white pushes\n"
    "                           out by --relief-depth D (required), black stays on the surface\n"
    "  --relief-size W[,H]      one tile's size in millimetres of surface (default: once round\n"
    "                           the widest ring, square pixels); round the sweep it is rounded\n"
    "                           to a whole number of tiles\n"
    "  --relief-fade D          every relief fades to nothing within D of the profile's ends, top\n"
    "                           and bottom and of a partial sweep's ends (default 0)\n"
    "                           The rows and columns follow the shape: every corner, every wave\n"
    "                           and rib within 0.05% of the solid's size, every image pixel. A\n"
    "                           relief that would fold the surface through itself is refused.\n"
    "\n";

namespace {

// A finite number that takes the whole text.
bool Number(const std::string& text, double* out) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !std::isfinite(value) || !std::isfinite(static_cast<float>(value)))
    return false;
  *out = value;
  return true;
}

// A whole number from 1 to most that takes the whole text.
bool Count(const std::string& text, long most, long* out) {
  if (text.empty() || text.size() > 7) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  *out = std::strtol(text.c_str(), nullptr, 10);
  return *out >= 1 && *out <= most;
}

std::vector<std::string> Parts(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

}  // namespace

bool ReadShapeOption(int argc, char** argv, int* i, ShapeBuildOptions* shape, std::string* refusal) {
  const std::string arg = argv[*i];
  static const char* const names[] = {"--sides",  "--corner-radius", "--twist",        "--ribs",        "--waves",
                                      "--knurl",  "--relief",        "--relief-depth", "--relief-size", "--relief-fade"};
  bool known = false;
  for (const char* name : names) known = known || arg == name;
  if (!known) return false;
  if (*i + 1 >= argc) {
    *refusal = arg + " needs a value";
    return true;
  }
  const std::string value = argv[++*i];
  SurfaceShaping& s = shape->shaping;
  auto bad = [&](const std::string& what) {
    *refusal = arg + ": \"" + value + "\" is not " + what;
    return true;
  };
  const std::vector<std::string> parts = Parts(value);
  double number = 0;
  long count = 0;
  if (arg == "--sides") {
    if (!Count(value, 1000, &count) || count < 3) return bad("a number of sides from 3 to 1000");
    s.sides = static_cast<int>(count);
  } else if (arg == "--corner-radius") {
    if (!Number(value, &number) || number < 0) return bad("a radius of 0 or more");
    s.cornerRadius = number;
    shape->cornerGiven = true;
  } else if (arg == "--twist") {
    if (!Number(value, &number) || std::fabs(number) > 36000) return bad("a number of degrees, -36000 to 36000");
    s.twist = number;
  } else if (arg == "--ribs" || arg == "--waves") {
    if (parts.size() > 2 || !Count(parts[0], 10000, &count))
      return bad("N[,DEPTH]: a count from 1 to 10000 and a depth above 0");
    number = 1.0;
    if (parts.size() == 2 && (!Number(parts[1], &number) || number <= 0))
      return bad("N[,DEPTH]: a count from 1 to 10000 and a depth above 0");
    if (arg == "--ribs") s.ribs = static_cast<int>(count), s.ribDepth = number;
    else s.waves = static_cast<int>(count), s.waveDepth = number;
  } else if (arg == "--knurl") {
    const char* what = "PITCH[,DEPTH[,ANGLE]]: a pitch and a depth above 0 and an angle from 0 to 89 degrees";
    double pitch = 0, depth = 0, angle = 30;
    if (parts.size() > 3 || !Number(parts[0], &pitch) || pitch <= 0) return bad(what);
    depth = pitch / 4;
    if (parts.size() >= 2 && (!Number(parts[1], &depth) || depth <= 0)) return bad(what);
    if (parts.size() == 3 && (!Number(parts[2], &angle) || angle < 0 || angle > 89)) return bad(what);
    s.knurlPitch = pitch, s.knurlDepth = depth, s.knurlAngle = angle;
  } else if (arg == "--relief") {
    if (value.empty()) return bad("an image file name");
    shape->reliefImage = value;
  } else if (arg == "--relief-depth") {
    if (!Number(value, &number) || number <= 0) return bad("a depth above 0");
    shape->reliefDepth = number;
    shape->reliefDepthGiven = true;
  } else if (arg == "--relief-size") {
    const char* what = "W[,H]: a tile's width and height in millimetres, above 0";
    if (parts.size() > 2 || !Number(parts[0], &shape->reliefWidth) || shape->reliefWidth <= 0) return bad(what);
    if (parts.size() == 2 && (!Number(parts[1], &shape->reliefHeight) || shape->reliefHeight <= 0)) return bad(what);
    shape->reliefSizeGiven = true;
  } else if (arg == "--relief-fade") {
    if (!Number(value, &number) || number < 0) return bad("a distance of 0 or more");
    s.fade = number;
    shape->fadeGiven = true;
  }
  return true;
}

std::string CheckShapeOptions(const BuildOptions& o) {
  const ShapeBuildOptions& shape = o.shape;
  if (!shape.AnyGiven()) return "";
  if (o.Classic())
    return "--sides, --twist, --ribs, --waves, --knurl and --relief belong to the modern formats; the "
           "classic format sweeps the profile as it is";
  if (o.threading.given)
    return "--thread makes its own surface; it takes no --sides, --twist, --ribs, --waves, --knurl or --relief";
  if (o.spring.AnyGiven())
    return "--wire-frame, --ends, --taper and --pitch-to make a spring, which takes no --sides, --twist, --ribs, "
           "--waves, --knurl or --relief";
  if (shape.cornerGiven && shape.shaping.sides == 0) return "--corner-radius rounds a polygon's corners; give --sides N";
  if (!shape.reliefImage.empty() && !shape.reliefDepthGiven)
    return "--relief needs --relief-depth D, how far white pushes out";
  if (shape.reliefImage.empty() && (shape.reliefDepthGiven || shape.reliefSizeGiven))
    return "--relief-depth and --relief-size go with --relief IMAGE.png";
  const SurfaceShaping& s = shape.shaping;
  if (shape.fadeGiven && !s.HasRelief() && shape.reliefImage.empty())
    return "--relief-fade fades a relief; give --ribs, --waves, --knurl or --relief";
  return "";
}
