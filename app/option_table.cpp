// The option table and what is made from it: the parser of the three commands and their --help.
#include "app/option_table.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/build_options.h"
#include "text/nearest_word.h"
#include "mesh/mesh_builder.h"
#include "mesh/thread_parts.h"
#include "solid/revolve.h"

// The help's ranges are written out; these hold them to the limits they name.
static_assert(MinMeshSegments == 3 && MaxMeshSegments == 4096 && MaxClassicSegments == 100);
static_assert(MaxMeshRevolutions == 1000 && MaxThreadStarts == 16 && MinThreadSegments == 12);

namespace {

constexpr unsigned Build = BuildCommand, View = ViewCommand, Thread = ThreadCommand, Template = TemplateCommand;
constexpr unsigned Solid = Build | View;  // the options that make the solid, which view takes too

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
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0') return false;
  if (!std::isfinite(value) || !std::isfinite(static_cast<float>(value))) return false;
  *out = value;
  return true;
}

// Why a number that reads as one cannot be taken: "1e308 is beyond single precision (...)",
// "1000000000 has more than nine digits"; "" for a text that is no number.
std::string TooLarge(ValueKind kind, const char* text) {
  if (text == nullptr || *text == '\0' || std::isspace(static_cast<unsigned char>(*text))) return "";
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || std::isnan(value)) return "";
  if (kind == ValueKind::Integer) {
    const char* digits = *text == '-' || *text == '+' ? text + 1 : text;
    if (std::strspn(digits, "0123456789") != std::strlen(digits)) return "";
    return std::string(text) + " has more than nine digits";
  }
  if (std::isfinite(static_cast<float>(value))) return "";
  return std::string(text) + " is beyond single precision (at most 3.4e+38 either way)";
}

// An integer that takes the whole argument, of at most nine digits: the options' own ranges
// then say what they take.
bool ParseInteger(const char* text, long* out) {
  if (text == nullptr || *text == '\0') return false;
  if (std::isspace(static_cast<unsigned char>(*text))) return false;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno == ERANGE) return false;
  if (value < -999999999 || value > 999999999) return false;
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

// The words of a Word row, its second names left out: "y|z" -> {"y", "z"}.
std::vector<std::string> Words(const char* words, bool withSecondNames) {
  std::vector<std::string> list;
  std::string all = words, word;
  all += '|';
  for (char c : all) {
    if (c != '|') {
      word += c;
      continue;
    }
    if (withSecondNames || word.find('=') == std::string::npos) list.push_back(word);
    word.clear();
  }
  return list;
}

// "y or z", "iso, front, side or top".
std::string Choices(const char* words) {
  const std::vector<std::string> list = Words(words, false);
  std::string text;
  for (std::size_t k = 0; k < list.size(); ++k)
    text += (k == 0 ? "" : k + 1 == list.size() ? " or " : ", ") + list[k];
  return text;
}

// The word that value names ("center" names "centre"), or "" when it names none.
std::string WordOf(const char* words, const std::string& value) {
  for (const std::string& word : Words(words, true)) {
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos ? word == value : word.substr(0, equals) == value)
      return equals == std::string::npos ? word : word.substr(equals + 1);
  }
  return "";
}

