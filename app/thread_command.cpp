// `gyrolux thread SPEC -o OUTPUT`: a threaded rod, bolt, nut or washer of any thread family as
// one closed solid, in any modern format, or a bolt and its nut in one 3MF; `gyrolux thread
// --list` prints every size. The command line is read through the option table into the batch's
// options, whose recipe (a standard part) the pipeline builds. Every failure is one line on
// stderr that says what is wrong and which option mends it.
#include "app/thread_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/build_lines.h"
#include "app/build_options.h"
#include "app/build_recipe.h"
#include "app/build_refusal.h"
#include "app/build_report.h"
#include "app/option_table.h"
#include "app/preview.h"
#include "app/step_file.h"
#include "mesh/mesh_builder.h"
#include "mesh/exact_revolve.h"
#include "mesh/mesh_check.h"
#include "mesh/solid_pipeline.h"
#include "mesh/thread_parts.h"
#include "mesh/thread_size.h"
#include "scene/export_solid.h"
#include "scene/exporters.h"
#include "scene/formats.h"
#include "scene/step_export.h"
#include "scene/up_axis.h"
#include "text/escape_text.h"

namespace {

constexpr int ThreadOk = 0;
constexpr int ThreadFailed = 1;

// The notes under the options, which the table's rows do not carry.
const char HelpNotes[] =
    "SPEC: metric M8, M8x1 (ISO 261, ISO 68-1); unified 1/4-20UNC, #10-32UNF, 1/4-32UNEF\n"
    "(ASME B1.1, #0 to 1-1/2); British pipe G1/2, Rp1/2 (ISO 228-1) and taper R1/2\n"
    "(ISO 7-1); American pipe taper 1/2-14NPT (ASME B1.20.1); trapezoidal Tr20x4\n"
    "(ISO 2904, ISO 2902); ACME 1/2-10ACME (ASME B1.5); buttress S20x4 (DIN 513);\n"
    "bottle finishes 28-400, 24-410, 24-415 (SPI) and PCO1810, PCO1881. --list prints\n"
    "them all with their diameters and pitch.\n"
    "\n"
    "A rod or bolt stands with its tip at 0 and its ends chamfered at 45 degrees; a nut stands\n"
    "on 0 with both faces chamfered. The thread's phase is the same for every part, so a nut\n"
    "moved a whole number of pitches along a bolt of the same SPEC sits in its thread. A taper\n"
    "thread (R, NPT) grows from its small end at 0, 1 in 16 on the diameter; its --nut is a\n"
    "socket of the hand-tight length, which sits on the rod from its tip up. Other families\n"
    "than metric take a hex of 1.5 d across flats, a nut 0.8 d and a head 0.65 d high (a\n"
    "bottle finish's cap the finish's height H).\n"
    "\n"
    "Report: one line on stdout, as gyrolux build gives it (--report json: one JSON object).\n"
    "Exit status: 0 when OUTPUT (and PICTURE) were written, 1 when they could not be, 2 for a\n"
    "bad command line.\n";

// "pov, pov-include, obj, stl, glb, gltf, 3mf or step": the modern formats of the one table.
bool MeshFormat(const FormatInfo& row) { return row.format != ExportFormat::Classic; }

std::string MeshFormatNames() {
  std::string names;
  int listed = 0, count = 0;
  for (const FormatInfo& row : Formats) count += MeshFormat(row) ? 1 : 0;
  for (const FormatInfo& row : Formats) {
    if (!MeshFormat(row)) continue;
    ++listed;
    names += std::string(listed == 1 ? "" : listed == count ? " or " : ", ") + row.buildName;
  }
  return names;
}

std::string HeadName(HeadKind head) {
  switch (head) {
    case HeadKind::Socket: return "socket";
    case HeadKind::Button: return "button";
    case HeadKind::Countersunk: return "countersunk";
    case HeadKind::Knurled: return "knurled";
    case HeadKind::Hex: break;
  }
  return "hex";
}

// "it has M3, M4, ...": the metric sizes the head's table lists.
std::string HeadSizes(HeadKind head) {
  std::string sizes;
  for (int k = 0; k < ThreadSizeCount; ++k) {
    ThreadSpec spec;
    std::string reason;
    HeadSize size;
    const std::string name = "M" + ShownNumber(ThreadSizes[k].diameter);
    if (ParseThreadSpec(name, &spec, &reason) && HeadSizeOf(head, spec, &size))
      sizes += (sizes.empty() ? "it has " : ", ") + name;
  }
  return sizes.empty() ? "it has none" : sizes;
}

int Fail(int status, const std::string& reason) {
  std::fprintf(stderr, "gyrolux thread: %s\n", EscapeControlCharacters(reason).c_str());
  return status;
}

int BadUsage(const std::string& reason) {
  std::fprintf(stderr, "gyrolux thread: %s (see gyrolux thread --help)\n", EscapeControlCharacters(reason).c_str());
  return BadCommand;
}

// Reads and checks the command line into *o, a standard part's options; "" or the refusal.
std::string ReadCommandLine(int argc, char** argv, BuildOptions* o, bool* help) {
  *help = false;
  std::vector<std::string> positional;
  const OptionsOutcome outcome = ParseCommandOptions(ThreadCommand, argc, argv, o, &positional);
  if (outcome.kind == OptionsOutcome::Help) {
    *help = true;
    return "";
  }
  if (outcome.kind == OptionsOutcome::Usage) return outcome.reason;
  if (o->part.list) {
    if (!positional.empty()) return "--list takes no SPEC";
    return "";
  }
  if (positional.empty()) return "no thread given (SPEC, as in M8, M8x1, 1/4-20UNC or G1/2)";
  if (positional.size() > 1) return "one thread only (\"" + positional[1] + "\" is extra)";
  ThreadBuildOptions& t = o->threading;
  t.given = true;
  t.name = positional[0];
  std::string reason;
  if (!ParseThreadSpec(t.name, &t.spec, &reason)) return reason;
  const bool preview = !o->preview.path.empty();
  if (o->output.empty() && !preview) return "no output file given (-o OUTPUT)";
  // Without OUTPUT only the picture is made.
  if (o->format == nullptr && o->output.empty()) o->format = &InfoOf(ExportFormat::PovScene);
  if (o->format == nullptr) o->format = FormatByExtension(o->output);
  if (o->format != nullptr && o->format->format == ExportFormat::Classic)
    return "the classic scene file holds the menus' solids only; write " + MeshFormatNames();
  if (o->format == nullptr)
    return "cannot tell the format from \"" + o->output + "\"; use --format " + MeshFormatNames();
  ThreadPartRequest& part = o->part;
  part.made = true;
  if (part.nut && part.washer) return "--nut and --washer are two parts; give one";
  if (part.nut && (part.headGiven || part.lengthGiven))
    return "--nut makes a nut of the standard's height; it takes no --head or --length";
  if (part.washer && (part.headGiven || part.lengthGiven))
    return "--washer makes a washer of the standard's size; it takes no --head or --length";
  part.kind = part.nut      ? ThreadPartKind::Nut
              : part.washer ? ThreadPartKind::Washer
              : part.headGiven ? ThreadPartKind::Bolt
                               : ThreadPartKind::Rod;
  if (!part.nut && !part.washer && !part.lengthGiven)
    return "--length L is needed for a rod or a bolt (or give --nut or --washer)";
  const ThreadSpec& spec = t.spec;
  if (part.washer) {
    WasherSize washer;
    if (!WasherSizeOf(spec, &washer)) return "ISO 7089 has no washer for " + t.name + "; it has M1.6 to M36";
  } else if (part.kind == ThreadPartKind::Bolt && part.head != HeadKind::Hex) {
    HeadSize head;
    if (!HeadSizeOf(part.head, spec, &head))
      return "the head tables have no " + HeadName(part.head) + " head for " + t.name + "; " + HeadSizes(part.head);
  } else if (part.kind != ThreadPartKind::Rod && (spec.flats == 0 || (!part.nut && spec.headHeight == 0))) {
    std::string sizes;
    for (int k = 0; k < ThreadSizeCount; ++k) {
      const ThreadSizeRow& row = ThreadSizes[k];
      if (row.flats == 0 || (!part.nut && row.headHeight == 0)) continue;
      sizes += (sizes.empty() ? "M" : ", M") + ShownNumber(row.diameter);
    }
    return std::string("the table has no ") + (part.nut ? "nut" : "hex head") + " for M" +
           ShownNumber(spec.diameter) + "; it has " + sizes;
  }
  // The default clearance follows the pitch; a given one is held to half the pitch.
  if (!t.clearanceGiven) t.clearance = DefaultThreadClearanceFor(spec.pitch);
  // A finish's standard names its starts; --starts overrides them.
  if (!t.startsGiven) t.starts = spec.starts;
  if (t.clearance > spec.pitch / 2)
    return "--clearance " + ShownNumber(t.clearance) + ": at most half the pitch, " + ShownNumber(spec.pitch / 2) +
           " mm, for " + t.name;
  if (part.pair) {
    if (part.kind != ThreadPartKind::Rod && part.kind != ThreadPartKind::Bolt)
      return "--pair makes a rod or a bolt and its nut: give --length (and --head), not --nut or --washer";
    if (spec.flats == 0 || spec.nutHeight == 0) return "the table has no nut for " + t.name + ", so --pair has no pair";
    if (o->format->format != ExportFormat::ThreeMf) return "--pair writes two objects into one 3MF: give -o NAME.3mf";
    if (preview) return "--pair writes two parts and --preview pictures one; give them apart";
    if (o->reportJson) return "--report json reports one solid and --pair writes two; give them apart";
  }
  if (!part.nut && !part.washer) {
    const double shortest =
        part.kind == ThreadPartKind::Bolt ? spec.pitch + static_cast<double>(t.starts) * spec.pitch / 4 : 2 * spec.pitch;
    if (!(part.length >= shortest && part.length <= 10000))
      return "--length " + ShownNumber(part.length) + ": give " + ShownNumber(shortest) + " to 10000 mm for " +
             t.name + (part.kind == ThreadPartKind::Bolt ? " with a head" : "");
  }
  // Shaping on a standard part: the pipeline's rule, in its words.
  if (const std::string refusal = CombinationRefusal(*o); !refusal.empty()) return refusal;
  if (preview && !o->output.empty() && o->preview.path == o->output)
    return "--preview needs a picture name other than OUTPUT";
  if (o->viewGiven && !preview) return "--view goes with --preview";
  if (o->sizeGiven && !preview) return "--size goes with --preview";
  if (o->reportJson && o->output.empty()) return "--report json reports a written file: give -o OUTPUT";
  if (!o->upGiven) o->up = o->format->defaultUp;
  TakePreviewSettings(o);
  return "";
}

// The one line for a part the pipeline did not build.
std::string RefusalLine(const Solid& solid, const BuildOptions& o) {
  const SolidRefusal& r = solid.refusal;
  switch (r.stage) {
    case SolidStage::TooLarge:
      return "the mesh would have about " + std::to_string(r.triangles) + " triangles, more than " +
             (r.triangles > MaxMeshTriangles ? MaxMeshTrianglesText()
                                             : ExportFormatName(o.format->format) + std::string(" can hold")) +
             "; lower --segments or --length";
    case SolidStage::Combination: return CombinationLine(r);
    case SolidStage::ThreadSpec: return r.reason;
    default: return "the part cannot be built";
  }
}

// STEP: the part as the STEP module builds it, its tooth swept along the helix (the mesh of
// the same recipe has checked it and drawn the preview).
int MakeStep(const BuildOptions& o, const Recipe& recipe, const SolidInputs& inputs) {
  const ExactRevolve exact = PlanExactRevolve(recipe, SolidProfile{}, inputs);
  if (!exact.Made()) return Fail(ThreadFailed, StepRefusalLine(exact, o, ProfileSource{}));
  StepFacts facts;
  std::string refusal;
  switch (WriteStepExport(exact, o.up, o.output.c_str(), &facts, &refusal)) {
    case ExportResult::Written: break;
    case ExportResult::OpenFailed: return Fail(ThreadFailed, CantCreate(o.output));
    case ExportResult::WriteFailed: return Fail(ThreadFailed, WriteError(o.output));
    default: return Fail(ThreadFailed, refusal + "; nothing was written");
  }
  if (o.reportJson) {
    std::printf("%s\n", StepJsonReport(JsonReportFile{o.format->buildName, o.output, o.densityGiven, o.density},
                                       facts.solids, facts.faces, facts.volume, false, 0)
                            .c_str());
  } else if (!o.quiet) {
    std::printf("%s: a STEP solid of %d faces, volume %.6g\n", EscapeControlCharacters(o.output).c_str(), facts.faces,
                facts.volume);
  }
  std::fflush(stdout);
  return ThreadOk;
}

// The line for a write that did not succeed.
std::string WriteFailure(ExportResult result, const std::string& refusal, const BuildOptions& o) {
  switch (result) {
    case ExportResult::Refused: return refusal + "; nothing was written";
    case ExportResult::OpenFailed: return CantCreate(o.output);
    case ExportResult::WriteFailed: return WriteError(o.output);
    case ExportResult::NotFinite: return "the part is too large to write (numbers not finite)";
    case ExportResult::TooLarge:
      return std::string("the mesh is too large for ") + ExportFormatName(o.format->format) +
             "; lower --segments or --length";
    case ExportResult::NoTriangles: return "the part has no triangle; nothing was written";
    case ExportResult::Written: break;
  }
  return "";
}

// The gap between a pair's two parts, in mm.
constexpr double PairGap = 5;

// --pair: the part and its nut, each laid flat, side by side along X, as two objects of one 3MF.
int MakePair(const BuildOptions& o) {
  const Recipe partRecipe = RecipeOfBuild(o);
  Recipe nutRecipe = partRecipe;
  nutRecipe.part.kind = ThreadPartKind::Nut;
  nutRecipe.part.head = HeadKind::Hex;
  nutRecipe.part.length = 0;
  SolidInputs inputs;
  inputs.shading = o.format->normalsAndUvs;
  inputs.triangleLimit = ExportTriangleLimit(o.format->format);
  Solid part = BuildSolid(partRecipe, SolidProfile{}, inputs);
  if (!part.Built()) return Fail(ThreadFailed, RefusalLine(part, o));
  Solid nut = BuildSolid(nutRecipe, SolidProfile{}, inputs);
  if (!nut.Built()) return Fail(ThreadFailed, RefusalLine(nut, o));
  const float shift = static_cast<float>(part.facts.max[0] + PairGap - nut.facts.min[0]);
  for (Vec3f& p : nut.mesh.positions) p.x += shift;
  for (Solid* s : {&part, &nut}) {
    TurnToUpAxis(o.up, &s->mesh);
    MeshBounds(s->mesh, s->facts.min, s->facts.max);
  }
  const ExportOptions look = RecipeWriteOptions(partRecipe, o.format->format);
  std::string refusal;
  const std::vector<ThreeMfObject> objects = {{&part.mesh, "part", &part.facts},
                                              {&nut.mesh, "nut", &nut.facts}};
  const ExportResult written = WriteExport3mfObjects(o.output.c_str(), objects, look, &refusal);
  if (written != ExportResult::Written) return Fail(ThreadFailed, WriteFailure(written, refusal, o));
  if (!o.quiet)
    std::printf("%s: part %s; nut %s\n", EscapeControlCharacters(o.output).c_str(),
                MeshSummary(part.facts, false).c_str(), MeshSummary(nut.facts, false).c_str());
  std::fflush(stdout);
  return ThreadOk;
}

int Make(const BuildOptions& o) {
  if (o.part.pair) return MakePair(o);
  const Recipe recipe = RecipeOfBuild(o);
  SolidInputs inputs;
  inputs.shading = o.format->normalsAndUvs || !o.preview.path.empty();
  inputs.triangleLimit = ExportTriangleLimit(o.format->format);
  Solid solid = BuildSolid(recipe, SolidProfile{}, inputs);
  if (!solid.Built()) return Fail(ThreadFailed, RefusalLine(solid, o));
  Mesh& mesh = solid.mesh;
  MeshFacts& facts = solid.facts;
  std::string previewError;
  if (!o.preview.path.empty() && !WritePreview(mesh, facts.Closed(), o.preview, &previewError))
    return Fail(ThreadFailed, previewError);
  if (o.format->exactSurfaces && !o.output.empty()) return MakeStep(o, recipe, inputs);
  // The up axis turns the part last; the report gives the file's coordinates.
  TurnToUpAxis(o.up, &mesh);
  MeshBounds(mesh, facts.min, facts.max);
  const std::string summary = MeshSummary(facts, false);
  if (!o.output.empty()) {
    const ExportOptions look = RecipeWriteOptions(recipe, o.format->format);
    std::string refusal;
    const ExportResult written = WriteExport(o.format->format, o.output.c_str(), mesh, look, &refusal);
    if (written != ExportResult::Written) return Fail(ThreadFailed, WriteFailure(written, refusal, o));
  }
  std::FILE* out = ReportStream(o);
  if (o.reportJson) {
    // A part is no revolve of a profile: the report has no exact volume.
    std::fprintf(out, "%s\n", JsonReport(o, solid.swept, mesh, facts, nullptr).c_str());
  } else if (!o.quiet) {
    if (!o.output.empty()) std::fprintf(out, "%s: %s\n", EscapeControlCharacters(o.output).c_str(), summary.c_str());
    if (!o.preview.path.empty())
      std::fprintf(out, "%s: preview %dx%d%s%s\n", EscapeControlCharacters(o.preview.path).c_str(),
                   o.preview.width, o.preview.height, o.output.empty() ? " of " : "",
                   o.output.empty() ? summary.c_str() : "");
  }
  std::fflush(out);
  return ThreadOk;
}

}  // namespace

const std::string& ThreadHelpText() {
  static const std::string text = OptionsHelp(ThreadCommand) + "\n" + HelpNotes;
  return text;
}

int RunThreadCommand(int argc, char** argv) {
  SetStepSolidWriter(WriteStepWithModule);
  BuildOptions options;
  bool help = false;
  const std::string refusal = ReadCommandLine(argc, argv, &options, &help);
  if (!refusal.empty()) return BadUsage(refusal);
  if (help) {
    std::fputs(ThreadHelpText().c_str(), stdout);
    return ThreadOk;
  }
  if (options.part.list) {
    for (const std::string& name : ListedThreadNames()) {
      ThreadSpec spec;
      std::string reason;
      if (ParseThreadSpec(name, &spec, &reason)) std::printf("%s\n", ThreadListLine(name, spec).c_str());
    }
    return ThreadOk;
  }
  return Make(options);
}
