// `gyrolux build`: a profile file to a scene, mesh or picture in one command, with no screen.
//
// The classic format runs the model code that the menus run, in the order a user would choose
// the items: Profile-Read, the Spin-Settings and DAT settings, Spin-Revolve or Spin-Helical, the
// XForm steps in the order given, then DAT-Generate. The modern formats build the mesh of the
// same profile, settings and net transform, without the classic limits. Every failure is one
// line on stderr in the batch's own words: what is wrong and which option mends it.
#include "app/build_command.h"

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

#include "app/startup.h"
#include "model/model.h"
#include "model/profile_geometry.h"
#include "text/escape_text.h"
#include "pc/platform.h"
#include "profile/profile_file.h"
#include "mesh/mesh_builder.h"
#include "mesh/mesh_check.h"
#include "mesh/model_mesh.h"
#include "scene/exporters.h"
#include "scene/scene_writer.h"
#include "scene/vertex_normals.h"
#include "solid/helical.h"
#include "solid/revolve.h"
#include "xform/matrix.h"
#include "xform/xform_commands.h"

namespace {

// Exit statuses.
constexpr int BuildOk = 0;
constexpr int BuildFailed = 1;  // the model refused, a file could not be read or written
constexpr int BadCommand = 2;   // the command line itself is wrong

const char HelpText[] =
    "usage: gyrolux build PROFILE -o OUTPUT [options]\n"
    "\n"
    "Reads a profile file (as Profile-Save writes it), spins it, transforms it and writes the\n"
    "solid in one go, with no screen. The classic format is the menus' solid, byte for byte;\n"
    "the modern formats get a mesh that is welded, faces outward and is closed wherever the\n"
    "profile allows (a profile closed on itself or with both ends on the axis).\n"
    "\n"
    "  -o, --output OUTPUT      the file to write (required); it is replaced only when it is\n"
    "                           complete, so a failed build never leaves a partial file\n"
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
    "  --quiet                  no report on stdout\n"
    "\n"
    "Units: one model unit is one millimetre in stl and 3mf; --scale sets the size.\n"
    "\n"
    "Spin (the default is a revolve):\n"
    "  --helical                a helix instead of a revolve\n"
    "  --segments N             segments per turn (default 10): 3 to 4096 for the modern\n"
    "                           formats, 1 to 100 for classic\n"
    "  --angle DEG              degrees a revolve sweeps, more than 0 and at most 360 (default\n"
    "                           360); the ends of a partial sweep of a closed profile are\n"
    "                           capped. Modern formats only; not with --helical\n"
    "  --pitch P                rise per turn of the helix (required with --helical, not 0)\n"
    "  --revolutions R          turns of the helix (default 1): 1 to 1000 for the modern\n"
    "                           formats; the ends of a helix of a closed profile are capped\n"
    "  --smooth-angle DEG       0 to 180 (default 60): where the profile turns more sharply,\n"
    "                           the shading keeps a crease; 180 smooths everything. Modern\n"
    "                           formats only\n"
    "\n"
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
    "Picture (needs the pov format and the povray program):\n"
    "  --render IMAGE.png       renders the written scene with povray into IMAGE.png\n"
    "  --size WxH               the picture's size in pixels (default 640x480)\n"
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

// The output formats: the name of --format, the extensions that choose it, and what writes it.
struct FormatEntry {
  const char* name;
  std::vector<const char*> extensions;  // lower case
  bool classic;                         // the classic scene file; otherwise a mesh writer
  ExportFormat mesh;                    // the writer of a modern format
  bool shaded;                          // the writer reads normals and UVs
};

const FormatEntry Formats[] = {
    {"classic", {".dat"}, true, ExportFormat::PovScene, false},
    {"pov", {".pov"}, false, ExportFormat::PovScene, true},
    {"pov-include", {".inc"}, false, ExportFormat::PovInclude, true},
    {"obj", {".obj"}, false, ExportFormat::Obj, true},
    {"stl", {".stl"}, false, ExportFormat::Stl, false},
    {"glb", {".glb"}, false, ExportFormat::Glb, true},
    {"gltf", {".gltf"}, false, ExportFormat::Gltf, true},
    {"3mf", {".3mf"}, false, ExportFormat::ThreeMf, false},
};

// "classic, pov, pov-include, obj, stl, glb, gltf or 3mf".
std::string FormatNames() {
  std::string names;
  const std::size_t count = sizeof Formats / sizeof Formats[0];
  for (std::size_t i = 0; i < count; ++i)
    names += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + Formats[i].name;
  return names;
}

// One XForm step of the command line.
struct TransformStep {
  enum Kind { Scale, Translate, Rotate } kind;
  float value[3];  // factors, offsets, or the degrees in value[0]
  int16_t axis;    // Rotate: 1 X, 2 Y, 3 Z
};

struct BuildOptions {
  std::string profile;
  std::string output;
  const FormatEntry* format = nullptr;
  bool helical = false;
  bool segmentsGiven = false, pitchGiven = false, revolutionsGiven = false;
  long segments = 10, revolutions = 1;
  float pitch = 0.0f;
  bool angleGiven = false, smoothAngleGiven = false;
  double angle = 360.0, smoothAngle = 60.0;
  bool clearanceGiven = false;
  float clearance = 0.0f;
  std::vector<std::string> textures;
  std::vector<TransformStep> steps;
  bool upGiven = false;
  UpAxis up = UpAxis::Y;
  bool colorGiven = false;
  LinearColor color = DefaultSurfaceColor;
  std::string image;
  bool sizeGiven = false;
  int width = 640, height = 480;
  bool quiet = false;
};

// Prints the one-line reason for a failure; returns status for the caller to pass on.
int Fail(int status, const std::string& reason) {
  std::fprintf(stderr, "gyrolux build: %s\n", EscapeControlCharacters(reason).c_str());
  return status;
}

int BadUsage(const std::string& reason) {
  std::fprintf(stderr, "gyrolux build: %s (see gyrolux build --help)\n",
               EscapeControlCharacters(reason).c_str());
  return BadCommand;
}

std::string Lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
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

const FormatEntry* FormatByName(const std::string& name) {
  for (const FormatEntry& entry : Formats)
    if (name == entry.name) return &entry;
  return nullptr;
}

const FormatEntry* FormatByExtension(const std::string& path) {
  std::string name = Lowered(path);
  for (const FormatEntry& entry : Formats)
    for (const char* extension : entry.extensions)
      if (EndsWith(name, extension)) return &entry;
  return nullptr;
}

// The number of an option as it was typed, for messages ("--segments 5000").
std::string Shown(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Reads the command line into options; returns BuildOk or the status of a usage error (with
// its message printed). *help is set for --help.
int ParseCommandLine(int argc, char** argv, BuildOptions* o, bool* help) {
  *help = false;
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
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-h" || arg == "--help") {
      *help = true;
      return BuildOk;
    } else if (arg == "-o" || arg == "--output") {
      if (!values(1)) return needs("a file name");
      o->output = argv[++i];
      if (o->output.empty()) return needs("a file name");
    } else if (arg == "--format") {
      if (!values(1)) return needs(("a format: " + FormatNames()).c_str());
      std::string name = argv[++i];
      o->format = FormatByName(name);
      if (o->format == nullptr) return BadUsage("unknown format \"" + name + "\" (" + FormatNames() + ")");
    } else if (arg == "--helical") {
      o->helical = true;
    } else if (arg == "--quiet") {
      o->quiet = true;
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
          return BadUsage("--angle " + Shown(value) + ": a sweep takes more than 0 and at most 360 degrees");
        o->angle = value;
        o->angleGiven = true;
      } else {
        if (!(value >= 0.0 && value <= 180.0))
          return BadUsage("--smooth-angle " + Shown(value) + ": give 0 to 180 degrees");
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
    } else if (arg == "--size") {
      if (!values(1)) return needs("a size WxH");
      if (!ParseSize(argv[i + 1], &o->width, &o->height))
        return BadUsage("--size: \"" + std::string(argv[i + 1]) +
                        "\" is not a size WxH (1 to 16384 each)");
      ++i;
      o->sizeGiven = true;
    } else {
      return BadUsage("unknown option \"" + arg + "\"");
    }
  }

  if (positional.empty()) return BadUsage("no profile file given");
  if (positional.size() > 1) return BadUsage("one profile file only (\"" + positional[1] + "\" is extra)");
  o->profile = positional[0];
  if (o->output.empty()) return BadUsage("no output file given (-o OUTPUT)");
  if (SameFile(o->output, o->profile)) return BadUsage("OUTPUT would replace the profile file");
  if (o->format == nullptr) o->format = FormatByExtension(o->output);
  if (o->format == nullptr)
    return BadUsage("cannot tell the format from \"" + o->output + "\"; use --format " + FormatNames());
  const bool classic = o->format->classic;
  if (!classic && (!o->textures.empty() || o->clearanceGiven))
    return BadUsage("--texture and --clearance belong to the classic format only");
  if (classic && o->colorGiven)
    return BadUsage("--color belongs to the modern formats; the classic format takes --texture");
  if (!o->upGiven) o->up = DefaultUpAxis(o->format->mesh);
  if (classic && (o->angleGiven || o->smoothAngleGiven))
    return BadUsage("--angle and --smooth-angle belong to the modern formats; the classic format "
                    "always sweeps 360 degrees");
  if (o->angleGiven && o->helical)
    return BadUsage("--angle is for a revolve; a helix sweeps whole turns, set by --revolutions");
  if (o->helical && o->pitch == 0.0f)
    return BadUsage("--helical needs --pitch, the rise per turn, other than 0");
  const long minSegments = classic ? 1 : MinMeshSegments, maxSegments = classic ? 100 : MaxMeshSegments;
  if (o->segments < minSegments || o->segments > maxSegments)
    return BadUsage("--segments " + std::to_string(o->segments) + ": the " +
                    (classic ? "classic format takes 1 to 100 segments (the modern formats 3 to 4096)"
                             : "modern formats take 3 to 4096 segments (the classic format 1 to 100)"));
  if (classic && (o->revolutions < INT16_MIN || o->revolutions > INT16_MAX))
    return BadUsage("--revolutions " + std::to_string(o->revolutions) +
                    ": the classic format takes -32768 to 32767");
  if (!classic && o->helical && (o->revolutions < 1 || o->revolutions > MaxMeshRevolutions))
    return BadUsage("--revolutions " + std::to_string(o->revolutions) +
                    ": the modern formats take 1 to 1000 turns");
  if (o->sizeGiven && o->image.empty()) return BadUsage("--size goes with --render");
  if (!o->image.empty() && o->format != FormatByName("pov"))
    return BadUsage("--render needs the pov format (an OUTPUT ending in .pov, or --format pov)");
  if (!o->image.empty() && SameFile(o->image, o->output))
    return BadUsage("--render needs an image name other than OUTPUT");
  if (!o->image.empty() && SameFile(o->image, o->profile))
    return BadUsage("IMAGE would replace the profile file");
  return BuildOk;
}

// One XForm step, as the XForm command of its kind applies it once its input is accepted.
void ApplyStep(const TransformStep& step) {
  switch (step.kind) {
    case TransformStep::Scale: ApplyScale(step.value[0], step.value[1], step.value[2]); break;
    case TransformStep::Translate:
      ApplyTranslation(step.value[0], step.value[1], step.value[2]);
      break;
    case TransformStep::Rotate: ApplyRotation(step.axis, step.value[0]); break;
  }
}

// The failures of a save.
std::string CantCreate(const std::string& path) {
  return "cannot create " + path + "; check that its folder exists and may be written";
}
std::string WriteError(const std::string& path) {
  return "error writing " + path + " (is the disk full?); nothing was saved, any old file of "
         "that name is unchanged";
}
std::string NotFinite() {
  return "the solid is too large to write (numbers not finite); give a smaller --scale";
}

// Profile-Read's message ("Can't read a profile from F\nReason, profile unchanged, hit any
// key") in the batch's words: what is wrong with which file.
std::string ProfileFailure(const std::string& path, const std::string& message) {
  if (message.rfind("Can't open", 0) == 0) return "cannot open the profile file " + path;
  std::size_t start = message.find('\n');
  std::string reason = start == std::string::npos ? message : message.substr(start + 1);
  std::size_t tail = reason.find(", profile unchanged");
  if (tail != std::string::npos) reason.erase(tail);
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  return "cannot read a profile from " + path + ": " + reason;
}

// A refusal of the mesh builder in the batch's words, with the option that mends it.
std::string MeshFailure(MeshError error, const BuildOptions& o, const MeshOptions& mesh) {
  switch (error) {
    case MeshError::TooFewPoints:
      return o.profile + " has fewer than two distinct points, so it sweeps no surface";
    case MeshError::CapCrossesItself:
      return std::string("the profile crosses itself, so it cannot cap the ends of the ") +
             (o.helical ? "helix; mend the profile" : "partial sweep; give --angle 360 or mend the profile");
    case MeshError::TurnsCutEachOther: {
      const double height = BoundsOfProfile(mesh.profile).Height();
      return "--pitch " + Shown(o.pitch) + " is below the profile's height " + Shown(height) +
             ", so the turns of the helix would cut into each other; give --pitch " + Shown(height) +
             " or more";
    }
    case MeshError::TooLarge: return "the mesh would have more than 50 million triangles; lower --segments or --revolutions";
    case MeshError::NotFinite: return NotFinite();
    default: return MeshErrorText(error);  // the command line has ruled out the others
  }
}

// Puts a file name into a povray option; false when no quoting can hold it.
bool PovOption(const char* key, const std::string& path, std::string* option) {
  char quote = '\'';
  if (path.find('\'') != std::string::npos) quote = '"';
  if (quote == '"' && path.find('"') != std::string::npos) return false;
  *option = std::string(key) + "=" + quote + path + quote;
  return true;
}

// The line of a povray log that says what went wrong: the first that reports an error
// ("Parse Error: ...", "Cannot create ..."), or else the last line with text. Empty when the log
// has none.
std::string PovrayComplaint(const std::string& logPath) {
  std::FILE* f = std::fopen(logPath.c_str(), "r");
  if (f == nullptr) return "";
  std::string last, complaint;
  char line[1024];
  while (complaint.empty() && std::fgets(line, sizeof line, f) != nullptr) {
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
      text.pop_back();
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) continue;
    last = text.substr(begin);
    if (last.find("Error") != std::string::npos || last.find("Cannot") != std::string::npos)
      complaint = last;
  }
  std::fclose(f);
  return complaint.empty() ? last : complaint;
}

