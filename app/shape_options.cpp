// The shaping options of `gyrolux build`, checked; the mesh builder's shaping stage does the
// rest.
#include "app/shape_options.h"

#include <string>

#include "app/build_options.h"
#include "app/build_refusal.h"

std::string CheckShapeOptions(const BuildOptions& o) {
  const ShapeBuildOptions& shape = o.shape;
  if (!shape.AnyGiven()) return "";
  if (o.Classic())
    return "--sides, --twist, --ribs, --waves, --knurl and --relief belong to the modern formats; the "
           "classic format sweeps the profile as it is";
  // A thread, a spring or a standard part with shaping is the pipeline's rule, in its words.
  if (const std::string refusal = CombinationRefusal(o); !refusal.empty()) return refusal;
  if (shape.cornerGiven && shape.shaping.sides == 0) return "--corner-radius rounds a polygon's corners; give --sides N";
  if (!shape.reliefImage.empty() && !shape.reliefDepthGiven)
    return "--relief needs --relief-depth D, how far white pushes out";
  if (shape.reliefImage.empty() && (shape.reliefDepthGiven || shape.reliefSizeGiven))
    return "--relief-depth and --relief-size go with --relief IMAGE.png";
  const SurfaceShaping& s = shape.shaping;
  if (shape.fadeGiven && !s.HasRelief() && shape.reliefImage.empty())
    return "--relief-fade fades a relief; give --ribs, --waves, --knurl or --relief";
  return "";
}
