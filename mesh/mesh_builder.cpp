// The sweep of a profile into a welded, capped, outward-facing mesh with crease-aware normals
// and UVs.
//
// The mesh is laid out as a grid: profile point i at sweep column c (0..K). Positions are made
// once per welded vertex: the last column of a full revolve is its first, a point on the axis of
// a revolve is one vertex for every column, and a helix is one continuous sweep, so each turn's
// last ring is the next turn's first. Render vertices are rows of the grid: a profile point has
// one row, or two where the profile turns more sharply than the smooth angle (a crease) and at
// the UV seam of a closed profile; every row holds one render vertex per column.
#include "mesh/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
// A profile point this close to the axis lies on it, as the classic spin decides.
constexpr double AxisTolerance = 1e-6;

struct Vec3d {
  double x, y, z;
};
Vec3d operator-(const Vec3d& a, const Vec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3d operator+(const Vec3d& a, const Vec3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3d Cross(const Vec3d& a, const Vec3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const Vec3d& a) { return std::sqrt(Dot(a, a)); }
Vec3d ToDouble(const Vec3f& p) { return {p.x, p.y, p.z}; }

// Twice the signed area of the triangle pqr in the profile plane.
double Orientation(const MeshProfilePoint& p, const MeshProfilePoint& q, const MeshProfilePoint& r) {
  return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
}

// True when the closed segments ab and cd share a point.
bool SegmentsMeet(const MeshProfilePoint& a, const MeshProfilePoint& b, const MeshProfilePoint& c,
                  const MeshProfilePoint& d) {
  double d1 = Orientation(a, b, c), d2 = Orientation(a, b, d);
  double d3 = Orientation(c, d, a), d4 = Orientation(c, d, b);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
    return true;
  auto within = [](const MeshProfilePoint& p, const MeshProfilePoint& q, const MeshProfilePoint& r) {
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  return (d1 == 0 && within(a, b, c)) || (d2 == 0 && within(a, b, d)) ||
         (d3 == 0 && within(c, d, a)) || (d4 == 0 && within(c, d, b));
}

// True when the closed polygon has no two edges that meet other than neighbours at their shared
// corner, and no neighbours that fold back over each other.
bool SimplePolygon(const std::vector<MeshProfilePoint>& p) {
  const std::size_t n = p.size();
  if (n < 3) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const MeshProfilePoint &a = p[i], &b = p[(i + 1) % n], &c = p[(i + 2) % n];
    // Neighbouring edges on one line that point back along each other overlap.
    if (Orientation(a, b, c) == 0 && (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y) < 0)
      return false;
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours across the closing corner
      if (SegmentsMeet(a, b, p[j], p[(j + 1) % n])) return false;
    }
  }
  double area = 0;
  for (std::size_t i = 0; i < n; ++i) area += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
  return area != 0;
}

// Ear clipping of a simple polygon. Each triangle lists polygon corners in the polygon's own
// direction, so its edges along the outline run the way the outline runs.
std::vector<std::array<uint32_t, 3>> EarClip(const std::vector<MeshProfilePoint>& p) {
  double area = 0;
  for (std::size_t i = 0; i < p.size(); ++i)
    area += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
  const double turn = area > 0 ? 1.0 : -1.0;
  std::vector<uint32_t> left(p.size());
  for (std::size_t i = 0; i < p.size(); ++i) left[i] = static_cast<uint32_t>(i);
  std::vector<std::array<uint32_t, 3>> triangles;
  while (left.size() > 3) {
    const std::size_t m = left.size();
    std::size_t ear = m;
    for (std::size_t k = 0; k < m && ear == m; ++k) {
      const MeshProfilePoint &a = p[left[(k + m - 1) % m]], &b = p[left[k]], &c = p[left[(k + 1) % m]];
      if (turn * Orientation(a, b, c) <= 0) continue;  // reflex or straight: not an ear
      bool empty = true;
      for (std::size_t q = 0; q < m && empty; ++q) {
        if (q == k || q == (k + m - 1) % m || q == (k + 1) % m) continue;
        const MeshProfilePoint& r = p[left[q]];
        empty = !(turn * Orientation(a, b, r) >= 0 && turn * Orientation(b, c, r) >= 0 &&
                  turn * Orientation(c, a, r) >= 0);
      }
      if (empty) ear = k;
    }
    // A simple polygon always has an ear; rounding can hide it, and then the straightest corner
    // goes, so the cap stays whole.
    if (ear == m) ear = 0;
    triangles.push_back({left[(ear + m - 1) % m], left[ear], left[(ear + 1) % m]});
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(ear));
  }
  triangles.push_back({left[0], left[1], left[2]});
  return triangles;
}

