// The profile fields of DAT-Export's form: a smooth curve through the points, the tolerance of
// the mesh, and a wall that thickens an open profile, as `gyrolux build`'s --spline,
// --tolerance, --wall, --wall-side and --rim set them. The profile and the wireframe keep their
// points; only the exported mesh is smoothed.
#include <cstdio>

#include "model/export_settings.h"
#include "scene/export_form.h"

namespace {

void ShowSpline(char* text, std::size_t size) { std::snprintf(text, size, "%s", ExportSettings.spline ? "yes" : "no"); }

bool TakeSpline(const char* text, char* why, std::size_t size) {
  switch (FormLetter(text)) {
    case 'Y': ExportSettings.spline = true; return true;
    case 'N': ExportSettings.spline = false; return true;
    default: std::snprintf(why, size, "Spline must be Y (a smooth curve) or N (straight lines)"); return false;
  }
}

void ShowTolerance(char* text, std::size_t size) {
  if (ExportSettings.tolerance > 0) std::snprintf(text, size, "%g", ExportSettings.tolerance);
  else std::snprintf(text, size, "0.05%% of the solid's size");
}

bool TakeTolerance(const char* text, char* why, std::size_t size) {
  if (FormLetter(text) == 'D') {
    ExportSettings.tolerance = 0;
    return true;
  }
  double value = 0;
  if (!FormNumber(text, &value) || !(value > 0)) {
    std::snprintf(why, size, "Tolerance must be a number above 0, or D for the default");
    return false;
  }
  ExportSettings.tolerance = value;
  return true;
}

void ShowWall(char* text, std::size_t size) {
  if (ExportSettings.wall > 0) std::snprintf(text, size, "%g", ExportSettings.wall);
  else std::snprintf(text, size, "none");
}

bool TakeWall(const char* text, char* why, std::size_t size) {
  if (FormLetter(text) == 'N') {
    ExportSettings.wall = 0;
    return true;
  }
  double value = 0;
  if (!FormNumber(text, &value) || value < 0) {
    std::snprintf(why, size, "Wall must be a thickness above 0, or N for none");
    return false;
  }
  ExportSettings.wall = value;
  return true;
}

void ShowWallSide(char* text, std::size_t size) {
  const char* name = ExportSettings.wallSide == ExportWallSide::Outside  ? "outside"
                     : ExportSettings.wallSide == ExportWallSide::Centre ? "centre"
                                                                          : "inside";
  std::snprintf(text, size, "%s", name);
}

bool TakeWallSide(const char* text, char* why, std::size_t size) {
  switch (FormLetter(text)) {
    case 'I': ExportSettings.wallSide = ExportWallSide::Inside; return true;
    case 'O': ExportSettings.wallSide = ExportWallSide::Outside; return true;
    case 'C': ExportSettings.wallSide = ExportWallSide::Centre; return true;
    default: std::snprintf(why, size, "Wall side must be I (inside), O (outside) or C (centre)"); return false;
  }
}

void ShowRim(char* text, std::size_t size) {
  std::snprintf(text, size, "%s", ExportSettings.rim == ExportRim::Round ? "round" : "flat");
}

bool TakeRim(const char* text, char* why, std::size_t size) {
  switch (FormLetter(text)) {
    case 'F': ExportSettings.rim = ExportRim::Flat; return true;
    case 'R': ExportSettings.rim = ExportRim::Round; return true;
    default: std::snprintf(why, size, "Rim must be F (flat) or R (round)"); return false;
  }
}

// In use when any of them changes the mesh; the report then lists them.
bool ProfileSettingsInUse() {
  return ExportSettings.spline || ExportSettings.tolerance > 0 || ExportSettings.wall > 0;
}

const FormField Fields[] = {
    {"Spline", 41, 1, "Enter Y for a smooth curve through the profile's points, N for straight lines", ShowSpline,
     TakeSpline, nullptr, "--spline"},
    {"Tolerance", 42, 15, "Enter the largest distance of the mesh from the true surface, or D", ShowTolerance,
     TakeTolerance, nullptr, "--tolerance"},
    {"Wall", 43, 15, "Enter the thickness of a wall for an open profile, or N for none", ShowWall, TakeWall, nullptr, "--wall"},
    {"Wall side", 44, 1, "Enter I (inside, toward the axis), O (outside) or C (centre)", ShowWallSide, TakeWallSide, nullptr, "--wall-side"},
    {"Rim", 45, 1, "Enter F for square ends of the wall, R for round ones", ShowRim, TakeRim, nullptr, "--rim"},
};

}  // namespace

const FormFieldGroup ProfileExportFields = {Fields, sizeof Fields / sizeof Fields[0], ProfileSettingsInUse};
