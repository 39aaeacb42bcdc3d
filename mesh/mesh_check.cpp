// The mesh check: edges counted through an open-addressing table of welded vertex pairs.
#include "mesh/mesh_check.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace {

// One edge seen from its lower welded vertex: the other end, and whether the triangle runs it
// from low to high.
struct HalfEdge {
  uint32_t other;
  uint32_t forward;
};

// Bit pattern of a coordinate, with -0 taken as +0.
uint32_t Bits(float f) {
  if (f == 0.0f) f = 0.0f;
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

}  // namespace

void MeshBounds(const Mesh& mesh, double min[3], double max[3]) {
  for (int k = 0; k < 3; ++k) min[k] = max[k] = 0.0;
  if (mesh.positions.empty()) return;
  for (int k = 0; k < 3; ++k) {
    min[k] = INFINITY;
    max[k] = -INFINITY;
  }
  for (const Vec3f& p : mesh.positions) {
    const float c[3] = {p.x, p.y, p.z};
    for (int k = 0; k < 3; ++k) {
      min[k] = std::min(min[k], static_cast<double>(c[k]));
      max[k] = std::max(max[k], static_cast<double>(c[k]));
    }
  }
}

// Edges are gathered per lower welded vertex (counted, then placed, as a counting sort does),
// so that each vertex's few edges are matched among themselves.
MeshFacts CheckMesh(const Mesh& mesh) {
  MeshFacts facts;
  facts.triangles = mesh.triangles.size();
  MeshBounds(mesh, facts.min, facts.max);

  const uint32_t welded = mesh.weldedCount;
  std::vector<uint64_t> first(static_cast<std::size_t>(welded) + 1, 0);
  std::vector<bool> used(welded, false);
  const Vec3f origin = mesh.positions.empty() ? Vec3f{0, 0, 0} : mesh.positions[0];
  double volume = 0;
  for (const auto& tri : mesh.triangles) {
    uint32_t w[3];
    double p[3][3];
    for (int k = 0; k < 3; ++k) {
      w[k] = mesh.weldedIndex[tri[k]];
      used[w[k]] = true;
      const Vec3f& q = mesh.positions[tri[k]];
      p[k][0] = static_cast<double>(q.x) - origin.x;
      p[k][1] = static_cast<double>(q.y) - origin.y;
      p[k][2] = static_cast<double>(q.z) - origin.z;
    }
    volume += p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) -
              p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
              p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0]);
    for (int k = 0; k < 3; ++k)
      if (w[k] != w[(k + 1) % 3]) ++first[std::min(w[k], w[(k + 1) % 3]) + 1];  // a repeated corner is no edge
  }
  facts.volume = volume / 6.0;
  facts.vertices = static_cast<uint32_t>(std::count(used.begin(), used.end(), true));

  for (uint32_t v = 0; v < welded; ++v) first[v + 1] += first[v];
  std::vector<HalfEdge> edges(first[welded]);
  std::vector<uint64_t> next(first.begin(), first.end() - 1);
  for (const auto& tri : mesh.triangles) {
    for (int k = 0; k < 3; ++k) {
      uint32_t from = mesh.weldedIndex[tri[k]], to = mesh.weldedIndex[tri[(k + 1) % 3]];
      if (from == to) continue;
      uint32_t low = std::min(from, to);
      edges[next[low]++] = {std::max(from, to), from == low ? 1u : 0u};
    }
  }
  for (uint32_t v = 0; v < welded; ++v) {
    HalfEdge* begin = edges.data() + first[v];
    HalfEdge* end = edges.data() + first[v + 1];
    std::sort(begin, end, [](const HalfEdge& a, const HalfEdge& b) { return a.other < b.other; });
    for (HalfEdge* e = begin; e != end;) {
      HalfEdge* same = e;
      uint32_t forward = 0;
      while (same != end && same->other == e->other) forward += (same++)->forward;
      const std::size_t uses = static_cast<std::size_t>(same - e);
      if (uses == 1) ++facts.boundaryEdges;
      else if (uses > 2) ++facts.nonManifoldEdges;
      else if (forward != 1) ++facts.misorientedEdges;
      e = same;
    }
  }
  return facts;
}

bool WeldMatchesPositions(const Mesh& mesh) {
  const std::size_t count = mesh.positions.size();
  if (mesh.weldedIndex.size() != count) return false;
  std::vector<int64_t> first(mesh.weldedCount, -1);
  for (std::size_t v = 0; v < count; ++v) {
    uint32_t w = mesh.weldedIndex[v];
    if (w >= mesh.weldedCount) return false;
    if (first[w] < 0) {
      first[w] = static_cast<int64_t>(v);
      continue;
    }
    const Vec3f &a = mesh.positions[v], &b = mesh.positions[first[w]];
    if (Bits(a.x) != Bits(b.x) || Bits(a.y) != Bits(b.y) || Bits(a.z) != Bits(b.z)) return false;
  }
  std::vector<std::array<uint32_t, 3>> distinct;
  for (int64_t v : first) {
    if (v < 0) continue;
    const Vec3f& p = mesh.positions[v];
    distinct.push_back({Bits(p.x), Bits(p.y), Bits(p.z)});
  }
  std::sort(distinct.begin(), distinct.end());
  return std::adjacent_find(distinct.begin(), distinct.end()) == distinct.end();
}

std::string MeshState(const MeshFacts& facts) {
  char text[200];
  if (facts.Closed()) {
    std::snprintf(text, sizeof text, "closed, volume %.6g", facts.volume);
    return text;
  }
  std::snprintf(text, sizeof text, "open (%" PRIu64 " boundary edges", facts.boundaryEdges);
  std::string state = text;
  if (facts.nonManifoldEdges > 0) {
    std::snprintf(text, sizeof text, ", %" PRIu64 " non-manifold edges", facts.nonManifoldEdges);
    state += text;
  }
  if (facts.misorientedEdges > 0) {
    std::snprintf(text, sizeof text, ", %" PRIu64 " edges between triangles facing opposite ways",
                  facts.misorientedEdges);
    state += text;
  }
  return state + ")";
}

std::string MeshSummary(const MeshFacts& facts, bool turnsOverlap) {
  char text[200];
  std::snprintf(text, sizeof text, "%" PRIu64 " triangles, %u vertices, ", facts.triangles, facts.vertices);
  std::string line = text + MeshState(facts);
  if (turnsOverlap) line += ", turns overlap";
  std::snprintf(text, sizeof text, ", X %.6g %.6g Y %.6g %.6g Z %.6g %.6g", facts.min[0], facts.max[0],
                facts.min[1], facts.max[1], facts.min[2], facts.max[2]);
  return line + text;
}