std::vector<std::string> CommaParts(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

// A count from 1 to most, digits only.
bool Count(const std::string& text, long most, long* out) {
  if (text.empty() || text.size() > 7) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  *out = std::strtol(text.c_str(), nullptr, 10);
  return *out >= 1 && *out <= most;
}

bool Number(const std::string& text, double* out) { return ParseNumber(text.c_str(), out); }

// "classic, pov, pov-include, obj, stl, glb, gltf, 3mf or step", or the modern ones alone.
std::string FormatList(bool classic) {
  std::string names;
  int listed = 0, count = 0;
  auto listedRow = [classic](const FormatInfo& row) { return classic || row.format != ExportFormat::Classic; };
  for (const FormatInfo& row : Formats) count += listedRow(row) ? 1 : 0;
  for (const FormatInfo& row : Formats) {
    if (!listedRow(row)) continue;
    ++listed;
    names += std::string(listed == 1 ? "" : listed == count ? " or " : ", ") + row.buildName;
  }
  return names;
}

using V = const OptionValues&;
using O = BuildOptions*;

// The setters, in the table's order.
std::string SetSvgPath(V v, O o) {
  o->svgPath = v.text[0];
  return o->svgPath.empty() ? "--svg-path needs the id of a path" : "";
}
std::string SetAxisX(V v, O o) {
  o->axisX = v.number[0];
  o->axisGiven = true;
  return "";
}
std::string SetOutput(V v, O o) {
  o->output = v.text[0];
  return "";
}
std::string SetFormat(V v, O o) {
  o->format = FormatByBuildName(v.text[0]);
  if (o->format == nullptr) return "unknown format \"" + std::string(v.text[0]) + "\" (" + FormatList(true) + ")";
  return "";
}
std::string SetPartFormat(V v, O o) {
  o->format = FormatByBuildName(v.text[0]);
  if (o->format == nullptr || o->format->format == ExportFormat::Classic)
    return "unknown format \"" + std::string(v.text[0]) + "\" (" + FormatList(false) + ")";
  return "";
}
std::string SetUp(V v, O o) {
  o->up = v.word[0] == "z" ? UpAxis::Z : UpAxis::Y;
  o->upGiven = true;
  return "";
}
std::string SetColor(V v, O o) {
  o->color = {static_cast<float>(v.number[0]), static_cast<float>(v.number[1]), static_cast<float>(v.number[2])};
  o->colorGiven = true;
  return "";
}
std::string SetPovObject(V v, O o) {
  o->povLathe = v.word[0] == "lathe";
  return "";
}
std::string SetQuiet(V, O o) {
  o->quiet = true;
  return "";
}
std::string SetReport(V v, O o) {
  o->reportJson = v.word[0] == "json";
  return "";
}
std::string SetDensity(V v, O o) {
  o->density = v.number[0];
  o->densityGiven = true;
  return "";
}
std::string SetOverhang(V v, O o) {
  o->overhangAngle = v.number[0];
  return "";
}
std::string SetPreviewOverhang(V, O o) {
  o->preview.paintOverhang = true;
  return "";
}
std::string SetPaper(V v, O o) {
  o->paper = v.word[0];
  return "";
}
std::string SetHelical(V, O o) {
  o->helical = true;
  return "";
}
std::string SetSegments(V v, O o) {
  o->segments = static_cast<long>(v.number[0]);
  o->segmentsGiven = true;
  return "";
}
std::string SetAngle(V v, O o) {
  o->angle = v.number[0];
  o->angleGiven = true;
  return "";
}
std::string SetPitch(V v, O o) {
  o->pitch = static_cast<float>(v.number[0]);
  o->pitchGiven = true;
  return "";
}
std::string SetRevolutions(V v, O o) {
  o->revolutions = static_cast<long>(v.number[0]);
  o->revolutionsGiven = true;
  return "";
}
std::string SetSmoothAngle(V v, O o) {
  o->smoothAngle = v.number[0];
  o->smoothAngleGiven = true;
  return "";
}
std::string SetSpline(V, O o) {
  o->profileShape.spline = true;
  return "";
}
std::string SetTolerance(V v, O o) {
  o->profileShape.tolerance = v.number[0];
  o->toleranceGiven = true;
  return "";
}
std::string SetWall(V v, O o) {
  o->profileShape.wall = v.number[0];
  return "";
}
std::string SetWallSide(V v, O o) {
  o->profileShape.wallSide = v.word[0] == "inside" ? WallSide::Inside : v.word[0] == "outside" ? WallSide::Outside
                                                                                              : WallSide::Centre;
  o->wallSideGiven = true;
  return "";
}
std::string SetRim(V v, O o) {
  o->profileShape.rim = v.word[0] == "round" ? RimShape::Round : RimShape::Flat;
  o->rimGiven = true;
  return "";
}
std::string SetWireFrame(V v, O o) {
  o->spring.frame = v.word[0] == "path" ? WireFrame::Path : WireFrame::Meridian;
  o->spring.frameGiven = true;
  return "";
}
std::string SetEnds(V v, O o) {
  o->spring.ends = v.word[0] == "closed" ? SpringEnds::Closed : v.word[0] == "ground" ? SpringEnds::Ground
                                                                                      : SpringEnds::Open;
  o->spring.endsGiven = true;
  return "";
}
std::string SetTaper(V v, O o) {
  o->spring.taper = v.number[0];
  o->spring.taperGiven = true;
  return "";
}
std::string SetPitchTo(V v, O o) {
  o->spring.pitchTo = v.number[0];
  o->spring.pitchToGiven = true;
  return "";
}
std::string SetThread(V v, O o) {
  ThreadBuildOptions& t = o->threading;
  t.name = v.text[0];
  t.given = true;
  std::string reason;
  if (!ParseThreadSpec(t.name, &t.spec, &reason)) return "--thread: " + reason;
  return "";
}
std::string SetThreadFrom(V v, O o) {
  o->threading.from = v.number[0];
  o->threading.fromGiven = true;
  return "";
}
std::string SetThreadTo(V v, O o) {
  o->threading.to = v.number[0];
  o->threading.toGiven = true;
  return "";
}
std::string SetInternal(V, O o) {
  o->threading.internal = true;
  return "";
}
std::string SetThreadClearance(V v, O o) {
  o->threading.clearance = v.number[0];
  o->threading.clearanceGiven = true;
  return "";
}
std::string SetThreadStarts(V v, O o) {
  o->threading.starts = static_cast<long>(v.number[0]);
  o->threading.startsGiven = true;
  return "";
}
std::string SetThreadLeft(V, O o) {
  o->threading.leftHand = true;
  return "";
}
std::string SetLength(V v, O o) {
  o->part.length = v.number[0];
  o->part.lengthGiven = true;
  return "";
}
std::string SetHead(V v, O o) {
  o->part.headGiven = true;
  const std::string& w = v.word[0];
  o->part.head = w == "socket"        ? HeadKind::Socket
                 : w == "button"      ? HeadKind::Button
                 : w == "countersunk" ? HeadKind::Countersunk
                 : w == "knurled"     ? HeadKind::Knurled
                                      : HeadKind::Hex;
  return "";
}
std::string SetLayFlat(V, O o) {
  o->part.layFlat = true;
  return "";
}
std::string SetPair(V, O o) {
  o->part.pair = true;
  return "";
}
std::string SetWasher(V, O o) {
  o->part.washer = true;
  return "";
}
std::string SetList(V, O o) {
  o->part.list = true;
  return "";
}
std::string SetNut(V, O o) {
  o->part.nut = true;
  return "";
}
std::string SetSides(V v, O o) {
  o->shape.shaping.sides = static_cast<int>(v.number[0]);
  return "";
}
std::string SetCornerRadius(V v, O o) {
  o->shape.shaping.cornerRadius = v.number[0];
  o->shape.cornerGiven = true;
  return "";
}
std::string SetTwist(V v, O o) {
  o->shape.shaping.twist = v.number[0];
  return "";
}
// --ribs and --waves: N[,DEPTH].
std::string CountAndDepth(const char* name, const char* text, int* count, double* depth) {
  const std::vector<std::string> parts = CommaParts(text);
  long n = 0;
  double d = 1.0;
  if (parts.size() > 2 || !Count(parts[0], 10000, &n) || (parts.size() == 2 && (!Number(parts[1], &d) || d == 0)))
    return std::string(name) + ": \"" + text +
           "\" is not N[,DEPTH]: a count from 1 to 10000 and a depth other than 0 (below 0 cuts in)";
  *count = static_cast<int>(n);
  *depth = d;
  return "";
}
std::string SetRibs(V v, O o) {
  return CountAndDepth("--ribs", v.text[0], &o->shape.shaping.ribs, &o->shape.shaping.ribDepth);
}
std::string SetWaves(V v, O o) {
  return CountAndDepth("--waves", v.text[0], &o->shape.shaping.waves, &o->shape.shaping.waveDepth);
}
std::string SetKnurl(V v, O o) {
  const std::string text = v.text[0];
  const std::vector<std::string> parts = CommaParts(text);
  double pitch = 0, depth = 0, angle = 30;
  bool good = parts.size() <= 3 && Number(parts[0], &pitch) && pitch > 0;
  if (good) depth = pitch / 4;
  if (good && parts.size() >= 2) good = Number(parts[1], &depth) && depth > 0;
  if (good && parts.size() == 3) good = Number(parts[2], &angle) && angle >= 0 && angle <= 89;
  if (!good)
    return "--knurl: \"" + text +
           "\" is not PITCH[,DEPTH[,ANGLE]]: a pitch and a depth above 0 and an angle from 0 to 89 degrees";
  SurfaceShaping& s = o->shape.shaping;
  s.knurlPitch = pitch, s.knurlDepth = depth, s.knurlAngle = angle;
  return "";
}
std::string SetRelief(V v, O o) {
  o->shape.reliefImage = v.text[0];
  return o->shape.reliefImage.empty() ? "--relief: \"\" is not an image file name" : "";
}
std::string SetReliefDepth(V v, O o) {
  if (v.number[0] == 0) return "--relief-depth: \"" + std::string(v.text[0]) + "\" is not a depth other than 0";
  o->shape.reliefDepth = v.number[0];
  o->shape.reliefDepthGiven = true;
  return "";
}
std::string SetReliefSize(V v, O o) {
  const std::string text = v.text[0];
  const std::vector<std::string> parts = CommaParts(text);
  ShapeBuildOptions& s = o->shape;
  if (parts.size() > 2 || !Number(parts[0], &s.reliefWidth) || s.reliefWidth <= 0 ||
      (parts.size() == 2 && (!Number(parts[1], &s.reliefHeight) || s.reliefHeight <= 0)))
    return "--relief-size: \"" + text + "\" is not W[,H]: a tile's width and height in millimetres, above 0";
  s.reliefSizeGiven = true;
  return "";
}
std::string SetReliefFade(V v, O o) {
  o->shape.shaping.fade = v.number[0];
  o->shape.fadeGiven = true;
  return "";
}
// --scale and --translate: three numbers.
std::string SetScale(V v, O o) {
  TransformStep step = {};
  step.kind = TransformStep::Scale;
  for (int k = 0; k < 3; ++k) step.value[k] = static_cast<float>(v.number[k]);
  if (step.value[0] == 0.0f || step.value[1] == 0.0f || step.value[2] == 0.0f)
    return "--scale: a factor of 0 would flatten the solid; give factors other than 0";
  o->steps.push_back(step);
  return "";
}
std::string SetTranslate(V v, O o) {
  TransformStep step = {};
  step.kind = TransformStep::Translate;
  for (int k = 0; k < 3; ++k) step.value[k] = static_cast<float>(v.number[k]);
  o->steps.push_back(step);
  return "";
}
std::string SetRotate(V v, O o) {
  TransformStep step = {};
  step.kind = TransformStep::Rotate;
  step.axis = static_cast<int16_t>(v.word[0] == "x" ? 1 : v.word[0] == "y" ? 2 : 3);
  step.value[0] = static_cast<float>(v.number[1]);
  o->steps.push_back(step);
  return "";
}
std::string SetTexture(V v, O o) {
  const std::string line = v.text[0];
  if (o->textures.size() == 3) return "--texture may be given at most three times";
  if (line.size() > 80) return "--texture: a line holds at most 80 characters";
  // The texture field of the menus takes printable ASCII only; a line end or other control
  // character would break the block structure of the scene file.
  for (char c : line)
    if (c < 32 || c > 126) return "--texture: a line holds printable ASCII characters only";
  o->textures.push_back(line);
  return "";
}
std::string SetClassicClearance(V v, O o) {
  o->clearance = static_cast<float>(v.number[0]);
  o->clearanceGiven = true;
  return "";
}
std::string SetPreview(V v, O o) {
  o->preview.path = v.text[0];
  return "";
}
std::string SetView(V v, O o) {
  ParseViewDirection(v.word[0].c_str(), &o->preview.view);
  o->viewGiven = true;
  return "";
}
std::string SetRender(V v, O o) {
  o->image = v.text[0];
  return "";
}
std::string SetSize(V v, O o) {
  o->width = v.width;
  o->height = v.height;
  o->sizeGiven = true;
  return "";
}

using K = ValueKind;
using G = OptionGroup;

const OptionRow Table[] = {
    // Where the profile comes from.
    {.name = "--svg-path", .commands = Solid | Template, .kind = K::Text, .count = 1, .needs = "the id of a path",
     .valueName = "ID", .group = G::Source,
     .help = "the SVG path or shape with this id (default: the first one drawn)", .field = "recipe.source.svgPath",
     .set = SetSvgPath},
    {.name = "--axis-x", .commands = Solid | Template, .kind = K::Number, .count = 1, .needs = "a number", .valueName = "X",
     .defaultText = "0", .group = G::Source, .help = "the axis's x in the SVG's own coordinates (default 0)",
     .field = "recipe.source.axisX", .set = SetAxisX},

    // What is written.
    {.name = "--output", .shortName = "-o", .commands = Build, .kind = K::FileName, .count = 1,
     .needs = "a file name", .valueName = "OUTPUT", .group = G::Output,
     .help = "the file to write (required unless --preview is given); it is\n"
             "replaced only when it is complete, so a failed build never\n"
             "leaves a partial file",
     .field = "options.output", .set = SetOutput},
    {.name = "--output", .shortName = "-o", .commands = Thread, .kind = K::FileName, .count = 1,
     .needs = "a file name", .valueName = "OUTPUT", .group = G::Output,
     .help = "the file to write (required unless --preview is given); replaced\n"
             "only when complete",
     .field = "options.output", .set = SetOutput},
    {.name = "--output", .shortName = "-o", .commands = Template, .kind = K::FileName, .count = 1,
     .needs = "a file name", .valueName = "FILE.svg|FILE.pdf", .group = G::Output,
     .help = "the template to write: an SVG drawing or a PDF to print (the\n"
             "extension decides, any letter case); replaced only when complete",
     .field = "options.output", .set = SetOutput},
    {.name = "--paper", .commands = Template, .kind = K::Word, .count = 1, .words = "a4|letter|a3", .anyCase = true,
     .noun = "paper", .needs = "a paper size: a4, letter or a3", .valueName = "a4|letter|a3", .defaultText = "a4",
     .group = G::Output,
     .help = "the PDF's page (default a4, upright); a part larger than the\n"
             "page is tiled over several pages that overlap by 10 mm, each\n"
             "with marks where the next one is laid",
     .field = "options.paper", .set = SetPaper},
    {.name = "--format", .commands = Build, .kind = K::Text, .count = 1,
     .needs = "a format: classic, pov, pov-include, obj, stl, glb, gltf, 3mf or step", .valueName = "FORMAT",
     .group = G::Output,
     .help = "classic      the upper-case scene file of DAT-Generate, byte\n"
             "             for byte\n"
             "pov          a POV-Ray 3.7 scene, ready to render: the mesh2\n"
             "             with normals and UVs, a texture, camera, lights\n"
             "pov-include  the mesh2 alone, declared as GyroluxSolid, for\n"
             "             your own scenes: object { GyroluxSolid ... }\n"
             "obj          Wavefront OBJ (v, vt, vn, f v/vt/vn)\n"
             "stl          binary STL, Z up, for slicers\n"
             "glb          glTF 2.0 binary, for three.js, Blender, game\n"
             "             engines and web viewers\n"
             "gltf         glTF 2.0 JSON with its buffer inside the file\n"
             "3mf          a 3MF model for slicers, Z up; the surface must\n"
             "             be closed\n"
             "step         STEP AP214 for CAD and CNC, Z up, millimetres: the\n"
             "             profile revolved into exact surfaces (planes,\n"
             "             cones, cylinders, tori, spheres, B-spline surfaces\n"
             "             of revolution) or a closed one swept along its\n"
             "             helix, not a mesh; needs the STEP module and\n"
             "             OpenCASCADE; refuses shaping, --thread, and a\n"
             "             spring's ends, taper or changing pitch\n"
             "Without --format the extension of OUTPUT decides: .dat\n"
             "classic, .pov pov, .inc pov-include, .obj obj, .stl stl, .glb\n"
             "glb, .gltf gltf, .3mf 3mf, .step or .stp step (any letter\n"
             "case).",
     .field = "options.format", .set = SetFormat},
    {.name = "--format", .commands = Thread, .kind = K::Text, .count = 1,
     .needs = "a format: pov, pov-include, obj, stl, glb, gltf, 3mf or step", .valueName = "FORMAT",
     .group = G::Output,
     .help = "pov, pov-include, obj, stl, glb, gltf, 3mf or step; without it\n"
             "the extension of OUTPUT decides, as in gyrolux build (step:\n"
             "the tooth swept along the helix as exact solids)",
     .field = "options.format", .set = SetPartFormat},
    {.name = "--up", .commands = Build, .kind = K::Word, .count = 1, .words = "y|z", .anyCase = true,
     .noun = "axis", .needs = "an axis, y or z", .valueName = "y|z", .group = G::Output,
     .help = "the axis that points up in the file (every format but\n"
             "classic): Y as the profile stands, or Z, turned a quarter turn\n"
             "about X after every --scale, --translate and --rotate; the\n"
             "frame stays right-handed. Default z for stl, 3mf and step, y\n"
             "for the others; the pov scene's camera and lights follow it.",
     .field = "recipe.up", .set = SetUp},
    {.name = "--up", .commands = Thread, .kind = K::Word, .count = 1, .words = "y|z", .anyCase = true,
     .noun = "axis", .needs = "an axis, y or z", .valueName = "y|z", .group = G::Output,
     .help = "the axis the part stands on (default z for stl and 3mf, y for\n"
             "the others)",
     .field = "recipe.up", .set = SetUp},
    {.name = "--color", .commands = Build | Thread, .kind = K::Number, .count = 3, .low = 0, .high = 1,
     .notWhat = "a number from 0 to 1", .needs = "three numbers R G B, each 0 to 1", .valueName = "R G B",
     .group = G::Output,
     .help = "the surface colour, each 0 to 1 in linear light: glTF's base\n"
             "colour (default a mid grey, 0.5 0.5 0.5), the pov scene's\n"
             "pigment (default 0.85 0.72 0.42) and a base material in 3mf;\n"
             "obj, stl and pov-include have no colour",
     .field = "recipe.color", .set = SetColor},
    {.name = "--pov-object", .commands = Build, .kind = K::Word, .count = 1, .words = "mesh|lathe", .anyCase = true,
     .noun = "object", .needs = "mesh or lathe", .valueName = "mesh|lathe", .defaultText = "mesh", .group = G::Output,
     .help = "pov and pov-include: the mesh2 (default), or POV-Ray's own\n"
             "lathe of the profile (a linear_spline of its points, or a\n"
             "bezier_spline of an SVG's curves), exact at any zoom; a\n"
             "partial --angle or --helical keeps the mesh2 and says so",
     .field = "options.povLathe", .set = SetPovObject},
    {.name = "--quiet", .commands = Build | Thread | Template, .group = G::Output,
     .help = "no report line on stdout (a JSON report is written all the same)",
     .field = "options.quiet", .set = SetQuiet},
    {.name = "--report", .commands = Build | Thread, .kind = K::Word, .count = 1, .words = "line|json",
     .noun = "kind", .needs = "a kind of report, line or json", .valueName = "line|json", .defaultText = "line",
     .group = G::Output,
     .help = "the report on stdout: one line (the default), or one JSON\n"
             "object for scripts (modern formats): format, file,\n"
             "triangles, vertices, closed, boundary_edges, volume,\n"
             "surface_area, bounds; for a revolve of a profile that closes\n"
             "(on itself or on the axis) also exact_volume, the true solid's\n"
             "by Pappus, against which volume shows the chord error; and\n"
             "printability (see Printability below)",
     .field = "options.reportJson", .set = SetReport},
    {.name = "--density", .commands = Build, .kind = K::Number, .count = 1, .low = 0, .high = NoHigh,
     .aboveLow = true, .notWhat = "a density above 0 (grams per cubic centimetre)",
     .needs = "grams per cubic centimetre", .valueName = "G_PER_CM3", .group = G::Output,
     .help = "adds mass_g to the JSON report, a model unit taken as 1 mm", .field = "options.density",
     .set = SetDensity},
    // The spin.
    {.name = "--helical", .commands = Solid, .group = G::Spin, .help = "a helix instead of a revolve",
     .field = "recipe.sweep.helical", .set = SetHelical},
    {.name = "--segments", .commands = Solid, .kind = K::Integer, .count = 1, .needs = "an integer",
     .valueName = "N", .group = G::Spin,
     .help = "segments per turn: 3 to 4096 for the modern formats\n"
             "(default: as --tolerance asks), 1 to 100 for classic (default 10)",
     .field = "recipe.sweep.segments", .set = SetSegments},
    {.name = "--angle", .commands = Solid, .kind = K::Number, .count = 1, .low = 0, .high = 360, .aboveLow = true,
     .outOfRange = "--angle %s: a sweep takes more than 0 and at most 360 degrees", .needs = "a number of degrees",
     .valueName = "DEG", .defaultText = "360", .group = G::Spin,
     .help = "degrees a revolve sweeps, more than 0 and at most 360 (default\n"
             "360); the ends of a partial sweep of a closed profile are\n"
             "capped. Modern formats only; not with --helical",
     .field = "recipe.sweep.angle", .set = SetAngle},
    {.name = "--pitch", .commands = Solid, .kind = K::Number, .count = 1, .needs = "a number", .valueName = "P",
     .group = G::Spin, .help = "rise per turn of the helix (required with --helical, not 0)",
     .field = "recipe.sweep.pitch", .set = SetPitch},
    {.name = "--revolutions", .commands = Solid, .kind = K::Integer, .count = 1, .needs = "an integer",
     .valueName = "R", .defaultText = "1", .group = G::Spin,
     .help = "turns of the helix (default 1): 1 to 1000 for the modern\n"
             "formats; the ends of a helix of a closed profile are capped",
     .field = "recipe.sweep.revolutions", .set = SetRevolutions},
    {.name = "--smooth-angle", .commands = Solid, .kind = K::Number, .count = 1, .low = 0, .high = 180,
     .outOfRange = "--smooth-angle %s: give 0 to 180 degrees", .needs = "a number of degrees", .valueName = "DEG",
     .defaultText = "60", .group = G::Spin,
     .help = "0 to 180 (default 60): where the profile turns more sharply,\n"
             "the shading keeps a crease; 180 smooths everything. Modern\n"
             "formats only",
     .field = "recipe.sweep.smoothAngle", .set = SetSmoothAngle},

    // The profile stage.
    {.name = "--spline", .commands = Solid, .group = G::Profile,
     .help = "a smooth curve through the points (centripetal Catmull-Rom)\n"
             "instead of straight lines; where the profile turns more\n"
             "sharply than --smooth-angle it keeps a corner, and it meets\n"
             "the axis at a right angle, so the solid has no point there.\n"
             "A line with a corner at either end, or three points in a\n"
             "row, stays straight, and the curve beside it meets it along\n"
             "it: a jar keeps its walls, a chamfer becomes a smooth S",
     .field = "recipe.profile.spline", .set = SetSpline},
    {.name = "--tolerance", .commands = Solid, .kind = K::Number, .count = 1, .low = 0, .high = NoHigh,
     .aboveLow = true, .notWhat = "a number above 0", .needs = "a number above 0", .valueName = "T",
     .group = G::Profile,
     .help = "the largest distance between the mesh and the true surface,\n"
             "in the file's units (after --scale): curves become chords\n"
             "within T and, without --segments, the segments per turn are\n"
             "the fewest for which the widest ring strays at most T from\n"
             "its circle (up to 4096). Default 0.05% of the solid's largest\n"
             "dimension",
     .field = "recipe.profile.tolerance", .set = SetTolerance},
    {.name = "--spline", .commands = Template, .group = G::Profile,
     .help = "a smooth curve through the points, as gyrolux build draws it;\n"
             "the diameters are those of the points given",
     .field = "recipe.profile.spline", .set = SetSpline},
    {.name = "--tolerance", .commands = Template, .kind = K::Number, .count = 1, .low = 0, .high = NoHigh,
     .aboveLow = true, .notWhat = "a number above 0", .needs = "a number above 0", .valueName = "T",
     .group = G::Profile,
     .help = "the largest distance between the drawn chords and the true\n"
             "curve, in mm (default 0.05% of the part's largest dimension)",
     .field = "recipe.profile.tolerance", .set = SetTolerance},
    {.name = "--wall", .commands = Solid | Template, .kind = K::Number, .count = 1, .low = 0, .high = NoHigh, .aboveLow = true,
     .notWhat = "a number above 0", .needs = "a number above 0", .valueName = "T", .group = G::Profile,
     .help = "turns an open profile into a closed band T thick, in the\n"
             "file's units, cut off at the axis: a cup or a vase to print",
     .field = "recipe.profile.wall", .set = SetWall},
    {.name = "--wall-side", .commands = Solid | Template, .kind = K::Word, .count = 1, .words = "inside|outside|centre|center=centre",
     .noun = "side", .needs = "a side: inside, outside or centre", .valueName = "inside|outside|centre",
     .defaultText = "inside", .group = G::Profile,
     .help = "where the band lies against the line (default inside: where\n"
             "a cup holds water, toward the axis and up from a bottom that\n"
             "reaches it); whichever way the line was drawn",
     .field = "recipe.profile.wallSide", .set = SetWallSide},
    {.name = "--rim", .commands = Solid | Template, .kind = K::Word, .count = 1, .words = "flat|round", .noun = "shape",
     .needs = "a shape: flat or round", .valueName = "flat|round", .defaultText = "flat", .group = G::Profile,
     .help = "the band's ends off the axis: square (default) or rounded", .field = "recipe.profile.rim",
     .set = SetRim},

    // Springs.
    {.name = "--wire-frame", .commands = Solid, .kind = K::Word, .count = 1, .words = "meridian|path",
     .noun = "frame", .needs = "meridian or path", .valueName = "meridian|path", .defaultText = "meridian",
     .group = G::Spring,
     .help = "sweep the wire in the meridian plane (the default, as the\n"
             "classic helix does; a round wire comes out flattened by the\n"
             "cosine of the helix angle) or perpendicular to the path of\n"
             "its centre, so that it keeps its shape",
     .field = "recipe.sweep.wireFrame", .set = SetWireFrame},
    {.name = "--ends", .commands = Solid, .kind = K::Word, .count = 1, .words = "open|closed|ground", .noun = "ends",
     .needs = "open, closed or ground", .valueName = "open|closed|ground", .defaultText = "open",
     .group = G::Spring,
     .help = "open (default) stops at the last turn; closed winds each end\n"
             "turn at the wire's height, resting on its neighbour, and\n"
             "eases back to --pitch over the next turn; ground is closed\n"
             "and cut flat through the path's end points, capped, so the\n"
             "spring stands. closed and ground need --revolutions 2 or more",
     .field = "recipe.sweep.ends", .set = SetEnds},
    {.name = "--taper", .commands = Solid, .kind = K::Number, .count = 1, .needs = "a number", .valueName = "R",
     .defaultText = "0", .group = G::Spring,
     .help = "the radius grows by R per turn (less with R below 0), for a\n"
             "conical spring",
     .field = "recipe.sweep.taper", .set = SetTaper},
    {.name = "--pitch-to", .commands = Solid, .kind = K::Number, .count = 1, .needs = "a number", .valueName = "P2",
     .group = G::Spring, .help = "the pitch changes evenly from --pitch to P2 along the spring",
     .field = "recipe.sweep.pitchTo", .set = SetPitchTo},

    // A thread on a revolve.
    {.name = "--thread", .commands = Solid, .kind = K::Text, .count = 1, .needs = "a thread, as in M40x3",
     .valueName = "SPEC", .group = G::Thread,
     .help = "a thread (M40x3, M8, 1/4-20UNC, G1/2, 1/2-14NPT, Tr20x4,\n"
             "28-400: any SPEC of gyrolux thread; a taper grows from Y0) on\n"
             "part of the profile, as gyrolux thread makes it: raised from\n"
             "the solid's outer surface,\n"
             "or with --internal cut into its inner one, for jars and lids\n"
             "that screw together. The profile must run straight up there\n"
             "(inside the thread's major diameter outside, beyond the nut's\n"
             "minor diameter inside); the thread runs out over a quarter\n"
             "turn at each end. --segments defaults to 64 with a thread",
     .field = "recipe.thread.spec", .set = SetThread},
    {.name = "--thread-from", .commands = Solid, .kind = K::Number, .count = 1, .needs = "a number",
     .valueName = "Y0", .group = G::Thread,
     .help = "the heights the thread covers, in profile units (both needed)", .field = "recipe.thread.from",
     .set = SetThreadFrom},
    {.name = "--thread-to", .commands = Solid, .kind = K::Number, .count = 1, .needs = "a number",
     .valueName = "Y1", .group = G::Thread, .help = "", .field = "recipe.thread.to", .set = SetThreadTo},
    {.name = "--internal", .commands = Solid, .group = G::Thread,
     .help = "cut the thread into the inner surface (a lid, a nut)", .field = "recipe.thread.internal",
     .set = SetInternal},
    {.name = "--thread-clearance", .commands = Solid, .kind = K::Number, .count = 1, .low = 0, .high = NoHigh,
     .outOfRange = "--thread-clearance %s: give 0 or more", .needs = "a number", .valueName = "C",
     .defaultText = "0.15", .group = G::Thread,
     .help = "the radial gap between an outer and an inner thread of one\n"
             "SPEC, in profile units (default 0.15, or 0.3 times a pitch\n"
             "under 0.5); each moves away by C/2",
     .field = "recipe.thread.clearance", .set = SetThreadClearance},
    {.name = "--thread-starts", .commands = Solid, .kind = K::Integer, .count = 1, .low = 1, .high = 16,
     .notWhat = "a whole number from 1 to 16", .needs = "an integer", .valueName = "N", .defaultText = "1",
     .group = G::Thread, .help = "thread starts, 1 to 16 (default 1); the lead is N pitches",
     .field = "recipe.thread.starts", .set = SetThreadStarts},
    {.name = "--thread-left", .commands = Solid, .group = G::Thread, .help = "a left-hand thread",
     .field = "recipe.thread.leftHand", .set = SetThreadLeft},

    // A standard part.
    {.name = "--length", .commands = Thread, .kind = K::Number, .count = 1, .needs = "a number of millimetres",
     .valueName = "L", .group = G::Part,
     .help = "the threaded length in mm: a rod, or a bolt under its head\n"
             "(required unless --nut or --washer)",
     .field = "recipe.part.length", .set = SetLength},
    {.name = "--head", .commands = Thread, .kind = K::Word, .count = 1,
     .words = "hex|socket|button|countersunk|knurled", .noun = "head",
     .needs = "a head type: hex, socket, button, countersunk or knurled", .valueName = "KIND", .group = G::Part,
     .help = "a head above the length: hex as ISO 4017 gives it (M8: 13\n"
             "across flats, 5.3 high), socket (ISO 4762), button (ISO 7380)\n"
             "or countersunk (ISO 10642) with their hex sockets, or knurled,\n"
             "a thumb head 3.5 d + 2 across, 1.5 d + 3 high, with a diamond\n"
             "knurl; the thread runs out under the head over a quarter turn",
     .field = "recipe.part.head", .set = SetHead},
    {.name = "--nut", .commands = Thread, .group = G::Part,
     .help = "a hex nut, as ISO 4032 gives it (M8: 13 across flats, 6.8 high);\n"
             "for a bottle finish its cap: round, closed at the top, its wall\n"
             "and top T/25 thick (at least 1.6)", .field = "recipe.part.kind",
     .set = SetNut},
    {.name = "--washer", .commands = Thread, .group = G::Part,
     .help = "a plain washer for the size, as ISO 7089 gives it (M8: 8.4\n"
             "hole, 16 across, 1.6 thick)",
     .field = "recipe.part.kind", .set = SetWasher},
    {.name = "--lay-flat", .commands = Thread, .group = G::Part,
     .help = "turn the part so that its largest face it can stand on lies on\n"
             "the build plate (z = 0 with Z up): a bolt on its head's top",
     .field = "recipe.part.layFlat", .set = SetLayFlat},
    {.name = "--pair", .commands = Thread, .group = G::Part,
     .help = "write the rod or bolt and its nut as two objects of one 3MF,\n"
             "each laid flat, 5 mm apart",
     .field = "recipe.part.layFlat", .set = SetPair},
    {.name = "--list", .commands = Thread, .group = G::Part,
     .help = "print every size of every family with its major and minor\n"
             "diameters, the nut's minor diameter and the pitch",
     .field = "(prints the table)", .set = SetList},
    {.name = "--clearance", .commands = Thread, .kind = K::Number, .count = 1, .low = 0, .high = NoHigh,
     .outOfRange = "--clearance %s: give 0 or more millimetres", .needs = "a number of millimetres",
     .valueName = "C", .defaultText = "0.15", .group = G::Part,
     .help = "the gap in mm between a bolt and a nut made with the same C\n"
             "(default 0.15 for FDM printing, or 0.3 times a pitch under\n"
             "0.5 mm: M1 takes 0.075; 0 for the basic profile, at most half\n"
             "the pitch): the bolt's thread moves in by C/2 and the nut's out\n"
             "by C/2, along the radius",
     .field = "recipe.thread.clearance", .set = SetThreadClearance},
    {.name = "--starts", .commands = Thread, .kind = K::Integer, .count = 1, .low = 1, .high = 16,
     .outOfRange = "--starts %s: give 1 to 16", .needs = "an integer", .valueName = "N", .defaultText = "1",
     .group = G::Part,
     .help = "N threads side by side (default 1, up to 16): the thread\n"
             "advances N pitches a turn",
     .field = "recipe.thread.starts", .set = SetThreadStarts},
    {.name = "--left", .commands = Thread, .group = G::Part, .help = "a left-hand thread",
     .field = "recipe.thread.leftHand", .set = SetThreadLeft},
    {.name = "--segments", .commands = Thread, .kind = K::Integer, .count = 1, .low = 12, .high = 4096,
     .outOfRange = "--segments %s: a thread takes 12 to 4096 segments per turn", .needs = "an integer",
     .valueName = "N", .defaultText = "64", .group = G::Part,
     .help = "columns per turn (default 64; 12 to 4096); the rows of the\n"
             "tooth follow from it: the root's chords sag no more than the\n"
             "columns' chords at the major diameter",
     .field = "recipe.sweep.segments", .set = SetSegments},

    // Shape and relief.
    {.name = "--sides", .commands = Solid | Thread, .kind = K::Integer, .count = 1, .low = 3, .high = 1000,
     .notWhat = "a number of sides from 3 to 1000", .needs = "a value", .valueName = "N", .group = G::Shape,
     .help = "the cross-section is a regular polygon of N sides (3 to 1000)\n"
             "instead of a circle; the profile's x is the distance to its\n"
             "corners, one corner at angle 0",
     .field = "recipe.shaping.sides", .set = SetSides},
    {.name = "--corner-radius", .commands = Solid | Thread, .kind = K::Number, .count = 1, .low = 0,
     .high = NoHigh, .notWhat = "a radius of 0 or more", .needs = "a value", .valueName = "R", .group = G::Shape,
     .help = "rounds the polygon's corners with radius R where the profile is\n"
             "widest, in proportion elsewhere (below the sides' distance)",
     .field = "recipe.shaping.cornerRadius", .set = SetCornerRadius},
    {.name = "--twist", .commands = Solid | Thread, .kind = K::Number, .count = 1, .low = -36000, .high = 36000,
     .notWhat = "a number of degrees, -36000 to 36000", .needs = "a value", .valueName = "DEG", .group = G::Shape,
     .help = "the cross-section turns by DEG from the profile's bottom to its\n"
             "top, in proportion to the height",
     .field = "recipe.shaping.twist", .set = SetTwist},
    {.name = "--ribs", .commands = Solid | Thread, .kind = K::List, .count = 1, .needs = "a value",
     .valueName = "N[,DEPTH]", .group = G::Shape,
     .help = "N smooth ribs around the sweep, DEPTH high (default 1; below 0\n"
             "they are grooves cut in)",
     .field = "recipe.shaping.ribs", .set = SetRibs},
    {.name = "--waves", .commands = Solid | Thread, .kind = K::List, .count = 1, .needs = "a value",
     .valueName = "N[,DEPTH]", .group = G::Shape,
     .help = "N smooth waves along the profile, DEPTH high (default 1; below\n"
             "0 cut in)",
     .field = "recipe.shaping.waves", .set = SetWaves},
    {.name = "--knurl", .commands = Solid | Thread, .kind = K::List, .count = 1, .needs = "a value",
     .valueName = "PITCH[,DEPTH[,ANGLE]]", .group = G::Shape,
     .help = "a diamond knurl of two opposite-handed helical grooves PITCH\n"
             "apart, cut DEPTH deep (default PITCH / 4) as a knurling tool\n"
             "cuts, its crests on the drawn surface, at ANGLE degrees to the\n"
             "axis (default 30, 0 to 89)",
     .field = "recipe.shaping.knurlPitch", .set = SetKnurl},
    {.name = "--relief", .commands = Solid | Thread, .kind = K::Text, .count = 1, .needs = "a value",
     .valueName = "IMAGE.png", .group = G::Shape,
     .help = "a grey image wrapped round the surface and tiled: white pushes\n"
             "out by --relief-depth D (required), black stays on the surface",
     .field = "recipe.reliefImage", .set = SetRelief},
    {.name = "--relief-depth", .commands = Solid | Thread, .kind = K::Number, .count = 1,
     .notWhat = "a depth other than 0", .needs = "a value", .valueName = "D", .group = G::Shape,
     .help = "how far white pushes out, required with --relief (below 0 it\n"
             "cuts in)", .field = "recipe.shaping.imageDepth",
     .set = SetReliefDepth},
    {.name = "--relief-size", .commands = Solid | Thread, .kind = K::List, .count = 1, .needs = "a value",
     .valueName = "W[,H]", .group = G::Shape,
     .help = "one tile's size in millimetres of surface (default: once round\n"
             "the widest ring, square pixels); round the sweep it is rounded\n"
             "to a whole number of tiles",
     .field = "recipe.shaping.imageWidth", .set = SetReliefSize},
    {.name = "--relief-fade", .commands = Solid | Thread, .kind = K::Number, .count = 1, .low = 0, .high = NoHigh,
     .notWhat = "a distance of 0 or more", .needs = "a value", .valueName = "D", .defaultText = "0",
     .group = G::Shape,
     .help = "every relief fades to nothing within D of the profile's ends, top\n"
             "and bottom and of a partial sweep's ends (default 0)",
     .field = "recipe.shaping.fade", .set = SetReliefFade},

    // The transform.
    {.name = "--scale", .commands = Solid | Template, .kind = K::Number, .count = 3, .needs = "three numbers X Y Z",
     .valueName = "X Y Z", .group = G::Transform,
     .help = "scale about the origin; a factor of 0 is refused, a negative\n"
             "one mirrors (the mesh still faces outward)",
     .field = "recipe.transform", .set = SetScale},
    {.name = "--translate", .commands = Solid, .kind = K::Number, .count = 3, .needs = "three numbers X Y Z",
     .valueName = "X Y Z", .group = G::Transform, .help = "move", .field = "recipe.transform",
     .set = SetTranslate},
    {.name = "--rotate", .commands = Solid, .kind = K::Word, .count = 2, .then = K::Number, .words = "x|y|z",
     .anyCase = true, .noun = "axis", .needs = "an axis (x, y or z) and degrees", .valueName = "AXIS DEGREES",
     .group = G::Transform, .help = "rotate about the x, y or z axis", .field = "recipe.transform",
     .set = SetRotate},

    // The classic scene file.
    {.name = "--texture", .commands = Build, .kind = K::Text, .count = 1, .needs = "a line of text",
     .valueName = "LINE", .group = G::Classic,
     .help = "a texture line, up to three times, at most 80 printable\n"
             "ASCII characters each; without one every TEXTURE block is\n"
             "empty",
     .field = "options.textures", .set = SetTexture},
    {.name = "--clearance", .commands = Build, .kind = K::Number, .count = 1, .needs = "a number",
     .valueName = "C", .defaultText = "0.1", .group = G::Classic,
     .help = "the margin of the bounding planes (default 0.1)", .field = "options.clearance",
     .set = SetClassicClearance},

    // Pictures.
    {.name = "--preview", .commands = Build | Thread, .kind = K::FileName, .count = 1,
     .needs = "a picture file name", .valueName = "PICTURE.png", .group = G::Pictures,
     .help = "a shaded picture of the mesh, drawn by GYROLUX itself (no\n"
             "povray needed), beside OUTPUT or, without -o, instead of it;\n"
             "the solid stands upright (+Y up) whatever --up says",
     .field = "options.preview.path", .set = SetPreview},
    {.name = "--view", .commands = Build | View | Thread, .kind = K::Word, .count = 1,
     .words = "iso|front|side|top|bottom", .anyCase = true, .noun = "view",
     .needs = "a view: iso, front, side, top or bottom", .valueName = "iso|front|side|top|bottom",
     .defaultText = "iso", .group = G::Pictures,
     .help = "where the preview's camera looks from (default iso; bottom\n"
             "looks up into a lid; in view, where the window's camera starts)",
     .field = "options.preview.view", .set = SetView},
    {.name = "--overhang", .commands = Build | View, .kind = K::Number, .count = 1, .low = 0, .high = 90,
     .notWhat = "an angle from 0 to 90 degrees", .needs = "an angle in degrees", .valueName = "DEG",
     .defaultText = "45", .group = G::Pictures,
     .help = "the steepest a downward surface may lean from the vertical\n"
             "unsupported (default 45): the JSON report's printability\n"
             "lists the heights where the surface leans further, and\n"
             "--preview-overhang paints those faces",
     .field = "options.overhangAngle", .set = SetOverhang},

    {.name = "--preview-overhang", .commands = Build | View, .group = G::Pictures,
     .help = "paints red the faces that overhang more than --overhang in the\n"
             "preview (or view's window), measured on the mesh, shaping and\n"
             "thread included; the base on the plate is not painted",
     .field = "options.preview.paintOverhang", .set = SetPreviewOverhang},
    {.name = "--render", .commands = Build, .kind = K::FileName, .count = 1, .needs = "an image file name",
     .valueName = "IMAGE.png", .group = G::Pictures,
     .help = "renders the written scene with povray into IMAGE.png (needs\n"
             "the pov format and the povray program)",
     .field = "options.image", .set = SetRender},
    {.name = "--size", .commands = Build | View | Thread, .kind = K::Size, .count = 1,
     .notWhat = "a size WxH (1 to 16384 each)", .needs = "a size WxH", .valueName = "WxH",
     .defaultText = "640x480", .group = G::Pictures,
     .help = "the size in pixels of the pictures (default 640x480; in view,\n"
             "the window's first size)",
     .field = "options.width, options.height", .set = SetSize},

    {.name = "--help", .shortName = "-h", .commands = Build | View | Thread | Template, .group = G::Help,
     .help = "this text", .field = "", .set = nullptr},
};

constexpr std::size_t TableSize = sizeof Table / sizeof Table[0];

// The words of a refusal for a value that is not of the row's kind or out of its range.
std::string NotOfKind(const OptionRow& row, ValueKind kind, const char* text) {
  const char* what = row.notWhat;
  if (what == nullptr)
    what = kind == K::Integer ? "an integer" : kind == K::Size ? "a size WxH" : "a finite number";
  return std::string(row.name) + ": \"" + text + "\" is not " + what;
}

// Reads one value of the row into *v; "" or the refusal.
std::string ReadValue(const OptionRow& row, ValueKind kind, int k, OptionValues* v) {
  const char* text = v->text[k];
  switch (kind) {
    case K::None:
    case K::Text:
    case K::List: return "";
    case K::FileName: return *text == '\0' ? std::string(row.name) + " needs " + row.needs : "";
    case K::Size:
      return ParseSize(text, &v->width, &v->height) ? "" : NotOfKind(row, kind, text);
    case K::Word: {
      const std::string word = WordOf(row.words, row.anyCase ? Lowered(text) : std::string(text));
      if (word.empty())
        return std::string(row.name) + ": unknown " + row.noun + " \"" + text + "\" (" + Choices(row.words) + ")";
      v->word[k] = word;
      return "";
    }
    case K::Integer:
    case K::Number: {
      double value = 0;
      long whole = 0;
      if (kind == K::Integer ? !ParseInteger(text, &whole) : !ParseNumber(text, &value)) {
        // A number too large to hold is refused as that, not as no number at all.
        if (const std::string size = TooLarge(kind, text); !size.empty()) return std::string(row.name) + ": " + size;
        return NotOfKind(row, kind, text);
      }
      if (kind == K::Integer) value = static_cast<double>(whole);
      v->number[k] = value;
      const bool ranged = row.low < row.high;
      if (ranged && (value < row.low || (row.aboveLow && value == row.low) || value > row.high)) {
        if (row.outOfRange == nullptr) return NotOfKind(row, kind, text);
        char shown[40];
        std::snprintf(shown, sizeof shown, "%g", value);
        char line[200];
        std::snprintf(line, sizeof line, row.outOfRange, shown);
        return line;
      }
      return "";
    }
  }
  return "";
}

OptionsOutcome Refused(const std::string& reason) { return {OptionsOutcome::Usage, reason}; }

struct HelpSection {
  unsigned commands;
  OptionGroup group;
  const char* before;  // the heading and text above the rows
  const char* after;   // the notes below them
};

const HelpSection Sections[] = {
    {Build, G::Source,
     "usage: gyrolux build PROFILE -o OUTPUT [options]\n"
     "\n"
     "Reads a profile, spins it, transforms it and writes the solid in one go, with no\n"
     "screen. PROFILE is one of:\n"
     "  a profile file           as Profile-Save writes it (.prf)\n"
     "  a point list             .txt or .csv: one point a line, \"x y\" or \"x,y\"; # starts a\n"
     "                           comment; a first line of two words (a heading) is skipped\n"
     "  an SVG drawing           .svg: one path or basic shape (rect, circle, ellipse,\n"
     "                           polygon, polyline, line), its lines, curves and arcs,\n"
     "                           absolute or relative; curves stay curves, sampled finely.\n"
     "                           Lengths in mm from the width and height against the\n"
     "                           viewBox (without a size 1 unit is 1 px, 1/96 inch); y\n"
     "                           turned up from the viewBox's bottom edge\n"
     "Any other name, and - (standard input), is told by its content. x is the distance\n"
     "from the axis, y the height. Point lists and SVGs go to the modern formats only.\n"
     "\n",
     "\n"
     "The classic format is the menus' solid, byte for byte; the modern formats get a\n"
     "mesh that is welded, faces outward and is closed wherever the profile allows (a\n"
     "profile closed on itself or with both ends on the axis).\n"
     "\n"},
    {View, G::Source,
     "usage: gyrolux view PROFILE [options]\n"
     "\n"
     "Shows the modern mesh of the profile in a window, shaded: drag to turn it, the\n"
     "wheel zooms, a double click resets the view, Esc or Q closes the window. The\n"
     "solid is built again whenever the profile file changes. The options are those\n"
     "of gyrolux build that make the solid (spin and transform); --size WxH sets the\n"
     "window's first size and --view where the camera starts.\n"
     "\n"
     "The profile (a profile file, a point list or an SVG, as gyrolux build reads it):\n",
     "\n"},
    {Thread, G::Output,
     "usage: gyrolux thread SPEC -o OUTPUT [options]\n"
     "\n"
     "Makes a standard threaded part as one closed solid (welded, outward, manifold), built\n"
     "directly with no boolean step: a threaded rod, a bolt, a hex nut or a washer.\n"
     "\n"
     "  SPEC                     M<d> for the coarse pitch of ISO 261 (M3, M8, M20), or\n"
     "                           M<d>x<P> for any pitch (M8x1); d from 1 to 64 mm. The profile\n"
     "                           is ISO 68-1's: 60 degree flanks, flat crests, the bolt's root\n"
     "                           rounded. Or a size of another family, listed below\n",
     "\n"},
    {Template, G::Source,
     "usage: gyrolux template PROFILE -o FILE.svg|FILE.pdf [options]\n"
     "\n"
     "Draws a woodturner's template of the profile at full size (1:1, millimetres): the half\n"
     "profile beside its centreline, each point's diameter (\xC3\x98 24.0) with a tick at its height,\n"
     "the overall length and the largest diameter, and a 50 mm scale bar to check the print\n"
     "against. FILE.svg is one drawing of the part's size; FILE.pdf (native builds) is tiled\n"
     "over pages of --paper with overlap marks when the part is larger than a page. A model\n"
     "unit is a millimetre; --scale sets the size. The profile (as gyrolux build reads it):\n",
     "\n"},
    {Template, G::Output, "Output:\n", "\n"},
    {Build, G::Output, "", "\nUnits: one model unit is one millimetre in stl and 3mf; --scale sets the size.\n\n"},
    {Thread, G::Part, "The part:\n", "\n"},
    {Solid, G::Spin, "Spin (the default is a revolve):\n", "\n"},
    {Solid | Template, G::Profile,
     "Profile (modern formats; the classic format takes the points as they are and ignores\n"
     "--spline and --tolerance):\n",
     "\n"},
    {Solid, G::Spring, "Springs (modern formats, --helical with a profile closed on itself, the wire):\n",
     "A pitch that would make the turns cut into each other is refused; turns may touch.\n"
     "A helix whose --pitch equals the profile's height has turns that touch: they are joined\n"
     "into one solid when the profile's lowest and highest levels are one flat edge each\n"
     "over the same span (a rectangle), and refused otherwise.\n"
     "\n"},
    {Solid, G::Thread, "Thread (modern formats, a whole revolve of a solid profile):\n", "\n"},
    {Solid, G::Shape,
     "Shape and relief (modern formats only; applied in this order: cross-section, twist,\n"
     "relief, which pushes out along the plain solid's normal):\n",
     "                           The rows and columns follow the shape: every corner, every wave\n"
     "                           and rib within 0.05% of the solid's size, every image pixel. A\n"
     "                           relief that would fold the surface through itself is refused.\n"
     "\n"},
    {Thread, G::Shape,
     "Shape and relief: gyrolux build's shaping options, which a standard part refuses (it\n"
     "has a shape of its own, and the thread must mate):\n",
     "\n"},
    {Solid | Template, G::Transform, "Transform, applied in the order given, each option as often as needed:\n", "\n"},
    {Build, G::Classic, "Classic scene file only:\n", "\n"},
    {Build | Thread, G::Pictures, "Pictures:\n", "\n"},
    {View, G::Pictures, "The window:\n", "\n"},
    {Build | View | Thread | Template, G::Help, "", ""},
};

}  // namespace

