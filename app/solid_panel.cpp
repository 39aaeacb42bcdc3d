// The 3D panel's solid. The camera frames the solid when its shape changes (a new profile or
// spin settings) and keeps its place when only the transform changes, so that XForm shows as
// the solid moving, growing or turning in view; a reset frames it again.
#include "app/solid_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "devices/panel_source.h"
#include "mesh/exact_revolve.h"
#include "mesh/mesh_builder.h"
#include "mesh/mesh_check.h"
#include "mesh/model_recipe.h"
#include "mesh/solid_pipeline.h"
#include "pc/fonts.h"
#include "model/export_settings.h"
#include "model/model.h"
#include "render/renderer.h"
#include "scene/export_form.h"
#include "scene/export_relief.h"
#include "scene/export_solid.h"
#include "scene/exporters.h"
#include "scene/formats.h"
#include "scene/step_export.h"
#include "scene/up_axis.h"

namespace solidpanel {

namespace {

// The model's solid, as DAT-Export would write it.
PanelSolid ModelSolid() {
  const double overhang = ExportSettings.overhangView;
  return {RecipeFromModel(), ModelProfile(), overhang > 0, overhang > 0 ? overhang : DefaultOverhangAngle};
}

struct State {
  bool built = false;
  PanelSolid shown;               // the recipe and profile the solid was built from
  Solid build;
  std::string refused;            // why the solid could not be made, in the form's words, or empty
  OrbitCamera camera;
  Renderer renderer;
  RenderImage image;
  float color[3] = {0, 0, 0};  // the surface's display colour as last drawn
  uint64_t revision = 1;
  PanelSolid (*source)() = ModelSolid;
  // The relief image as the panel last read it: read again only when its name changes, so that
  // neither a frame nor a turn of the view reads the file.
  std::string reliefName, reliefFailure;
  std::shared_ptr<const ReliefImage> reliefImage;
  std::string unread;  // why the relief image of the solid shown could not be read, or empty
};

State& Panel() {
  static State state;
  return state;
}

// The same solid but for where the transform puts it.
bool SameShape(const PanelSolid& a, const PanelSolid& b) {
  Recipe placed = b.recipe;
  std::copy(&a.recipe.transform[0][0], &a.recipe.transform[0][0] + 12, &placed.transform[0][0]);
  return a.profile == b.profile && a.recipe == placed;
}

// Reads the recipe's relief image when its name differs from the one read last; "" or why the
// image cannot be read. Setting the image to none forgets the one read, so that naming it again
// reads the file again.
std::string ReadRelief(State& p, const Recipe& recipe) {
  if (recipe.reliefImage.empty()) {
    p.reliefName.clear();
    p.reliefImage = nullptr;
    return "";
  }
  if (p.reliefName != recipe.reliefImage) {
    p.reliefFailure = ReadRegisteredReliefImage(recipe.reliefImage, &p.reliefImage);
    p.reliefName = recipe.reliefImage;
  }
  return p.reliefFailure;
}

// What the panel says before there is a profile to show.
constexpr char NoProfile[] = "no profile yet: Profile-Draw or Profile-Read";

bool HasProfile(const PanelSolid& shown) { return !shown.profile.points.empty() || !shown.profile.curve.pieces.empty(); }

// The solid through the pipeline, with *refused set to why it cannot be made.
Solid BuildShown(const PanelSolid& shown, const SolidInputs& inputs, std::string* refused) {
  if (!HasProfile(shown)) {
    *refused = NoProfile;
    return Solid{};
  }
  Solid solid = BuildSolid(shown.recipe, shown.profile, inputs);
  refused->clear();
  if (!solid.Built()) {
    std::string how;
    if (solid.refusal.stage == SolidStage::Mesh) *refused = MeshErrorText(solid.refusal.mesh);
    else ExportRefusalLines(solid.refusal, refused, &how);
  }
  return solid;
}

void FrameSolid(State& p) {
  double min[3], max[3];
  MeshBounds(p.build.mesh, min, max);
  p.camera.Frame(min, max);
}

// The surface colour: the recipe's, when it sets one (linear light; the renderer shades display
// values, gamma about 2), else the renderer's own.
void SurfaceColor(const Recipe& recipe, float color[3]) {
  const RenderStyle plain;
  for (int k = 0; k < 3; ++k) color[k] = recipe.colorGiven ? std::sqrt(recipe.color[k]) : plain.color[k];
}

// Rebuilds the mesh when the recipe or the profile differ from those it was built from.
void Refresh() {
  State& p = Panel();
  PanelSolid next = p.source();
  float color[3];
  SurfaceColor(next.recipe, color);
  if (color[0] != p.color[0] || color[1] != p.color[1] || color[2] != p.color[2]) {
    for (int k = 0; k < 3; ++k) p.color[k] = color[k];
    ++p.revision;
  }
  if (next.paintOverhang != p.shown.paintOverhang || next.overhangAngle != p.shown.overhangAngle) {
    p.shown.paintOverhang = next.paintOverhang;
    p.shown.overhangAngle = next.overhangAngle;
    ++p.revision;
  }
  const std::string unread = ReadRelief(p, next.recipe);
  const bool shapeChanged = !p.built || unread != p.unread || !SameShape(next, p.shown);
  if (!shapeChanged && next.recipe == p.shown.recipe) return;
  p.shown = std::move(next);
  p.unread = unread;
  if (unread.empty()) {
    SolidInputs inputs;
    inputs.reliefImage = p.reliefImage;
    p.build = BuildShown(p.shown, inputs, &p.refused);
  } else {
    p.build = Solid{};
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

// Writes text in the middle of the picture in the console's 8 x 16 glyphs, a dark grey on the
// background; at a colon it breaks the line where the text is wider than the picture.
void DrawMessage(const std::string& text, int width, int height, std::vector<uint32_t>* pixels) {
  std::vector<std::string> lines = {text};
  const std::size_t colon = text.find(": ");
  if (static_cast<int>(text.size()) * 8 > width && colon != std::string::npos)
    lines = {text.substr(0, colon + 1), text.substr(colon + 2)};
  const uint32_t ink = PackPixel(70, 78, 96);
  const int top = height / 2 - 8 * static_cast<int>(lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const int left = (width - 8 * static_cast<int>(lines[k].size())) / 2;
    for (std::size_t c = 0; c < lines[k].size(); ++c) {
      const uint8_t* glyph = Glyph8x16(static_cast<uint8_t>(lines[k][c]));
      for (int row = 0; row < 16; ++row)
        for (int bit = 0; bit < 8; ++bit) {
          const int x = left + static_cast<int>(c) * 8 + bit, y = top + static_cast<int>(k) * 16 + row;
          if ((glyph[row] & (0x80 >> bit)) != 0 && x >= 0 && x < width && y >= 0 && y < height)
            (*pixels)[static_cast<std::size_t>(y) * width + x] = ink;
        }
    }
  }
}

void Draw(int width, int height, std::vector<uint32_t>* pixels) {
  Refresh();
  State& p = Panel();
  RenderStyle style;
  style.cullBackFaces = p.build.Built() && p.refused.empty() && p.build.facts.Closed();
  style.supersample = SupersampleFor(width, height);
  for (int k = 0; k < 3; ++k) style.color[k] = p.color[k];
  style.paintOverhang = p.shown.paintOverhang;
  style.overhangAngle = p.shown.overhangAngle;
  p.renderer.Render(p.build.mesh, p.camera, style, width, height, &p.image);
  if (!HasProfile(p.shown)) {
    std::string text = NoProfile;
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
    DrawMessage(text, width, height, &p.image.pixels);
  }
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

// A STEP file of the shown recipe: its exact solid, as DAT-Export writes it, and its line.
bool SaveExact(const PanelSolid& shown, ExportFormat format, const char* path, std::string* line) {
  const ExactRevolve exact = PlanExactRevolve(shown.recipe, shown.profile, ExportSolidInputs(format, nullptr));
  if (!exact.Made()) {
    *line = "STEP is made of exact surfaces, and " + ExactRefusalText(exact);
    return false;
  }
  StepFacts facts;
  std::string refusal;
  switch (WriteStepExport(exact, RecipeWriteOptions(shown.recipe, format).up, path, &facts, &refusal)) {
    case ExportResult::Written: break;
    case ExportResult::Refused: *line = refusal; return false;
    default: *line = std::string("cannot write ") + path; return false;
  }
  *line = "a STEP solid of " + std::to_string(facts.faces) + " faces";
  return true;
}

// The solid the panel shows, written to path in the format its extension names, as DAT-Export
// would write it: the same recipe, turned to the format's up axis.
bool Save(const char* path, std::string* line) {
  const FormatInfo* format = FormatByExtension(path);
  if (format == nullptr || format->exportNumber == 0) {
    *line = std::string("no format of the modern path ends ") + path;
    return false;
  }
  State& p = Panel();
  const PanelSolid shown = p.source();
  if (const std::string unread = ReadRelief(p, shown.recipe); !unread.empty()) {
    *line = "no solid: " + unread;
    return false;
  }
  std::string refused;
  Solid build = BuildShown(shown, ExportSolidInputs(format->format, p.reliefImage), &refused);
  if (!refused.empty()) {
    // Before any profile there is nothing to be refused: the line says how to make one.
    *line = HasProfile(shown) ? "no solid: " + refused : refused;
    return false;
  }
  // The mesh was built all the same, so that the pipeline's refusals read as the panel's.
  if (format->exactSurfaces) return SaveExact(shown, format->format, path, line);
  ExportOptions look = RecipeWriteOptions(shown.recipe, format->format);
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

void SetSolidSource(PanelSolid (*source)()) { Panel().source = source; }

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
  if (!p.refused.empty()) return HasProfile(p.shown) ? "no solid: " + p.refused : p.refused;
  return MeshSummary(p.build.facts, p.build.notes.turnsOverlap);
}

}  // namespace solidpanel
