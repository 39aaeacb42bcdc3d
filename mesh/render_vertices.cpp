// Render vertices with UVs: the render rows of the sides, each a copy of its grid row's welded
// positions with u around the sweep and v along the profile.
#include <cmath>
#include <utility>

#include "mesh/mesh_stages.h"

RenderLayout::RenderLayout(const SweepGrid& g, const GridPositions& w, bool shade)
    : grid(g), welds(w), shading(shade), stride(g.renderColumns),
      sideVertices(static_cast<uint64_t>(g.renderRows) * g.renderColumns), rowPoint(g.renderRows) {
  for (std::size_t i = 0; i < g.Rows(); ++i) {
    if (g.RowEndsBand(i)) rowPoint[g.rowEnd[i]] = i;
    if (g.RowStartsBand(i)) rowPoint[g.rowStart[i]] = i;
  }
}

void MakeSideVertices(const RenderLayout& layout, uint64_t renderVertices, Mesh* mesh) {
  const SweepGrid& s = layout.grid;
  const std::size_t n = s.Rows();
  const uint64_t K = s.columns;
  mesh->positions.resize(renderVertices);
  mesh->weldedIndex.resize(renderVertices);
  mesh->normals.resize(renderVertices);
  mesh->uvs.resize(renderVertices);
  mesh->weldedCount = static_cast<uint32_t>(layout.welds.count);
  // v is the share of the profile's length up to the point; a closed profile's seam row ends at 1.
  std::vector<double> arc(n + 1, 0.0);
  for (std::size_t i = 1; i <= n; ++i) {
    const MeshProfilePoint &a = s.points[i - 1], &b = s.points[i % n];
    arc[i] = arc[i - 1] + ((i < n || s.closedProfile) ? std::hypot(b.x - a.x, b.y - a.y) : 0.0);
  }
  const double total = s.closedProfile ? arc[n] : arc[n - 1];
  std::vector<float> rowV(s.renderRows);
  for (std::size_t i = 0; i < n; ++i) {
    float v = total > 0 ? static_cast<float>(arc[i] / total) : 0.0f;
    if (s.RowEndsBand(i)) rowV[s.rowEnd[i]] = (s.closedProfile && i == 0) ? 1.0f : v;
    if (s.RowStartsBand(i)) rowV[s.rowStart[i]] = v;
  }
  // u is the share of the sweep's angle; a crease column's two render columns share it.
  std::vector<float> columnU(K + 1);
  const double sweep = s.Angle(K);
  for (uint64_t c = 0; c <= K; ++c)
    columnU[c] = static_cast<float>(s.angles.empty() ? static_cast<double>(c) / static_cast<double>(K)
                                                     : s.Angle(c) / sweep);
  for (uint32_t r = 0; r < s.renderRows; ++r) {
    for (uint64_t c = 0; c <= K; ++c) {
      uint32_t w = layout.welds.Weld(s, layout.rowPoint[r], c);
      for (uint64_t column = s.EndColumn(c); column <= s.StartColumn(c); ++column) {
        uint64_t v = r * layout.stride + column;
        mesh->weldedIndex[v] = w;
        mesh->positions[v] = layout.welds.positions[w];
        mesh->uvs[v] = {columnU[c], rowV[r]};
      }
    }
  }
}

void UseWeldedVertices(GridPositions* welds, Mesh* mesh) {
  mesh->positions = std::move(welds->positions);
  mesh->weldedIndex.resize(welds->count);
  for (uint32_t w = 0; w < welds->count; ++w) mesh->weldedIndex[w] = w;
  mesh->weldedCount = static_cast<uint32_t>(welds->count);
}
