// The 4 x 4 matrix kit, the net object transform and the extents of the transformed solid.
//
// The widths here are part of the behaviour: a product's running sum and a rotation's sine and
// cosine are single precision, so every transform is accurate to single precision only,
// although matrices are stored as doubles. "Wide" steps are formed in long double and rounded
// once, when stored, through RoundToSingle, so that the optimized build rounds where the debug
// build does.
#include "xform/matrix.h"

#include <cmath>

#include "text/single_precision.h"

namespace {

// All elements of rows and columns 1 to 4 to zero; row 0 and column 0 are left alone.
void ClearMatrix(Matrix4& m) {
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) m.m[i][j] = 0.0;
}

bool SolidExists() { return RevolveDone != 0 || HelicalDone != 0; }

}  // namespace

void MatrixProduct(const Matrix4& a, const Matrix4& b, Matrix4& p) {
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 4; ++j) {
      float s = 0.0f;
      for (int k = 1; k <= 4; ++k)
        s = RoundToSingle(static_cast<long double>(a.m[i][k]) * b.m[k][j] + s);
      p.m[i][j] = s;
    }
  }
}

void BuildRotation(int16_t axis, float angle, Matrix4& m) {
  ClearMatrix(m);
  if (axis >= 1 && axis <= 3) m.m[axis][axis] = 1.0;  // callers pass 1, 2 or 3 only
  m.m[4][4] = 1.0;
  const float c = RoundToSingle(std::cos(static_cast<double>(angle)));
  const float s = RoundToSingle(std::sin(static_cast<double>(angle)));
  switch (axis) {
    case 1:
      m.m[2][2] = c;
      m.m[2][3] = -s;
      m.m[3][2] = s;
      m.m[3][3] = c;
      break;
    case 2:
      m.m[1][1] = c;
      m.m[1][3] = s;
      m.m[3][1] = -s;
      m.m[3][3] = c;
      break;
    case 3:
      m.m[1][1] = c;
      m.m[1][2] = -s;
      m.m[2][1] = s;
      m.m[2][2] = c;
      break;
    default:
      break;
  }
}

void BuildScale(float sx, float sy, float sz, Matrix4& m) {
  ClearMatrix(m);
  m.m[1][1] = sx;
  m.m[2][2] = sy;
  m.m[3][3] = sz;
  m.m[4][4] = 1.0;
}

void BuildTranslation(float tx, float ty, float tz, Matrix4& m) {
  ClearMatrix(m);
  for (int i = 1; i <= 4; ++i) m.m[i][i] = 1.0;
  m.m[1][4] = -tx;
  m.m[2][4] = -ty;
  m.m[3][4] = -tz;
}

void TransformPoint(const Point3& p, const Matrix4& m, Point3& q) {
  // Each coordinate is summed in the order of the rows, wide, and rounded once. The last term
  // is the translation, so a zero translation turns a negative zero into a positive one.
  const long double x = p.x, y = p.y, z = p.z;
  const float qx = RoundToSingle(((m.m[1][1] * x + m.m[1][2] * y) + m.m[1][3] * z) + m.m[1][4]);
  const float qy = RoundToSingle(((m.m[2][1] * x + m.m[2][2] * y) + m.m[2][3] * z) + m.m[2][4]);
  const float qz = RoundToSingle(((m.m[3][1] * x + m.m[3][2] * y) + m.m[3][3] * z) + m.m[3][4]);
  q.x = qx;
  q.y = qy;
  q.z = qz;
}

void ComposeNetMatrix() {
  Matrix4 rotateScale;
  MatrixProduct(RotateMatrix, ScaleMatrix, rotateScale);
  MatrixProduct(TranslateMatrix, rotateScale, NetMatrix);
}

void PremultiplyNetMatrix(const Matrix4& m) {
  const Matrix4 previous = NetMatrix;
  MatrixProduct(m, previous, NetMatrix);
}

void ApplyNetTransform() {
  if (!SolidExists()) return;
  for (int i = 0; i < NumVertices; ++i) TransformPoint(SpunVertices[i], NetMatrix, Vertices[i]);
  ComputeExtents();
}

void ComputeExtents() {
  if (!SolidExists()) return;
  double maxX = -1000000.0f, minX = 1000000.0f;
  double maxY = -1000000.0f, minY = 1000000.0f;
  double maxZ = -1000000.0f, minZ = 1000000.0f;
  for (int i = 0; i < NumVertices; ++i) {
    const Point3& v = Vertices[i];
    if (v.x < minX) minX = v.x;
    if (v.x > maxX) maxX = v.x;
    if (v.y < minY) minY = v.y;
    if (v.y > maxY) maxY = v.y;
    if (v.z < minZ) minZ = v.z;
    if (v.z > maxZ) maxZ = v.z;
  }
  Extents[ExtMaxX] = maxX;
  Extents[ExtMinX] = minX;
  Extents[ExtMaxY] = maxY;
  Extents[ExtMinY] = minY;
  Extents[ExtMaxZ] = maxZ;
  Extents[ExtMinZ] = minZ;
}
