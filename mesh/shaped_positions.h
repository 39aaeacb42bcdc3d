// The positions stage of a shaped sweep, in place of PlaceGridPositions.
#pragma once

#include "mesh/mesh_stages.h"
#include "mesh/shaping_plan.h"
#include "mesh/surface_shaping.h"

// Places every welded vertex of the shaped grid: the cross-section, the twist, then the relief
// along the plain solid's normal. MeshError::SurfaceFolds (detail: the profile point the fold is
// near in points[0], its height in x) where the relief turns the surface back on itself: past the
// axis, or a step around or along the profile that runs backwards; MeshError::NotFinite for a
// position that is not a finite float.
MeshError PlaceShapedPositions(const SweepGrid& grid, const SurfaceShaping& shaping, const ShapingPlan& plan,
                               const double (&transform)[3][4], GridPositions* welds, MeshErrorDetail* detail);
