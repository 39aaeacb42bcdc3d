// Vector arithmetic in double precision for the mesh stages and the checks: positions are stored
// as floats, but sums of facet normals and volumes are formed wide.
#pragma once

#include <cmath>

#include "mesh/mesh.h"

struct Vec3d {
  double x, y, z;
};

inline Vec3d operator+(const Vec3d& a, const Vec3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3d operator-(const Vec3d& a, const Vec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3d operator-(const Vec3d& a) { return {-a.x, -a.y, -a.z}; }
inline Vec3d Cross(const Vec3d& a, const Vec3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Dot(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double Length(const Vec3d& a) { return std::sqrt(Dot(a, a)); }
inline Vec3d ToDouble(const Vec3f& p) { return {p.x, p.y, p.z}; }
inline Vec3f ToFloat(const Vec3d& p) {
  return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

// The unit vector along v, or fallback for a vector without a finite, non-zero length.
inline Vec3f UnitOr(const Vec3d& v, const Vec3f& fallback) {
  const double length = Length(v);
  if (!(length > 0) || !std::isfinite(length)) return fallback;
  return {static_cast<float>(v.x / length), static_cast<float>(v.y / length), static_cast<float>(v.z / length)};
}

// The affine transform t (row by row: x' = t[0][0] x + t[0][1] y + t[0][2] z + t[0][3]) applied to p.
inline Vec3d Transformed(const double (&t)[3][4], const Vec3d& p) {
  return {t[0][0] * p.x + t[0][1] * p.y + t[0][2] * p.z + t[0][3],
          t[1][0] * p.x + t[1][1] * p.y + t[1][2] * p.z + t[1][3],
          t[2][0] * p.x + t[2][1] * p.y + t[2][2] * p.z + t[2][3]};
}
