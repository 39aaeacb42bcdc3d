// Joins radial grids into a mesh. Neighbouring columns are zipped: walking both in key order,
// each step adds the triangle that advances the column whose next key is lower, so every key
// pair of one column meets the other column in one fan. With the columns' angles rising, the
// triangle (a, b, a') of column A's points a, a' and column B's point b faces away from the axis.
#include "mesh/radial_mesh.h"

#include <algorithm>
#include <cmath>

#include "mesh/vec3.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

}  // namespace

uint32_t RadialMeshBuilder::Add(double angle, double cosine, double sine, double y, double r) {
  points_.push_back({r * cosine, y, -r * sine, angle});
  return static_cast<uint32_t>(points_.size() - 1);
}

void RadialMeshBuilder::Zip(const std::vector<uint32_t>& a, const std::vector<double>& keyA,
                            const std::vector<uint32_t>& b, const std::vector<double>& keyB,
                            bool reverse) {
  std::size_t i = 0, j = 0;
  auto emit = [&](uint32_t p, uint32_t q, uint32_t s) {
    if (reverse) triangles_.push_back({p, s, q});
    else triangles_.push_back({p, q, s});
  };
  while (i + 1 < a.size() || j + 1 < b.size()) {
    const bool advanceA = j + 1 >= b.size() || (i + 1 < a.size() && keyA[i + 1] <= keyB[j + 1]);
    if (advanceA) {
      emit(a[i], b[j], a[i + 1]);
      ++i;
    } else {
      emit(a[i], b[j], b[j + 1]);
      ++j;
    }
  }
}

void RadialMeshBuilder::AddSurface(const RadialSurface& surface, RadialRing* bottom, RadialRing* top) {
  const std::size_t n = surface.columns.size();
  std::vector<std::vector<uint32_t>> ids(n);
  std::vector<std::vector<double>> keys(n);
  bottom->vertices.clear();
  bottom->angles.clear();
  top->vertices.clear();
  top->angles.clear();
  std::size_t total = 0;
  for (const RadialColumn& column : surface.columns) total += column.points.size();
  // Room for the surface and the centres of a few discs, so that closing it copies nothing.
  points_.reserve(points_.size() + total + 4);
  triangles_.reserve(triangles_.size() + 2 * total + 2 * n);
  for (std::size_t c = 0; c < n; ++c) {
    const RadialColumn& column = surface.columns[c];
    // Every point of a column stands at the column's angle: its cosine and sine once a column.
    const double cosine = std::cos(column.angle), sine = std::sin(column.angle);
    ids[c].reserve(column.points.size() + 1);
    keys[c].reserve(column.points.size() + 1);
    for (const RadialPoint& p : column.points) {
      ids[c].push_back(Add(column.angle, cosine, sine, p.y, p.r));
      keys[c].push_back(p.key);
    }
    if (surface.closedColumns) {
      ids[c].push_back(ids[c].front());
      keys[c].push_back(TopKey);
    }
    bottom->vertices.push_back(ids[c].front());
    bottom->angles.push_back(column.angle);
    top->vertices.push_back(ids[c].back());
    top->angles.push_back(column.angle);
  }
  bottom->y = surface.columns[0].points.front().y;
  top->y = surface.columns[0].points.back().y;
  for (std::size_t c = 0; c < n; ++c) {
    const std::size_t d = (c + 1) % n;
    if (d != 0) {
      Zip(ids[c], keys[c], ids[d], keys[d], surface.facesAxis);
      continue;
    }
    std::vector<double> shifted = keys[0];
    const std::vector<RadialPoint>& points = surface.columns[0].points;
    for (std::size_t j = 0; j < points.size(); ++j)
      if (points[j].turns) shifted[j] += surface.wrapKeyShift;
    Zip(ids[c], keys[c], ids[0], shifted, surface.facesAxis);
  }
}

