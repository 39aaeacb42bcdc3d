// `gyrolux build`'s options: the command line read through the option table, and the check of
// the options together. Both return their refusal as a value; nothing is printed.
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

#include "app/option_table.h"
#include "app/profile_options.h"
#include "mesh/mesh_builder.h"
#include "solid/revolve.h"

namespace {

// "3 to 4096".
std::string Range(long low, long high) { return std::to_string(low) + " to " + std::to_string(high); }
std::string ModernSegments() { return Range(MinMeshSegments, MaxMeshSegments); }
std::string ClassicSegments() { return Range(1, MaxClassicSegments); }

// The notes under the options, which the table's rows do not carry.
const char BuildHelpNotes[] =
    "Numbers must be whole arguments: finite decimal numbers, integers for --segments and\n"
    "--revolutions. Options may come before or after PROFILE; -- ends the options.\n"
    "\n"
    "Report: one line on stdout for the written file, for example\n"
    "  vase.stl: 2400 triangles, 1202 vertices, closed, volume 12.3456, X -1.5 1.5 Y ...\n"
    "where vertices are the distinct positions and an open mesh says \"open (N boundary\n"
    "edges)\"; the classic format gives its triangles and bounds. When OUTPUT is standard\n"
    "output (-o /dev/stdout), the report goes to stderr instead.\n"
    "\n"
    "Printability (--report json): the profile as swept, through the transform, in the file's\n"
    "units and up axis. overhangs: the height bands (from, to) where the surface faces down\n"
    "more steeply than --overhang from the vertical, each with its steepest angle; the flat\n"
    "base on the plate is none. base_area: the flat contact at the lowest height. height.\n"
    "stands: the centre of mass (on the axis, at centre_of_mass_height) lies over the base's\n"
    "outline, so a solid on a point or an edge does not. min_wall: the thinnest wall of a\n"
    "hollow (a cup, a tube), measured across the profile; null for a solid. The numbers are\n"
    "the plain profile's: shaping and a thread are not counted (--preview-overhang paints the\n"
    "mesh's own faces, shaping and thread included). printability is null for a helix, a\n"
    "partial --angle, an open surface and a transform that tilts the axis.\n"
    "\n"
    "Exit status: 0 when OUTPUT (and IMAGE) were written; 1 when the profile, the spin, the\n"
    "writing or the rendering failed; 2 for a bad command line. Each failure is one line on\n"
    "stderr that says what is wrong and which option mends it.\n";

// "classic, pov, pov-include, obj, stl, glb, gltf, 3mf or step".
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

OptionsOutcome ParseBuildArguments(int argc, char** argv, BuildOptions* o) {
  return ParseProfileArguments(BuildCommand, argc, argv, o);
}

OptionsOutcome ParseProfileArguments(OptionCommand command, int argc, char** argv, BuildOptions* o) {
  std::vector<std::string> positional;
  const OptionsOutcome outcome = ParseCommandOptions(command, argc, argv, o, &positional);
  if (outcome.kind != OptionsOutcome::Run) return outcome;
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
  TakePreviewSettings(o);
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

void TakePreviewSettings(BuildOptions* o) {
  o->preview.width = o->width;
  o->preview.height = o->height;
  o->preview.colorGiven = o->colorGiven;
  o->preview.color[0] = o->color.r;
  o->preview.color[1] = o->color.g;
  o->preview.color[2] = o->color.b;
  o->preview.overhangAngle = o->overhangAngle;
}

// Made when it is asked for, not at start: every run of the program, `--version` included,
// would otherwise pay for it.
const std::string& BuildHelpText() {
  static const std::string text = OptionsHelp(BuildCommand) + "\n" + BuildHelpNotes;
  return text;
}

std::FILE* ReportStream(const BuildOptions& o) {
  return !o.output.empty() && (o.output == "/dev/stdout" || SameFile(o.output, "/dev/stdout")) ? stderr : stdout;
}

std::string ShownNumber(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
