// DAT-Export's form: its groups of fields, the lines above them, the mesh line under them, and
// what the settings mean for the mesh and the writers.
#include "scene/export_form.h"

#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <iterator>
#include <string>

#include "mesh/model_recipe.h"
#include "model/export_settings.h"
#include "model/model.h"
#include "scene/export_solid.h"

namespace {

// Every group of export settings, in the order the form shows them.
const FormFieldGroup* const ExportFormGroups[] = {
    &BasicExportFields,
    &ShapeExportFields,
    &ThreadExportFields,
    &SpringExportFields,
    &ProfileExportFields,
    &ViewExportFields,
};

ExportFormat FormFormat = ExportFormat::PovScene;

// The mesh line: the triangles the settings give, or why they give none.
void MeshLine(char* text, std::size_t size) {
  const SolidEstimate estimate =
      EstimateSolid(RecipeFromModel(), ModelProfile(), ExportSolidInputs(FormFormat, nullptr));
  // The relief image is read only when Write runs, so the count leaves out the rows and columns
  // its pixels add.
  const bool image = ExportSettings.reliefImage[0] != '\0';
  const SolidRefusal& refusal = estimate.refusal;
  if (refusal.stage == SolidStage::Mesh) {
    std::snprintf(text, size, "No mesh: %s", MeshErrorLine(refusal.mesh, refusal.detail).c_str());
    return;
  }
  if (refusal.stage != SolidStage::None) {
    std::string what, how;
    ExportRefusalLines(refusal, &what, &how);
    std::snprintf(text, size, "No mesh: %s", what.c_str());
    return;
  }
  if (estimate.plan != SolidPlan::Sweep) {
    if (estimate.triangles == 0 || image)
      std::snprintf(text, size, "No mesh: the %s settings do not fit (Write says why)",
                    estimate.plan == SolidPlan::Threaded ? "thread" : "spring");
    else
      std::snprintf(text, size, "The mesh: about %" PRIu64 " triangles", estimate.triangles);
    return;
  }
  const uint64_t limit = ExportTriangleLimit(FormFormat);
  if (estimate.triangles > limit) {
    std::snprintf(text, size, "%" PRIu64 " triangles, more than %s can hold", estimate.triangles,
                  ExportFormatName(FormFormat));
    return;
  }
  std::snprintf(text, size, "The mesh: %" PRIu64 " triangles%s", estimate.triangles,
                image ? ", and more for the relief image" : "");
}

}  // namespace

ExportFormat ExportFormFormat() { return FormFormat; }

std::vector<const FormFieldGroup*> ExportFormGroupsInOrder() {
  return {std::begin(ExportFormGroups), std::end(ExportFormGroups)};
}

char FormLetter(const char* text) {
  while (*text == ' ') ++text;
  const char c = *text;
  if (c == '\0') return '\0';
  const char* rest = text + 1;
  while (*rest == ' ') ++rest;
  if (*rest != '\0') return '\0';
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool FormNumber(const char* text, double* out) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text) return false;
  while (*end == ' ') ++end;
  if (*end != '\0' || !std::isfinite(value)) return false;
  *out = value;
  return true;
}

bool FormWholeNumber(const char* text, long* out) {
  while (*text == ' ') ++text;
  const char* digits = *text == '-' || *text == '+' ? text + 1 : text;
  int count = 0;
  while (digits[count] >= '0' && digits[count] <= '9') ++count;
  const char* end = digits + count;
  while (*end == ' ') ++end;
  if (count == 0 || count > 9 || *end != '\0') return false;
  *out = std::strtol(text, nullptr, 10);
  return true;
}

ExportOptions ExportWriteOptions(ExportFormat format) { return RecipeWriteOptions(RecipeFromModel(), format); }

std::string ExportSettingsUsed(ExportFormat format) {
  const ExportFormat before = FormFormat;
  FormFormat = format;
  std::string used;
  for (const FormFieldGroup* group : ExportFormGroups) {
    if (group->inUse != nullptr && !group->inUse()) continue;
    for (std::size_t f = 0; f < group->count; ++f) {
      if (group->fields[f].inUse != nullptr && !group->fields[f].inUse()) continue;
      char value[FormValueWidth + 1] = "";
      group->fields[f].show(value, sizeof value);
      // A shaping not asked for is not one of the settings used.
      if (std::string(value) == "none") continue;
      if (!used.empty()) used += "; ";
      used += std::string(group->fields[f].label) + " " + value;
    }
  }
  FormFormat = before;
  return used;
}

bool RunExportForm(const char* name, ExportFormat format) {
  FormFormat = format;
  char file[FormValueWidth + 20], kind[80], spin[80];
  std::snprintf(file, sizeof file, "File:    %.60s", name);
  std::snprintf(kind, sizeof kind, "Format:  %s", ExportFormatName(format));
  if (LastSpinHelical != 0)
    std::snprintf(spin, sizeof spin, "Sweep:   helix, pitch %g, %d revolutions (Spin-Helical)",
                  static_cast<double>(DeltaYPerRev), static_cast<int>(NumRevolutions));
  else
    std::snprintf(spin, sizeof spin, "Sweep:   revolve (Spin-Revolve)");
  Form form = {};
  form.title = "DAT-EXPORT SETTINGS";
  form.facts[0] = file;
  form.facts[1] = kind;
  form.facts[2] = spin;
  form.groups = ExportFormGroups;
  form.groupCount = sizeof ExportFormGroups / sizeof ExportFormGroups[0];
  form.lastItem = "Write";
  form.helpMenu = ExportFormHelpMenu;
  form.lastItemHelp = ExportFormWriteHelp;
  form.status = MeshLine;
  return RunForm(form) == FormEnd::Done;
}
