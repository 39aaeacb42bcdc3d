// `gyrolux build`'s options: the hand parser, which reads each option and its values, and the
// check of the options together. Both return their refusal as a value; nothing is printed.
#include "app/build_options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/profile_options.h"
#include "mesh/mesh_builder.h"
#include "solid/revolve.h"

namespace {

// "3 to 4096".
std::string Range(long low, long high) { return std::to_string(low) + " to " + std::to_string(high); }
std::string ModernSegments() { return Range(MinMeshSegments, MaxMeshSegments); }
std::string ClassicSegments() { return Range(1, MaxClassicSegments); }

// Built when it is asked for, not at start: every run of the program, `--version` included,
// would otherwise pay for it.
std::string MakeHelpText() {
  return
    "usage: gyrolux build PROFILE -o OUTPUT [options]\n"
    "\n"
    "Reads a profile, spins it, transforms it and writes the solid in one go, with no\n"
    "screen. PROFILE is one of:\n"
    "  a profile file           as Profile-Save writes it\n"
    "  a point list             .txt or .csv: one point a line, \"x y\" or \"x,y\"; # starts a\n"
    "                           comment; a first line of two words (a heading) is skipped\n"
    "  an SVG drawing           .svg: one path, its lines, curves and arcs, absolute or\n"
    "                           relative; curves stay curves, sampled finely. Lengths in mm\n"
    "                           from the width and height against the viewBox (without a\n"
    "                           size 1 unit is 1 px, 1/96 inch); y turned up from the\n"
    "                           viewBox's bottom edge\n"
    "Any other name is told by its content. x is the distance from the axis, y the\n"
    "height. Point lists and SVGs go to the modern formats only.\n"
    "\n"
    "  --svg-path ID            the SVG path with this id (default: the first one drawn)\n"
    "  --axis-x X               the axis's x in the SVG's own coordinates (default 0)\n"
    "\n"
    "The classic format is the menus' solid, byte for byte; the modern formats get a\n"
    "mesh that is welded, faces outward and is closed wherever the profile allows (a\n"
    "profile closed on itself or with both ends on the axis).\n"
    "\n"
    "  -o, --output OUTPUT      the file to write (required unless --preview is given); it is\n"
    "                           replaced only when it is complete, so a failed build never\n"
    "                           leaves a partial file\n"
    "  --format FORMAT          classic      the upper-case scene file of DAT-Generate, byte\n"
    "                                        for byte\n"
    "                           pov          a POV-Ray 3.7 scene, ready to render: the mesh2\n"
    "                                        with normals and UVs, a texture, camera, lights\n"
    "                           pov-include  the mesh2 alone, declared as GyroluxSolid, for\n"
    "                                        your own scenes: object { GyroluxSolid ... }\n"
    "                           obj          Wavefront OBJ (v, vt, vn, f v/vt/vn)\n"
    "                           stl          binary STL, Z up, for slicers\n"
    "                           glb          glTF 2.0 binary, for three.js, Blender, game\n"
    "                                        engines and web viewers\n"
    "                           gltf         glTF 2.0 JSON with its buffer inside the file\n"
    "                           3mf          a 3MF model for slicers, Z up; the surface must\n"
    "                                        be closed\n"
    "                           Without --format the extension of OUTPUT decides: .dat\n"
    "                           classic, .pov pov, .inc pov-include, .obj obj, .stl stl, .glb\n"
    "                           glb, .gltf gltf, .3mf 3mf (any letter case).\n"
    "  --up y|z                 the axis that points up in the file (every format but\n"
    "                           classic): Y as the profile stands, or Z, turned a quarter turn\n"
    "                           about X after every --scale, --translate and --rotate; the\n"
    "                           frame stays right-handed. Default z for stl and 3mf, y for\n"
    "                           the others; the pov scene's camera and lights follow it.\n"
    "  --color R G B            the surface colour, each 0 to 1 in linear light: glTF's base\n"
    "                           colour (default a mid grey, 0.5 0.5 0.5), the pov scene's\n"
    "                           pigment (default 0.85 0.72 0.42) and a base material in 3mf;\n"
    "                           obj, stl and pov-include have no colour\n"
    "  --pov-object mesh|lathe  pov and pov-include: the mesh2 (default), or POV-Ray's own\n"
    "                           lathe of the profile (a linear_spline of its points, or a\n"
    "                           bezier_spline of an SVG's curves), exact at any zoom; a\n"
    "                           partial --angle or --helical keeps the mesh2 and says so\n"
    "  --quiet                  no report on stdout\n"
    "  --report line|json       the report on stdout: one line (the default), or one JSON\n"
    "                           object for scripts (modern formats): format, file,\n"
    "                           triangles, vertices, closed, boundary_edges, volume,\n"
    "                           surface_area, bounds; for a revolve of a profile that closes\n"
    "                           (on itself or on the axis) also exact_volume, the true solid's\n"
    "                           by Pappus, against which volume shows the chord error\n"
    "  --density G_PER_CM3      adds mass_g to the JSON report, a model unit taken as 1 mm\n"
    "\n"
    "Units: one model unit is one millimetre in stl and 3mf; --scale sets the size.\n"
    "\n"
    "Spin (the default is a revolve):\n"
    "  --helical                a helix instead of a revolve\n"
    "  --segments N             segments per turn: " + Range(MinMeshSegments, MaxMeshSegments) +
    " for the modern formats\n"
    "                           (default: as --tolerance asks), " + Range(1, MaxClassicSegments) +
    " for classic (default 10)\n"
    "  --angle DEG              degrees a revolve sweeps, more than 0 and at most 360 (default\n"
    "                           360); the ends of a partial sweep of a closed profile are\n"
    "                           capped. Modern formats only; not with --helical\n"
    "  --pitch P                rise per turn of the helix (required with --helical, not 0)\n"
    "  --revolutions R          turns of the helix (default 1): " + Range(1, MaxMeshRevolutions) +
    " for the modern\n"
    "                           formats; the ends of a helix of a closed profile are capped\n"
    "  --smooth-angle DEG       0 to 180 (default 60): where the profile turns more sharply,\n"
    "                           the shading keeps a crease; 180 smooths everything. Modern\n"
    "                           formats only\n"
    "\n" + ProfileHelpText() + "\n"
    + SpringOptionsHelp() + ThreadOptionsHelp() +
    std::string(ShapeOptionsHelp) +
    "Transform, applied in the order given, each option as often as needed:\n"
    "  --scale X Y Z            scale about the origin; a factor of 0 is refused, a negative\n"
    "                           one mirrors (the mesh still faces outward)\n"
    "  --translate X Y Z        move\n"
    "  --rotate AXIS DEGREES    rotate about the x, y or z axis\n"
    "\n"
    "Classic scene file only:\n"
    "  --texture LINE           a texture line, up to three times, at most 80 printable\n"
    "                           ASCII characters each; without one every TEXTURE block is\n"
    "                           empty\n"
    "  --clearance C            the margin of the bounding planes (default 0.1)\n"
    "\n"
    "Pictures:\n"
    "  --preview PICTURE.png    a shaded picture of the mesh, drawn by GYROLUX itself (no\n"
    "                           povray needed), beside OUTPUT or, without -o, instead of it;\n"
    "                           the solid stands upright (+Y up) whatever --up says\n"
    "  --view iso|front|side|top  where the preview's camera looks from (default iso)\n"
    "  --render IMAGE.png       renders the written scene with povray into IMAGE.png (needs\n"
    "                           the pov format and the povray program)\n"
    "  --size WxH               the size in pixels of both pictures (default 640x480)\n"
    "\n"
    "  -h, --help               this text\n"
    "\n"
    "Numbers must be whole arguments: finite decimal numbers, integers for --segments and\n"
    "--revolutions. Options may come before or after PROFILE; -- ends the options.\n"
    "\n"
    "Report: one line on stdout for the written file, for example\n"
    "  vase.stl: 2400 triangles, 1202 vertices, closed, volume 12.3456, X -1.5 1.5 Y ...\n"
    "where vertices are the distinct positions and an open mesh says \"open (N boundary\n"
    "edges)\"; the classic format gives its triangles and bounds.\n"
    "\n"
    "Exit status: 0 when OUTPUT (and IMAGE) were written; 1 when the profile, the spin, the\n"
    "writing or the rendering failed; 2 for a bad command line. Each failure is one line on\n"
    "stderr that says what is wrong and which option mends it.\n";
}

// "classic, pov, pov-include, obj, stl, glb, gltf or 3mf".
std::string FormatNames() {
  std::string names;
  for (int i = 0; i < FormatCount; ++i)
    names += std::string(i == 0 ? "" : i + 1 == FormatCount ? " or " : ", ") + Formats[i].buildName;
  return names;
}

// The longest name of a file or folder that Linux file systems take.
constexpr std::size_t MaxNamePart = 255;

// True when a part of the path between slashes is longer than MaxNamePart.
bool NamePartTooLong(const std::string& path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end - start > MaxNamePart) return true;
    start = end + 1;
  }
  return false;
}

