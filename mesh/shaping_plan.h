// The shaping stage's plan: how finely the shaping asks the sweep to be sampled, and the grid
// that follows from it. Rows are inserted along the profile (the shape is the profile's own, so
// welding, creases and caps are planned as before), and columns follow the cross-section: its
// corners, its roundings by the tolerance, and every rib, knurl groove and image pixel. Both
// counts are known before either table is made, so the size is refused before allocation.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh/cross_section.h"
#include "mesh/mesh_builder.h"
#include "mesh/sweep_grid.h"

struct ShapingPlan {
  CrossSection section;
  double tolerance = 0;      // in the profile's units
  double widest = 0;         // the profile's largest x
  double perimeter = 0;      // the widest ring's length around
  double length = 0;         // the profile's length
  double rowStep = 0;        // the longest step along the profile (0: no limit)
  uint64_t twistSteps = 0;   // steps the twist takes over the profile's height (0: no twist)
  double columnStep = 0;     // the widest angle between two columns (0: no limit)
  std::vector<double> turn;  // the section's angles once around
  int knurlAround = 0;       // the knurl's grooves once around, of each hand
  int imageAround = 0;       // the image's tiles once around
  double imageWidth = 0, imageHeight = 0;  // one tile's size on the surface
  std::vector<int> rowSource;  // per row of the shaped grid, the plain grid's row it lies after
  // Per band of the plain grid, where its rows start along it (0 first, rising below 1), when
  // they are not evenly spaced: the fade's rows lie only where the fade changes the surface.
  // Empty for a band whose steps are even.
  std::vector<std::vector<double>> bandCuts;
};

// The rows a shaping asks for, without the columns: the plain grid of the options (every refusal
// of PlanSweepGrid stands), the plan's tolerance, cross-section, lengths, steps along and around
// and the patterns' repeats (rowSource is left empty), and in steps the number of steps each band
// of the plain grid takes along the profile (1: no row inserted), as the relief and the twist ask.
// MeshError::TooLarge when the rows alone pass MaxMeshTriangles; nothing grows with the columns.
// PlanShapedGrid starts with it; a sweep that keeps columns of its own (the threaded revolve, whose
// thread fixes them) plans its rows with it and RefineShapedRows alone.
MeshError PlanShapedRows(const MeshOptions& options, SweepGrid* plain, ShapingPlan* plan, std::vector<uint64_t>* steps,
                         MeshErrorDetail* detail);
// Adds the fade's rows to the steps of the bands that shapedBands marks: a quarter of the fade
// apart, from either end of a band as far as the fade reaches there (from the places the relief
// fades from, keepPlain marking the plain grid's rows kept plain), in plan->bandCuts. Without a
// fade, or a relief, nothing. MeshError::TooLarge when the rows pass MaxMeshTriangles.
MeshError AddFadeRows(const SweepGrid& plain, const SurfaceShaping& shaping, const std::vector<bool>& keepPlain,
                      const std::vector<bool>& shapedBands, std::vector<uint64_t>* steps, ShapingPlan* plan);

// The grid of the plain grid's profile with steps[b] steps along each band b (the inserted rows
// on the band's line: at plan->bandCuts[b] where it holds that many, else evenly spaced), its
// columns those of the options' plain sweep, and plan->rowSource.
MeshError RefineShapedRows(const MeshOptions& options, const SweepGrid& plain, const std::vector<uint64_t>& steps,
                           SweepGrid* grid, ShapingPlan* plan, MeshErrorDetail* detail);

// Plans the shaped sweep: the plain grid of the options first (every refusal of PlanSweepGrid
// stands), then the rows and columns the shaping asks for, refused as MeshError::TooLarge
// before they are made, then the grid of the profile with its inserted rows and the shaped
// columns. MeshError::None, or the reason.
MeshError PlanShapedGrid(const MeshOptions& options, SweepGrid* grid, ShapingPlan* plan, MeshErrorDetail* detail);
