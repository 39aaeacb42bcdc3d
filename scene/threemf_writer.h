// 3MF: meshes as the core model of a 3MF package, in millimetres, one object a mesh.
#pragma once
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_check.h"
#include "pc/platform.h"
#include "scene/surface_color.h"

// Writes the mesh into the save as a 3MF package: a zip of the content types, the package
// relationships and the model part, the model deflated where the build has zlib. The mesh's
// welded positions become the 3MF vertices, one model unit one millimetre. With a colour, the
// object gets one base material of that colour. The model part is made in pieces on several
// threads and written as it is made; nothing of the size of the mesh is held.
//
// 3MF holds only closed, outward-facing solids. facts are the mesh's facts where the caller
// knows them (the mesh builder's); without them the mesh is checked here. An open or
// inconsistently wound surface is refused before a byte is written, with *error saying why and
// what would close it; so is a package that would pass the 4 GB of a zip, found while it is
// written (the save must then be given up). Returns true when every byte went into the save.
bool Write3mf(SaveFile* file, const Mesh& mesh, const LinearColor* color, const MeshFacts* facts,
              std::string* error);

// One object of a package of several: its mesh, its name, and its facts where the caller knows
// them.
struct ThreeMfObject {
  const Mesh* mesh;
  const char* name;
  const MeshFacts* facts;
};

// As Write3mf, with every object in the package's resources and its build, one item each, as
// they stand (no transform); one colour for all. Every object is checked before a byte is
// written.
bool Write3mfObjects(SaveFile* file, const std::vector<ThreeMfObject>& objects, const LinearColor* color,
                     std::string* error);
