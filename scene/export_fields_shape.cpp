// The shaping fields of DAT-Export's form: the cross-section's sides (and corner radius), the
// twist, ribs, waves, the knurl, the relief image with its depth and tile size, and the reliefs'
// fade, as gyrolux build's options take them. Each shows "none" until it is set and 0 sets it
// back to none, but for the image's depth and size, which have start values. Help items 10 to 18.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/export_settings.h"
#include "scene/export_form.h"

namespace {

// The numbers of a text of numbers apart by commas (blanks around each allowed), at most most
// of them; false when a part is not a number or there are too many.
bool Numbers(const char* text, std::size_t most, std::vector<double>* out) {
  out->clear();
  std::string part;
  const std::string all = text;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = all.find(',', start);
    part = all.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    double value = 0;
    if (!FormNumber(part.c_str(), &value)) return false;
    out->push_back(value);
    if (out->size() > most) return false;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

bool Whole(double value) { return value == std::floor(value); }

void ShowSides(char* text, std::size_t size) {
  if (ExportSettings.sides == 0) std::snprintf(text, size, "none");
  else if (ExportSettings.cornerRadius > 0)
    std::snprintf(text, size, "%d, corner radius %g", ExportSettings.sides, ExportSettings.cornerRadius);
  else std::snprintf(text, size, "%d", ExportSettings.sides);
}

bool TakeSides(const char* text, char* why, std::size_t size) {
  std::vector<double> v;
  const bool none = Numbers(text, 1, &v) && v[0] == 0;
  if (!none && (!Numbers(text, 2, &v) || !Whole(v[0]) || v[0] < 3 || v[0] > 1000 || (v.size() == 2 && v[1] < 0))) {
    std::snprintf(why, size, "Sides must be N from 3 to 1000 [,corner radius], or 0");
    return false;
  }
  ExportSettings.sides = none ? 0 : static_cast<int>(v[0]);
  ExportSettings.cornerRadius = !none && v.size() == 2 ? v[1] : 0.0;
  return true;
}

void ShowTwist(char* text, std::size_t size) {
  if (ExportSettings.twist == 0) std::snprintf(text, size, "none");
  else std::snprintf(text, size, "%g", ExportSettings.twist);
}

bool TakeTwist(const char* text, char* why, std::size_t size) {
  double value = 0;
  if (!FormNumber(text, &value) || std::fabs(value) > 36000) {
    std::snprintf(why, size, "Twist must be degrees from -36000 to 36000");
    return false;
  }
  ExportSettings.twist = value;
  return true;
}

// A count and a depth, for the ribs and the waves: "N[,DEPTH]", DEPTH 1 unless given (below 0
// cuts them in), or 0.
bool TakeCount(const char* text, const char* what, int* count, double* depth, char* why, std::size_t size) {
  std::vector<double> v;
  const bool none = Numbers(text, 1, &v) && v[0] == 0;
  if (!none && (!Numbers(text, 2, &v) || !Whole(v[0]) || v[0] < 1 || v[0] > 10000 || (v.size() == 2 && v[1] == 0))) {
    std::snprintf(why, size, "%s must be N from 1 to 10000 [,depth other than 0], or 0", what);
    return false;
  }
  *count = none ? 0 : static_cast<int>(v[0]);
  *depth = none ? 0.0 : v.size() == 2 ? v[1] : 1.0;
  return true;
}

void ShowCount(int count, double depth, char* text, std::size_t size) {
  if (count == 0) std::snprintf(text, size, "none");
  else std::snprintf(text, size, "%d, depth %g", count, depth);
}

void ShowRibs(char* text, std::size_t size) { ShowCount(ExportSettings.ribs, ExportSettings.ribDepth, text, size); }
bool TakeRibs(const char* text, char* why, std::size_t size) {
  return TakeCount(text, "Ribs", &ExportSettings.ribs, &ExportSettings.ribDepth, why, size);
}
void ShowWaves(char* text, std::size_t size) {
  ShowCount(ExportSettings.waves, ExportSettings.waveDepth, text, size);
}
bool TakeWaves(const char* text, char* why, std::size_t size) {
  return TakeCount(text, "Waves", &ExportSettings.waves, &ExportSettings.waveDepth, why, size);
}

void ShowKnurl(char* text, std::size_t size) {
  if (ExportSettings.knurlPitch == 0) std::snprintf(text, size, "none");
  else
    std::snprintf(text, size, "pitch %g, depth %g, angle %g", ExportSettings.knurlPitch, ExportSettings.knurlDepth,
                  ExportSettings.knurlAngle);
}

// "PITCH[,DEPTH[,ANGLE]]": DEPTH a quarter of the pitch and ANGLE 30 degrees unless given; or 0.
bool TakeKnurl(const char* text, char* why, std::size_t size) {
  std::vector<double> v;
  const bool none = Numbers(text, 1, &v) && v[0] == 0;
  if (!none && (!Numbers(text, 3, &v) || v[0] <= 0 || (v.size() >= 2 && v[1] <= 0) ||
                (v.size() == 3 && (v[2] < 0 || v[2] > 89)))) {
    std::snprintf(why, size, "Knurl must be pitch [,depth [,angle 0 to 89]], or 0");
    return false;
  }
  ExportSettings.knurlPitch = none ? 0.0 : v[0];
  ExportSettings.knurlDepth = none ? 0.0 : v.size() >= 2 ? v[1] : v[0] / 4;
  ExportSettings.knurlAngle = !none && v.size() == 3 ? v[2] : 30.0;
  return true;
}

void ShowFade(char* text, std::size_t size) {
  if (ExportSettings.reliefFade == 0) std::snprintf(text, size, "none");
  else std::snprintf(text, size, "%g", ExportSettings.reliefFade);
}

bool TakeFade(const char* text, char* why, std::size_t size) {
  double value = 0;
  if (!FormNumber(text, &value) || value < 0) {
    std::snprintf(why, size, "Relief fade must be a distance of 0 or more");
    return false;
  }
  ExportSettings.reliefFade = value;
  return true;
}

void ShowReliefImage(char* text, std::size_t size) {
  if (ExportSettings.reliefImage[0] == '\0') std::snprintf(text, size, "none");
  else std::snprintf(text, size, "%s", ExportSettings.reliefImage);
}

static_assert(sizeof ExportSettings.reliefImage > FormEntryWidth, "the field's longest entry fits the setting");

// A file name, read only when the export runs; blanks around it are not part of it. 0 for none.
bool TakeReliefImage(const char* text, char*, std::size_t) {
  while (*text == ' ') ++text;
  std::size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == ' ') --length;
  if (length == 1 && text[0] == '0') length = 0;
  std::snprintf(ExportSettings.reliefImage, sizeof ExportSettings.reliefImage, "%.*s", static_cast<int>(length), text);
  return true;
}

void ShowReliefDepth(char* text, std::size_t size) { std::snprintf(text, size, "%g", ExportSettings.reliefDepth); }

bool TakeReliefDepth(const char* text, char* why, std::size_t size) {
  double value = 0;
  if (!FormNumber(text, &value) || value == 0) {
    std::snprintf(why, size, "Relief depth must be a depth other than 0");
    return false;
  }
  ExportSettings.reliefDepth = value;
  return true;
}

void ShowReliefSize(char* text, std::size_t size) {
  if (ExportSettings.reliefWidth == 0) std::snprintf(text, size, "once round the widest ring, square pixels");
  else if (ExportSettings.reliefHeight == 0) std::snprintf(text, size, "%g wide, square pixels", ExportSettings.reliefWidth);
  else std::snprintf(text, size, "%g wide, %g high", ExportSettings.reliefWidth, ExportSettings.reliefHeight);
}

// "W[,H]": one tile's width and height on the surface, the height from the width unless given;
// or D for the default.
bool TakeReliefSize(const char* text, char* why, std::size_t size) {
  if (FormLetter(text) == 'D') {
    ExportSettings.reliefWidth = ExportSettings.reliefHeight = 0;
    return true;
  }
  std::vector<double> v;
  if (!Numbers(text, 2, &v) || v[0] <= 0 || (v.size() == 2 && v[1] <= 0)) {
    std::snprintf(why, size, "Relief size must be W [,H] above 0, or D for the default");
    return false;
  }
  ExportSettings.reliefWidth = v[0];
  ExportSettings.reliefHeight = v.size() == 2 ? v[1] : 0.0;
  return true;
}

// The depth and the size belong to the image: the report lists them only with one.
bool ReliefImageNamed() { return ExportSettings.reliefImage[0] != '\0'; }

const FormField Fields[] = {
    {"Sides", 10, 20, "Enter the polygon's sides, 3 to 1000, and a corner radius (6,0.5), or 0 for round",
     ShowSides, TakeSides, nullptr, "--sides"},
    {"Twist", 11, 15, "Enter degrees the cross-section turns from bottom to top, or 0", ShowTwist, TakeTwist, nullptr, "--twist"},
    {"Ribs", 12, 20, "Enter ribs around the sweep and their depth (12,0.5; below 0 cuts), or 0", ShowRibs, TakeRibs, nullptr, "--ribs"},
    {"Waves", 13, 20, "Enter waves along the profile and their depth (4,0.5; below 0 cuts), or 0", ShowWaves, TakeWaves, nullptr, "--waves"},
    {"Knurl", 14, 30, "Enter the knurl's pitch, depth and angle (1.5,0.4,30), or 0", ShowKnurl, TakeKnurl, nullptr, "--knurl"},
    {"Relief image", 16, FormEntryWidth, "Enter a grey PNG file wrapped round the surface as a relief, or 0",
     ShowReliefImage, TakeReliefImage, nullptr, "--relief"},
    {"Relief depth", 17, 15, "Enter how far the image's white pushes out (below 0: cuts in)", ShowReliefDepth, TakeReliefDepth,
     ReliefImageNamed, "--relief-depth"},
    {"Relief size", 18, 20, "Enter one tile's width and height in mm of surface (20,5), or D", ShowReliefSize,
     TakeReliefSize, ReliefImageNamed, "--relief-size"},
    {"Relief fade", 15, 15, "Enter the distance in which the reliefs fade at ends and rim, or 0", ShowFade,
     TakeFade, nullptr, "--relief-fade"},
};

}  // namespace

const FormFieldGroup ShapeExportFields = {Fields, sizeof Fields / sizeof Fields[0]};
