// DAT-Export's solid, and its refusals in the words of the menus' settings.
#include "scene/export_solid.h"

#include <cstdio>
#include <utility>

#include "mesh/model_recipe.h"
#include "model/export_settings.h"
#include "scene/exporters.h"

namespace {

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The form's or the menus' name of a setting the pipeline names by the batch's option.
std::string SettingName(const std::string& option) {
  static const struct {
    const char* option;
    const char* name;
  } Names[] = {
      {"--thread", "Thread"},         {"--helical", "Spin-Helical"}, {"--angle", "Angle"},
      {"--sides", "Sides"},           {"--twist", "Twist"},          {"--ribs", "Ribs"},
      {"--waves", "Waves"},           {"--knurl", "Knurl"},          {"--relief", "Relief image"},
      {"--wire-frame", "Wire frame"}, {"--ends", "Spring ends"},     {"--taper", "Taper"},
      {"--pitch-to", "Pitch to"},     {"--pitch", "Spin-Settings' Pitch"},
  };
  for (const auto& n : Names)
    if (option == n.option) return n.name;
  return option;
}

void MeshLines(const SolidRefusal& r, std::string* what, std::string* how) {
  char text[80];
  switch (r.mesh) {
    case MeshError::TurnsCutEachOther:
      *what = "Pitch is below the profile's height, the turns would cut into each other";
      *how = "Use Spin-Settings to raise the Pitch";
      return;
    case MeshError::CapCrossesItself:
      *what = "The profile crosses itself, so it cannot cap the ends of the helix";
      *how = "Use Profile-Edit to mend the profile";
      return;
    case MeshError::ProfileCrossesItself:
      std::snprintf(text, sizeof text, "The profile crosses itself (points %d-%d and %d-%d), no solid",
                    r.detail.points[0], r.detail.points[1], r.detail.points[2], r.detail.points[3]);
      *what = text;
      *how = "Use Profile-Edit to mend the profile";
      return;
    case MeshError::LeftOfAxis:
      std::snprintf(text, sizeof text, "Profile point %d lies left of the axis", r.detail.points[0]);
      *what = text;
      *how = "Use Profile-Edit to mend the profile";
      return;
    default:
      *what = std::string("No mesh: ") + MeshErrorText(r.mesh);
      *how = "Use DAT-Export's settings, Spin-Settings or Profile-Edit";
      return;
  }
}

void ThreadLines(const SolidRefusal& r, std::string* what, std::string* how) {
  const std::string side = ExportSettings.threadInner ? "inner" : "outer";
  const std::string heights = Number(ExportSettings.threadFrom) + " to " + Number(ExportSettings.threadTo);
  switch (r.thread) {
    case ThreadedRevolveError::NotASolid:
      *what = "The profile bounds no solid, so it cannot carry a thread";
      *how = "Use Profile-Edit to close it or end it on the axis";
      return;
    case ThreadedRevolveError::NoUprightRun:
      *what = "No straight upright run of the " + side + " surface covers Y " + heights;
      *how = "Set Thread heights within one, or the other side in Thread";
      return;
    case ThreadedRevolveError::SurfaceOutsideThread:
      *what = "The " + side + " surface at radius " + Number(r.surfaceRadius) + " leaves no thread of " +
              ExportSettings.thread;
      *how = std::string("Choose a ") + (ExportSettings.threadInner ? "smaller" : "larger") + " thread in Thread";
      return;
    case ThreadedRevolveError::ProfileInTheWay:
      *what = "Another part of the profile reaches into the room the thread takes";
      *how = "Move the thread's heights, or use Profile-Edit";
      return;
    case ThreadedRevolveError::TooShort:
      *what = "Y " + heights + " holds less than a pitch and the two run-outs";
      *how = "Widen Thread heights";
      return;
    case ThreadedRevolveError::SurfaceFolds:
      *what = "The relief would fold the surface beside the thread";
      *how = "Lower the depth of the Ribs, Waves, Knurl or Relief depth";
      return;
    case ThreadedRevolveError::SegmentsOutOfRange:
      *what = "A thread takes " + std::to_string(MinThreadSegments) + " segments per turn or more";
      *how = "Raise Segments in DAT-Export's settings";
      return;
    default:
      *what = "The thread cannot be built with these settings";
      *how = "Lower Segments, or change the thread's settings";
      return;
  }
}

void SpringLines(const SolidRefusal& r, std::string* what, std::string* how) {
  switch (r.spring) {
    case SpringError::NotClosed:
      *what = "A spring's wire is a profile closed on itself, and this one is not";
      *how = "Use Profile-Edit to close it, or set the spring settings back";
      return;
    case SpringError::TooFewTurns:
      *what = "Closed and ground ends need two revolutions or more";
      *how = "Use Spin-Settings to raise the Revolutions";
      return;
    case SpringError::PitchSigns:
      *what = "Pitch to has the other sign than the Pitch, or the pitch is 0";
      *how = "Set Pitch to of the Pitch's sign, or N";
      return;
    case SpringError::LeftOfAxis:
      *what = "The taper takes the wire across the axis";
      *how = "Set a smaller Taper, or fewer Revolutions in Spin-Settings";
      return;
    case SpringError::TurnsCutEachOther:
      *what = "The turns cut into each other from turn " + Number(r.cutAtTurn) + "; they meet at pitch " +
              Number(r.contactPitch);
      *how = "Use Spin-Settings to raise the Pitch, or change Pitch to or Taper";
      return;
    case SpringError::TurnsTouch:
      *what = "The turns touch, and the profile's top and bottom are not one flat edge each";
      *how = "Use Spin-Settings to raise the Pitch a little";
      return;
    default:
      *what = std::string("The spring cannot be built: ") + SpringErrorText(r.spring);
      *how = "Change the spring settings or Spin-Settings";
      return;
  }
}

}  // namespace

