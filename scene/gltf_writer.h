// glTF 2.0: the mesh as one mesh, one node and one scene, in a .glb or a self-contained .gltf.
#pragma once
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "scene/surface_color.h"

enum class GltfContainer {
  Binary,    // .glb: the JSON and the buffer in one binary file
  Embedded,  // .gltf: JSON text, the buffer inside it as a base64 data URI
};

// Encodes the mesh (Y up, as glTF has it) into *bytes: POSITION with its bounds, NORMAL,
// TEXCOORD_0, triangle indices of 16 bits where every vertex number fits and 32 bits otherwise,
// and one metallic-roughness material of the given base colour that is double-sided when the
// surface is open, so an open vase shows its inside. On false, *error says why (a coordinate
// that is not finite, or a mesh too large for glTF's 32-bit sizes) and *bytes is empty.
bool EncodeGltf(const Mesh& mesh, GltfContainer container, const LinearColor& baseColor,
                std::vector<unsigned char>* bytes, std::string* error);
