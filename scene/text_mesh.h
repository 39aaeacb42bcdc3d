// What the text writers (POV-Ray, OBJ) share: vectors as text and the header comment.
#pragma once
#include "mesh/mesh.h"
#include "pc/platform.h"

// Writes before, the three coordinates of p with between them, then after. Nine significant
// digits bring every float back exactly.
void PrintVector(SaveFile* f, const char* before, const Vec3f& p, const char* between,
                 const char* after);
// Two comment lines behind lead: the triangle and vertex counts, and the bounds.
void WriteHeaderComment(SaveFile* f, const char* lead, const Mesh& mesh);
