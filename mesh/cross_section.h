// The cross-section of a shaped sweep, for a corner distance of 1: a circle, or a regular
// polygon with a corner at angle 0 whose corners may be rounded. The rounding is a share of
// the corner distance, so every ring of the sweep is the same section scaled by its x.
#pragma once

#include <vector>

struct CrossSection {
  int sides = 0;         // 0 for a circle
  double rounding = 0;   // the corners' radius over the corner distance, below the apothem
  double half = 0;       // half the angle between two corners: pi / sides
  double apothem = 1;    // the sides' distance from the axis: cos(half)
  double centre = 0;     // the rounding circle's centre, from the axis
  double tangent = 0;    // the polar angle from a corner to where its rounding meets a side
};

CrossSection MakeCrossSection(int sides, double rounding);

// The section's boundary at polar angle phi (radians): its distance from the axis, the polar
// angle of its outward normal, and its support (the point's distance along that normal).
struct SectionPoint {
  double radius, normalAngle, support;
};
SectionPoint SectionAt(const CrossSection& section, double phi);

// The angles in [0, 2 pi) that sample the section once around within the tolerance (a share of
// the corner distance): every corner, the rounding by the tolerance, and segments / sides steps
// along each side; a circle takes segments equal steps.
std::vector<double> SectionAngles(const CrossSection& section, int segments, double tolerance);

// The boundary's length once around.
double SectionPerimeter(const CrossSection& section);
