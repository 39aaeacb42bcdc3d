// The axis that points up in a written file. The model is built with Y up; slicers and CAD
// programs take Z as up.
#pragma once
#include "mesh/mesh.h"

enum class UpAxis { Y, Z };

// Turns the mesh's positions and normals so that the model's Y axis points along up. For Z it is
// a quarter turn about X, (x, y, z) to (x, -z, y): a rotation, not a mirror, so the frame stays
// right-handed and the triangles keep facing outward. For Y nothing changes.
void TurnToUpAxis(UpAxis up, Mesh* mesh);
