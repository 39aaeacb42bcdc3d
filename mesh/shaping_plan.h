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
};

// Plans the shaped sweep: the plain grid of the options first (every refusal of PlanSweepGrid
// stands), then the rows and columns the shaping asks for, refused as MeshError::TooLarge
// before they are made, then the grid of the profile with its inserted rows and the shaped
// columns. MeshError::None, or the reason.
MeshError PlanShapedGrid(const MeshOptions& options, SweepGrid* grid, ShapingPlan* plan, MeshErrorDetail* detail);
