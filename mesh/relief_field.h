// The relief's height over the surface, before it fades: smooth ribs around the sweep, smooth
// waves along the profile, a diamond knurl of two opposite-handed helical grooves, and a grey
// image tiled over the surface, summed. Places are given by the angle around (radians, in the
// cross-section's own frame) and the distance along the profile from its first point.
#pragma once

#include "mesh/shaping_plan.h"
#include "mesh/surface_shaping.h"

struct ReliefField {
  ReliefField(const SurfaceShaping& shaping, const ShapingPlan& plan) : shaping(shaping), plan(plan) {}

  // The part that depends on the angle alone: the ribs.
  double AroundPart(double phi) const;
  // The part that depends on the place along the profile alone: the waves.
  double AlongPart(double along) const;
  // The part that depends on both: the knurl and the image.
  double Pattern(double phi, double along) const;
  // The whole height at a place: the ribs, the waves and the pattern summed.
  double Height(double phi, double along) const { return AroundPart(phi) + AlongPart(along) + Pattern(phi, along); }

  const SurfaceShaping& shaping;
  const ShapingPlan& plan;
};
