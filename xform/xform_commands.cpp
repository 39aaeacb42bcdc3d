// XForm-Scale, Translate, Rotate and Original: each accepted step pre-multiplies NetMatrix, so
// the steps act about the world origin in the order they were entered.
#include "xform/xform_commands.h"

#include <cmath>
#include <cstdint>
#include <cctype>
#include <cstdio>

#include "model/model.h"
#include "pc/platform.h"
#include "text/single_precision.h"
#include "tui/line_editor.h"
#include "xform/matrix.h"

namespace {

constexpr int FieldWidth = 50;

// Runs the entry field of every XForm prompt; false on Esc.
bool ReadEntry(char (&buffer)[FieldWidth + 1]) {
  buffer[0] = 0;
  return EditLine(2, 22, FieldWidth, 7, 0, buffer) != 0;
}

// Three numbers with "%f %f %f"; false unless all three convert and are finite.
bool ScanThree(const char* text, float* a, float* b, float* c) {
  if (std::sscanf(text, "%f %f %f", a, b, c) != 3) return false;
  return std::isfinite(*a) && std::isfinite(*b) && std::isfinite(*c);
}

// The axis word compared whole and without regard to case: 1, 2, 3, or 0 for none.
int16_t AxisNumber(const char* word) {
  if (word[0] == 0 || word[1] != 0) return 0;
  switch (std::toupper(static_cast<unsigned char>(word[0]))) {
    case 'X': return 1;
    case 'Y': return 2;
    case 'Z': return 3;
    default: return 0;
  }
}

}  // namespace

void ApplyScale(float sx, float sy, float sz) {
  BuildScale(sx, sy, sz, ScaleMatrix);
  PremultiplyNetMatrix(ScaleMatrix);
  NetScale[0] = RoundToSingle(static_cast<long double>(NetScale[0]) * sx);
  NetScale[1] = RoundToSingle(static_cast<long double>(NetScale[1]) * sy);
  NetScale[2] = RoundToSingle(static_cast<long double>(NetScale[2]) * sz);
}

void ApplyTranslation(float tx, float ty, float tz) {
  // BuildTranslation moves points by its negated arguments, so the solid moves as given.
  BuildTranslation(-tx, -ty, -tz, TranslateMatrix);
  PremultiplyNetMatrix(TranslateMatrix);
}

float XFormRotationRadians(float degrees) {
  // d / 360 x 2 x pi, formed wide in that order with the program's own eleven-digit pi.
  return RoundToSingle(static_cast<long double>(degrees) / 360.0f * 2.0f * static_cast<long double>(3.1415926535));
}

void ApplyRotation(int16_t axis, float degrees) {
  BuildRotation(axis, XFormRotationRadians(degrees), RotateMatrix);
  PremultiplyNetMatrix(RotateMatrix);
}

void XFormScale() {
  gotoxy(2, 15);
  ttyprintf("Current dimensions:");
  gotoxy(2, 16);
  ttyprintf(" X  %15.6f to %15.6f", Extents[ExtMinX], Extents[ExtMaxX]);
  gotoxy(2, 17);
  ttyprintf(" Y  %15.6f to %15.6f", Extents[ExtMinY], Extents[ExtMaxY]);
  gotoxy(2, 18);
  ttyprintf(" Z  %15.6f to %15.6f", Extents[ExtMinZ], Extents[ExtMaxZ]);
  gotoxy(2, 20);
  ttyprintf(" Enter three scale factors (>0) for object (enter X Y Z on one line)");

  char buffer[FieldWidth + 1];
  if (!ReadEntry(buffer)) return;
  float sx, sy, sz;
  if (!ScanThree(buffer, &sx, &sy, &sz)) return;
  // Only an exact zero is refused: a negative factor mirrors the solid.
  if (sx == 0.0f || sy == 0.0f || sz == 0.0f) return;

  ApplyScale(sx, sy, sz);
}

void XFormTranslate() {
  gotoxy(2, 20);
  ttyprintf("Enter three translation factors for object (enter X Y Z on one line)");

  char buffer[FieldWidth + 1];
  if (!ReadEntry(buffer)) return;
  float tx, ty, tz;
  if (!ScanThree(buffer, &tx, &ty, &tz)) return;
  ApplyTranslation(tx, ty, tz);
}

void XFormRotate() {
  gotoxy(2, 19);
  ttyprintf("Enter axis and degrees (clockwise looking from positive axis)");
  gotoxy(2, 20);
  ttyprintf(" Syntax:  x 30 (enter)  or Y -45.2 (enter)");

  char buffer[FieldWidth + 1];
  if (!ReadEntry(buffer)) return;
  char axisWord[FieldWidth + 1];
  float degrees;
  // "%50s" cannot run past the word buffer; the entry holds at most 50 characters anyway.
  if (std::sscanf(buffer, "%50s %f", axisWord, &degrees) != 2) return;
  if (!std::isfinite(degrees)) return;
  const int16_t axis = AxisNumber(axisWord);
  if (axis == 0) return;
  ApplyRotation(axis, degrees);
}

void XFormOriginal() {
  BuildScale(1.0f, 1.0f, 1.0f, ScaleMatrix);
  BuildRotation(1, 0.0f, RotateMatrix);
  BuildTranslation(0.0f, 0.0f, 0.0f, TranslateMatrix);
  ComposeNetMatrix();
  NetScale[0] = 1.0f;
  NetScale[1] = 1.0f;
  NetScale[2] = 1.0f;
}
