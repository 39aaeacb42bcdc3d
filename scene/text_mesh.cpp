// Numbers and vectors as text, the header comment and the welded positions' stand-ins of the
// text writers.
#include "scene/text_mesh.h"

#include <charconv>

#include "mesh/mesh_check.h"
#include "text/number_text.h"

void AppendVector(std::string* text, const char* before, const Vec3f& p, const char* between,
                  const char* after) {
  *text += before;
  AppendGeneral9(text, static_cast<double>(p.x));
  *text += between;
  AppendGeneral9(text, static_cast<double>(p.y));
  *text += between;
  AppendGeneral9(text, static_cast<double>(p.z));
  *text += after;
}

void AppendUnsigned(std::string* text, uint32_t value) {
  char digits[16];
  const std::to_chars_result printed = std::to_chars(digits, digits + sizeof digits, value);
  text->append(digits, printed.ptr);
}

void WriteHeaderComment(SaveFile* f, const char* lead, const Mesh& mesh) {
  double min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
  MeshBounds(mesh, min, max);
  SavePrintf(f, "%s GYROLUX solid: %zu triangles, %u vertices\n", lead, mesh.triangles.size(),
             mesh.weldedCount);
  SavePrintf(f, "%s X %.6f to %.6f, Y %.6f to %.6f, Z %.6f to %.6f\n", lead, min[0], max[0],
             min[1], max[1], min[2], max[2]);
}

std::vector<uint32_t> RenderVertexOfWelded(const Mesh& mesh) {
  bool identity = mesh.weldedCount == mesh.positions.size();
  for (std::size_t v = 0; identity && v < mesh.weldedIndex.size(); ++v) identity = mesh.weldedIndex[v] == v;
  std::vector<uint32_t> renderOf;
  if (identity) return renderOf;
  renderOf.assign(mesh.weldedCount, 0);
  // The last render vertex of a position is as good as any: they all hold the same position.
  for (std::size_t v = 0; v < mesh.positions.size(); ++v) renderOf[mesh.weldedIndex[v]] = static_cast<uint32_t>(v);
  return renderOf;
}