OptionsOutcome BadUsage(const std::string& reason) { return {OptionsOutcome::Usage, reason}; }

std::string Lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// A number that takes the whole argument and is finite in single precision.
bool ParseNumber(const char* text, double* out) {
  if (text == nullptr || *text == '\0') return false;
  if (std::isspace(static_cast<unsigned char>(*text))) return false;
  errno = 0;
  char* end = nullptr;
  double value = std::strtod(text, &end);
  if (end == text || *end != '\0') return false;
  if (!std::isfinite(value) || !std::isfinite(static_cast<float>(value))) return false;
  *out = value;
  return true;
}

// A single-precision number that takes the whole argument and is finite once stored.
bool ParseFloat(const char* text, float* out) {
  double value = 0;
  if (!ParseNumber(text, &value)) return false;
  *out = static_cast<float>(value);
  return true;
}

// An integer that takes the whole argument, of at most six digits.
bool ParseInteger(const char* text, long* out) {
  if (text == nullptr || *text == '\0') return false;
  if (std::isspace(static_cast<unsigned char>(*text))) return false;
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno == ERANGE) return false;
  if (value < -999999 || value > 999999) return false;
  *out = value;
  return true;
}

// "WxH" with both between 1 and 16384.
bool ParseSize(const char* text, int* width, int* height) {
  const char* x = std::strchr(text, 'x');
  if (x == nullptr) x = std::strchr(text, 'X');
  if (x == nullptr) return false;
  std::string w(text, static_cast<std::size_t>(x - text)), h(x + 1);
  for (const std::string* part : {&w, &h}) {
    if (part->empty() || part->size() > 5) return false;
    for (char c : *part)
      if (c < '0' || c > '9') return false;
  }
  *width = std::atoi(w.c_str());
  *height = std::atoi(h.c_str());
  return *width >= 1 && *width <= 16384 && *height >= 1 && *height <= 16384;
}

