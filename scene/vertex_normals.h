// Area-weighted vertex normals for the smooth triangles of the scene file.
#pragma once
#include <cstdint>
#include "model/model.h"

// The normal of facet f from its first three vertices: (V - U) x (W - V).
Point3 FacetNormal(int16_t facet, const Point3* vertices);
// VertexNormals[i] = the sum of the normals of the facets using vertex i.
void ComputeVertexNormals();
