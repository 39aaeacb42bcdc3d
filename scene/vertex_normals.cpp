// Area-weighted vertex normals: each vertex gets the plain sum of the normals of the facets that
// use it, unnormalised, so that the ray tracer shades the faceted solid smoothly.
#include "scene/vertex_normals.h"

#include "text/single_precision.h"

namespace {

// A component difference formed wide and stored in single precision.
float Difference(float a, float b) {
  return RoundToSingle(static_cast<long double>(a) - static_cast<long double>(b));
}

}  // namespace

Point3 FacetNormal(int16_t facet, const Point3* vertices) {
  // The fourth vertex of a four-sided facet does not enter the normal.
  const int16_t* numbers = FacetIndices + FacetFirst[facet];
  const Point3& u = vertices[numbers[0]];
  const Point3& v = vertices[numbers[1]];
  const Point3& w = vertices[numbers[2]];
  const long double ax = Difference(v.x, u.x), ay = Difference(v.y, u.y),
                    az = Difference(v.z, u.z);
  const long double bx = Difference(w.x, v.x), by = Difference(w.y, v.y),
                    bz = Difference(w.z, v.z);
  // (V - U) x (W - V), each component formed in extended precision and stored once.
  return Point3{RoundToSingle(ay * bz - by * az), RoundToSingle(az * bx - bz * ax),
                RoundToSingle(ax * by - bx * ay)};
}

void ComputeVertexNormals() {
  if (RevolveDone == 0 && HelicalDone == 0) return;
  for (int i = 0; i < NumVertices; ++i) VertexNormals[i] = Point3{0.0f, 0.0f, 0.0f};
  for (int16_t f = 0; f < NumFacets; ++f) {
    const Point3 n = FacetNormal(f, Vertices);
    const int16_t* numbers = FacetIndices + FacetFirst[f];
    for (int k = 0; k < FacetSides[f]; ++k) {
      Point3& sum = VertexNormals[numbers[k]];
      sum.x += n.x;
      sum.y += n.y;
      sum.z += n.z;
    }
  }
}