// Renders the pov file into image with povray: into a temporary picture beside the image first,
// which is then saved over the image, so that a failed render leaves no partial picture.
int Render(const BuildOptions& o) {
  std::string temp = o.image + ".gyrolux-render.png";
  std::string input, output;
  if (!PovOption("Input_File_Name", o.output, &input) || !PovOption("Output_File_Name", temp, &output))
    return Fail(BuildFailed, "cannot pass a file name holding both kinds of quotes to povray");
  std::string width = "+W" + std::to_string(o.width), height = "+H" + std::to_string(o.height);
  const char* args[] = {"povray", input.c_str(), output.c_str(), width.c_str(), height.c_str(),
                        "-D", "+FN", "+A", "-V", "-GS", "-GR", nullptr};
  std::remove(temp.c_str());
  // povray's banner and statistics go to a log; only its error, if any, reaches the user.
  // The log sits beside the pov file, whose folder is known to be writable.
  std::string log = o.output + ".gyrolux-povray.log";
  int status = RunProgram(args, log.c_str());
  std::string povrayError = PovrayComplaint(log);
  std::remove(log.c_str());
  if (status == 127) {
    std::remove(temp.c_str());
    return Fail(BuildFailed, "cannot run povray: is POV-Ray installed and on the PATH? (" +
                                 o.output + " was written)");
  }
  std::FILE* rendered = status == 0 ? std::fopen(temp.c_str(), "rb") : nullptr;
  if (rendered == nullptr) {
    std::remove(temp.c_str());
    if (status == 0) return Fail(BuildFailed, "povray made no picture of " + o.output);
    return Fail(BuildFailed, "povray failed on " + o.output + " (exit status " +
                                 std::to_string(status) + (povrayError.empty() ? "" : ": ") +
                                 povrayError + "), no picture written");
  }
  SaveFile* save = SaveOpen(o.image.c_str());
  bool ok = save != nullptr;
  char buffer[65536];
  std::size_t n = 0;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, rendered)) > 0) SaveWrite(save, buffer, n);
  if (std::ferror(rendered)) ok = false;
  std::fclose(rendered);
  std::remove(temp.c_str());
  if (save == nullptr) return Fail(BuildFailed, CantCreate(o.image));
  if (!ok) {
    SaveAbandon(save);
    return Fail(BuildFailed, "cannot read the picture that povray made");
  }
  if (!SaveCommit(save)) return Fail(BuildFailed, WriteError(o.image));
  if (!o.quiet) std::printf("%s: picture %dx%d\n", o.image.c_str(), o.width, o.height);
  return BuildOk;
}

