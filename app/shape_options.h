// `gyrolux build`'s shaping options: the cross-section (--sides, --corner-radius), the twist,
// and the relief (--ribs, --waves, --knurl, --relief with its depth, size and fade), all for the
// modern formats.
#pragma once
#include <string>

#include "mesh/surface_shaping.h"

struct BuildOptions;

struct ShapeBuildOptions {
  SurfaceShaping shaping;        // everything but the image itself, which is read at build time
  bool cornerGiven = false;
  std::string reliefImage;       // --relief IMAGE.png as typed; "" for none
  bool reliefDepthGiven = false, reliefSizeGiven = false, fadeGiven = false;
  double reliefDepth = 0, reliefWidth = 0, reliefHeight = 0;

  bool AnyGiven() const { return shaping.Active() || cornerGiven || !reliefImage.empty() || reliefDepthGiven ||
                                 reliefSizeGiven || fadeGiven; }
};

// Checks the shaping options against the rest of the command line; the refusal, or "" when they fit.
std::string CheckShapeOptions(const BuildOptions& options);
