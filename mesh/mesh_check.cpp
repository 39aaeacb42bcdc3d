// The mesh check: edges matched per lower welded vertex after a counting sort.
#include "mesh/mesh_check.h"

#include "mesh/vec3.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

namespace {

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
// so that each vertex's few edges are matched among themselves. A half-edge is one number: the
// other end times two, plus one when its triangle runs it from the lower end to the higher.
// Index is wide enough for every welded index times two and for the count of half-edges.
namespace {

// Sorts a run of at most eight numbers with a fixed network of compare-exchanges, which has no
// branches to mispredict.
template <typename Index>
void SortShortRun(Index* begin, Index* end) {
  Index v[8];
  const std::size_t length = static_cast<std::size_t>(end - begin);
  for (std::size_t k = 0; k < 8; ++k) v[k] = k < length ? begin[k] : std::numeric_limits<Index>::max();
  auto exchange = [&v](int i, int j) {
    const Index low = std::min(v[i], v[j]), high = std::max(v[i], v[j]);
    v[i] = low;
    v[j] = high;
  };
  // Batcher's odd-even merge sort of eight.
  exchange(0, 1); exchange(2, 3); exchange(4, 5); exchange(6, 7);
  exchange(0, 2); exchange(1, 3); exchange(4, 6); exchange(5, 7);
  exchange(1, 2); exchange(5, 6);
  exchange(0, 4); exchange(1, 5); exchange(2, 6); exchange(3, 7);
  exchange(2, 4); exchange(3, 5);
  exchange(1, 2); exchange(3, 4); exchange(5, 6);
  for (std::size_t k = 0; k < length; ++k) begin[k] = v[k];
}

template <typename Index>
void CountEdges(const Mesh& mesh, MeshFacts* facts) {
  const uint32_t welded = mesh.weldedCount;
  const uint32_t* weldOf = mesh.weldedIndex.data();
  // first[v] counts the half-edges whose lower end is v, then (summed) ends v's run, then
  // (placing counts down) starts it; first[welded] is the end of the last run.
  std::vector<Index> first(static_cast<std::size_t>(welded) + 1, 0);
  auto count = [&](uint32_t from, uint32_t to) {
    if (from != to) ++first[std::min(from, to)];  // a repeated corner is no edge
  };
  for (const auto& tri : mesh.triangles) {
    const uint32_t a = weldOf[tri[0]], b = weldOf[tri[1]], c = weldOf[tri[2]];
    count(a, b);
    count(b, c);
    count(c, a);
  }
  Index total = 0;
  for (uint32_t v = 0; v < welded; ++v) first[v] = total += first[v];
  first[welded] = total;
  std::vector<Index> edges(total);
  auto place = [&](uint32_t from, uint32_t to) {
    if (from == to) return;
    const Index low = std::min(from, to), high = std::max(from, to);
    edges[--first[low]] = high * 2 + (from == low ? 1 : 0);
  };
  for (const auto& tri : mesh.triangles) {
    const uint32_t a = weldOf[tri[0]], b = weldOf[tri[1]], c = weldOf[tri[2]];
    place(a, b);
    place(b, c);
    place(c, a);
  }
  // Each vertex's run is sorted, so that the uses of one edge stand together. Runs are short
  // (a vertex has a handful of edges) and go through a sorting network; a long run (a vertex
  // on the axis) through std::sort.
  for (uint32_t v = 0; v < welded; ++v) {
    Index* begin = edges.data() + first[v];
    Index* end = edges.data() + first[v + 1];
    if (end - begin <= 8) SortShortRun(begin, end);
    else std::sort(begin, end);
    for (Index* e = begin; e != end;) {
      Index* same = e;
      Index forward = 0;
      while (same != end && *same >> 1 == *e >> 1) forward += *same++ & 1;
      const std::size_t uses = static_cast<std::size_t>(same - e);
      if (uses == 1) ++facts->boundaryEdges;
      else if (uses > 2) ++facts->nonManifoldEdges;
      else if (forward != 1) ++facts->misorientedEdges;
      e = same;
    }
  }
}

}  // namespace

double NegligibleVolume(const MeshFacts& facts) {
  double largest = 0;
  for (int k = 0; k < 3; ++k) largest = std::max({largest, std::fabs(facts.min[k]), std::fabs(facts.max[k])});
  // One step of single precision at the largest coordinate: the spacing of floats there.
  const double step = largest * std::numeric_limits<float>::epsilon();
  return FlatThicknessSteps * step * facts.area;
}

SolidVerdict JudgeSolid(const MeshFacts& facts) {
  if (facts.triangles == 0) return SolidVerdict::Empty;
  if (facts.boundaryEdges > 0) return SolidVerdict::Open;
  if (facts.nonManifoldEdges > 0 || facts.misorientedEdges > 0) return SolidVerdict::BadEdges;
  const double negligible = NegligibleVolume(facts);
  if (!(std::fabs(facts.volume) > negligible)) return SolidVerdict::Flat;
  if (facts.volume < 0) return SolidVerdict::Inward;
  if (facts.coincidentVertices > 0) return SolidVerdict::TouchesItself;
  return SolidVerdict::Solid;
}

bool MeshFacts::Closed() const { return JudgeSolid(*this) == SolidVerdict::Solid; }

// The distinct positions of the used welded vertices are gathered through an open-addressed
// table of their places in the list, each with the number of welded vertices at it; every one at
// a position held by more than one counts. The table's work grows linearly with the vertices, and
// the count does not depend on where in the table the positions land.
uint64_t CountCoincidentVertices(const Mesh& mesh) {
  std::size_t capacity = 16;
  // At least half as many slots again as positions: probes stay short, and the table small.
  while (capacity < static_cast<std::size_t>(mesh.weldedCount) / 2 * 3 + 3) capacity *= 2;
  const std::size_t mask = capacity - 1;
  std::vector<uint32_t> table(capacity, 0);  // a place in distinct plus one; 0 is empty
  std::vector<std::array<uint32_t, 3>> distinct;
  std::vector<uint32_t> count;
  distinct.reserve(mesh.weldedCount);
  count.reserve(mesh.weldedCount);
  std::vector<uint8_t> seen(mesh.weldedCount, 0);
  for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
    const uint32_t w = mesh.weldedIndex[v];
    if (seen[w]) continue;
    seen[w] = 1;
    const Vec3f& p = mesh.positions[v];
    const std::array<uint32_t, 3> key = {Bits(p.x), Bits(p.y), Bits(p.z)};
    uint64_t hash = (key[0] * 0x9E3779B97F4A7C15ull) ^ (key[1] * 0xC2B2AE3D27D4EB4Full) ^
                    (key[2] * 0x165667B19E3779F9ull);
    hash ^= hash >> 29;
    for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
      if (table[i] == 0) {
        distinct.push_back(key);
        count.push_back(1);
        table[i] = static_cast<uint32_t>(distinct.size());
        break;
      }
      if (distinct[table[i] - 1] == key) {
        ++count[table[i] - 1];
        break;
      }
    }
  }
  uint64_t coincident = 0;
  for (uint32_t n : count)
    if (n > 1) coincident += n;
  return coincident;
}

