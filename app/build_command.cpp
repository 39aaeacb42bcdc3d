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
#include <optional>
#include <string>
#include <utility>

#include "app/build_lines.h"
#include "app/build_options.h"
#include "app/build_report.h"
#include "app/build_spring.h"
#include "app/build_thread.h"
#include "app/preview.h"
#include "app/povray_render.h"
#include "app/startup.h"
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
#include "mesh/model_mesh.h"
#include "mesh/profile_stage.h"
#include "scene/export_relief.h"
#include "scene/exporters.h"
#include "scene/pov_lathe.h"
#include "scene/scene_writer.h"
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
  if (error.problem == SourceProblem::CantOpen) return "cannot open the profile file " + path;
  return "cannot read a profile from " + path + ": " + SourceErrorText(error);
}

namespace {

// A refusal of the mesh builder in the batch's words, with the option that mends it.
std::string MeshFailure(MeshError error, const MeshErrorDetail& detail, const BuildOptions& o,
                        const MeshOptions& mesh) {
  switch (error) {
    case MeshError::TooFewPoints:
      return o.profile + " has fewer than two distinct points, so it sweeps no surface";
    case MeshError::CapCrossesItself:
      return std::string("the profile crosses itself, so it cannot cap the ends of the ") +
             (o.helical ? "helix; mend the profile" : "partial sweep; give --angle 360 or mend the profile");
    case MeshError::TurnsCutEachOther: {
      const double height = BoundsOfProfile(mesh.profile).Height();
      return "--pitch " + ShownNumber(o.pitch) + " is below the profile's height " + ShownNumber(height) +
             ", so the turns of the helix would cut into each other; give --pitch " + ShownNumber(height) +
             " or more";
    }
    case MeshError::TooLarge:
      return "the mesh would have more than " + MaxMeshTrianglesText() +
             " triangles; lower --segments or --revolutions" +
             (mesh.shaping.Active() ? std::string(", or ask less of the relief (a smaller image, a larger --relief-size, "
                                                  "fewer ribs, waves or knurl grooves)")
                                    : std::string());
    case MeshError::NotFinite: return NotFinite();
    case MeshError::SurfaceFolds:
      return MeshErrorLine(error, detail) + "; lower the relief's depth (--ribs, --waves, --knurl, --relief-depth)";
    case MeshError::CornerTooRound: return "--corner-radius: " + MeshErrorLine(error, detail);
    case MeshError::WallOnClosedProfile:
      return "--wall thickens an open profile, and " + o.profile +
             " is closed (it bounds a solid already); leave out --wall";
    case MeshError::WallHole:
    case MeshError::WallPieces:
      return std::string(error == MeshError::WallHole ? "the wall meets itself round a hole"
                                                      : "the wall falls into separate pieces") +
             " at --wall " + ShownNumber(o.profileShape.wall) + "; give a thinner --wall or another --wall-side";
    case MeshError::WallEmpty:
      return "nothing of the wall lies right of the axis; give --wall-side outside or centre";
    default: return MeshErrorLine(error, detail);  // the command line has ruled out the option errors
  }
}

}  // namespace

std::string ReadReliefPng(const std::string& path, ReliefImage* image) {
  GreyPicture picture;
  const std::string problem = ReadGreyPng(path, &picture);
  if (!problem.empty()) return problem;
  image->width = picture.width;
  image->height = picture.height;
  image->grey = std::move(picture.grey);
  return "";
}

