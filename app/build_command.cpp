// `gyrolux build`: a profile file to a scene, mesh or picture in one command, with no screen.
//
// The classic format runs the model code that the menus run, in the order a user would choose
// the items: Profile-Read, the Spin-Settings and DAT settings, Spin-Revolve or Spin-Helical, the
// XForm steps in the order given, then DAT-Generate. The modern formats build the mesh of the
// same profile, settings and net transform, without the classic limits. Every failure is one
// line on stderr in the batch's own words: what is wrong and which option mends it.
//
// The options are read and checked in build_options, povray runs in povray_render; this file
// holds the build steps.
#include "app/build_command.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "app/build_lines.h"
#include "app/build_options.h"
#include "app/build_report.h"
#include "app/build_recipe.h"
#include "app/build_refusal.h"
#include "app/preview.h"
#include "app/povray_render.h"
#include "app/startup.h"
#include "app/step_file.h"
#include "devices/png_read.h"
#include "model/model.h"
#include "model/profile_geometry.h"
#include "text/escape_text.h"
#include "pc/platform.h"
#include "profile/profile_file.h"
#include "source/profile_source.h"
#include "mesh/curve_bounds.h"
#include "mesh/profile_curve.h"
#include "mesh/mesh_builder.h"
#include "mesh/mesh_check.h"
#include "mesh/exact_revolve.h"
#include "mesh/solid_pipeline.h"
#include "mesh/printability.h"
#include "mesh/profile_stage.h"
#include "scene/export_relief.h"
#include "scene/export_solid.h"
#include "scene/exporters.h"
#include "scene/pov_lathe.h"
#include "scene/scene_writer.h"
#include "scene/step_export.h"
#include "scene/vertex_normals.h"
#include "solid/helical.h"
#include "solid/revolve.h"
#include "solid/spin.h"
#include "xform/matrix.h"
#include "xform/xform_commands.h"

