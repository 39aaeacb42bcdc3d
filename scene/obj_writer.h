// Wavefront OBJ: welded positions, UVs and normals per render vertex, faces v/vt/vn.
#pragma once
#include "mesh/mesh.h"
#include "pc/platform.h"

void WriteObj(SaveFile* f, const Mesh& mesh);