// The sweep as the options describe it, checked.
struct Sweep {
  std::vector<MeshProfilePoint> points;  // consecutive duplicates removed
  bool closedProfile = false;            // the last point joins the first
  bool axisEnded = false;                // open, first and last point on the axis
  std::vector<bool> onAxis;              // the point lies on the axis
  std::vector<bool> welded;              // revolve point on the axis: one vertex for all columns
  int bands = 0;                         // band b joins point b and point (b + 1) % n
  uint64_t columns = 0;                  // K: sweep steps; columns 0..K
  bool wraps = false;                    // a full revolve: column K is column 0
  bool capped = false;
  double stepAngle = 0, stepRise = 0;
  std::vector<std::array<uint32_t, 3>> cap;  // triangles of profile points, outline direction
  std::vector<bool> crease;              // the profile turns sharper than the smooth angle here
  std::vector<uint32_t> rowStart, rowEnd;  // the row of point i in band i, in band i - 1
  uint32_t rows = 0;
  double low = 0, high = 0;                // the profile's heights
  bool turnsOverlap = false;
};

bool OnAxis(const MeshProfilePoint& p) { return std::fabs(p.x) < AxisTolerance; }

MeshError Prepare(const MeshOptions& o, Sweep* s) {
  if (o.segments < MinMeshSegments || o.segments > MaxMeshSegments) return MeshError::SegmentsOutOfRange;
  if (!(o.angle > 0.0 && o.angle <= 360.0)) return MeshError::AngleOutOfRange;
  if (o.helical && o.angle != 360.0) return MeshError::AngleWithHelix;
  if (o.helical && (o.pitch == 0.0 || !std::isfinite(o.pitch))) return MeshError::ZeroPitch;
  if (o.helical && (o.revolutions < 1 || o.revolutions > MaxMeshRevolutions))
    return MeshError::RevolutionsOutOfRange;
  if (!(o.smoothAngle >= 0.0 && o.smoothAngle <= 180.0)) return MeshError::SmoothAngleOutOfRange;

  // Points closer than a billionth of the profile's size are one point.
  double size = 0;
  for (const MeshProfilePoint& p : o.profile) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return MeshError::NotFinite;
    size = std::max({size, std::fabs(p.x), std::fabs(p.y)});
  }
  const double same = size * 1e-9;
  auto coincide = [same](const MeshProfilePoint& a, const MeshProfilePoint& b) {
    return std::fabs(a.x - b.x) <= same && std::fabs(a.y - b.y) <= same;
  };
  for (const MeshProfilePoint& p : o.profile)
    if (s->points.empty() || !coincide(s->points.back(), p)) s->points.push_back(p);
  if (s->points.size() >= 4 && coincide(s->points.front(), s->points.back())) {
    s->points.pop_back();
    s->closedProfile = true;
  }
  const std::size_t n = s->points.size();
  if (n < 2) return MeshError::TooFewPoints;
  s->axisEnded = !s->closedProfile && OnAxis(s->points.front()) && OnAxis(s->points.back());

  const bool full = !o.helical && o.angle == 360.0;
  s->onAxis.resize(n);
  s->welded.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    s->onAxis[i] = OnAxis(s->points[i]);
    s->welded[i] = !o.helical && s->onAxis[i];
  }
  s->bands = static_cast<int>(s->closedProfile ? n : n - 1);
  if (o.helical) {
    s->columns = static_cast<uint64_t>(o.segments) * static_cast<uint64_t>(o.revolutions);
    s->stepAngle = 2.0 * Pi / o.segments;
    s->stepRise = o.pitch / o.segments;
  } else {
    // Segments count per full turn; a partial sweep takes its share, rounded up.
    double share = o.segments * o.angle / 360.0;
    s->columns = full ? static_cast<uint64_t>(o.segments)
                      : std::max<uint64_t>(1, static_cast<uint64_t>(std::ceil(share - 1e-9)));
    s->stepAngle = o.angle * Pi / 180.0 / static_cast<double>(s->columns);
  }
  s->wraps = full;
  s->capped = (!o.helical && !full && (s->closedProfile || s->axisEnded)) ||
              (o.helical && s->closedProfile);

  s->low = s->high = s->points[0].y;
  for (const MeshProfilePoint& p : s->points) {
    s->low = std::min(s->low, p.y);
    s->high = std::max(s->high, p.y);
  }
  if (o.helical && std::fabs(o.pitch) < s->high - s->low) {
    if (s->closedProfile) return MeshError::TurnsCutEachOther;
    s->turnsOverlap = o.revolutions > 1;
  }
  if (s->capped) {
    if (!SimplePolygon(s->points)) return MeshError::CapCrossesItself;
    s->cap = EarClip(s->points);
  }

  // Creases, compared between the two profile segments that meet at a point.
  s->crease.assign(n, false);
  const double limit = std::cos(o.smoothAngle * Pi / 180.0);
  for (std::size_t i = 0; i < n; ++i) {
    if (!s->closedProfile && (i == 0 || i == n - 1)) continue;
    const MeshProfilePoint &a = s->points[(i + n - 1) % n], &b = s->points[i], &c = s->points[(i + 1) % n];
    double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
    double cosine = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
    s->crease[i] = o.smoothAngle < 180.0 && cosine < limit;
  }
  s->rowStart.assign(n, 0);
  s->rowEnd.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const bool hasEnd = s->closedProfile || i > 0, hasStart = s->closedProfile || i + 1 < n;
    const bool split = s->crease[i] || (s->closedProfile && i == 0);  // a crease, or the v seam
    if (hasEnd) s->rowEnd[i] = s->rows++;
    if (hasStart) s->rowStart[i] = (hasEnd && !split) ? s->rowEnd[i] : s->rows++;
  }
  return MeshError::None;
}

