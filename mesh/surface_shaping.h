// What the shaping stage does to a sweep: the cross-section's shape (a regular polygon, its
// corners rounded), the twist from the profile's bottom to its top, and the relief (ribs, waves,
// a knurl, a grey image) pushed out along the plain solid's normal. Every one of them is a
// function of the place on the sweep grid, so the grid's welding and caps stay as they are.
#pragma once

#include <memory>
#include <vector>

// A grey picture for the relief: width x height values from 0 (black, on the surface) to 1
// (white, pushed out by the relief's depth), row 0 at the top.
struct ReliefImage {
  int width = 0, height = 0;
  std::vector<float> grey;

  float At(int column, int row) const { return grey[static_cast<std::size_t>(row) * width + column]; }
};

struct SurfaceShaping {
  int sides = 0;              // 0: round; 3 or more: a regular polygon, the profile's x its corners
  double cornerRadius = 0;    // the corners' radius where the profile is widest, scaling with x
  double twist = 0;           // degrees the cross-section turns from the profile's bottom to its top
  int ribs = 0;               // smooth ribs around the sweep
  double ribDepth = 0;
  int waves = 0;              // smooth waves along the profile
  double waveDepth = 0;
  double knurlPitch = 0;      // a diamond knurl of two opposite-handed helical grooves; 0 for none
  double knurlDepth = 0, knurlAngle = 30;  // its depth, and the grooves' angle to the axis (degrees)
  std::shared_ptr<const ReliefImage> image;  // the relief image, tiled; null for none
  double imageDepth = 0;                 // white is pushed out this far
  double imageWidth = 0, imageHeight = 0;  // one tile's size on the surface; 0: from the other, square pixels
  double fade = 0;            // the relief fades to nothing within this distance of the ends and the rim
  // The largest distance between the mesh and the shaped surface, in the profile's units; 0 for
  // DefaultShapingTolerance of the profile's largest coordinate.
  double tolerance = 0;

  bool ShapesCrossSection() const { return sides >= 3; }
  bool HasRelief() const { return ribs > 0 || waves > 0 || knurlPitch > 0 || image != nullptr; }
  bool Active() const { return ShapesCrossSection() || twist != 0 || HasRelief(); }

  // The same shaping, the same image object included.
  bool operator==(const SurfaceShaping&) const = default;
};

// The share of the profile's size that the default tolerance allows: 0.05%.
constexpr double DefaultShapingTolerance = 0.0005;
