// glTF 2.0: the mesh as one mesh, one node and one scene, in a .glb or a self-contained .gltf.
#pragma once
#include <string>

#include "mesh/mesh.h"
#include "mesh/mesh_check.h"
#include "pc/platform.h"
#include "scene/surface_color.h"

enum class GltfContainer {
  Binary,    // .glb: the JSON and the buffer in one binary file
  Embedded,  // .gltf: JSON text, the buffer inside it as a base64 data URI
};

// Writes the mesh (Y up, as glTF has it) into the save: POSITION with its bounds, NORMAL,
// TEXCOORD_0, triangle indices of 16 bits where every vertex number fits and 32 bits otherwise,
// and one metallic-roughness material of the given base colour that is double-sided when the
// surface is open, so an open vase shows its inside. facts are the mesh's facts where the caller
// knows them (the mesh builder's); without them the mesh is checked here. The buffer goes into
// the save straight from the mesh's arrays (the indices and the base64 text in small blocks),
// so nothing of the size of the mesh is made. On false, nothing was written and *error says why
// (a coordinate that is not finite, or a mesh too large for glTF's 32-bit sizes).
bool WriteGltf(SaveFile* file, const Mesh& mesh, GltfContainer container,
               const LinearColor& baseColor, const MeshFacts* facts, std::string* error);