// The classic solid: the menus' Spin-Revolve or Spin-Helical with their limits, checked first
// in the batch's own words, then DAT-Generate's file. *line gets the report.
int BuildClassic(const BuildOptions& o, std::string* line) {
  SegmentsPerRev = static_cast<int16_t>(o.segments);
  if (o.pitchGiven) DeltaYPerRev = o.pitch;
  if (o.revolutionsGiven) NumRevolutions = static_cast<int16_t>(o.revolutions);
  if (o.clearanceGiven) BoundingClearance = o.clearance;
  for (std::size_t k = 0; k < o.textures.size(); ++k)
    std::snprintf(TextureString[k + 1], 81, "%s", o.textures[k].c_str());

  const long long estimate = (static_cast<long long>(NumProfilePoints) - 1) * SegmentsPerRev *
                             (o.helical ? NumRevolutions : 1);
  if (estimate > MaxFacets)
    return Fail(BuildFailed, "the classic format holds at most " + std::to_string(MaxFacets) +
                                 " facets and this spin makes " + std::to_string(estimate) +
                                 " ((profile points - 1) x segments" + (o.helical ? " x revolutions" : "") +
                                 "); lower --segments" + (o.helical ? " or --revolutions" : "") +
                                 ", or write a modern format");
  SpinMessage refusal = {};
  if (o.helical ? HelicalRefusal(&refusal) : RevolveRefusal(&refusal))
    return Fail(BuildFailed, "the classic solid would have more than " + std::to_string(MaxVertices) +
                                 " vertices; lower --segments or --revolutions, or write a modern format");
  if (o.helical) {
    HelicalSweep(NumProfilePoints, SegmentsPerRev, ProfilePoints, DeltaYPerRev, NumRevolutions);
    HelicalDone = 1;
    RevolveDone = 0;
  } else {
    RevolveProfile(NumProfilePoints, SegmentsPerRev, ProfilePoints);
    RevolveDone = 1;
    HelicalDone = 0;
  }
  // The net transform is applied once at the end, which gives the vertices that applying it
  // after every step would give.
  for (const TransformStep& step : o.steps) ApplyStep(step);
  ApplyNetTransform();
  if (NumFacets == 0)
    return Fail(BuildFailed, o.profile + " makes no facets: the spin needs two profile points, not "
                                         "both on the axis" + (o.helical ? ", and --revolutions 1 or more" : ""));

  ComputeVertexNormals();
  std::snprintf(SceneFileName, sizeof SceneFileName, "%s", o.output.c_str());
  uint32_t triangles = 0;
  switch (TryWriteSceneText(o.output.c_str(), &triangles)) {
    case SceneWriteResult::Written: break;
    case SceneWriteResult::OpenFailed: return Fail(BuildFailed, CantCreate(o.output));
    case SceneWriteResult::WriteFailed: return Fail(BuildFailed, WriteError(o.output));
    case SceneWriteResult::NotFinite: return Fail(BuildFailed, NotFinite());
  }
  char text[300];
  std::snprintf(text, sizeof text, "%lu triangles, X %.6g %.6g Y %.6g %.6g Z %.6g %.6g",
                static_cast<unsigned long>(triangles), Extents[ExtMinX], Extents[ExtMaxX],
                Extents[ExtMinY], Extents[ExtMaxY], Extents[ExtMinZ], Extents[ExtMaxZ]);
  *line = text;
  return BuildOk;
}

