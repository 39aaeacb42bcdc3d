// `gyrolux thread SPEC -o OUTPUT`: an ISO metric threaded rod, hex bolt or hex nut as one closed
// solid, in any modern format. Every failure is one line on stderr that says what is wrong and
// which option mends it.
#include "app/thread_command.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/build_lines.h"
#include "mesh/mesh_builder.h"
#include "mesh/mesh_check.h"
#include "mesh/thread_parts.h"
#include "mesh/thread_size.h"
#include "scene/exporters.h"
#include "scene/formats.h"
#include "scene/up_axis.h"
#include "text/escape_text.h"

namespace {

constexpr int ThreadOk = 0;
constexpr int ThreadFailed = 1;
constexpr int BadCommand = 2;

// Made when it is asked for, not at start: every run of the program would otherwise pay for it.
std::string HelpText() {
  return
    "usage: gyrolux thread SPEC -o OUTPUT [options]\n"
    "\n"
    "Makes a standard metric threaded part as one closed solid (welded, outward, manifold),\n"
    "built directly with no boolean step: a threaded rod, a hex bolt or a hex nut.\n"
    "\n"
    "  SPEC                     M<d> for the coarse pitch of ISO 261 (M3, M8, M20), or\n"
    "                           M<d>x<P> for any pitch (M8x1); d from 1 to 64 mm. The profile\n"
    "                           is ISO 68-1's: 60 degree flanks, flat crests, the bolt's root\n"
    "                           rounded\n"
    "  -o, --output OUTPUT      the file to write (required); replaced only when complete\n"
    "  --format FORMAT          pov, pov-include, obj, stl, glb, gltf or 3mf; without it the\n"
    "                           extension of OUTPUT decides, as in gyrolux build\n"
    "  --length L               the threaded length in mm: a rod, or a bolt under its head\n"
    "                           (required unless --nut)\n"
    "  --head hex               a hex head above the length, as ISO 4017 gives it (M8: 13\n"
    "                           across flats, 5.3 high); the thread runs out under the head over\n"
    "                           a quarter turn\n"
    "  --nut                    a hex nut, as ISO 4032 gives it (M8: 13 across flats, 6.8 high)\n"
    "  --clearance C            the gap in mm between a bolt and a nut made with the same C\n"
    "                           (default 0.15, for FDM printing; 0 for the basic profile, at\n"
    "                           most half the pitch): the bolt's thread moves in by C/2 and the\n"
    "                           nut's out by C/2, along the radius\n"
    "  --starts N               N threads side by side (default 1, up to " + std::to_string(MaxThreadStarts) +
    "): the thread\n"
    "                           advances N pitches a turn\n"
    "  --left                   a left-hand thread\n"
    "  --segments N             columns per turn (default 64; " + std::to_string(MinThreadSegments) + " to " +
    std::to_string(MaxMeshSegments) + "); the rows of the\n"
    "                           tooth follow from it: the root's chords sag no more than the\n"
    "                           columns' chords at the major diameter\n"
    "  --up y|z                 the axis the part stands on (default z for stl and 3mf, y for\n"
    "                           the others)\n"
    "  --color R G B            the surface colour, each 0 to 1, as in gyrolux build\n"
    "  --quiet                  no report on stdout\n"
    "  -h, --help               this text\n"
    "\n"
    "A rod or bolt stands with its tip at 0 and its ends chamfered at 45 degrees; a nut stands\n"
    "on 0 with both faces chamfered. The thread's phase is the same for every part, so a nut\n"
    "moved a whole number of pitches along a bolt of the same SPEC sits in its thread.\n"
    "\n"
    "Report: one line on stdout, as gyrolux build gives it. Exit status: 0 when OUTPUT was\n"
    "written, 1 when it could not be, 2 for a bad command line.\n";
}

// "pov, pov-include, obj, stl, glb, gltf or 3mf": the modern formats of the one table.
std::string MeshFormatNames() {
  std::string names;
  int listed = 0;
  for (int i = 0; i < FormatCount; ++i) {
    if (Formats[i].format == ExportFormat::Classic) continue;
    ++listed;
    const bool last = i + 1 == FormatCount;
    names += std::string(listed == 1 ? "" : last ? " or " : ", ") + Formats[i].buildName;
  }
  return names;
}

struct ThreadCommand {
  std::string spec, output;
  const FormatInfo* format = nullptr;
  ThreadPartOptions part;
  bool lengthGiven = false, headGiven = false, clearanceGiven = false;
  UpAxis up = UpAxis::Y;
  bool upGiven = false;
  ExportOptions look;
  bool quiet = false;
};

int Fail(int status, const std::string& reason) {
  std::fprintf(stderr, "gyrolux thread: %s\n", EscapeControlCharacters(reason).c_str());
  return status;
}

int BadUsage(const std::string& reason) {
  std::fprintf(stderr, "gyrolux thread: %s (see gyrolux thread --help)\n", EscapeControlCharacters(reason).c_str());
  return BadCommand;
}

bool ParseNumber(const char* text, double* out) {
  if (text == nullptr || *text == '\0' || *text == ' ') return false;
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(value)) return false;
  *out = value;
  return true;
}

