// PENDING: placeholder until this command is built.
#include "scene/vertex_normals.h"
Point3 FacetNormal(int16_t, const Point3*) { return Point3{0, 0, 0}; }
void ComputeVertexNormals() {}
