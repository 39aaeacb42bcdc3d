// XForm-Scale, Translate, Rotate and Original.
#pragma once

#include <cstdint>

void XFormScale();
void XFormTranslate();
void XFormRotate();
void XFormOriginal();

// The accepted-input steps of Scale, Translate and Rotate, for callers that have their numbers
// already checked (the interactive commands and the batch build).

// Builds ScaleMatrix from the factors, pre-multiplies NetMatrix with it and scales NetScale.
void ApplyScale(float sx, float sy, float sz);
// Builds TranslateMatrix that moves the solid by (tx, ty, tz) and pre-multiplies NetMatrix.
void ApplyTranslation(float tx, float ty, float tz);
// The radians XForm-Rotate turns for degrees, in its own single-precision arithmetic.
float XFormRotationRadians(float degrees);
// Converts degrees to radians, builds RotateMatrix about axis 1 X, 2 Y, 3 Z, pre-multiplies.
void ApplyRotation(int16_t axis, float degrees);
