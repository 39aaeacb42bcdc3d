// Triangles of the sides: band b runs from column c to c + 1 between row b and row b + 1, as two
// triangles, or one fanning from a welded axis vertex; a band along the axis has none.
#include "mesh/mesh_stages.h"

void MakeSideTriangles(const RenderLayout& layout, uint64_t triangles, Mesh* mesh) {
  const SweepGrid& s = layout.grid;
  const std::size_t n = s.Rows();
  mesh->triangles.reserve(triangles);
  for (int b = 0; b < s.bands; ++b) {
    if (s.BandTriangles(b) == 0) continue;
    const std::size_t i = b, j = (b + 1) % n;
    const bool fanFromBottom = s.welded[i], fanFromTop = s.welded[j];
    const uint32_t top = s.rowStart[i], bottom = s.rowEnd[j];
    for (uint64_t c = 0; c < s.columns; ++c) {
      const uint32_t a = layout.Side(i, top, c, true), a1 = layout.Side(i, top, c + 1, false);
      const uint32_t d = layout.Side(j, bottom, c, true), d1 = layout.Side(j, bottom, c + 1, false);
      if (fanFromBottom) {
        mesh->triangles.push_back({a, d1, d});
      } else if (fanFromTop) {
        mesh->triangles.push_back({a, a1, d});
      } else {
        mesh->triangles.push_back({a, a1, d1});
        mesh->triangles.push_back({a, d1, d});
      }
    }
  }
}