void RadialMeshBuilder::AddDisc(const RadialRing& ring, bool facesUp) {
  const uint32_t centre = static_cast<uint32_t>(points_.size());
  points_.push_back({0.0, ring.y, 0.0, 0.0});
  const std::size_t n = ring.vertices.size();
  for (std::size_t c = 0; c < n; ++c) {
    const uint32_t a = ring.vertices[c], b = ring.vertices[(c + 1) % n];
    if (facesUp) triangles_.push_back({centre, a, b});
    else triangles_.push_back({centre, b, a});
  }
}

void RadialMeshBuilder::AddCone(const RadialRing& ring, double apexY, bool atStart) {
  RadialRing apexed = ring;
  apexed.y = apexY;
  AddDisc(apexed, !atStart);
}

void RadialMeshBuilder::AddAnnulus(const RadialRing& inner, const RadialRing& outer, bool facesUp) {
  // Walked by angle once round, each ring closed on its first point at a full turn.
  std::vector<uint32_t> a = inner.vertices, b = outer.vertices;
  std::vector<double> keyA = inner.angles, keyB = outer.angles;
  a.push_back(a.front());
  keyA.push_back(2 * Pi);
  b.push_back(b.front());
  keyB.push_back(2 * Pi);
  // Inner as A, outer as B: (a, b, a') turns from the outer ring back to the inner one, which
  // faces up.
  Zip(a, keyA, b, keyB, !facesUp);
}

Mesh RadialMeshBuilder::Finish(bool shading) {
  const double identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  return Finish(shading, identity);
}

Mesh RadialMeshBuilder::Finish(bool shading, const double (&t)[3][4]) {
  Mesh mesh;
  const std::size_t n = points_.size();
  for (Point& p : points_) {
    const double x = p.x, y = p.y, z = p.z;
    p.x = t[0][0] * x + t[0][1] * y + t[0][2] * z + t[0][3];
    p.y = t[1][0] * x + t[1][1] * y + t[1][2] * z + t[1][3];
    p.z = t[2][0] * x + t[2][1] * y + t[2][2] * z + t[2][3];
  }
  auto at = [this](uint32_t v) { return Vec3d{points_[v].x, points_[v].y, points_[v].z}; };
  double volume = 0;
  for (const auto& tri : triangles_) volume += Dot(at(tri[0]), Cross(at(tri[1]), at(tri[2])));
  if (volume < 0)
    for (auto& tri : triangles_) std::swap(tri[1], tri[2]);
  mesh.positions.resize(n);
  mesh.weldedIndex.resize(n);
  for (std::size_t v = 0; v < n; ++v) {
    mesh.positions[v] = {static_cast<float>(points_[v].x), static_cast<float>(points_[v].y),
                         static_cast<float>(points_[v].z)};
    mesh.weldedIndex[v] = static_cast<uint32_t>(v);
  }
  mesh.weldedCount = static_cast<uint32_t>(n);
  mesh.triangles = std::move(triangles_);
  if (!shading) return mesh;
  std::vector<Vec3d> sum(n, Vec3d{0, 0, 0});
  double low = INFINITY, high = -INFINITY;
  for (const Point& p : points_) {
    low = std::min(low, p.y);
    high = std::max(high, p.y);
  }
  for (const auto& t : mesh.triangles) {
    const Vec3d normal = Cross(at(t[1]) - at(t[0]), at(t[2]) - at(t[0]));
    for (uint32_t v : t) sum[v] = sum[v] + normal;
  }
  mesh.normals.resize(n);
  mesh.uvs.resize(n);
  for (std::size_t v = 0; v < n; ++v) {
    mesh.normals[v] = UnitOr(sum[v], Vec3f{0.0f, 1.0f, 0.0f});
    mesh.uvs[v] = {static_cast<float>(points_[v].angle / (2 * Pi)),
                   high > low ? static_cast<float>((points_[v].y - low) / (high - low)) : 0.0f};
  }
  return mesh;
}