bool ParseCount(const char* text, long* out) {
  if (text == nullptr || *text == '\0' || *text == ' ') return false;
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno == ERANGE || value < -999999 || value > 999999) return false;
  *out = value;
  return true;
}

std::string Shown(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

int ParseCommandLine(int argc, char** argv, ThreadCommand* o, bool* help) {
  *help = false;
  bool optionsEnded = false;
  std::vector<std::string> positional;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      positional.push_back(arg);
      continue;
    }
    auto has = [&](int count) { return i + count < argc; };
    auto needs = [&](const std::string& what) { return BadUsage(arg + " needs " + what); };
    auto bad = [&](const char* text, const char* what) {
      return BadUsage(arg + ": \"" + text + "\" is not " + what);
    };
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-h" || arg == "--help") {
      *help = true;
      return ThreadOk;
    } else if (arg == "-o" || arg == "--output") {
      if (!has(1) || argv[i + 1][0] == '\0') return needs("a file name");
      o->output = argv[++i];
    } else if (arg == "--format") {
      if (!has(1)) return needs("a format: " + MeshFormatNames());
      o->format = FormatByBuildName(argv[++i]);
      if (o->format == nullptr || o->format->format == ExportFormat::Classic)
        return BadUsage("unknown format \"" + std::string(argv[i]) + "\" (" + MeshFormatNames() + ")");
    } else if (arg == "--length" || arg == "--clearance") {
      double value = 0;
      if (!has(1)) return needs("a number of millimetres");
      if (!ParseNumber(argv[i + 1], &value)) return bad(argv[i + 1], "a finite number");
      ++i;
      if (arg == "--length") {
        o->part.length = value;
        o->lengthGiven = true;
      } else {
        if (value < 0) return BadUsage("--clearance " + Shown(value) + ": give 0 or more millimetres");
        o->part.clearance = value;
        o->clearanceGiven = true;
      }
    } else if (arg == "--head") {
      if (!has(1)) return needs("a head type: hex");
      if (std::string(argv[++i]) != "hex") return BadUsage("--head: unknown head \"" + std::string(argv[i]) + "\" (hex)");
      o->headGiven = true;
    } else if (arg == "--nut") {
      o->part.kind = ThreadPartKind::Nut;
    } else if (arg == "--left") {
      o->part.leftHand = true;
    } else if (arg == "--starts" || arg == "--segments") {
      long value = 0;
      if (!has(1)) return needs("an integer");
      if (!ParseCount(argv[i + 1], &value)) return bad(argv[i + 1], "an integer");
      ++i;
      if (arg == "--starts") {
        if (value < 1 || value > MaxThreadStarts)
          return BadUsage("--starts " + std::to_string(value) + ": give 1 to " + std::to_string(MaxThreadStarts));
        o->part.starts = static_cast<int>(value);
      } else {
        if (value < MinThreadSegments || value > MaxMeshSegments)
          return BadUsage("--segments " + std::to_string(value) + ": a thread takes " +
                          std::to_string(MinThreadSegments) + " to " + std::to_string(MaxMeshSegments) +
                          " segments per turn");
        o->part.segments = static_cast<int>(value);
      }
    } else if (arg == "--up") {
      if (!has(1)) return needs("an axis, y or z");
      const std::string axis = argv[++i];
      if (axis == "y" || axis == "Y") o->up = UpAxis::Y;
      else if (axis == "z" || axis == "Z") o->up = UpAxis::Z;
      else return BadUsage("--up: unknown axis \"" + axis + "\" (y or z)");
      o->upGiven = true;
    } else if (arg == "--color") {
      if (!has(3)) return needs("three numbers R G B, each 0 to 1");
      double rgb[3] = {};
      for (int k = 0; k < 3; ++k)
        if (!ParseNumber(argv[i + 1 + k], &rgb[k]) || rgb[k] < 0 || rgb[k] > 1)
          return bad(argv[i + 1 + k], "a number from 0 to 1");
      i += 3;
      o->look.color = {static_cast<float>(rgb[0]), static_cast<float>(rgb[1]), static_cast<float>(rgb[2])};
      o->look.colorGiven = true;
    } else if (arg == "--quiet") {
      o->quiet = true;
    } else {
      return BadUsage("unknown option \"" + arg + "\"");
    }
  }
  if (positional.empty()) return BadUsage("no thread given (SPEC, as in M8 or M8x1)");
  if (positional.size() > 1) return BadUsage("one thread only (\"" + positional[1] + "\" is extra)");
  o->spec = positional[0];
  std::string reason;
  if (!ParseThreadSpec(o->spec, &o->part.spec, &reason)) return BadUsage(reason);
  if (o->output.empty()) return BadUsage("no output file given (-o OUTPUT)");
  if (o->format == nullptr) o->format = FormatByExtension(o->output);
  if (o->format != nullptr && o->format->format == ExportFormat::Classic)
    return BadUsage("the classic scene file holds the menus' solids only; write " + MeshFormatNames());
  if (o->format == nullptr)
    return BadUsage("cannot tell the format from \"" + o->output + "\"; use --format " + MeshFormatNames());
  const bool nut = o->part.kind == ThreadPartKind::Nut;
  if (nut && (o->headGiven || o->lengthGiven))
    return BadUsage("--nut makes a nut of the standard's height; it takes no --head or --length");
  if (o->headGiven) o->part.kind = ThreadPartKind::Bolt;
  if (!nut && !o->lengthGiven) return BadUsage("--length L is needed for a rod or a bolt (or give --nut)");
  const ThreadSpec& spec = o->part.spec;
  if (o->part.kind != ThreadPartKind::Rod && (spec.row == nullptr || spec.row->flats == 0 ||
                                              (!nut && spec.row->headHeight == 0))) {
    std::string sizes;
    for (int k = 0; k < ThreadSizeCount; ++k) {
      const ThreadSizeRow& row = ThreadSizes[k];
      if (row.flats == 0 || (!nut && row.headHeight == 0)) continue;
      sizes += (sizes.empty() ? "M" : ", M") + Shown(row.diameter);
    }
    return BadUsage(std::string("the table has no ") + (nut ? "nut" : "hex head") + " for M" +
                    Shown(spec.diameter) + "; it has " + sizes);
  }
  if (o->part.clearance > spec.pitch / 2)
    return BadUsage("--clearance " + Shown(o->part.clearance) + ": at most half the pitch, " +
                    Shown(spec.pitch / 2) + " mm, for " + o->spec);
  if (!nut) {
    const double shortest = o->part.kind == ThreadPartKind::Bolt ? spec.pitch + o->part.starts * spec.pitch / 4
                                                                 : 2 * spec.pitch;
    if (!(o->part.length >= shortest && o->part.length <= 10000))
      return BadUsage("--length " + Shown(o->part.length) + ": give " + Shown(shortest) + " to 10000 mm for " +
                      o->spec + (o->part.kind == ThreadPartKind::Bolt ? " with a head" : ""));
  }
  if (!o->upGiven) o->up = DefaultUpAxis(o->format->format);
  return ThreadOk;
}

