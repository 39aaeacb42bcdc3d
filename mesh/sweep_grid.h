// The sweep grid: the one description of a sweep that every mesh stage reads.
//
// Rows are profile samples (row i is point i of the cleaned profile), columns are steps around
// the axis (columns 0..K). The grid says which grid points share one welded vertex: the last
// column of a full revolve is its first (the seam), a revolve's row on the axis is one vertex for
// every column, and a helix is one continuous sweep, so each turn's last column is the next
// turn's first and the turns touch without a seam. Band b joins row b and row (b + 1) % n; caps
// close the first and the last column where the ends can be closed.
//
// Shading splits a row into render rows: one, or two where the profile turns more sharply than
// the smooth angle (a crease) and at the UV seam of a closed profile. Every render row holds one
// render vertex per column.
//
// A stage that changes the profile (resampling, a wall) changes the rows before the grid is
// planned; a stage that moves grid points (a displacement) goes through SweptPoint, which never
// changes which points weld, so welding and caps stay correct.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "mesh/mesh_builder.h"
#include "mesh/vec3.h"

struct SweepGrid {
  // The rows: the profile with points within AxisTolerance of the axis put on it, and
  // consecutive duplicates removed; every stage sees these snapped points.
  std::vector<MeshProfilePoint> points;
  std::vector<int> source;               // the profile point each row came from
  bool closedProfile = false;            // the last row joins the first
  bool axisEnded = false;                // open, first and last row on the axis
  std::vector<bool> onAxis;              // the row lies on the axis
  std::vector<bool> welded;              // revolve row on the axis: one vertex for all columns
  int bands = 0;                         // band b joins row b and row (b + 1) % n
  uint64_t columns = 0;                  // K: sweep steps; columns 0..K
  bool wraps = false;                    // a full revolve: column K is column 0
  bool capped = false;                   // caps close column 0 and column K
  double stepAngle = 0, stepRise = 0;    // turn and climb from one column to the next
  std::vector<std::array<uint32_t, 3>> cap;  // triangles of rows, in the outline's direction
  std::vector<bool> crease;              // the profile turns sharper than the smooth angle here
  std::vector<uint32_t> rowStart, rowEnd;  // render row of point i in band i, in band i - 1
  uint32_t renderRows = 0;
  double low = 0, high = 0;              // the profile's lowest and highest y
  bool turnsOverlap = false;             // an open helix sheet whose turns run into each other
  bool flat = false;                     // closed or axis-ended, and all on one line
  // Column c stands at angle stepAngle * c, unless angles holds one angle per column (a shaped
  // sweep, whose columns follow its cross-section).
  std::vector<double> angles;
  // Around the sweep as along the profile, a column where the surface turns more sharply than
  // the smooth angle keeps a crease: it has two render columns, one for the band before it and
  // one for the band after (at the seam of a full revolve, the two ends stay apart). Either every
  // column creases (creaseEvery), or those that columnCrease marks, or none.
  bool creaseEvery = false;
  std::vector<bool> columnCrease;        // per column; empty for none, or with creaseEvery
  std::vector<uint32_t> columnBase;      // per column its first render column, with columnCrease
  uint64_t renderColumns = 0;            // render vertices in a render row

  std::size_t Rows() const { return points.size(); }
  // Triangles of band b in one step of the sweep: none along the axis, one beside a welded axis
  // vertex, two between two rings.
  uint64_t BandTriangles(int b) const;
  // The distinct positions of row i: one on the axis of a revolve, one per column otherwise,
  // the last column of a full revolve being its first.
  uint64_t RowVertices(std::size_t i) const { return welded[i] ? 1 : (wraps ? columns : columns + 1); }
  // Whether row i starts band i and ends band i - 1.
  bool RowStartsBand(std::size_t i) const { return closedProfile || i + 1 < points.size(); }
  bool RowEndsBand(std::size_t i) const { return closedProfile || i > 0; }
  // The sweep's angle at column c, in radians.
  double Angle(uint64_t c) const { return angles.empty() ? stepAngle * static_cast<double>(c) : angles[c]; }
  // Whether column c keeps a crease.
  bool ColumnCreases(uint64_t c) const { return creaseEvery || (!columnCrease.empty() && columnCrease[c]); }
  // The render column of column c in the band that ends at it, and in the band that starts there.
  uint64_t EndColumn(uint64_t c) const {
    if (creaseEvery) return c == 0 ? 0 : 2 * c - 1;
    return columnBase.empty() ? c : columnBase[c];
  }
  uint64_t StartColumn(uint64_t c) const {
    return EndColumn(c) + (c > 0 && c < columns && ColumnCreases(c) ? 1 : 0);
  }
};

// Checks the options and plans the grid from them, allocating nothing that grows with the
// number of columns; MeshError::None when the sweep can be built, else the reason, with the
// profile points it is about in detail.
// The given points as every stage takes them: all finite, none left of the axis, the ones
// within AxisTolerance of it put on it, consecutive duplicates (a billionth of the profile's
// size apart) dropped, and a last point on the first closing the profile. source[i] is the given
// point that points[i] came from.
struct CleanedProfile {
  std::vector<MeshProfilePoint> points;
  std::vector<int> source;
  bool closed = false;
};
MeshError CleanProfilePoints(const std::vector<MeshProfilePoint>& profile, CleanedProfile* cleaned,
                             MeshErrorDetail* detail);

// Whether the cleaned profile bounds a solid, the one rule of every stage: it closes on itself
// (along the axis too), or both its ends lie on the axis, with a point off the axis between.
bool BoundsSolid(const CleanedProfile& cleaned);

MeshError PlanSweepGrid(const MeshOptions& options, SweepGrid* grid, MeshErrorDetail* detail);

// The triangles and render vertices the stages make from the grid.
MeshSize GridMeshSize(const SweepGrid& grid);

// Grid point (row i, column c) before the net transform: the row's point turned about +Y by c
// steps and, for a helix, raised by c steps.
inline Vec3d SweptPoint(const SweepGrid& grid, std::size_t i, double cosine, double sine, uint64_t c) {
  const MeshProfilePoint& p = grid.points[i];
  const double x = grid.onAxis[i] ? 0.0 : p.x;
  const double rise = grid.angles.empty() ? grid.stepRise * static_cast<double>(c)
                                          : grid.stepRise / grid.stepAngle * grid.angles[c];
  return {x * cosine, p.y + rise, -x * sine};
}

// The counts that CheckMesh would find on the mesh of this grid, worked out from the layout:
// vertices, boundary edges, and no non-manifold or misoriented edges.
void GridLayoutFacts(const SweepGrid& grid, MeshFacts* facts);