std::string ReadReliefImage(const ShapeBuildOptions& shape, SurfaceShaping* shaping) {
  auto image = std::make_shared<ReliefImage>();
  const std::string problem = ReadReliefPng(shape.reliefImage, image.get());
  if (!problem.empty()) return ReliefImageFailure(shape.reliefImage, problem);
  shaping->image = image;
  shaping->imageDepth = shape.reliefDepth;
  shaping->imageWidth = shape.reliefWidth;
  shaping->imageHeight = shape.reliefHeight;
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

SourceOptions BuildSourceOptions(const BuildOptions& o) {
  SourceOptions from;
  from.svgPath = o.svgPath;
  from.axisGiven = o.axisGiven;
  from.axisX = o.axisX;
  return from;
}

namespace {

// The points the sweep takes from the source: its points, or an SVG's curves cut into chords
// within 0.05% of the solid's largest dimension (its diameter or its height), which give the
// solid's size before the profile stage's tolerance cuts them again.
std::vector<ProfileXY> SweptProfile(const ProfileSource& source) {
  if (!source.points.empty()) return source.points;
  const ProfileBounds b = BoundsOfCurve(source.curve);
  const double tolerance = 0.0005 * std::max(2 * std::max(b.maxX, -b.minX), b.Height());
  FlatProfile flat = FlattenCurve(source.curve, tolerance);
  if (flat.closed && !flat.points.empty()) flat.points.push_back(flat.points.front());
  return flat.points;
}

// A profile that crosses itself, named as a point list or an SVG names its places: the lines of
// the points, the commands of the path (origin: the command of each profile point's next chord).
// Empty for a profile file, whose point numbers the mesh builder's words use.
std::string SourceCrossing(const ProfileSource& source, const std::vector<int>& origin, const MeshErrorDetail& d) {
  if (source.kind == SourceKind::PointList) {
    auto line = [&](int k) {
      return std::to_string(k >= 0 && k < static_cast<int>(source.lines.size()) ? source.lines[k] : 0);
    };
    return "the profile crosses itself: the line between the points on lines " + line(d.points[0]) + " and " +
           line(d.points[1]) + " meets the line between those on lines " + line(d.points[2]) + " and " +
           line(d.points[3]) + ", so it bounds no solid";
  }
  if (source.kind == SourceKind::Svg) {
    auto command = [&](int k) { return k >= 0 && k < static_cast<int>(origin.size()) ? origin[k] : 0; };
    const int a = command(d.points[0]), b = command(d.points[2]);
    if (a == b) return "the path crosses itself in command " + std::to_string(a) + ", so it bounds no solid";
    return "the path crosses itself: command " + std::to_string(std::min(a, b)) + " meets command " +
           std::to_string(std::max(a, b)) + ", so it bounds no solid";
  }
  return "";
}

}  // namespace

MeshOptions ModernMeshOptions(const BuildOptions& o, const ProfileSource& source, std::vector<int>* origin) {
  for (const TransformStep& step : o.steps) ApplyStep(step);
  MeshOptions options = MeshOptionsFromModel();
  options.profile = SweptProfile(source);
  options.helical = o.helical;
  options.segments = static_cast<int>(o.segments);
  options.pitch = o.pitch;
  options.revolutions = o.helical ? static_cast<int>(o.revolutions) : 1;
  options.angle = o.angle;
  options.smoothAngle = o.smoothAngle;
  options.shaping = o.shape.shaping;
  options.shape = o.profileShape;
  // Without --segments the tolerance sets them, but for a thread, whose parts must share their
  // count of segments to mate: it keeps its own default.
  options.shape.segmentsFromTolerance = !o.segmentsGiven && !o.threading.given;
  if (source.points.empty()) {
    // A drawing's curves stay the curves they are: flattened by the tolerance (the given one,
    // or the default share of the solid's size), not splined again.
    options.shape.spline = false;
    FlatProfile flat = FlattenCurve(source.curve, ProfileTolerance(options));
    if (flat.closed && !flat.points.empty()) {
      flat.points.push_back(flat.points.front());
      flat.from.push_back(flat.from.front());
    }
    options.profile = flat.points;
    if (origin != nullptr) *origin = flat.from;
  }
  return options;
}

namespace {

// A modern format: the mesh of the profile, the spin options and the net transform, its size
// checked against the format before anything is built.
int BuildModern(const BuildOptions& o, const ProfileSource& source, std::string* line) {
  std::vector<int> origin;
  MeshOptions options = ModernMeshOptions(o, source, &origin);
  options.shading = o.format->normalsAndUvs || !o.preview.path.empty();
  if (!o.shape.reliefImage.empty()) {
    const std::string problem = ReadReliefImage(o.shape, &options.shaping);
    if (!problem.empty()) return Fail(BuildFailed, problem);
  }

  Mesh mesh;
  MeshFacts facts;
  bool turnsOverlap = false, turnsJoined = false;
  // The builder's notes on a plain sweep, from which the JSON report gives the true solid's
  // volume; a threaded revolve, a spring and a shaped sweep have none.
  std::optional<MeshNotes> notes;
  if (o.threading.given) {
    // The thread is raised from the profile as the profile stage leaves it.
    MeshOptions shaped;
    MeshErrorDetail detail;
    const MeshError error = ShapeProfile(options, &shaped, &detail);
    if (error != MeshError::None) return Fail(BuildFailed, MeshFailure(error, detail, o, options));
    const int status = BuildThreadedMesh(o, shaped, &mesh, &facts);
    if (status != BuildOk) return status;
  } else if (options.shaping.Active() && BuildsSpring(o, options)) {
    return Fail(BuildFailed, "the turns of this helix touch, which the shaping options cannot follow; give a "
                             "--pitch above the profile's height");
  } else if (BuildsSpring(o, options)) {
    // A spring winds the profile as the profile stage leaves it, at the segments it is given.
    MeshOptions shaped;
    MeshErrorDetail detail;
    options.shape.segmentsFromTolerance = false;
    const MeshError error = ShapeProfile(options, &shaped, &detail);
    if (error != MeshError::None) return Fail(BuildFailed, MeshFailure(error, detail, o, options));
    const int status = BuildSpringMesh(o, shaped, &mesh, &facts, &turnsJoined);
    if (status != BuildOk) return status;
  } else {
    MeshSize size;
    MeshErrorDetail detail;
    MeshError error = EstimateMeshSize(options, &size, &detail);
    if (error == MeshError::ProfileCrossesItself && source.kind != SourceKind::ProfileFile)
      return Fail(BuildFailed, SourceCrossing(source, origin, detail));
    if (error != MeshError::None) return Fail(BuildFailed, MeshFailure(error, detail, o, options));
    const uint64_t limit = ExportTriangleLimit(o.format->format);
    if (size.triangles > limit)
      return Fail(BuildFailed, "the mesh would have " + std::to_string(size.triangles) +
                                   " triangles, more than " + ExportFormatName(o.format->format) +
                                   " can hold (" + std::to_string(limit) +
                                   "); lower --segments or --revolutions");
    MeshBuild build = BuildMesh(options);
    if (build.error != MeshError::None) return Fail(BuildFailed, MeshFailure(build.error, build.detail, o, options));
    mesh = std::move(build.mesh);
    facts = build.facts;
    turnsOverlap = build.notes.turnsOverlap;
    // A shaped solid is no revolve of its profile, whose volume the report could give.
    if (!options.shaping.Active()) notes = build.notes;
  }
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
    } else if (options.shaping.Active()) {
      Note("--pov-object lathe is the profile alone; the shaped solid is written as a mesh2");
    } else if (o.profileShape.wall > 0) {
      Note("--pov-object lathe is the profile as drawn; the wall is written as a mesh2");
    } else {
      // A spline through the points is a curve of cubics, which the lathe takes as they are.
      const ProfileCurve curve = options.shape.spline ? ProfileStageCurve(options) : source.curve;
      const PovLathe lathe = LatheOfCurve(curve, options.transform, o.up);
      ExportOptions look;
      look.up = o.up;
      look.color = o.color;
      look.colorGiven = o.colorGiven;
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
  ExportOptions look;
  look.up = o.up;
  look.color = o.color;
  look.colorGiven = o.colorGiven;
  look.facts = &facts;
  std::string refusal;
  if (o.output.empty()) {
    *line = MeshSummary(facts, turnsOverlap) + (turnsJoined ? ", turns joined" : "");
    return BuildOk;
  }
  const ExportResult written = WriteExport(o.format->format, o.output.c_str(), mesh, look, &refusal);
  if (written != ExportResult::Written)
    return Fail(BuildFailed, WriteFailureLine(written, o.output, o.format->format, refusal));
  if (o.reportJson) {
    // The exact volume is that of the profile as the profile stage made it (the band of a wall,
    // the flattened spline), which the mesh was swept from.
    MeshOptions shaped;
    MeshErrorDetail detail;
    if (ShapeProfile(options, &shaped, &detail) != MeshError::None) shaped = options;
    *line = JsonReport(o, shaped, mesh, facts, notes.has_value() ? &*notes : nullptr);
  } else {
    *line = MeshSummary(facts, turnsOverlap) + (turnsJoined ? ", turns joined" : "");
  }
  return BuildOk;
}

int Build(const BuildOptions& o) {
  if (!StartUpForBatch()) return Fail(BuildFailed, "not enough memory to start");

  // The profile: a profile file goes into the model as Profile-Read takes it; a point list
  // or an SVG path only into the mesh.
  const SourceKind kind = SourceKindOf(o.profile.c_str());
  if (kind != SourceKind::Svg && (!o.svgPath.empty() || o.axisGiven))
    return BadUsage("--svg-path and --axis-x belong to an SVG profile (a name ending in .svg)");
  if (kind != SourceKind::ProfileFile && o.Classic())
    return BadUsage(std::string("the classic format reads a profile file, whose points carry the editor's pixels; ") +
                    (kind == SourceKind::Svg ? "an SVG" : "a point list") + " goes to the modern formats");
  ProfileSource source;
  if (const SourceError error = ReadProfileSource(o.profile.c_str(), BuildSourceOptions(o), &source))
    return Fail(BuildFailed, SourceFailure(o.profile, error));
  if (source.kind == SourceKind::ProfileFile) {
    std::snprintf(ProfileReadName, sizeof ProfileReadName, "%s", o.profile.c_str());
    TakeProfileIntoModel(source.profileFile);
  }

  std::string report;
  int status = o.Classic() ? BuildClassic(o, &report) : BuildModern(o, source, &report);
  std::string previewError;
  if (status == BuildOk && o.Classic() && !o.preview.path.empty() &&
      !WriteModelPreview(o.preview, &previewError))
    return Fail(BuildFailed, previewError);
  if (status != BuildOk) return status;
  // With a JSON report, stdout holds that object alone. A control character in a name (a line
  // end) is escaped as on stderr, so each report stays one line.
  if (o.reportJson) {
    std::printf("%s\n", report.c_str());
  } else {
    if (!o.quiet && !o.output.empty())
      std::printf("%s: %s\n", EscapeControlCharacters(o.output).c_str(), report.c_str());
    if (!o.quiet && !o.preview.path.empty())
      std::printf("%s: preview %dx%d%s%s\n", EscapeControlCharacters(o.preview.path).c_str(), o.preview.width,
                  o.preview.height, o.output.empty() ? " of " : "", o.output.empty() ? report.c_str() : "");
  }
  std::fflush(stdout);

  if (!o.image.empty()) {
    BuildOptions render = o;
    render.quiet = o.quiet || o.reportJson;
    return RenderWithPovray(render);
  }
  return BuildOk;
}

}  // namespace

int RunBuildCommand(int argc, char** argv) {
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
