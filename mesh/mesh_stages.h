// The stages that turn a planned sweep grid into a mesh, in the order BuildMesh runs them:
//
//   positions and welding  PlaceGridPositions    one float position per welded vertex
//   render vertices, UVs   MakeSideVertices      the render rows of the sides (with shading)
//                          MakeCapVertices       the corners of the two caps (with shading)
//                          UseWeldedVertices     a render vertex per welded vertex (no shading)
//   triangles              MakeSideTriangles     two per band and step, one beside the axis
//                          MakeCapTriangles      the cap triangulation at both ends
//   orientation, measure   CountCoincidentWelds  welded vertices on one position
//                          OrientOutward         signed volume decides; facet normal sums
//                          MeasureMesh           the facts, from the layout
//   normals                MakeSideNormals       sums shared across seams, axis and smooth rows
//                          ShadeCaps             flat caps, merged with smooth sides
//
// Each stage reads the grid; none changes it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "mesh/mesh_builder.h"
#include "mesh/sweep_grid.h"
#include "mesh/vec3.h"

// Welded positions, row by row: row i has RowVertices(i) of them from base[i] on.
struct GridPositions {
  std::vector<uint32_t> base;
  uint64_t count = 0;
  std::vector<Vec3f> positions;  // per welded vertex, transformed
  double lowest[3] = {0, 0, 0}, highest[3] = {0, 0, 0};  // their bounds (0 without any)

  // The welded vertex of grid point (row i, column c).
  uint32_t Weld(const SweepGrid& grid, std::size_t i, uint64_t c) const {
    if (grid.welded[i]) return base[i];
    return base[i] + static_cast<uint32_t>(grid.wraps && c == grid.columns ? 0 : c);
  }
  // Numbers the welded vertices of the grid row by row and makes room for their positions.
  void Number(const SweepGrid& grid);
  // Stores the transformed position of the welded vertex at column c of row i and widens the
  // bounds by it; false when it is no finite float.
  bool Place(std::size_t i, uint64_t c, const Vec3f& f) {
    if (!std::isfinite(f.x) || !std::isfinite(f.y) || !std::isfinite(f.z)) return false;
    positions[base[i] + c] = f;
    const float coordinates[3] = {f.x, f.y, f.z};
    for (int k = 0; k < 3; ++k) {
      lowest[k] = std::min(lowest[k], static_cast<double>(coordinates[k]));
      highest[k] = std::max(highest[k], static_cast<double>(coordinates[k]));
    }
    return true;
  }
};

// MeshError::NotFinite when a transformed position is not a finite float.
MeshError PlaceGridPositions(const SweepGrid& grid, const double (&transform)[3][4], GridPositions* welds);

// The welded vertices that share their float position with another: two profile points that
// touch, or rings too small for float positions to tell their columns apart. Read before
// UseWeldedVertices takes the positions.
uint64_t CountCoincidentWelds(const SweepGrid& grid, const GridPositions& welds, const double (&transform)[3][4]);

// Where the render vertices stand: the render rows of the sides, one render column after the
// other (K + 1 to a row, more where columns crease), then the start cap's corners and the end
// cap's. Without shading a render vertex is a welded vertex: nothing
// tells the render rows of one point apart.
struct RenderLayout {
  RenderLayout(const SweepGrid& grid, const GridPositions& welds, bool shading);

  const SweepGrid& grid;
  const GridPositions& welds;
  bool shading;
  uint64_t stride;        // render vertices in a render row: the grid's render columns
  uint64_t sideVertices;  // render vertices of the sides
  std::vector<std::size_t> rowPoint;  // the grid row of each render row

  // The render vertex of row i at column c in one render row of the sides, for the band that
  // starts at column c (start) or ends there.
  uint32_t Side(std::size_t i, uint32_t renderRow, uint64_t c, bool start) const {
    if (!shading) return welds.Weld(grid, i, c);
    return static_cast<uint32_t>(renderRow * stride + (start ? grid.StartColumn(c) : grid.EndColumn(c)));
  }
  // The render vertex of row i in the start cap (end 0) or the end cap (end 1).
  uint32_t Cap(std::size_t i, int end) const {
    return shading ? static_cast<uint32_t>(sideVertices + end * grid.Rows() + i)
                   : welds.Weld(grid, i, end == 0 ? 0 : grid.columns);
  }
};

// Sizes the mesh for renderVertices and fills the sides' render vertices: position, welded index,
// and the UV (u around the sweep, v the share of the profile's length).
void MakeSideVertices(const RenderLayout& layout, uint64_t renderVertices, Mesh* mesh);
// Without shading: the welded positions become the render vertices; they are moved out of welds,
// which keeps its numbering and bounds.
void UseWeldedVertices(GridPositions* welds, Mesh* mesh);

void MakeSideTriangles(const RenderLayout& layout, uint64_t triangles, Mesh* mesh);

// Turns every triangle round when the signed volume about a point on the transformed axis says
// the mesh faces inward, and returns the volume, outward. With shading, sums gets the
// area-weighted facet normals summed per render vertex, outward too.
double OrientOutward(const SweepGrid& grid, const double (&transform)[3][4], bool shading, Mesh* mesh,
                     std::vector<Vec3d>* sums);

// The facts of the mesh from the grid's layout, its welded bounds and the volume found above.
void MeasureMesh(const SweepGrid& grid, const GridPositions& welds, double volume, uint64_t coincident,
                 const Mesh& mesh, MeshFacts* facts);

// Unit normals of the sides: the sums over everything that shades as one surface (the two render
// rows of a point without a crease, the seam columns of a full revolve, all the columns of an
// axis vertex). The sums are shared in place; group gets the render row whose sums each render
// row shares.
void MakeSideNormals(const RenderLayout& layout, std::vector<Vec3d>* sums, std::vector<uint32_t>* group,
                     Mesh* mesh);

// The caps: the polygon's corners at both ends (with UVs over the profile's bounds), their
// triangles (the outline's direction at the start, the reverse at the end, so every edge runs
// both ways), and their normals.
void MakeCapVertices(const RenderLayout& layout, Mesh* mesh);
void MakeCapTriangles(const RenderLayout& layout, Mesh* mesh);
void ShadeCaps(const RenderLayout& layout, double smoothAngle, const std::vector<Vec3d>& sums,
               const std::vector<uint32_t>& group, Mesh* mesh);
