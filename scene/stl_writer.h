// Binary STL: an 80-byte header, the triangle count, and per triangle its unit normal (worked
// out from its corners) and three corners, little-endian.
#pragma once
#include "mesh/mesh.h"
#include "pc/platform.h"

void WriteStl(SaveFile* f, const Mesh& mesh);
