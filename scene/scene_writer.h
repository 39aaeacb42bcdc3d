// DAT-Generate: the scene file.
#pragma once
#include <cstdint>

#include "scene/write_result.h"

void DatGenerate();
// Asks for the file name and writes the scene file; returns 1 when a file was written.
int16_t WriteSceneFile();

// Writes the scene file of the current solid (Vertices, VertexNormals, TextureString,
// BoundingClearance) to path, atomically, recomputing Extents first. Returns true with the
// triangle count when the whole file was written; false leaves any old file as it was. A solid
// none of whose facets has an area as printed writes nothing (NoTriangles): the file's reader
// refuses a scene with no triangle.
bool WriteSceneText(const char* path, uint32_t* triangles);

// What a scene file write tells as it goes; DAT-Generate draws it on the screen, the batch
// passes none.
class SceneProgress {
 public:
  virtual ~SceneProgress() = default;
  // Before the first facet: how many the solid has.
  virtual void Begin(int16_t facets) = 0;
  // Facet number (1 up) is being written.
  virtual void Facet(int16_t number) = 0;
  // Facet number has more than four sides and is left out.
  virtual void Skipped(int16_t number) = 0;
};

// DAT-Generate's progress rows: the facet count at (2, 10), the number of the facet being
// written at (30, 12), and a skipped polygon at (2, 18).
SceneProgress& ProgressRows();

// WriteSceneText with the reason of a failure, telling progress (when not null) as it goes.
SceneWriteResult TryWriteSceneText(const char* path, uint32_t* triangles, SceneProgress* progress = nullptr);

// True when a spun solid with facets exists; otherwise shows "Facets have not been calculated,
// use Spin-Revolve or Spin-Helical" and "Hit any key" at (2, 20) and (2, 21) and waits for a key.
bool SolidReadyForScene();

// The first lines of the report after a file is written: "%lu triangles written to file" at
// (2, 19), then "Actual maximum XYZ dimensions were:" and the Extents at (2, 20) and (2, 21).
void PrintTrianglesAndExtents(uint32_t triangles);