bool SpringSettingsInUse() {
  const ExportSettingValues& s = ExportSettings;
  return s.wireFrame != ExportWireFrame::Meridian || s.springEnds != ExportSpringEnds::Open || s.taper != 0 ||
         s.pitchToGiven;
}

SolidInputs ExportSolidInputs(ExportFormat format, std::shared_ptr<const ReliefImage> image) {
  SolidInputs inputs;
  inputs.reliefImage = std::move(image);
  inputs.shading = InfoOf(format).normalsAndUvs;
  inputs.triangleLimit = ExportTriangleLimit(format);
  return inputs;
}

ExportOptions RecipeWriteOptions(const Recipe& recipe, ExportFormat format) {
  ExportOptions options;
  switch (recipe.up) {
    case RecipeUp::FormatOwn: options.up = DefaultUpAxis(format); break;
    case RecipeUp::Y: options.up = UpAxis::Y; break;
    case RecipeUp::Z: options.up = UpAxis::Z; break;
  }
  options.colorGiven = recipe.colorGiven;
  if (options.colorGiven) options.color = {recipe.color[0], recipe.color[1], recipe.color[2]};
  return options;
}

Solid BuildExportSolid(ExportFormat format, std::shared_ptr<const ReliefImage> image) {
  return BuildSolid(RecipeFromModel(), ModelProfile(), ExportSolidInputs(format, std::move(image)));
}

ExactRevolve PlanExportRevolve(ExportFormat format) {
  return PlanExactRevolve(RecipeFromModel(), ModelProfile(), ExportSolidInputs(format, nullptr));
}

void ExportRefusalLines(const SolidRefusal& r, std::string* what, std::string* how) {
  switch (r.stage) {
    case SolidStage::None: *what = *how = ""; return;
    case SolidStage::Mesh: MeshLines(r, what, how); return;
    case SolidStage::Thread: ThreadLines(r, what, how); return;
    case SolidStage::Spring: SpringLines(r, what, how); return;
    case SolidStage::Part:
    case SolidStage::ThreadSpec:
      *what = "The thread cannot be built with these settings";
      *how = "Change the size in Thread";
      return;
    case SolidStage::Combination: {
      *what = SettingName(r.first) + " and " + SettingName(r.second) + " do not go together";
      std::string why = r.reason;
      if (!why.empty()) why[0] = static_cast<char>(why[0] - 'a' + 'A');
      *how = why + "; set one of them back";
      return;
    }
    case SolidStage::TooLarge:
      *what = "The mesh is too large for this format";
      *how = "Lower Segments, or the Revolutions in Spin-Settings";
      return;
  }
}
