// The mesh stage of radial grids: radial surfaces joined by flat rings and discs into one
// welded, closed solid. Every point is one welded vertex; triangles are wound so that their
// normals point out of the material, which OrientOutward-style volume checks confirm.
#pragma once
#include <cstdint>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/radial_grid.h"

// The welded vertices of one end of a surface: the first (bottom) or last (top) point of each
// column, in the order of the columns, with their angles.
struct RadialRing {
  std::vector<uint32_t> vertices;
  std::vector<double> angles;
  double y = 0;
};

class RadialMeshBuilder {
 public:
  // Adds the surface's points and triangles; its bottom and top rings come back.
  void AddSurface(const RadialSurface& surface, RadialRing* bottom, RadialRing* top);
  // Closes a ring with a flat disc on the axis, facing up (+Y) or down.
  void AddDisc(const RadialRing& ring, bool facesUp);
  // Closes the bottom (start) or top (end) ring of a surface with a cone to a point on the axis
  // at apexY, wound to match the surface.
  void AddCone(const RadialRing& ring, double apexY, bool atStart);
  // Joins two rings in one plane with a flat annulus, inner nearer the axis at every angle,
  // facing up or down. Both rings must have a point at angle 0.
  void AddAnnulus(const RadialRing& inner, const RadialRing& outer, bool facesUp);
  // The mesh: one render vertex per welded vertex, the points moved by the affine transform
  // (row by row, as MeshOptions has it) and every triangle turned round if the signed volume says
  // the mesh faces inward; with shading, area-weighted normals and UVs (u the angle's share of a
  // turn, v the height's share of the solid's).
  Mesh Finish(bool shading, const double (&transform)[3][4]);
  Mesh Finish(bool shading);

 private:
  // A point at radius r and height y, at the angle whose cosine and sine are given.
  uint32_t Add(double angle, double cosine, double sine, double y, double r);
  void Zip(const std::vector<uint32_t>& a, const std::vector<double>& keyA,
           const std::vector<uint32_t>& b, const std::vector<double>& keyB, bool reverse);

  struct Point {
    double x, y, z, angle;
  };
  std::vector<Point> points_;
  std::vector<std::array<uint32_t, 3>> triangles_;
};
