// POV-Ray's own lathe: the profile itself, which POV-Ray revolves as it renders, so the surface
// is the true one at any zoom and the file is a few lines long. A polyline becomes a
// linear_spline through its points; a curve with cubic pieces a bezier_spline of four points a
// piece, its straight pieces given as the cubics that are the same line.
#pragma once

#include <vector>

#include "mesh/profile_curve.h"
#include "pc/platform.h"
#include "scene/exporters.h"
#include "scene/formats.h"
#include "scene/up_axis.h"

struct PovLathe {
  bool bezier = false;            // bezier_spline; otherwise linear_spline
  std::vector<ProfileXY> points;  // x from the axis, y along it, x at least 0
  // Model to file coordinates, row by row as MeshOptions has the net transform: the net
  // transform, then the turn to the up axis.
  double transform[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  double min[3] = {0, 0, 0}, max[3] = {0, 0, 0};  // the solid's bounds, in file coordinates
};

// The lathe of the curve revolved a whole turn about the Y axis, then moved by the net
// transform and turned to up. Points within AxisTolerance of the axis are put on it, and a
// straight piece without length is left out; a closed curve's polyline ends on its first point.
PovLathe LatheOfCurve(const ProfileCurve& curve, const double (&transform)[3][4], UpAxis up);

// The scene (the lathe declared as SolidName, then the stage of the mesh scene) or the include
// (the declaration alone), saved atomically.
ExportResult WritePovLathe(ExportFormat format, const char* path, const PovLathe& lathe,
                           const ExportOptions& options);

// "linear_spline" or "bezier_spline".
const char* LatheSplineName(const PovLathe& lathe);
