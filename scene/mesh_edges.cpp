// The edge tally: every directed edge (a, b) of a triangle must meet exactly one (b, a).
#include "scene/mesh_edges.h"

#include <algorithm>
#include <vector>

namespace {

uint64_t EdgeKey(uint32_t from, uint32_t to) { return (static_cast<uint64_t>(from) << 32) | to; }

// The signed volume of the tetrahedron of the origin and the triangle, times six.
double SixTetraVolume(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
  double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z, cx = c.x, cy = c.y, cz = c.z;
  return ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx);
}

}  // namespace

EdgeTally TallyEdges(const Mesh& mesh) {
  EdgeTally tally;
  std::vector<uint64_t> edges;
  edges.reserve(mesh.triangles.size() * 3);
  double sixVolume = 0.0;
  for (const auto& t : mesh.triangles) {
    uint32_t w[3] = {mesh.weldedIndex[t[0]], mesh.weldedIndex[t[1]], mesh.weldedIndex[t[2]]};
    if (w[0] == w[1] || w[1] == w[2] || w[2] == w[0]) {
      ++tally.degenerateTriangles;
      continue;
    }
    for (int k = 0; k < 3; ++k) edges.push_back(EdgeKey(w[k], w[(k + 1) % 3]));
    sixVolume += SixTetraVolume(mesh.positions[t[0]], mesh.positions[t[1]], mesh.positions[t[2]]);
  }
  tally.signedVolume = sixVolume / 6.0;
  std::sort(edges.begin(), edges.end());

  // Runs of equal directed edges: a run of one whose reverse is also a run of one is paired.
  auto runLength = [&](std::size_t at) {
    std::size_t end = at;
    while (end < edges.size() && edges[end] == edges[at]) ++end;
    return end - at;
  };
  for (std::size_t i = 0; i < edges.size();) {
    std::size_t run = runLength(i);
    uint32_t from = static_cast<uint32_t>(edges[i] >> 32), to = static_cast<uint32_t>(edges[i]);
    uint64_t reverse = EdgeKey(to, from);
    auto found = std::lower_bound(edges.begin(), edges.end(), reverse);
    std::size_t reverseRun =
        found != edges.end() && *found == reverse ? runLength(static_cast<std::size_t>(found - edges.begin())) : 0;
    // Each undirected edge is counted once, from its smaller end (or from the only direction
    // it has).
    if (reverseRun == 0) {
      tally.openEdges += run == 1 ? 1 : 0;
      tally.unpairedEdges += run == 1 ? 0 : 1;
    } else if (from < to && !(run == 1 && reverseRun == 1)) {
      ++tally.unpairedEdges;
    }
    i += run;
  }
  return tally;
}