// True when two names lead to one file: the same path once made absolute and tidied, or, for
// files that exist, one file reached by another name (a link).
bool SameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path pathA = fs::absolute(a, error).lexically_normal();
  if (error) pathA = fs::path(a).lexically_normal();
  fs::path pathB = fs::absolute(b, error).lexically_normal();
  if (error) pathB = fs::path(b).lexically_normal();
  if (pathA == pathB) return true;
  return fs::equivalent(a, b, error);  // false (with error set) when either is missing
}

}  // namespace

bool ParseOptionNumber(const char* text, double* out) { return ParseNumber(text, out); }

OptionsOutcome ParseBuildArguments(int argc, char** argv, BuildOptions* o) {
  bool optionsEnded = false;
  std::vector<std::string> positional;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      positional.push_back(arg);
      continue;
    }
    // True when the next count arguments are there to be the option's values.
    auto values = [&](int count) { return i + count < argc; };
    auto needs = [&](const char* what) {
      return BadUsage(arg + " needs " + what);
    };
    auto badNumber = [&](const char* text, const char* what) {
      return BadUsage(arg + ": \"" + text + "\" is not " + what);
    };
    std::string refusal;
    if (ReadThreadOption(argc, argv, &i, &o->threading, &refusal) ||
        ReadSpringOption(argc, argv, &i, &o->spring, &refusal)) {
      if (!refusal.empty()) return BadUsage(refusal);
    } else if (ReadShapeOption(argc, argv, &i, &o->shape, &refusal)) {
      if (!refusal.empty()) return BadUsage(refusal);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-h" || arg == "--help") {
      return {OptionsOutcome::Help, ""};
    } else if (arg == "-o" || arg == "--output") {
      if (!values(1)) return needs("a file name");
      o->output = argv[++i];
      if (o->output.empty()) return needs("a file name");
    } else if (arg == "--format") {
      if (!values(1)) return needs(("a format: " + FormatNames()).c_str());
      std::string name = argv[++i];
      o->format = FormatByBuildName(name);
      if (o->format == nullptr) return BadUsage("unknown format \"" + name + "\" (" + FormatNames() + ")");
    } else if (arg == "--svg-path") {
      if (!values(1)) return needs("the id of a path");
      o->svgPath = argv[++i];
      if (o->svgPath.empty()) return needs("the id of a path");
    } else if (arg == "--axis-x") {
      if (!values(1)) return needs("a number");
      if (!ParseNumber(argv[i + 1], &o->axisX)) return badNumber(argv[i + 1], "a finite number");
      ++i;
      o->axisGiven = true;
    } else if (arg == "--pov-object") {
      if (!values(1)) return needs("mesh or lathe");
      const std::string kind = Lowered(argv[++i]);
      if (kind == "lathe") o->povLathe = true;
      else if (kind == "mesh") o->povLathe = false;
      else return BadUsage("--pov-object: unknown object \"" + std::string(argv[i]) + "\" (mesh or lathe)");
    } else if (arg == "--helical") {
      o->helical = true;
    } else if (arg == "--quiet") {
      o->quiet = true;
    } else if (arg == "--report") {
      if (!values(1)) return needs("a kind of report, line or json");
      const std::string kind = argv[++i];
      if (kind != "line" && kind != "json") return BadUsage("--report: unknown kind \"" + kind + "\" (line or json)");
      o->reportJson = kind == "json";
    } else if (arg == "--density") {
      if (!values(1)) return needs("grams per cubic centimetre");
      double value = 0;
      if (!ParseNumber(argv[i + 1], &value) || !(value > 0.0))
        return badNumber(argv[i + 1], "a density above 0 (grams per cubic centimetre)");
      ++i;
      o->density = value;
      o->densityGiven = true;
    } else if (arg == "--up") {
      if (!values(1)) return needs("an axis, y or z");
      std::string axis = Lowered(argv[++i]);
      if (axis == "y") o->up = UpAxis::Y;
      else if (axis == "z") o->up = UpAxis::Z;
      else return BadUsage("--up: unknown axis \"" + std::string(argv[i]) + "\" (y or z)");
      o->upGiven = true;
    } else if (arg == "--color") {
      if (!values(3)) return needs("three numbers R G B, each 0 to 1");
      float rgb[3] = {};
      for (int k = 0; k < 3; ++k)
        if (!ParseFloat(argv[i + 1 + k], &rgb[k]) || rgb[k] < 0.0f || rgb[k] > 1.0f)
          return badNumber(argv[i + 1 + k], "a number from 0 to 1");
      i += 3;
      o->color = {rgb[0], rgb[1], rgb[2]};
      o->colorGiven = true;
    } else if (arg == "--segments" || arg == "--revolutions") {
      if (!values(1)) return needs("an integer");
      long value = 0;
      if (!ParseInteger(argv[i + 1], &value)) return badNumber(argv[i + 1], "an integer");
      ++i;
      if (arg == "--segments") {
        o->segments = value;
        o->segmentsGiven = true;
      } else {
        o->revolutions = value;
        o->revolutionsGiven = true;
      }
    } else if (arg == "--pitch" || arg == "--clearance") {
      if (!values(1)) return needs("a number");
      float value = 0.0f;
      if (!ParseFloat(argv[i + 1], &value)) return badNumber(argv[i + 1], "a finite number");
      ++i;
      if (arg == "--pitch") {
        o->pitch = value;
        o->pitchGiven = true;
      } else {
        o->clearance = value;
        o->clearanceGiven = true;
      }
    } else if (arg == "--angle" || arg == "--smooth-angle") {
      if (!values(1)) return needs("a number of degrees");
      double value = 0;
      if (!ParseNumber(argv[i + 1], &value)) return badNumber(argv[i + 1], "a finite number");
      ++i;
      if (arg == "--angle") {
        if (!(value > 0.0 && value <= 360.0))
          return BadUsage("--angle " + ShownNumber(value) + ": a sweep takes more than 0 and at most 360 degrees");
        o->angle = value;
        o->angleGiven = true;
      } else {
        if (!(value >= 0.0 && value <= 180.0))
          return BadUsage("--smooth-angle " + ShownNumber(value) + ": give 0 to 180 degrees");
        o->smoothAngle = value;
        o->smoothAngleGiven = true;
      }
    } else if (arg == "--scale" || arg == "--translate") {
      if (!values(3)) return needs("three numbers X Y Z");
      TransformStep step = {};
      step.kind = arg == "--scale" ? TransformStep::Scale : TransformStep::Translate;
      for (int k = 0; k < 3; ++k)
        if (!ParseFloat(argv[i + 1 + k], &step.value[k]))
          return badNumber(argv[i + 1 + k], "a finite number");
      i += 3;
      if (step.kind == TransformStep::Scale &&
          (step.value[0] == 0.0f || step.value[1] == 0.0f || step.value[2] == 0.0f))
        return BadUsage("--scale: a factor of 0 would flatten the solid; give factors other than 0");
      o->steps.push_back(step);
    } else if (arg == "--rotate") {
      if (!values(2)) return needs("an axis (x, y or z) and degrees");
      TransformStep step = {};
      step.kind = TransformStep::Rotate;
      std::string axis = Lowered(argv[i + 1]);
      if (axis == "x") step.axis = 1;
      else if (axis == "y") step.axis = 2;
      else if (axis == "z") step.axis = 3;
      else return BadUsage("--rotate: unknown axis \"" + std::string(argv[i + 1]) + "\" (x, y or z)");
      if (!ParseFloat(argv[i + 2], &step.value[0])) return badNumber(argv[i + 2], "a finite number");
      i += 2;
      o->steps.push_back(step);
    } else if (arg == "--texture") {
      if (!values(1)) return needs("a line of text");
      std::string line = argv[++i];
      if (o->textures.size() == 3) return BadUsage("--texture may be given at most three times");
      if (line.size() > 80) return BadUsage("--texture: a line holds at most 80 characters");
      // The texture field of the menus takes printable ASCII only; a line end or other control
      // character would break the block structure of the scene file.
      for (char c : line)
        if (c < 32 || c > 126)
          return BadUsage("--texture: a line holds printable ASCII characters only");
      o->textures.push_back(line);
    } else if (arg == "--render") {
      if (!values(1)) return needs("an image file name");
      o->image = argv[++i];
      if (o->image.empty()) return needs("an image file name");
    } else if (arg == "--preview") {
      if (!values(1)) return needs("a picture file name");
      o->preview.path = argv[++i];
      if (o->preview.path.empty()) return needs("a picture file name");
    } else if (arg == "--view") {
      if (!values(1)) return needs("a view: iso, front, side or top");
      if (!ParseViewDirection(Lowered(argv[i + 1]).c_str(), &o->preview.view))
        return BadUsage("--view: unknown view \"" + std::string(argv[i + 1]) + "\" (iso, front, side or top)");
      ++i;
      o->viewGiven = true;
    } else if (arg == "--size") {
      if (!values(1)) return needs("a size WxH");
      if (!ParseSize(argv[i + 1], &o->width, &o->height))
        return BadUsage("--size: \"" + std::string(argv[i + 1]) +
                        "\" is not a size WxH (1 to 16384 each)");
      ++i;
      o->sizeGiven = true;
    } else if (OptionsOutcome profile; ReadProfileOption(argc, argv, &i, o, &profile)) {
      if (profile.kind != OptionsOutcome::Run) return profile;
    } else {
      return BadUsage("unknown option \"" + arg + "\"");
    }
  }

  if (positional.empty()) return BadUsage("no profile file given");
  if (positional.size() > 1) return BadUsage("one profile file only (\"" + positional[1] + "\" is extra)");
  o->profile = positional[0];
  if (o->profile.empty()) return BadUsage("the profile file name is empty");
  return {};
}

