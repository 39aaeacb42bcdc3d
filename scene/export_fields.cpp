// The basic fields of DAT-Export's form: segments, angle, smooth angle, up axis and colour.
// Their limits are the mesh builder's constants and the batch's ranges.
#include <cstdio>
#include <cstring>
#include <string>

#include "mesh/mesh_builder.h"
#include "mesh/model_recipe.h"
#include "mesh/solid_pipeline.h"
#include "model/export_settings.h"
#include "model/model.h"
#include "scene/export_form.h"

namespace {

// Blanks around a text removed, and its letters in upper case, for the one-word answers.
void Word(const char* text, char* word, std::size_t size) {
  while (*text == ' ') ++text;
  std::size_t n = 0;
  for (; text[n] != '\0' && n + 1 < size; ++n)
    word[n] = text[n] >= 'a' && text[n] <= 'z' ? static_cast<char>(text[n] - 'a' + 'A') : text[n];
  while (n > 0 && word[n - 1] == ' ') --n;
  word[n] = '\0';
}

// Until set, as many as the tolerance asks, as gyrolux build chooses them; a thread keeps its
// own count, which its mating part must share.
void ShowSegments(char* text, std::size_t size) {
  if (ExportSettings.segments > 0) {
    std::snprintf(text, size, "%d", ExportSettings.segments);
    return;
  }
  if (ExportSettings.thread[0] != '\0') {
    std::snprintf(text, size, "%d (a thread's own)", DefaultThreadSegments);
    return;
  }
  const SolidEstimate estimate = EstimateSolid(RecipeFromModel(), ModelProfile(), SolidInputs{});
  if (estimate.refusal.stage == SolidStage::None)
    std::snprintf(text, size, "%d (from the tolerance)", estimate.segments);
  else
    std::snprintf(text, size, "from the tolerance");
}

bool TakeSegments(const char* text, char* why, std::size_t size) {
  long value = 0;
  if (!FormWholeNumber(text, &value) || (value != 0 && (value < MinMeshSegments || value > MaxMeshSegments))) {
    std::snprintf(why, size, "Segments must be 0 or a whole number from %d to %d", MinMeshSegments,
                  MaxMeshSegments);
    return false;
  }
  ExportSettings.segments = static_cast<int>(value);
  return true;
}

void ShowAngle(char* text, std::size_t size) {
  std::snprintf(text, size, "%g%s", ExportSettings.angle,
                LastSpinHelical != 0 ? " (a helix sweeps whole turns)" : "");
}

bool TakeAngle(const char* text, char* why, std::size_t size) {
  double value = 0;
  if (!FormNumber(text, &value) || !(value > 0.0 && value <= 360.0)) {
    std::snprintf(why, size, "Angle must be more than 0 and at most 360 degrees");
    return false;
  }
  ExportSettings.angle = value;
  return true;
}

void ShowSmoothAngle(char* text, std::size_t size) { std::snprintf(text, size, "%g", ExportSettings.smoothAngle); }

bool TakeSmoothAngle(const char* text, char* why, std::size_t size) {
  double value = 0;
  if (!FormNumber(text, &value) || !(value >= 0.0 && value <= 180.0)) {
    std::snprintf(why, size, "Smooth angle must be 0 to 180 degrees");
    return false;
  }
  ExportSettings.smoothAngle = value;
  return true;
}

void ShowUp(char* text, std::size_t size) {
  switch (ExportSettings.up) {
    case ExportUpAxis::Y: std::snprintf(text, size, "Y"); return;
    case ExportUpAxis::Z: std::snprintf(text, size, "Z"); return;
    case ExportUpAxis::FormatOwn:
      std::snprintf(text, size, "%s (the format's own)",
                    DefaultUpAxis(ExportFormFormat()) == UpAxis::Z ? "Z" : "Y");
      return;
  }
}

bool TakeUp(const char* text, char* why, std::size_t size) {
  char word[16];
  Word(text, word, sizeof word);
  if (std::strcmp(word, "Y") == 0) {
    ExportSettings.up = ExportUpAxis::Y;
  } else if (std::strcmp(word, "Z") == 0) {
    ExportSettings.up = ExportUpAxis::Z;
  } else if (std::strcmp(word, "F") == 0) {
    ExportSettings.up = ExportUpAxis::FormatOwn;
  } else {
    std::snprintf(why, size, "Up axis must be Y, Z, or F for the format's own");
    return false;
  }
  return true;
}

void ShowColor(char* text, std::size_t size) {
  if (!ExportSettings.colorGiven) {
    std::snprintf(text, size, "the format's own");
    return;
  }
  std::snprintf(text, size, "%g %g %g", static_cast<double>(ExportSettings.color[0]),
                static_cast<double>(ExportSettings.color[1]), static_cast<double>(ExportSettings.color[2]));
}

// Three numbers R G B, each 0 to 1, apart by blanks or commas; or D for the format's own.
bool TakeColor(const char* text, char* why, std::size_t size) {
  char word[16];
  Word(text, word, sizeof word);
  if (std::strcmp(word, "D") == 0) {
    ExportSettings.colorGiven = false;
    return true;
  }
  char copy[FormEntryWidth + 2];
  std::snprintf(copy, sizeof copy, "%s", text);
  for (char& c : copy)
    if (c == ',') c = ' ';
  float rgb[3];
  int count = 0;
  bool good = true;
  for (char* part = std::strtok(copy, " "); part != nullptr; part = std::strtok(nullptr, " ")) {
    double value = 0;
    if (count == 3 || !FormNumber(part, &value) || value < 0.0 || value > 1.0) {
      good = false;
      break;
    }
    rgb[count++] = static_cast<float>(value);
  }
  if (!good || count != 3) {
    std::snprintf(why, size, "Colour must be three numbers R G B from 0 to 1, or D");
    return false;
  }
  for (int k = 0; k < 3; ++k) ExportSettings.color[k] = rgb[k];
  ExportSettings.colorGiven = true;
  return true;
}

const std::string SegmentsQuestion = "Enter segments per turn, " + std::to_string(MinMeshSegments) + " to " +
                                     std::to_string(MaxMeshSegments) + ", or 0 for as many as the tolerance asks";

const FormField Fields[] = {
    {"Segments", 1, 4, SegmentsQuestion.c_str(), ShowSegments, TakeSegments, nullptr, "--segments"},
    {"Angle", 2, 15, "Enter degrees a revolve sweeps, more than 0 and at most 360", ShowAngle, TakeAngle, nullptr, "--angle"},
    {"Smooth angle", 3, 15, "Enter degrees from 0 to 180: sharper turns of the profile keep a crease",
     ShowSmoothAngle, TakeSmoothAngle, nullptr, "--smooth-angle"},
    {"Up axis", 4, 1, "Enter Y, Z, or F for the format's own (Z for STL and 3MF, Y for the others)",
     ShowUp, TakeUp, nullptr, "--up"},
    {"Colour", 5, 30, "Enter R G B in linear light, each 0 to 1 (0.8 0.2 0.1), or D for the format's own",
     ShowColor, TakeColor, nullptr, "--color"},
};

}  // namespace

const FormFieldGroup BasicExportFields = {Fields, sizeof Fields / sizeof Fields[0]};
