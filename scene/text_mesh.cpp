// Vectors as text and the header comment of the POV-Ray and OBJ files.
#include "scene/text_mesh.h"

#include <string>

#include "mesh/mesh_check.h"
#include "text/number_text.h"

void PrintVector(SaveFile* f, const char* before, const Vec3f& p, const char* between,
                 const char* after) {
  std::string line = before;
  const float values[3] = {p.x, p.y, p.z};
  for (int k = 0; k < 3; ++k) {
    if (k > 0) line += between;
    AppendGeneral9(&line, static_cast<double>(values[k]));
  }
  line += after;
  SaveWrite(f, line.data(), line.size());
}


void WriteHeaderComment(SaveFile* f, const char* lead, const Mesh& mesh) {
  double min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
  MeshBounds(mesh, min, max);
  SavePrintf(f, "%s GYROLUX solid: %zu triangles, %u vertices\n", lead, mesh.triangles.size(),
             mesh.weldedCount);
  SavePrintf(f, "%s X %.6f to %.6f, Y %.6f to %.6f, Z %.6f to %.6f\n", lead, min[0], max[0],
             min[1], max[1], min[2], max[2]);
}
