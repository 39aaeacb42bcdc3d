// The 4 x 4 matrix kit, the net transform and the extents.
#pragma once
#include <cstdint>
#include "model/model.h"

// P = A x B, each element summed in single precision.
void MatrixProduct(const Matrix4& a, const Matrix4& b, Matrix4& p);
// A rotation by angle (radians) about axis 1 (X), 2 (Y) or 3 (Z).
void BuildRotation(int16_t axis, float angle, Matrix4& m);
void BuildScale(float sx, float sy, float sz, Matrix4& m);
// Moves points by (-tx, -ty, -tz).
void BuildTranslation(float tx, float ty, float tz, Matrix4& m);
void TransformPoint(const Point3& p, const Matrix4& m, Point3& q);
// NetMatrix = TranslateMatrix x (RotateMatrix x ScaleMatrix).
void ComposeNetMatrix();
// NetMatrix = m x NetMatrix.
void PremultiplyNetMatrix(const Matrix4& m);
// Vertices = NetMatrix applied to SpunVertices, then ComputeExtents; nothing without a solid.
void ApplyNetTransform();
// Extents from Vertices; nothing without a solid.
void ComputeExtents();