namespace {

int BadUsage(const std::string& reason) {
  std::fprintf(stderr, "gyrolux build: %s (see gyrolux build --help)\n",
               EscapeControlCharacters(reason).c_str());
  return BadCommand;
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

}  // namespace

// A refused profile in the batch's words: what is wrong with which file.
std::string SourceFailure(const std::string& path, const SourceError& error) {
  const std::string name = path == StandardInputName ? "standard input" : path;
  // A folder is named as one, whichever reader of source/ gave up on it.
  InputProblem why = InputProblem::None;
  if (path != StandardInputName)
    if (std::FILE* file = OpenInputFile(path.c_str(), nullptr, &why)) std::fclose(file);
  if (why == InputProblem::Folder) return "cannot read a profile from " + name + ": " + name + " is a folder";
  if (error.problem == SourceProblem::CantOpen) return "cannot open the profile file " + name;
  return "cannot read a profile from " + name + ": " + SourceErrorText(error);
}

std::string ReadReliefPng(const std::string& path, ReliefImage* image) {
  GreyPicture picture;
  const std::string problem = ReadGreyPng(path, &picture);
  if (!problem.empty()) return problem;
  image->width = picture.width;
  image->height = picture.height;
  image->grey = std::move(picture.grey);
  return "";
}

namespace {

// The classic solid: the menus' Spin-Revolve or Spin-Helical with their limits, checked first
// in the batch's own words, then DAT-Generate's file. *line gets the report.
int BuildClassic(const BuildOptions& o, std::string* line) {
  SegmentsPerRev = static_cast<int16_t>(o.segments);
  if (o.pitchGiven) DeltaYPerRev = o.pitch;
  if (o.revolutionsGiven) NumRevolutions = static_cast<int16_t>(o.revolutions);
  if (o.clearanceGiven) BoundingClearance = o.clearance;
  for (std::size_t k = 0; k < o.textures.size(); ++k)
    std::snprintf(TextureString[k + 1], 81, "%s", o.textures[k].c_str());

  SpinMessage refusal = {};
  if (o.helical ? HelicalRefusal(&refusal) : RevolveRefusal(&refusal)) {
    if (refusal.problem == SpinProblem::TooManyFacets)
      return Fail(BuildFailed, "the classic format holds at most " + std::to_string(MaxFacets) +
                                   " facets and this spin makes " + std::to_string(refusal.estimate) +
                                   " ((profile points - 1) x segments" + (o.helical ? " x revolutions" : "") +
                                   "); lower --segments" + (o.helical ? " or --revolutions" : "") +
                                   ", or write a modern format");
    return Fail(BuildFailed, "the classic solid would have more than " + std::to_string(MaxVertices) +
                                 " vertices; lower --segments or --revolutions, or write a modern format");
  }
  SpinModelProfile(o.helical ? SpinKind::Helical : SpinKind::Revolve);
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
  const SceneWriteResult written = TryWriteSceneText(o.output.c_str(), &triangles);
  if (written != SceneWriteResult::Written)
    return Fail(BuildFailed, WriteFailureLine(written, o.output, ExportFormat::Classic, ""));
  char text[300];
  std::snprintf(text, sizeof text, "%lu triangles, X %.6g %.6g Y %.6g %.6g Z %.6g %.6g",
                static_cast<unsigned long>(triangles), Extents[ExtMinX], Extents[ExtMaxX],
                Extents[ExtMinY], Extents[ExtMaxY], Extents[ExtMinZ], Extents[ExtMaxZ]);
  *line = text;
  return BuildOk;
}

}  // namespace

namespace {

// A modern format: the recipe of the options through the pipeline, its size checked against the
// format before anything is built.
int BuildModern(const BuildOptions& o, const ProfileSource& source, std::string* line) {
  const Recipe recipe = RecipeOfBuild(o);
  const SolidProfile profile = ProfileOfSource(source);
  SolidInputs inputs;
  inputs.shading = o.format->normalsAndUvs || !o.preview.path.empty();
  inputs.triangleLimit = ExportTriangleLimit(o.format->format);
  if (!recipe.reliefImage.empty()) {
    const std::string problem = ReadRegisteredReliefImage(recipe.reliefImage, &inputs.reliefImage);
    if (!problem.empty()) return Fail(BuildFailed, problem);
  }
  Solid solid = BuildSolid(recipe, profile, inputs);
  if (!solid.Built()) return Fail(BuildFailed, BuildRefusalLine(solid, o, source));
  Mesh& mesh = solid.mesh;
  MeshFacts& facts = solid.facts;

  std::string previewError;
  if (!o.preview.path.empty() && !WritePreview(mesh, facts.Closed(), o.preview, &previewError))
    return Fail(BuildFailed, previewError);

  // POV-Ray's lathe revolves the profile itself, which is the solid only for a whole turn.
  if (o.povLathe && !o.output.empty()) {
    if (o.helical) {
      Note("--pov-object lathe is a revolve; the helix is written as a mesh2");
    } else if (o.angle != 360.0) {
      Note("--pov-object lathe sweeps a whole turn; --angle " + ShownNumber(o.angle) + " is written as a mesh2");
    } else if (o.threading.given) {
      Note("--pov-object lathe is the profile alone; the thread is written as a mesh2");
    } else if (recipe.Shaped()) {
      Note("--pov-object lathe is the profile alone; the shaped solid is written as a mesh2");
    } else if (o.profileShape.wall > 0) {
      Note("--pov-object lathe is the profile as drawn; the wall is written as a mesh2");
    } else {
      // A spline through the points is a curve of cubics, which the lathe takes as they are.
      const MeshOptions given = RecipeMeshOptions(recipe, profile, inputs);
      const ProfileCurve curve = given.shape.spline ? ProfileStageCurve(given) : source.curve;
      const PovLathe lathe = LatheOfCurve(curve, given.transform, o.up);
      const ExportOptions look = RecipeWriteOptions(recipe, o.format->format);
      const ExportResult written = WritePovLathe(o.format->format, o.output.c_str(), lathe, look);
      if (written != ExportResult::Written)
        return Fail(BuildFailed, WriteFailureLine(written, o.output, o.format->format, ""));
      char text[200];
      std::snprintf(text, sizeof text, "a POV-Ray lathe, %s of %zu points, X %.6g %.6g Y %.6g %.6g Z %.6g %.6g",
                    LatheSplineName(lathe), lathe.points.size(), lathe.min[0], lathe.max[0], lathe.min[1],
                    lathe.max[1], lathe.min[2], lathe.max[2]);
      *line = text;
      return BuildOk;
    }
  }

  // The up axis turns the mesh last, after the net transform; the report gives the file's
  // coordinates. The rest of the report is what the builder knows of its mesh (the mesh check
  // would find the same, at the cost of matching every edge).
  TurnToUpAxis(o.up, &mesh);
  MeshBounds(mesh, facts.min, facts.max);
  ExportOptions look = RecipeWriteOptions(recipe, o.format->format);
  look.facts = &facts;
  std::string refusal;
  if (o.output.empty()) {
    *line = MeshSummary(facts, solid.notes.turnsOverlap) + (solid.turnsJoined ? ", turns joined" : "");
    return BuildOk;
  }
  const ExportResult written = WriteExport(o.format->format, o.output.c_str(), mesh, look, &refusal);
  if (written != ExportResult::Written)
    return Fail(BuildFailed, WriteFailureLine(written, o.output, o.format->format, refusal));
  if (o.reportJson) {
    // The exact volume is that of the profile as the profile stage made it (the band of a wall,
    // the flattened spline), which the mesh was swept from.
    // The printability is the swept profile's too, in the file's frame (the up turn maps the
    // profile's height onto the file's up axis, which the measure reads as its height).
    const Printability printability = MeasurePrintability(solid.swept, o.overhangAngle);
    *line = JsonReport(o, solid.swept, mesh, facts, solid.hasNotes ? &solid.notes : nullptr, &printability);
  } else {
    *line = MeshSummary(facts, solid.notes.turnsOverlap) + (solid.turnsJoined ? ", turns joined" : "");
  }
  return BuildOk;
}

// STEP: the recipe's exact solid (the profile stage's curve revolved), written by the STEP
// module, which is loaded only now. A preview is drawn from the mesh of the same recipe.
int BuildStep(const BuildOptions& o, const ProfileSource& source, std::string* line) {
  const Recipe recipe = RecipeOfBuild(o);
  const SolidProfile profile = ProfileOfSource(source);
  SolidInputs inputs;
  inputs.shading = !o.preview.path.empty();
  const ExactRevolve exact = PlanExactRevolve(recipe, profile, inputs);
  if (!exact.Made()) return Fail(BuildFailed, StepRefusalLine(exact, o, source));
  if (!o.preview.path.empty()) {
    Solid solid = BuildSolid(recipe, profile, inputs);
    if (!solid.Built()) return Fail(BuildFailed, BuildRefusalLine(solid, o, source));
    std::string previewError;
    if (!WritePreview(solid.mesh, solid.facts.Closed(), o.preview, &previewError))
      return Fail(BuildFailed, previewError);
  }
  const int faces = ExactFaceCount(exact);
  if (o.output.empty()) {
    *line = "a STEP solid of " + std::to_string(faces) + " faces";
    return BuildOk;
  }
  StepFacts facts;
  std::string refusal;
  const ExportResult written = WriteStepExport(exact, o.up, o.output.c_str(), &facts, &refusal);
  if (written != ExportResult::Written)
    return Fail(BuildFailed, WriteFailureLine(written, o.output, o.format->format, refusal));
  if (o.reportJson) {
    MeshNotes notes;
    notes.openProfile = exact.outline == ExactOutline::Open;
    // A helix whose section stays in the meridian plane has the volume of as many whole
    // revolves as it has turns: its rise shears the solid, which keeps the volume.
    MeshOptions swept = exact.swept;
    swept.helical = false;
    double exactVolume = 0;
    const bool hasExact = RevolveExactVolume(swept, notes, &exactVolume);
    if (exact.pitch != 0) exactVolume *= exact.revolutions;
    *line = StepJsonReport(JsonReportFile{o.format->buildName, o.output, o.densityGiven, o.density}, facts.solids,
                           facts.faces, facts.volume, hasExact, exactVolume);
  } else {
    char text[160];
    std::snprintf(text, sizeof text, "%s of %d faces, volume %.6g",
                  facts.solids > 0 ? "a STEP solid" : "a STEP open surface", facts.faces, facts.volume);
    *line = text;
  }
  return BuildOk;
}

int Build(const BuildOptions& o) {
  if (!StartUpForBatch()) return Fail(BuildFailed, "not enough memory to start");

  // The profile: a profile file goes into the model as Profile-Read takes it; a point list
  // or an SVG path only into the mesh.
  // The source is opened once (standard input or a pipe can be read only once); a source that
  // does not open is reported after the options that do not fit its name.
  OpenedSource opened;
  const SourceError openError = OpenProfileSource(o.profile.c_str(), &opened);
  const SourceKind kind = opened.kind;
  if (kind != SourceKind::Svg && (!o.svgPath.empty() || o.axisGiven))
    return BadUsage("--svg-path and --axis-x belong to an SVG profile (a name ending in .svg)");
  if (kind != SourceKind::ProfileFile && o.Classic())
    return BadUsage(std::string("the classic format reads a profile file, whose points carry the editor's pixels; ") +
                    (kind == SourceKind::Svg ? "an SVG" : "a point list") + " goes to the modern formats");
  if (openError) return Fail(BuildFailed, SourceFailure(o.profile, openError));
  ProfileSource source;
  if (const SourceError error = ReadProfileSource(opened, SourceOptionsOf(RecipeOfBuild(o).source), &source))
    return Fail(BuildFailed, SourceFailure(o.profile, error));
  if (source.kind == SourceKind::ProfileFile) {
    std::snprintf(ProfileReadName, sizeof ProfileReadName, "%s", o.profile.c_str());
    TakeProfileIntoModel(source.profileFile);
  }

  std::string report;
  int status = o.Classic()                    ? BuildClassic(o, &report)
               : o.format->exactSurfaces ? BuildStep(o, source, &report)
                                         : BuildModern(o, source, &report);
  std::string previewError;
  if (status == BuildOk && o.Classic() && !o.preview.path.empty() &&
      !WriteModelPreview(o.preview, &previewError))
    return Fail(BuildFailed, previewError);
  if (status != BuildOk) return status;
  // With a JSON report, stdout holds that object alone. A control character in a name (a line
  // end) is escaped as on stderr, so each report stays one line.
  std::FILE* out = ReportStream(o);
  if (o.reportJson) {
    std::fprintf(out, "%s\n", report.c_str());
  } else {
    if (!o.quiet && !o.output.empty())
      std::fprintf(out, "%s: %s\n", EscapeControlCharacters(o.output).c_str(), report.c_str());
    if (!o.quiet && !o.preview.path.empty())
      std::fprintf(out, "%s: preview %dx%d%s%s\n", EscapeControlCharacters(o.preview.path).c_str(),
                   o.preview.width, o.preview.height, o.output.empty() ? " of " : "",
                   o.output.empty() ? report.c_str() : "");
  }
  std::fflush(out);

  if (!o.image.empty()) {
    BuildOptions render = o;
    render.quiet = o.quiet || o.reportJson;
    return RenderWithPovray(render);
  }
  return BuildOk;
}

}  // namespace

int RunBuildCommand(int argc, char** argv) {
  SetReliefImageReader(ReadReliefPng);
  SetStepSolidWriter(WriteStepWithModule);
  BuildOptions options;
  const OptionsOutcome outcome = ReadBuildOptions(argc, argv, &options);
  if (outcome.kind == OptionsOutcome::Usage) return BadUsage(outcome.reason);
  if (outcome.kind == OptionsOutcome::Help) {
    std::fputs(BuildHelpText().c_str(), stdout);
    return BuildOk;
  }
  const int status = Build(options);
  FreeModelArrays();
  return status;
}
