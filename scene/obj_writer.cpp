// Wavefront OBJ.
#include "scene/obj_writer.h"

#include "mesh/mesh_check.h"
#include "scene/formats.h"
#include "scene/text_mesh.h"

// Positions once per welded vertex, so readers see one connected surface; UVs and normals
// once per render vertex.
void WriteObj(SaveFile* f, const Mesh& mesh) {
  WriteHeaderComment(f, "#", mesh);
  SavePrintf(f, "o %s\n", SolidName);
  for (const Vec3f& p : WeldedPositions(mesh)) PrintVector(f, "v ", p, " ", "\n");
  for (const Vec2f& uv : mesh.uvs)
    SavePrintf(f, "vt %.9g %.9g\n", static_cast<double>(uv.u), static_cast<double>(uv.v));
  for (const Vec3f& n : mesh.normals) PrintVector(f, "vn ", n, " ", "\n");
  for (const auto& t : mesh.triangles) {
    SavePrintf(f, "f");
    for (uint32_t v : t) SavePrintf(f, " %u/%u/%u", mesh.weldedIndex[v] + 1, v + 1, v + 1);
    SavePrintf(f, "\n");
  }
}

