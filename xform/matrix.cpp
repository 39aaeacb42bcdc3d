// PENDING: placeholder until this command is built.
#include "xform/matrix.h"
void MatrixProduct(const Matrix4&, const Matrix4&, Matrix4&) {}
void BuildRotation(int16_t, float, Matrix4&) {}
void BuildScale(float, float, float, Matrix4&) {}
void BuildTranslation(float, float, float, Matrix4&) {}
void TransformPoint(const Point3&, const Matrix4&, Point3&) {}
void ComposeNetMatrix() {}
void PremultiplyNetMatrix(const Matrix4&) {}
void ApplyNetTransform() {}
void ComputeExtents() {}
