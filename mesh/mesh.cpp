/*
 * Reduces render vertices to one position per welded index; the last copy stands.
 */
#include "mesh/mesh.h"

std::vector<Vec3f> WeldedPositions(const Mesh& mesh) {
  std::vector<Vec3f> welded(mesh.weldedCount, Vec3f{0, 0, 0});
  for (std::size_t v = 0; v < mesh.positions.size(); ++v) welded[mesh.weldedIndex[v]] = mesh.positions[v];
  return welded;
}
