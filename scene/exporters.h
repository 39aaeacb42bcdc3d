// DAT-Export and the batch build: the modern mesh in the formats that today's tools read.
//
// Every writer takes the mesh as the mesh builder made it: welded, outward, with unit normals
// and UVs per render vertex. Files are saved atomically: a failed save leaves any old file as
// it was.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_check.h"
#include "scene/formats.h"
#include "scene/surface_color.h"
#include "scene/threemf_writer.h"
#include "scene/up_axis.h"
#include "scene/write_result.h"


// What the user chose beyond the format: the axis that points up in the file (the mesh is
// turned to it before it is written; the POV-Ray scene's camera follows it) and the surface
// colour (glTF's base colour, the POV-Ray scene's pigment, 3MF's base material).
struct ExportOptions {
  UpAxis up = UpAxis::Y;
  LinearColor color = DefaultSurfaceColor;
  bool colorGiven = false;  // 3MF gets a base material and the scene its pigment only then
  // The mesh's facts where the caller has them (the mesh builder's), so that the writers that
  // need to know whether it is closed (glTF, 3MF) need not check it again; null: they check.
  const MeshFacts* facts = nullptr;
};

// The up axis a format has unless the user says otherwise: Z for the printing formats (STL,
// 3MF), which slicers read Z-up; Y for the others, as glTF, OBJ and POV-Ray have it.
inline UpAxis DefaultUpAxis(ExportFormat format) { return InfoOf(format).defaultUp; }

// The most triangles a file of the format can hold (STL counts them in 32 bits).
inline uint64_t ExportTriangleLimit(ExportFormat format) { return InfoOf(format).triangleLimit; }

// Writes the mesh, already turned to options.up, to path in the given mesh format. On Refused,
// *refusal says why the format cannot hold the mesh (the classic format takes no mesh).
ExportResult WriteExport(ExportFormat format, const char* path, const Mesh& mesh,
                         const ExportOptions& options, std::string* refusal);

// Several solids as the objects of one 3MF package, each as it stands, with the checks of
// WriteExport for each.
ExportResult WriteExport3mfObjects(const char* path, const std::vector<ThreeMfObject>& objects,
                                   const ExportOptions& options, std::string* refusal);

// A short name of the format for reports ("Wavefront OBJ").
inline const char* ExportFormatName(ExportFormat format) { return InfoOf(format).exportName; }
