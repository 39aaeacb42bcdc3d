// DAT-Generate: the scene file.
#pragma once
#include <cstdint>

void DatGenerate();
// Asks for the file name and writes the scene file; returns 1 when a file was written.
int16_t WriteSceneFile();

// Writes the scene file of the current solid (Vertices, VertexNormals, TextureString,
// BoundingClearance) to path, atomically, recomputing Extents first. Returns true with the
// triangle count when the whole file was written; false leaves any old file as it was.
bool WriteSceneText(const char* path, uint32_t* triangles);
