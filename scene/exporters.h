// DAT-Export and the batch build: the modern mesh in the formats that today's tools read.
//
// Every writer takes the mesh as the mesh builder made it: welded, outward, with unit normals
// and UVs per render vertex. Files are saved atomically: a failed save leaves any old file as
// it was.
#pragma once
#include <cstdint>

#include "mesh/mesh.h"

enum class ExportFormat {
  PovScene,    // POV-Ray 3.7 scene: mesh2 with normals and UVs, a texture, camera and lights
  PovInclude,  // POV-Ray 3.7 include: the mesh2 alone, declared as PovSolidName
  Obj,         // Wavefront OBJ: welded v, vt and vn per render vertex, f v/vt/vn (1-based)
  Stl,         // binary STL, one normal per triangle from its corners
};

enum class ExportResult {
  Written,     // the whole file is on disk
  OpenFailed,  // the file could not be created; nothing changed
  WriteFailed, // writing or closing failed; any old file is as it was
  NotFinite,   // a vertex coordinate is not a finite number; nothing was written
  TooLarge,    // more triangles than the format can hold; nothing was written
};

// The identifier under which the include (and the scene) declare the mesh.
constexpr const char* PovSolidName = "GyroluxSolid";

// The most triangles a file of the format can hold (STL counts them in 32 bits).
uint64_t ExportTriangleLimit(ExportFormat format);

// Writes the mesh to path in the given format.
ExportResult WriteExport(ExportFormat format, const char* path, const Mesh& mesh);

// A short name of the format for reports ("Wavefront OBJ").
const char* ExportFormatName(ExportFormat format);

// DAT-Export: asks for a format and a file name and writes the mesh of the current solid's
// profile and settings.
void DatExport();