// Triangles of band b in one step of the sweep: none along the axis, one beside a welded axis
// vertex, two between two rings.
uint64_t BandTriangles(const Sweep& s, int b) {
  const std::size_t j = (b + 1) % s.points.size();
  if (s.onAxis[b] && s.onAxis[j]) return 0;
  return s.welded[b] || s.welded[j] ? 1 : 2;
}

MeshSize SizeOf(const Sweep& s) {
  MeshSize size;
  const std::size_t n = s.points.size();
  for (int b = 0; b < s.bands; ++b) size.triangles += s.columns * BandTriangles(s, b);
  if (s.capped) size.triangles += 2 * s.cap.size();
  size.renderVertices = static_cast<uint64_t>(s.rows) * (s.columns + 1) + (s.capped ? 2 * n : 0);
  return size;
}

// The distinct positions of point i: one on the axis of a revolve, one per column otherwise,
// the last column of a full revolve being its first.
uint64_t PointVertices(const Sweep& s, std::size_t i) {
  return s.welded[i] ? 1 : (s.wraps ? s.columns : s.columns + 1);
}

// The counts that CheckMesh would find, from the layout. A ring edge of point i (one per step
// of the sweep) belongs to each band beside the point that has triangles, unless the point is
// one vertex on the axis; a ring with one such band is open. A sweep that neither wraps round
// nor is capped leaves each band's first and last rung open; a cap closes them, and where a
// band has no triangles (it runs along the axis) the two caps close each other's edge there
// only if its ends are welded, the same vertex at both ends of the sweep.
void LayoutFacts(const Sweep& s, MeshFacts* facts) {
  const std::size_t n = s.points.size();
  auto alongRing = [&](long b, std::size_t i) {
    return b >= 0 && b < s.bands && BandTriangles(s, static_cast<int>(b)) > 0 && !s.welded[i];
  };
  auto bandAt = [&](long b) { return b >= 0 && b < s.bands && BandTriangles(s, static_cast<int>(b)) > 0; };
  facts->vertices = 0;
  facts->boundaryEdges = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const long before = s.closedProfile ? static_cast<long>((i + n - 1) % n) : static_cast<long>(i) - 1;
    const long after = static_cast<long>(i);
    if (alongRing(before, i) + alongRing(after, i) == 1) facts->boundaryEdges += s.columns;
    if (bandAt(before) || bandAt(after)) facts->vertices += static_cast<uint32_t>(PointVertices(s, i));
    else if (s.capped) facts->vertices += s.welded[i] ? 1 : 2;  // its corners of the two caps
  }
  for (int b = 0; b < s.bands; ++b) {
    const std::size_t i = b, j = (b + 1) % n;
    if (BandTriangles(s, b) > 0) {
      if (!s.wraps && !s.capped) facts->boundaryEdges += 2;
    } else if (s.capped && !(s.welded[i] && s.welded[j])) {
      facts->boundaryEdges += 2;
    }
  }
  facts->nonManifoldEdges = 0;
  facts->misorientedEdges = 0;
}

}  // namespace

