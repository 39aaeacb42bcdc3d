// The 3D panel's solid. The camera frames the solid when its shape changes (a new profile or
// spin settings) and keeps its place when only the transform changes, so that XForm shows as
// the solid moving, growing or turning in view; a reset frames it again.
#include "app/solid_panel.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "devices/panel_source.h"
#include "mesh/mesh_builder.h"
#include "mesh/mesh_check.h"
#include "mesh/model_mesh.h"
#include "model/export_settings.h"
#include "model/model.h"
#include "render/renderer.h"
#include "scene/export_form.h"
#include "scene/export_relief.h"
#include "scene/export_shapes.h"
#include "scene/exporters.h"
#include "scene/formats.h"
#include "scene/up_axis.h"

namespace solidpanel {

namespace {

struct State {
  bool built = false;
  MeshOptions options;
  MeshBuild build;
  std::string refused;            // why a thread, a spring or the relief image could not be made, or empty
  ExportSettingValues settings;   // DAT-Export's settings the solid was built with
  OrbitCamera camera;
  Renderer renderer;
  RenderImage image;
  float color[3] = {0, 0, 0};  // the surface's display colour as last drawn
  uint64_t revision = 1;
  MeshOptions (*source)() = MeshOptionsFromModel;
  // DAT-Export's relief image as the panel last read it: read again only when its name changes,
  // so that neither a frame nor a turn of the view reads the file.
  std::string reliefName, reliefFailure;
  std::shared_ptr<const ReliefImage> reliefImage;
  std::string unread;  // why the relief image of the solid shown could not be read, or empty
};

State& Panel() {
  static State state;
  return state;
}

bool SameShape(const MeshOptions& a, const MeshOptions& b) {
  if (a.profile.size() != b.profile.size()) return false;
  for (std::size_t i = 0; i < a.profile.size(); ++i)
    if (a.profile[i].x != b.profile[i].x || a.profile[i].y != b.profile[i].y) return false;
  const SurfaceShaping &s = a.shaping, &t = b.shaping;
  const bool sameShaping =
      s.sides == t.sides && s.cornerRadius == t.cornerRadius && s.twist == t.twist && s.ribs == t.ribs &&
      s.ribDepth == t.ribDepth && s.waves == t.waves && s.waveDepth == t.waveDepth &&
      s.knurlPitch == t.knurlPitch && s.knurlDepth == t.knurlDepth && s.knurlAngle == t.knurlAngle &&
      s.image == t.image && s.imageDepth == t.imageDepth && s.imageWidth == t.imageWidth &&
      s.imageHeight == t.imageHeight && s.fade == t.fade && s.tolerance == t.tolerance;
  return sameShaping && a.segments == b.segments && a.angle == b.angle && a.helical == b.helical &&
         a.pitch == b.pitch && a.revolutions == b.revolutions && a.smoothAngle == b.smoothAngle;
}

bool SameTransform(const MeshOptions& a, const MeshOptions& b) {
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column)
      if (a.transform[row][column] != b.transform[row][column]) return false;
  return true;
}

// DAT-Export's thread and spring settings, which the mesh options do not carry, are the same.
bool SameThreadAndSpring(const ExportSettingValues& a, const ExportSettingValues& b) {
  return std::strcmp(a.thread, b.thread) == 0 && a.threadFrom == b.threadFrom && a.threadTo == b.threadTo &&
         a.threadInner == b.threadInner && a.threadClearance == b.threadClearance &&
         a.wireFrame == b.wireFrame && a.springEnds == b.springEnds && a.taper == b.taper &&
         a.pitchToGiven == b.pitchToGiven && a.pitchTo == b.pitchTo;
}

// The solid as DAT-Export builds it: a thread or a spring where its settings ask for one, else
// the mesh builder's sweep. *refused gets why a thread or spring cannot be built (the mesh is
// then empty).
MeshBuild BuildSolid(const MeshOptions& options, std::string* refused) {
  refused->clear();
  const ExportShape shape = ExportShapeOf(options);
  if (shape == ExportShape::Plain) return BuildMesh(options);
  MeshBuild build;
  std::string how;
  if (!BuildExportShape(options, shape, &build.mesh, &build.facts, refused, &how)) build.mesh = Mesh{};
  return build;
}

// Adds DAT-Export's relief image to the model's options, which leave it to the export, when the
// panel shows the model's solid; "" or why the image cannot be read. Setting the image to none
// forgets the one read, so that naming it again reads the file again.
std::string AddExportRelief(State& p, MeshOptions* options) {
  if (p.source != MeshOptionsFromModel) return "";
  if (ExportSettings.reliefImage[0] == '\0') {
    p.reliefName.clear();
    p.reliefImage = nullptr;
    return "";
  }
  if (p.reliefName != ExportSettings.reliefImage) {
    SurfaceShaping read;
    p.reliefFailure = ReadExportReliefImage(&read);
    p.reliefImage = read.image;
    p.reliefName = ExportSettings.reliefImage;
  }
  if (p.reliefFailure.empty()) UseExportReliefImage(p.reliefImage, &options->shaping);
  return p.reliefFailure;
}

void FrameSolid(State& p) {
  double min[3], max[3];
  MeshBounds(p.build.mesh, min, max);
  p.camera.Frame(min, max);
}

// The surface colour: DAT-Export's, when its form set one (linear light; the renderer shades
// display values, gamma about 2), else the renderer's own.
void SurfaceColor(float color[3]) {
  const RenderStyle plain;
  for (int k = 0; k < 3; ++k)
    color[k] = ExportSettings.colorGiven ? std::sqrt(ExportSettings.color[k]) : plain.color[k];
}

// Rebuilds the mesh when the model's settings differ from those it was built from.
void Refresh() {
  State& p = Panel();
  float color[3];
  SurfaceColor(color);
  if (color[0] != p.color[0] || color[1] != p.color[1] || color[2] != p.color[2]) {
    for (int k = 0; k < 3; ++k) p.color[k] = color[k];
    ++p.revision;
  }
  MeshOptions options = p.source();
  const std::string unread = AddExportRelief(p, &options);
  const bool shapeChanged = !p.built || unread != p.unread || !SameShape(options, p.options) ||
                            !SameThreadAndSpring(ExportSettings, p.settings);
  if (!shapeChanged && SameTransform(options, p.options)) return;
  p.options = options;
  p.settings = ExportSettings;
  p.unread = unread;
  if (unread.empty()) {
    p.build = BuildSolid(options, &p.refused);
  } else {
    p.build = MeshBuild{};
    p.refused = unread;
  }
  if (shapeChanged) {
    // Keep the user's angles and zoom on the new solid.
    const OrbitCamera before = p.camera;
    FrameSolid(p);
    if (p.built) {
      p.camera.yaw = before.yaw;
      p.camera.pitch = before.pitch;
      p.camera.zoom = before.zoom;
    }
  }
  p.built = true;
  ++p.revision;
}

void Draw(int width, int height, std::vector<uint32_t>* pixels) {
  Refresh();
  State& p = Panel();
  RenderStyle style;
  style.cullBackFaces = p.build.error == MeshError::None && p.refused.empty() && p.build.facts.Closed();
  for (int k = 0; k < 3; ++k) style.color[k] = p.color[k];
  p.renderer.Render(p.build.mesh, p.camera, style, width, height, &p.image);
  pixels->swap(p.image.pixels);
}

uint64_t Revision() {
  Refresh();
  return Panel().revision;
}

void Orbit(double yawDegrees, double pitchDegrees) {
  Panel().camera.Orbit(yawDegrees, pitchDegrees);
  ++Panel().revision;
}

void Zoom(double factor) {
  Panel().camera.Zoom(factor);
  ++Panel().revision;
}

void Reset() {
  Refresh();
  FrameSolid(Panel());
  ++Panel().revision;
}

// The solid as DAT-Export would write it to path: the model's mesh with the export settings,
// turned to the format's up axis.
bool Save(const char* path, std::string* line) {
  const FormatInfo* format = FormatByExtension(path);
  if (format == nullptr || format->exportNumber == 0) {
    *line = std::string("no format of the modern path ends ") + path;
    return false;
  }
  MeshOptions options = ExportMeshOptions(format->format);
  if (const std::string unread = AddExportRelief(Panel(), &options); !unread.empty()) {
    *line = "no solid: " + unread;
    return false;
  }
  if (options.segments < MinMeshSegments || options.segments > MaxMeshSegments) {
    *line = "the modern formats need " + std::to_string(MinMeshSegments) + " to " +
            std::to_string(MaxMeshSegments) + " segments; set Segments in DAT-Export's settings";
    return false;
  }
  std::string refused;
  MeshBuild build = BuildSolid(options, &refused);
  if (!refused.empty() || build.error != MeshError::None) {
    *line = "no solid: " + (refused.empty() ? std::string(MeshErrorText(build.error)) : refused);
    return false;
  }
  ExportOptions look = ExportWriteOptions(format->format);
  look.facts = &build.facts;
  TurnToUpAxis(look.up, &build.mesh);
  MeshBounds(build.mesh, build.facts.min, build.facts.max);
  std::string refusal;
  switch (WriteExport(format->format, path, build.mesh, look, &refusal)) {
    case ExportResult::Written: break;
    case ExportResult::Refused: *line = refusal; return false;
    default: *line = std::string("cannot write ") + path; return false;
  }
  *line = MeshSummary(build.facts, build.notes.turnsOverlap);
  return true;
}

std::string Name() { return DownloadStem(ProfileName); }

const panel::Source Source = {Draw, Revision, Orbit, Zoom, Reset, Save, Name};

}  // namespace

void Install() { panel::Install(&Source); }

void SetStartView(ViewDirection view) {
  Panel().camera.start = view;
  Panel().camera.Reset();
}

void SetOptionsSource(MeshOptions (*source)()) { Panel().source = source; }

std::string DownloadStem(const char* profileName) {
  std::string stem = profileName;
  stem.erase(0, stem.find_last_of('/') + 1);
  if (const std::size_t dot = stem.find_last_of('.'); dot != std::string::npos) stem.erase(dot);
  for (char& c : stem) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F || std::strchr("\\:*?\"<>|", c) != nullptr) c = '_';
  }
  if (stem.find_first_not_of(". ") == std::string::npos) return "solid";
  return stem;
}

std::string Report() {
  Refresh();
  const State& p = Panel();
  if (!p.refused.empty()) return "no solid: " + p.refused;
  if (p.build.error != MeshError::None) return std::string("no solid: ") + MeshErrorText(p.build.error);
  return MeshSummary(p.build.facts, p.build.notes.turnsOverlap);
}

}  // namespace solidpanel