int Make(ThreadCommand& o) {
  o.part.shading = o.format->normalsAndUvs;
  const uint64_t estimate = EstimateThreadTriangles(o.part);
  const uint64_t limit = ExportTriangleLimit(o.format->format);
  if (estimate > MaxMeshTriangles || estimate > limit)
    return Fail(ThreadFailed, "the mesh would have about " + std::to_string(estimate) +
                                  " triangles, more than " + (estimate > MaxMeshTriangles ? MaxMeshTrianglesText()
                                                              : ExportFormatName(o.format->format) + std::string(" can hold")) +
                                  "; lower --segments or --length");
  ThreadPart part = BuildThreadPart(o.part);
  if (part.error != ThreadPartError::None) return Fail(ThreadFailed, "the part cannot be built");
  TurnToUpAxis(o.up, &part.mesh);
  MeshBounds(part.mesh, part.facts.min, part.facts.max);
  o.look.up = o.up;
  std::string refusal;
  switch (WriteExport(o.format->format, o.output.c_str(), part.mesh, o.look, &refusal)) {
    case ExportResult::Written: break;
    case ExportResult::Refused: return Fail(ThreadFailed, refusal + "; nothing was written");
    case ExportResult::OpenFailed: return Fail(ThreadFailed, CantCreate(o.output));
    case ExportResult::WriteFailed: return Fail(ThreadFailed, WriteError(o.output));
    case ExportResult::NotFinite: return Fail(ThreadFailed, "the part is too large to write (numbers not finite)");
    case ExportResult::TooLarge:
      return Fail(ThreadFailed, std::string("the mesh is too large for ") + ExportFormatName(o.format->format) +
                                    "; lower --segments or --length");
    case ExportResult::NoTriangles: return Fail(ThreadFailed, "the part has no triangle; nothing was written");
  }
  if (!o.quiet) std::printf("%s: %s\n", o.output.c_str(), MeshSummary(part.facts, false).c_str());
  std::fflush(stdout);
  return ThreadOk;
}

}  // namespace

int RunThreadCommand(int argc, char** argv) {
  ThreadCommand command;
  bool help = false;
  int status = ParseCommandLine(argc, argv, &command, &help);
  if (status != ThreadOk) return status;
  if (help) {
    std::fputs(HelpText().c_str(), stdout);
    return ThreadOk;
  }
  return Make(command);
}