void CountEdgesByPosition(const Mesh& mesh, MeshFacts* facts) {
  // Each welded vertex's place: the first welded vertex at its position.
  std::vector<uint32_t> place(mesh.weldedCount);
  {
    std::vector<std::pair<std::array<uint32_t, 3>, uint32_t>> byPosition;
    std::vector<uint8_t> seen(mesh.weldedCount, 0);
    for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
      const uint32_t w = mesh.weldedIndex[v];
      if (seen[w]) continue;
      seen[w] = 1;
      const Vec3f& p = mesh.positions[v];
      byPosition.push_back({{Bits(p.x), Bits(p.y), Bits(p.z)}, w});
    }
    std::sort(byPosition.begin(), byPosition.end());
    for (std::size_t k = 0; k < byPosition.size(); ++k)
      place[byPosition[k].second] = k > 0 && byPosition[k].first == byPosition[k - 1].first
                                        ? place[byPosition[k - 1].second]
                                        : byPosition[k].second;
  }
  // One use of an edge: its ends' places (lower first), its welded ends (lower first), and
  // whether the triangle runs it from the lower welded end.
  struct Use {
    uint32_t low, high, weldLow, weldHigh;
    bool forward;
    bool operator<(const Use& o) const {
      return std::tie(low, high, weldLow, weldHigh) < std::tie(o.low, o.high, o.weldLow, o.weldHigh);
    }
  };
  std::vector<Use> uses;
  uses.reserve(3 * mesh.triangles.size());
  for (const auto& tri : mesh.triangles) {
    for (int k = 0; k < 3; ++k) {
      const uint32_t from = mesh.weldedIndex[tri[k]], to = mesh.weldedIndex[tri[(k + 1) % 3]];
      if (place[from] == place[to]) continue;  // no edge between two corners at one place
      uses.push_back({std::min(place[from], place[to]), std::max(place[from], place[to]), std::min(from, to),
                      std::max(from, to), from < to});
    }
  }
  std::sort(uses.begin(), uses.end());
  facts->boundaryEdges = facts->nonManifoldEdges = facts->misorientedEdges = 0;
  for (std::size_t at = 0; at < uses.size();) {
    std::size_t end = at;
    bool single = false;  // a welded edge here has one triangle
    while (end < uses.size() && uses[end].low == uses[at].low && uses[end].high == uses[at].high) {
      std::size_t next = end;
      while (next < uses.size() && !(uses[end] < uses[next])) ++next;
      single = single || next - end == 1;
      end = next;
    }
    // A welded edge of one triangle where other triangles meet it is no boundary: the place is
    // one edge of three or more triangles.
    const bool sharedBoundary = single && end - at > 2;
    if (sharedBoundary) ++facts->nonManifoldEdges;
    for (std::size_t e = at; e < end;) {
      std::size_t next = e;
      std::size_t forward = 0;
      while (next < end && !(uses[e] < uses[next])) forward += uses[next++].forward ? 1 : 0;
      const std::size_t count = next - e;
      if (sharedBoundary) {
        if (count == 2 && forward != 1) ++facts->misorientedEdges;
      } else if (count == 1) {
        ++facts->boundaryEdges;
      } else if (count > 2) {
        ++facts->nonManifoldEdges;
      } else if (forward != 1) {
        ++facts->misorientedEdges;
      }
      e = next;
    }
    at = end;
  }
}