MeshError EstimateMeshSize(const MeshOptions& options, MeshSize* size) {
  Sweep sweep;
  MeshError error = Prepare(options, &sweep);
  if (error != MeshError::None) return error;
  *size = SizeOf(sweep);
  return MeshError::None;
}

MeshBuild BuildMesh(const MeshOptions& o) {
  MeshBuild result;
  Sweep s;
  result.error = Prepare(o, &s);
  if (result.error != MeshError::None) return result;
  const MeshSize size = SizeOf(s);
  if (size.triangles > MaxMeshTriangles || size.renderVertices > UINT32_MAX) {
    result.error = MeshError::TooLarge;
    return result;
  }
  const std::size_t n = s.points.size();
  const uint64_t K = s.columns;
  const auto& t = o.transform;
  auto transformed = [&t](const Vec3d& p) {
    return Vec3d{t[0][0] * p.x + t[0][1] * p.y + t[0][2] * p.z + t[0][3],
                 t[1][0] * p.x + t[1][1] * p.y + t[1][2] * p.z + t[1][3],
                 t[2][0] * p.x + t[2][1] * p.y + t[2][2] * p.z + t[2][3]};
  };

  // Welded positions, point by point.
  std::vector<uint32_t> weldBase(n);
  uint64_t weldCount = 0;
  for (std::size_t i = 0; i < n; ++i) {
    weldBase[i] = static_cast<uint32_t>(weldCount);
    weldCount += s.welded[i] ? 1 : (s.wraps ? K : K + 1);
  }
  auto weld = [&](std::size_t i, uint64_t c) {
    if (s.welded[i]) return weldBase[i];
    return weldBase[i] + static_cast<uint32_t>(s.wraps && c == K ? 0 : c);
  };
  std::vector<Vec3f> welded(weldCount);
  double lowest[3] = {INFINITY, INFINITY, INFINITY}, highest[3] = {-INFINITY, -INFINITY, -INFINITY};
  std::vector<double> cosines(K + 1), sines(K + 1);
  for (uint64_t c = 0; c <= K; ++c) {
    cosines[c] = std::cos(s.stepAngle * static_cast<double>(c));
    sines[c] = std::sin(s.stepAngle * static_cast<double>(c));
  }
  for (std::size_t i = 0; i < n; ++i) {
    const MeshProfilePoint& p = s.points[i];
    const uint64_t count = s.welded[i] ? 1 : (s.wraps ? K : K + 1);
    for (uint64_t c = 0; c < count; ++c) {
      double x = s.onAxis[i] ? 0.0 : p.x;
      Vec3d q = transformed({x * cosines[c], p.y + s.stepRise * static_cast<double>(c), -x * sines[c]});
      Vec3f f = {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z)};
      if (!std::isfinite(f.x) || !std::isfinite(f.y) || !std::isfinite(f.z)) {
        result.error = MeshError::NotFinite;
        return result;
      }
      welded[weldBase[i] + c] = f;
      const float coordinates[3] = {f.x, f.y, f.z};
      for (int k = 0; k < 3; ++k) {
        lowest[k] = std::min(lowest[k], static_cast<double>(coordinates[k]));
        highest[k] = std::max(highest[k], static_cast<double>(coordinates[k]));
      }
    }
  }

  // Render vertices: the rows of the sides, then the start cap and the end cap. Without shading
  // a render vertex is a welded position: nothing tells the rows of one point apart.
  Mesh& mesh = result.mesh;
  const uint64_t stride = K + 1;
  const uint64_t sideVertices = static_cast<uint64_t>(s.rows) * stride;
  // The render vertex of point i at column c in one row of the sides, and of point i in the
  // start (end 0) or the end cap (end 1).
  auto sideVertex = [&](std::size_t i, uint32_t row, uint64_t c) {
    return o.shading ? static_cast<uint32_t>(row * stride + c) : weld(i, c);
  };
  auto capVertex = [&](std::size_t i, int end) {
    return o.shading ? static_cast<uint32_t>(sideVertices + end * n + i) : weld(i, end == 0 ? 0 : K);
  };
  std::vector<std::size_t> rowPoint(s.rows);  // the profile point of each row
  for (std::size_t i = 0; i < n; ++i) {
    if (s.closedProfile || i > 0) rowPoint[s.rowEnd[i]] = i;
    if (s.closedProfile || i + 1 < n) rowPoint[s.rowStart[i]] = i;
  }
  if (o.shading) {
    mesh.positions.resize(size.renderVertices);
    mesh.weldedIndex.resize(size.renderVertices);
    mesh.normals.resize(size.renderVertices);
    mesh.uvs.resize(size.renderVertices);
    std::vector<double> arc(n + 1, 0.0);
    for (std::size_t i = 1; i <= n; ++i) {
      const MeshProfilePoint &a = s.points[i - 1], &b = s.points[i % n];
      arc[i] = arc[i - 1] + ((i < n || s.closedProfile) ? std::hypot(b.x - a.x, b.y - a.y) : 0.0);
    }
    const double total = s.closedProfile ? arc[n] : arc[n - 1];
    std::vector<float> rowV(s.rows);
    for (std::size_t i = 0; i < n; ++i) {
      const bool hasEnd = s.closedProfile || i > 0, hasStart = s.closedProfile || i + 1 < n;
      float v = total > 0 ? static_cast<float>(arc[i] / total) : 0.0f;
      if (hasEnd) rowV[s.rowEnd[i]] = (s.closedProfile && i == 0) ? 1.0f : v;
      if (hasStart) rowV[s.rowStart[i]] = v;
    }
    for (uint32_t r = 0; r < s.rows; ++r) {
      for (uint64_t c = 0; c <= K; ++c) {
        uint64_t v = r * stride + c;
        uint32_t w = weld(rowPoint[r], c);
        mesh.weldedIndex[v] = w;
        mesh.positions[v] = welded[w];
        mesh.uvs[v] = {static_cast<float>(static_cast<double>(c) / static_cast<double>(K)), rowV[r]};
      }
    }
    if (s.capped) {
      double xmin = s.points[0].x, xmax = xmin, ymin = s.points[0].y, ymax = ymin;
      for (const MeshProfilePoint& p : s.points) {
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
      }
      for (int end = 0; end < 2; ++end) {
        for (std::size_t i = 0; i < n; ++i) {
          uint64_t v = capVertex(i, end);
          uint32_t w = weld(i, end == 0 ? 0 : K);
          mesh.weldedIndex[v] = w;
          mesh.positions[v] = welded[w];
          mesh.uvs[v] = {xmax > xmin ? static_cast<float>((s.points[i].x - xmin) / (xmax - xmin)) : 0.0f,
                         ymax > ymin ? static_cast<float>((s.points[i].y - ymin) / (ymax - ymin)) : 0.0f};
        }
      }
    }
  } else {
    mesh.positions = std::move(welded);
    mesh.weldedIndex.resize(weldCount);
    for (uint32_t w = 0; w < weldCount; ++w) mesh.weldedIndex[w] = w;
  }
  mesh.weldedCount = static_cast<uint32_t>(weldCount);

  // Triangles. The sides run from column c to c + 1 along band b; the caps take the outline's
  // direction at the start and the reverse at the end, so every edge is run both ways.
  mesh.triangles.reserve(size.triangles);
  for (int b = 0; b < s.bands; ++b) {
    if (BandTriangles(s, b) == 0) continue;
    const std::size_t i = b, j = (b + 1) % n;
    const bool fanFromBottom = s.welded[i], fanFromTop = s.welded[j];
    const uint32_t top = s.rowStart[i], bottom = s.rowEnd[j];
    for (uint64_t c = 0; c < K; ++c) {
      const uint32_t a = sideVertex(i, top, c), a1 = sideVertex(i, top, c + 1);
      const uint32_t d = sideVertex(j, bottom, c), d1 = sideVertex(j, bottom, c + 1);
      if (fanFromBottom) {
        mesh.triangles.push_back({a, d1, d});
      } else if (fanFromTop) {
        mesh.triangles.push_back({a, a1, d});
      } else {
        mesh.triangles.push_back({a, a1, d1});
        mesh.triangles.push_back({a, d1, d});
      }
    }
  }
  if (s.capped) {
    for (const auto& tri : s.cap)
      mesh.triangles.push_back({capVertex(tri[0], 0), capVertex(tri[1], 0), capVertex(tri[2], 0)});
    for (const auto& tri : s.cap)
      mesh.triangles.push_back({capVertex(tri[0], 1), capVertex(tri[2], 1), capVertex(tri[1], 1)});
  }

  // Normals: area-weighted facet normals summed per render vertex, then (below) over everything
  // that shades as one surface: the two rows of a point without a crease, the seam columns of a
  // full revolve, all the columns of an axis vertex.
  //
  // Outward: the signed volume about a point on the transformed axis decides, formed from the
  // same facet normals. For a closed mesh the point does not matter; an open surface faces the
  // way the same rule gives it. Turning every triangle round turns every normal round.
  const Vec3d centre = transformed({0.0, (s.low + s.high) / 2.0 + s.stepRise * static_cast<double>(K) / 2.0, 0.0});
  std::vector<Vec3d> sum(o.shading ? size.renderVertices : 0, Vec3d{0, 0, 0});
  double volume = 0;
  for (const auto& tri : mesh.triangles) {
    Vec3d p = ToDouble(mesh.positions[tri[0]]);
    Vec3d normal = Cross(ToDouble(mesh.positions[tri[1]]) - p, ToDouble(mesh.positions[tri[2]]) - p);
    volume += Dot(p - centre, normal);
    if (o.shading)
      for (uint32_t v : tri) sum[v] = sum[v] + normal;
  }
  if (volume < 0) {
    for (auto& tri : mesh.triangles) std::swap(tri[1], tri[2]);
    for (Vec3d& v : sum) v = Vec3d{-v.x, -v.y, -v.z};
  }
  result.notes.capped = s.capped;
  result.notes.openProfile = !s.closedProfile && !s.axisEnded;
  result.notes.turnsOverlap = s.turnsOverlap;
  MeshFacts& facts = result.facts;
  facts.triangles = mesh.triangles.size();
  LayoutFacts(s, &facts);
  facts.volume = std::fabs(volume) / 6.0;
  for (int k = 0; k < 3; ++k) {
    facts.min[k] = weldCount > 0 ? lowest[k] : 0.0;
    facts.max[k] = weldCount > 0 ? highest[k] : 0.0;
  }
  if (!o.shading) return result;
  std::vector<uint32_t> group(s.rows);  // the row whose sums a row shares
  for (uint32_t r = 0; r < s.rows; ++r) group[r] = r;
  for (std::size_t i = 0; i < n; ++i) {
    const bool both = s.closedProfile || (i > 0 && i + 1 < n);
    if (both && !s.crease[i] && s.rowStart[i] != s.rowEnd[i]) group[s.rowStart[i]] = s.rowEnd[i];
  }
  for (uint32_t r = 0; r < s.rows; ++r) {
    if (group[r] == r) continue;
    for (uint64_t c = 0; c <= K; ++c) {
      Vec3d& into = sum[group[r] * stride + c];
      into = into + sum[r * stride + c];
    }
  }
  for (uint32_t r = 0; r < s.rows; ++r) {
    if (group[r] != r) continue;
    const std::size_t i = rowPoint[r];
    Vec3d* row = &sum[r * stride];
    if (s.welded[i]) {
      Vec3d all = {0, 0, 0};
      for (uint64_t c = 0; c <= K; ++c) all = all + row[c];
      for (uint64_t c = 0; c <= K; ++c) row[c] = all;
    } else if (s.wraps) {
      row[0] = row[K] = row[0] + row[K];
    }
  }
  auto unit = [](const Vec3d& v) {
    double length = Length(v);
    if (!(length > 0) || !std::isfinite(length)) return Vec3f{0.0f, 1.0f, 0.0f};
    return Vec3f{static_cast<float>(v.x / length), static_cast<float>(v.y / length),
                 static_cast<float>(v.z / length)};
  };
  for (uint32_t r = 0; r < s.rows; ++r)
    for (uint64_t c = 0; c <= K; ++c) mesh.normals[r * stride + c] = unit(sum[group[r] * stride + c]);

  // Caps are flat; a cap corner shades with the side next to it when the two meet at no more
  // than the smooth angle.
  if (s.capped) {
    const double limit = std::cos(o.smoothAngle * Pi / 180.0);
    for (int end = 0; end < 2; ++end) {
      const uint64_t first = sideVertices + end * n, c = end == 0 ? 0 : K;
      Vec3d plane = {0, 0, 0};
      for (std::size_t i = 0; i < n; ++i) plane = plane + sum[first + i];
      const Vec3f flat = unit(plane);
      for (std::size_t i = 0; i < n; ++i) mesh.normals[first + i] = flat;
      for (std::size_t i = 0; i < n; ++i) {
        if (s.crease[i] || s.welded[i]) continue;
        const bool hasStart = s.closedProfile || i + 1 < n;
        const uint32_t row = group[hasStart ? s.rowStart[i] : s.rowEnd[i]];
        Vec3d& side = sum[row * stride + c];
        const Vec3f sideUnit = unit(side);
        double cosine = sideUnit.x * flat.x + sideUnit.y * flat.y + sideUnit.z * flat.z;
        if (cosine < limit) continue;
        const Vec3f merged = unit(side + sum[first + i]);
        mesh.normals[first + i] = merged;
        for (uint32_t r = 0; r < s.rows; ++r)
          if (group[r] == row) mesh.normals[r * stride + c] = merged;
      }
    }
  }

  return result;
}

const char* MeshErrorText(MeshError error) {
  switch (error) {
    case MeshError::None: return "no error";
    case MeshError::TooFewPoints: return "the profile has fewer than two distinct points";
    case MeshError::SegmentsOutOfRange: return "the modern formats need 3 to 4096 segments per turn";
    case MeshError::AngleOutOfRange: return "the sweep angle must be more than 0 and at most 360 degrees";
    case MeshError::AngleWithHelix: return "a helix always sweeps whole turns; a partial angle is for a revolve";
    case MeshError::ZeroPitch: return "a helix needs a pitch other than 0";
    case MeshError::RevolutionsOutOfRange: return "a helix takes 1 to 1000 turns";
    case MeshError::SmoothAngleOutOfRange: return "the smooth angle must be from 0 to 180 degrees";
    case MeshError::CapCrossesItself:
      return "the profile crosses itself, so it cannot cap the open ends of the sweep";
    case MeshError::TurnsCutEachOther:
      return "the pitch is below the profile's height, so the turns of the helix would cut into each other";
    case MeshError::TooLarge: return "the mesh would have more than 50 million triangles";
    case MeshError::NotFinite: return "the mesh is too large to write (numbers not finite)";
  }
  return "";
}
