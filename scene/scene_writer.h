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

// What became of a scene file write, for the messages of WriteSceneFile.
enum class SceneWriteResult {
  Written,      // the whole file is on disk
  OpenFailed,   // the file could not be created; nothing changed
  WriteFailed,  // writing or closing failed; any old file is as it was
  NotFinite,    // a number to be written is not finite; nothing was written
};
// WriteSceneText with the reason of a failure.
SceneWriteResult TryWriteSceneText(const char* path, uint32_t* triangles);

// True when a spun solid with facets exists; otherwise shows "Facets have not been calculated,
// use Spin-Revolve or Spin-Helical" and "Hit any key" at (2, 20) and (2, 21) and waits for a key.
bool SolidReadyForScene();

// The first lines of the report after a file is written: "%lu triangles written to file" at
// (2, 19), then "Actual maximum XYZ dimensions were:" and the Extents at (2, 20) and (2, 21).
void PrintTrianglesAndExtents(uint32_t triangles);