const OptionRow* OptionTable(std::size_t* count) {
  *count = TableSize;
  return Table;
}

const OptionRow* FindOption(OptionCommand command, const std::string& given) {
  // The form says Colour: the British spelling is the same option.
  const std::string name = given == "--colour" ? "--color" : given;
  for (const OptionRow& row : Table)
    if ((row.commands & command) != 0 && (name == row.name || (row.shortName != nullptr && name == row.shortName)))
      return &row;
  return nullptr;
}

// "unknown option "--segment" (did you mean --segments?)", from the command's own options.
std::string UnknownOption(OptionCommand command, const std::string& arg) {
  std::vector<std::string> names;
  for (const OptionRow& row : Table)
    if ((row.commands & command) != 0) names.push_back(row.name);
  const std::string nearest = NearestWord(arg, names);
  return "unknown option \"" + arg + "\"" + (nearest.empty() ? "" : " (did you mean " + nearest + "?)");
}

OptionsOutcome ParseCommandOptions(OptionCommand command, int argc, char** argv, BuildOptions* options,
                                   std::vector<std::string>* positional) {
  bool optionsEnded = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      positional->push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const OptionRow* row = FindOption(command, arg);
    if (row == nullptr && command != BuildCommand && FindOption(BuildCommand, arg) != nullptr)
      return Refused(arg + " belongs to gyrolux build");
    if (row == nullptr) return Refused(UnknownOption(command, arg));
    if (row->set == nullptr) return {OptionsOutcome::Help, ""};
    if (i + row->count >= argc) return Refused(arg + " needs " + row->needs);
    OptionValues values;
    for (int k = 0; k < row->count; ++k) {
      values.text[k] = argv[i + 1 + k];
      const ValueKind kind = k > 0 && row->then != K::None ? row->then : row->kind;
      const std::string refusal = ReadValue(*row, kind, k, &values);
      if (!refusal.empty()) return Refused(refusal);
    }
    i += row->count;
    const std::string refusal = row->set(values, options);
    if (!refusal.empty()) return Refused(refusal);
  }
  return {};
}

std::string OptionLabel(const OptionRow& row) {
  std::string label = row.shortName != nullptr ? std::string(row.shortName) + ", " + row.name : row.name;
  if (row.valueName != nullptr) label += std::string(" ") + row.valueName;
  return label;
}

std::string OptionsHelp(OptionCommand command) {
  const std::string indent(27, ' ');
  std::string text;
  for (const HelpSection& section : Sections) {
    if ((section.commands & command) == 0) continue;
    text += section.before;
    for (const OptionRow& row : Table) {
      if (row.group != section.group || (row.commands & command) == 0) continue;
      const std::string label = "  " + OptionLabel(row);
      std::string help = row.help;
      // The label and the first line share a line where the label leaves room.
      if (help.empty()) {
        text += label + "\n";
        continue;
      }
      text += label.size() <= 25 ? label + std::string(27 - label.size(), ' ') : label + "\n" + indent;
      for (char c : help) {
        text += c;
        if (c == '\n') text += indent;
      }
      text += "\n";
    }
    text += section.after;
  }
  return text;
}