double MeshArea(const Mesh& mesh) {
  double area = 0;
  for (const auto& tri : mesh.triangles) {
    const Vec3d a = ToDouble(mesh.positions[tri[0]]);
    area += Length(Cross(ToDouble(mesh.positions[tri[1]]) - a, ToDouble(mesh.positions[tri[2]]) - a));
  }
  return area / 2.0;
}

MeshFacts CheckMesh(const Mesh& mesh) {
  MeshFacts facts;
  facts.triangles = mesh.triangles.size();
  MeshBounds(mesh, facts.min, facts.max);

  std::vector<uint8_t> used(mesh.weldedCount, 0);
  const Vec3d origin = mesh.positions.empty() ? Vec3d{0, 0, 0} : ToDouble(mesh.positions[0]);
  double volume = 0, area = 0;
  for (const auto& tri : mesh.triangles) {
    for (uint32_t v : tri) used[mesh.weldedIndex[v]] = 1;
    const Vec3d a = ToDouble(mesh.positions[tri[0]]) - origin, b = ToDouble(mesh.positions[tri[1]]) - origin,
                c = ToDouble(mesh.positions[tri[2]]) - origin;
    volume += Dot(a, Cross(b, c));
    area += Length(Cross(b - a, c - a));
  }
  facts.volume = volume / 6.0;
  facts.area = area / 2.0;
  facts.vertices = static_cast<uint32_t>(std::count(used.begin(), used.end(), uint8_t{1}));

  const bool narrow = mesh.weldedCount < (1u << 31) && 3 * facts.triangles <= UINT32_MAX;
  if (narrow) CountEdges<uint32_t>(mesh, &facts);
  else CountEdges<uint64_t>(mesh, &facts);
  facts.coincidentVertices = CountCoincidentVertices(mesh);
  if (facts.coincidentVertices > 0) CountEdgesByPosition(mesh, &facts);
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
  switch (JudgeSolid(facts)) {
    case SolidVerdict::Solid:
      std::snprintf(text, sizeof text, "closed, volume %.6g", facts.volume);
      return text;
    case SolidVerdict::Flat:
      std::snprintf(text, sizeof text, "flat, volume %.6g", facts.volume);
      return text;
    case SolidVerdict::Inward:
      std::snprintf(text, sizeof text, "inside out, volume %.6g", facts.volume);
      return text;
    case SolidVerdict::TouchesItself:
      std::snprintf(text, sizeof text, "touching itself (%" PRIu64 " vertices share a position)",
                    facts.coincidentVertices);
      return text;
    default: break;
  }
  // Boundary edges make the mesh open; without them, the edges that more than two triangles
  // share, or two facing opposite ways, make it no consistent shell.
  std::string state;
  auto add = [&state](uint64_t count, const char* what) {
    if (count == 0) return;
    char part[100];
    std::snprintf(part, sizeof part, "%s%" PRIu64 " %s", state.empty() ? "" : ", ", count, what);
    state += part;
  };
  add(facts.boundaryEdges, "boundary edges");
  add(facts.nonManifoldEdges, "non-manifold edges");
  add(facts.misorientedEdges, "edges between triangles facing opposite ways");
 if (state.empty()) return "open (0 boundary edges)";  // no triangles
  return (facts.boundaryEdges > 0 ? "open (" : "not one consistent shell (") + state + ")";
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
