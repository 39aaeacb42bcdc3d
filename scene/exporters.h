// DAT-Export and the batch build: the current solid in the formats that today's tools read.
//
// Every format holds the triangles that DAT-Generate writes (each four-sided facet split along
// its first-to-third diagonal, winding kept) taken from Vertices, and, where the format has
// them, the normals of ComputeVertexNormals. Files are saved atomically: a failed save leaves
// any old file as it was.
#pragma once
#include <cstdint>
#include <vector>
#include <string>
#include "model/model.h"
#include "scene/surface_color.h"
#include "scene/up_axis.h"

enum class ExportFormat {
  PovScene,    // POV-Ray 3.7 scene: mesh2, default texture, camera and light from Extents
  PovInclude,  // POV-Ray 3.7 include: the mesh2 alone, declared as PovSolidName
  Obj,         // Wavefront OBJ: v, vn, f a//a b//b c//c (1-based)
  Stl,         // binary STL, one normal per triangle from its corners
  // Formats of the modern mesh (render vertices with normals and UVs, welded positions).
  Glb,         // glTF 2.0 binary
  Gltf,        // glTF 2.0 JSON with the buffer embedded
  ThreeMf,     // 3MF core package, millimetres; closed solids only
};

enum class ExportResult {
  Written,     // the whole file is on disk
  OpenFailed,  // the file could not be created; nothing changed
  WriteFailed, // writing or closing failed; any old file is as it was
  NotFinite,   // a vertex coordinate is not a finite number; nothing was written
  Refused,     // the format cannot hold this solid (an open surface in 3MF, a size past its
               // limits); the writer says why; nothing was written
};

// The identifier under which the include (and the scene) declare the mesh.
constexpr const char* PovSolidName = "GyroluxSolid";

// The solid as the exporters write it. Normals are unit vectors; a corner whose vertex normal
// is zero, not finite (an overflow) or cancelled out (coincident, opposite facets, as with two
// segments per revolution) gets its triangle's own normal instead, so that no reader has to
// normalise a zero vector or shade with a direction made of rounding.
struct ExportMesh {
  struct Triangle {
    int16_t v[3];  // vertex numbers, as in FacetIndices
    int32_t n[3];  // entries of normals for the three corners
  };
  std::vector<Point3> points;       // the vertices as written, one per vertex of Vertices
  std::vector<Point3> normals;      // first NumVertices entries belong to the vertices
  std::vector<Triangle> triangles;  // in facet order, two per four-sided facet
  bool cornersRedirected = false;   // some corner uses a normal other than its vertex's
  double extents[6] = {};           // of the points, in the order of Extents
};

// Builds the export view of the current solid from the facet arrays, Vertices, VertexNormals
// and Extents (which the caller has computed), turned so that the model's Y points along up.
// Facets with other than 3 or 4 sides are left out, as DAT-Generate leaves them out.
void BuildExportMesh(ExportMesh* mesh, UpAxis up = UpAxis::Y);

// The unit normal (V - U) x (W - V) of a triangle, formed in double precision; (0, 0, 0) for a
// triangle without area.
Point3 TriangleUnitNormal(const Point3& u, const Point3& v, const Point3& w);

// What the user chose beyond the format: the axis that points up in the file and the
// surface colour (glTF's base colour, the POV-Ray scene's pigment, 3MF's base material).
struct ExportOptions {
  UpAxis up = UpAxis::Y;
  LinearColor color = DefaultSurfaceColor;
  bool colorGiven = false;  // 3MF gets a base material only when a colour was asked for
};

// The up axis a format has unless the user says otherwise: Z for the printing formats (STL,
// 3MF), which slicers read Z-up; Y for the others, as glTF, OBJ and POV-Ray have it.
UpAxis DefaultUpAxis(ExportFormat format);

// Writes the current solid to path in the given format. The caller has run ApplyNetTransform,
// ComputeVertexNormals and ComputeExtents. On Written, *triangles is the triangle count; on
// Refused, *refusal says why the format cannot hold the solid.
ExportResult WriteExport(ExportFormat format, const char* path, const ExportOptions& options,
                         uint32_t* triangles, std::string* refusal);

// A short name of the format for reports ("Wavefront OBJ").
const char* ExportFormatName(ExportFormat format);

// DAT-Export: asks for a format and a file name and writes the current solid.
void DatExport();
