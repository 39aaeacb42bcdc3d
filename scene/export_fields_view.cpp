// The view field of DAT-Export's form: the 3D panel's overhang colour, as `gyrolux build
// --preview-overhang --overhang DEG` paints the preview. It shows in the panel only; the file
// written is the same either way.
#include <cstdio>

#include "model/export_settings.h"
#include "scene/export_form.h"

namespace {

void ShowOverhang(char* text, std::size_t size) {
  if (ExportSettings.overhangView > 0) std::snprintf(text, size, "%g degrees", ExportSettings.overhangView);
  else std::snprintf(text, size, "none");
}

bool TakeOverhang(const char* text, char* why, std::size_t size) {
  double value = 0;
  if (!FormNumber(text, &value) || value < 0 || value > 90) {
    std::snprintf(why, size, "Overhang view must be degrees from the vertical, 0 to 90 (0: none)");
    return false;
  }
  ExportSettings.overhangView = value;
  return true;
}

const FormField Fields[] = {
    {"Overhang view", 51, 15, "Enter the overhang from the vertical that the panel paints red (45), or 0",
     ShowOverhang, TakeOverhang, nullptr, "--preview-overhang"},
};

}  // namespace

const FormFieldGroup ViewExportFields = {Fields, sizeof Fields / sizeof Fields[0]};