OptionsOutcome ValidateBuildOptions(BuildOptions* o) {
  const bool preview = !o->preview.path.empty();
  if (o->output.empty() && !preview) return BadUsage("no output file given (-o OUTPUT)");
  if (NamePartTooLong(o->output))
    return BadUsage("-o: the name is too long (a file or folder name holds at most " +
                    std::to_string(MaxNamePart) + " bytes): " + o->output);
  if (NamePartTooLong(o->image))
    return BadUsage("--render: the name is too long (a file or folder name holds at most " +
                    std::to_string(MaxNamePart) + " bytes): " + o->image);
  if (NamePartTooLong(o->preview.path))
    return BadUsage("--preview: the name is too long (a file or folder name holds at most " +
                    std::to_string(MaxNamePart) + " bytes): " + o->preview.path);
  if (!o->output.empty() && SameFile(o->output, o->profile))
    return BadUsage("OUTPUT would replace the profile file");
  if (preview && (SameFile(o->preview.path, o->profile) ||
                  (!o->output.empty() && SameFile(o->preview.path, o->output))))
    return BadUsage("--preview needs a picture name other than PROFILE and OUTPUT");
  if (o->viewGiven && !preview) return BadUsage("--view goes with --preview");
  o->preview.width = o->width;
  o->preview.height = o->height;
  o->preview.colorGiven = o->colorGiven;
  o->preview.color[0] = o->color.r;
  o->preview.color[1] = o->color.g;
  o->preview.color[2] = o->color.b;
  // Without OUTPUT only the picture is made, of the modern mesh.
  if (o->format == nullptr && o->output.empty()) o->format = &InfoOf(ExportFormat::PovScene);
  if (o->format == nullptr) o->format = FormatByExtension(o->output);
  if (o->format == nullptr)
    return BadUsage("cannot tell the format from \"" + o->output + "\"; use --format " + FormatNames());
  const bool classic = o->Classic();
  if (!classic && (!o->textures.empty() || o->clearanceGiven))
    return BadUsage("--texture and --clearance belong to the classic format only");
  if (classic && o->colorGiven)
    return BadUsage("--color belongs to the modern formats; the classic format takes --texture");
  if (!o->upGiven) o->up = o->format->defaultUp;
  if (o->povLathe && o->format->format != ExportFormat::PovScene && o->format->format != ExportFormat::PovInclude)
    return BadUsage("--pov-object lathe belongs to the pov and pov-include formats");
  if (classic && (o->angleGiven || o->smoothAngleGiven))
    return BadUsage("--angle and --smooth-angle belong to the modern formats; the classic format "
                    "always sweeps 360 degrees");
  if (o->angleGiven && o->helical)
    return BadUsage("--angle is for a revolve; a helix sweeps whole turns, set by --revolutions");
  if (o->helical && o->pitch == 0.0f)
    return BadUsage("--helical needs --pitch, the rise per turn, other than 0");
  const long minSegments = classic ? 1 : MinMeshSegments, maxSegments = classic ? MaxClassicSegments : MaxMeshSegments;
  if (o->segments < minSegments || o->segments > maxSegments)
    return BadUsage("--segments " + std::to_string(o->segments) + ": the " +
                    (classic ? "classic format takes " + ClassicSegments() + " segments (the modern formats " +
                                   ModernSegments() + ")"
                             : "modern formats take " + ModernSegments() + " segments (the classic format " +
                                   ClassicSegments() + ")"));
  if (classic && (o->revolutions < INT16_MIN || o->revolutions > INT16_MAX))
    return BadUsage("--revolutions " + std::to_string(o->revolutions) +
                    ": the classic format takes -32768 to 32767");
  if (!classic && o->helical && (o->revolutions < 1 || o->revolutions > MaxMeshRevolutions))
    return BadUsage("--revolutions " + std::to_string(o->revolutions) +
                    ": the modern formats take " + Range(1, MaxMeshRevolutions) + " turns");
  const std::string threadRefusal = CheckThreadOptions(o);
  if (!threadRefusal.empty()) return BadUsage(threadRefusal);
  const std::string springRefusal = CheckSpringOptions(*o);
  if (!springRefusal.empty()) return BadUsage(springRefusal);
  if (o->reportJson && classic)
    return BadUsage("--report json is for the modern formats; the classic format reports one line");
  if (o->reportJson && o->output.empty())
    return BadUsage("--report json reports a written file: give -o OUTPUT");
  if (o->densityGiven && !o->reportJson) return BadUsage("--density goes with --report json");
  if (o->reportJson && o->quiet) return BadUsage("--report json and --quiet ask for opposite things");
  const std::string shapeRefusal = CheckShapeOptions(*o);
  if (!shapeRefusal.empty()) return BadUsage(shapeRefusal);
  if (const OptionsOutcome profile = ValidateProfileOptions(*o); profile.kind != OptionsOutcome::Run) return profile;
  if (o->sizeGiven && o->image.empty() && !preview) return BadUsage("--size goes with --render or --preview");
  if (!o->image.empty() && o->output.empty()) return BadUsage("--render needs OUTPUT, the pov scene it renders");
  if (!o->image.empty() && o->format->format != ExportFormat::PovScene)
    return BadUsage("--render needs the pov format (an OUTPUT ending in .pov, or --format pov)");
  if (!o->image.empty() && SameFile(o->image, o->output))
    return BadUsage("--render needs an image name other than OUTPUT");
  if (!o->image.empty() && preview && SameFile(o->image, o->preview.path))
    return BadUsage("--render and --preview need pictures of different names");
  if (!o->image.empty() && SameFile(o->image, o->profile))
    return BadUsage("IMAGE would replace the profile file");
  return {};
}

OptionsOutcome ReadBuildOptions(int argc, char** argv, BuildOptions* options) {
  OptionsOutcome outcome = ParseBuildArguments(argc, argv, options);
  if (outcome.kind != OptionsOutcome::Run) return outcome;
  return ValidateBuildOptions(options);
}

const std::string& BuildHelpText() {
  static const std::string text = MakeHelpText();
  return text;
}

std::string ShownNumber(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
