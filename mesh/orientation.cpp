// Orientation and measure. The signed volume about a point on the transformed axis decides
// which way the mesh faces, formed from the same facet normals that shade it. For a closed mesh
// the point does not matter; an open surface faces the way the same rule gives it. Turning every
// triangle round turns every normal round.
#include <cmath>
#include <utility>

#include "mesh/mesh_stages.h"

double OrientOutward(const SweepGrid& s, const double (&transform)[3][4], bool shading, Mesh* mesh,
                     std::vector<Vec3d>* sums) {
  const double rise = s.angles.empty() ? s.stepRise * static_cast<double>(s.columns)
                                       : s.stepRise / s.stepAngle * s.Angle(s.columns);
  const Vec3d centre = Transformed(transform, {0.0, (s.low + s.high) / 2.0 + rise / 2.0, 0.0});
  sums->assign(shading ? mesh->positions.size() : 0, Vec3d{0, 0, 0});
  std::vector<Vec3d>& sum = *sums;
  double volume = 0;
  for (const auto& tri : mesh->triangles) {
    Vec3d p = ToDouble(mesh->positions[tri[0]]);
    Vec3d normal = Cross(ToDouble(mesh->positions[tri[1]]) - p, ToDouble(mesh->positions[tri[2]]) - p);
    volume += Dot(p - centre, normal);
    if (shading)
      for (uint32_t v : tri) sum[v] = sum[v] + normal;
  }
  if (volume < 0) {
    for (auto& tri : mesh->triangles) std::swap(tri[1], tri[2]);
    for (Vec3d& v : sum) v = -v;
  }
  return std::fabs(volume) / 6.0;
}

void MeasureMesh(const SweepGrid& s, const GridPositions& welds, double volume, uint64_t coincident,
                 const Mesh& mesh, MeshFacts* facts) {
  facts->triangles = mesh.triangles.size();
  GridLayoutFacts(s, facts);
  facts->volume = volume;
  facts->area = MeshArea(mesh);
  facts->coincidentVertices = coincident;
  // Rows at one place (a profile that comes back to a point of its own) meet in edges that the
  // layout cannot see: the mesh's own edges are counted by position.
  if (coincident > 0) CountEdgesByPosition(mesh, facts);
  for (int k = 0; k < 3; ++k) {
    facts->min[k] = welds.lowest[k];
    facts->max[k] = welds.highest[k];
  }
}
