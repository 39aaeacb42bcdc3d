// 3MF: the mesh as the core model of a 3MF package, in millimetres, one object of one mesh.
#pragma once
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "scene/surface_color.h"

// Encodes the mesh into *bytes as a 3MF package (a stored zip of the content types, the
// package relationships and the model part). The mesh's welded positions become the 3MF
// vertices, one model unit one millimetre. With a colour, the object gets one base material of
// that colour. 3MF holds only closed, outward-facing solids: an open or inconsistently wound
// surface is refused, with *error saying why and what would close it, and *bytes left empty.
bool Encode3mf(const Mesh& mesh, const LinearColor* color, std::vector<unsigned char>* bytes,
               std::string* error);