// A modern format: the mesh of the profile, the spin options and the net transform, its size
// checked against the format before anything is built.
int BuildModern(const BuildOptions& o, std::string* line) {
  for (const TransformStep& step : o.steps) ApplyStep(step);
  MeshOptions options = MeshOptionsFromModel();
  options.helical = o.helical;
  options.segments = static_cast<int>(o.segments);
  options.pitch = o.pitch;
  options.revolutions = o.helical ? static_cast<int>(o.revolutions) : 1;
  options.angle = o.angle;
  options.smoothAngle = o.smoothAngle;
  options.shading = o.format->shaded;

  MeshSize size;
  MeshError error = EstimateMeshSize(options, &size);
  if (error != MeshError::None) return Fail(BuildFailed, MeshFailure(error, o, options));
  const uint64_t limit = ExportTriangleLimit(o.format->mesh);
  if (size.triangles > limit)
    return Fail(BuildFailed, "the mesh would have " + std::to_string(size.triangles) +
                                 " triangles, more than " + ExportFormatName(o.format->mesh) +
                                 " can hold (" + std::to_string(limit) +
                                 "); lower --segments or --revolutions");
  MeshBuild build = BuildMesh(options);
  if (build.error != MeshError::None) return Fail(BuildFailed, MeshFailure(build.error, o, options));

  // The up axis turns the mesh last, after the net transform; the report gives the file's
  // coordinates. The rest of the report is what the builder knows of its mesh (the mesh check
  // would find the same, at the cost of matching every edge).
  TurnToUpAxis(o.up, &build.mesh);
  MeshBounds(build.mesh, build.facts.min, build.facts.max);
  ExportOptions look;
  look.up = o.up;
  look.color = o.color;
  look.colorGiven = o.colorGiven;
  std::string refusal;
  switch (WriteExport(o.format->mesh, o.output.c_str(), build.mesh, look, &refusal)) {
    case ExportResult::Written: break;
    case ExportResult::Refused: return Fail(BuildFailed, refusal + "; nothing was written");
    case ExportResult::OpenFailed: return Fail(BuildFailed, CantCreate(o.output));
    case ExportResult::WriteFailed: return Fail(BuildFailed, WriteError(o.output));
    case ExportResult::NotFinite: return Fail(BuildFailed, NotFinite());
    case ExportResult::TooLarge:
      return Fail(BuildFailed, std::string("the mesh is too large for ") + ExportFormatName(o.format->mesh) +
                                   "; lower --segments or --revolutions");
  }
  *line = MeshSummary(build.facts, build.notes.turnsOverlap);
  return BuildOk;
}

int Build(const BuildOptions& o) {
  if (!StartUpForBatch()) return Fail(BuildFailed, "not enough memory to start");

  // Profile-Read.
  static ProfileFileData data;
  char message[400];
  if (!ReadProfileFile(o.profile.c_str(), &data, message, sizeof message))
    return Fail(BuildFailed, ProfileFailure(o.profile, message));
  std::snprintf(ProfileReadName, sizeof ProfileReadName, "%s", o.profile.c_str());
  TakeProfileIntoModel(data);

  std::string report;
  int status = o.format->classic ? BuildClassic(o, &report) : BuildModern(o, &report);
  if (status != BuildOk) return status;
  if (!o.quiet) std::printf("%s: %s\n", o.output.c_str(), report.c_str());
  std::fflush(stdout);

  if (!o.image.empty()) return Render(o);
  return BuildOk;
}

}  // namespace

int RunBuildCommand(int argc, char** argv) {
  BuildOptions options;
  bool help = false;
  int status = ParseCommandLine(argc, argv, &options, &help);
  if (status != BuildOk) return status;
  if (help) {
    std::fputs(HelpText, stdout);
    return BuildOk;
  }
  status = Build(options);
  FreeModelArrays();
  return status;
}
