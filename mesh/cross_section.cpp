// The cross-section: a regular polygon whose corners are rounded by circles tangent to both
// sides, so the sides stay where the sharp polygon has them.
#include "mesh/cross_section.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// The polar angle, from its corner, of the rounding's point whose normal turns beta from the
// corner's direction.
double RoundingAngle(const CrossSection& s, double beta) {
  return std::atan2(s.rounding * std::sin(beta), s.centre + s.rounding * std::cos(beta));
}

}  // namespace

CrossSection MakeCrossSection(int sides, double rounding) {
  CrossSection s;
  if (sides < 3) return s;
  s.sides = sides;
  s.half = Pi / sides;
  s.apothem = std::cos(s.half);
  s.rounding = std::clamp(rounding, 0.0, s.apothem);
  s.centre = (s.apothem - s.rounding) / s.apothem;
  s.tangent = RoundingAngle(s, s.half);
  return s;
}

SectionPoint SectionAt(const CrossSection& s, double phi) {
  if (s.sides == 0) return {1.0, phi, 1.0};
  const double step = 2.0 * s.half;
  const double corner = std::round(phi / step) * step;
  const double psi = phi - corner, away = std::fabs(psi), side = psi < 0 ? -1.0 : 1.0;
  if (away >= s.tangent) return {s.apothem / std::cos(s.half - away), corner + side * s.half, s.apothem};
  if (s.rounding == 0) return {1.0, corner, 1.0};  // the sharp corner itself: the bisector
  const double sine = std::sin(psi), cosine = std::cos(psi);
  const double r = s.centre * cosine + std::sqrt(s.rounding * s.rounding - s.centre * s.centre * sine * sine);
  const double mx = (r * cosine - s.centre) / s.rounding, my = r * sine / s.rounding;
  return {r, corner + std::atan2(my, mx), r * cosine * mx + r * sine * my};
}

std::vector<double> SectionAngles(const CrossSection& s, int segments, double tolerance) {
  std::vector<double> angles;
  if (s.sides == 0) {
    for (int k = 0; k < segments; ++k) angles.push_back(2.0 * Pi * k / segments);
    return angles;
  }
  // Steps of the rounding: an arc of radius r turned by a strays r (1 - cos(a / 2)) from its chord.
  int arcSteps = 0;
  if (s.rounding > 0) {
    const double most = 2.0 * std::acos(std::max(-1.0, 1.0 - tolerance / s.rounding));
    arcSteps = std::clamp(static_cast<int>(std::ceil(2.0 * s.half / std::max(most, 1e-6))), 2, 256);
  }
  const int sideSteps = std::max(1, static_cast<int>(std::lround(static_cast<double>(segments) / s.sides)));
  for (int k = 0; k < s.sides; ++k) {
    const double corner = 2.0 * s.half * k;
    // The corner (or its rounding, from one side's end to the other's), then the side's inner
    // points up to the next corner's rounding.
    if (arcSteps == 0) angles.push_back(corner);
    for (int j = 0; j <= arcSteps && arcSteps > 0; ++j)
      angles.push_back(corner + RoundingAngle(s, -s.half + 2.0 * s.half * j / arcSteps));
    const double from = corner + s.tangent, to = corner + 2.0 * s.half - s.tangent;
    for (int j = 1; j < sideSteps; ++j) angles.push_back(from + (to - from) * j / sideSteps);
  }
  for (double& a : angles)
    if (a < 0) a += 2.0 * Pi;
  std::sort(angles.begin(), angles.end());
  // Neighbours closer than a billionth of a turn are one angle.
  std::vector<double> kept;
  for (double a : angles)
    if (kept.empty() || a - kept.back() > 1e-9) kept.push_back(a);
  while (!kept.empty() && kept.back() >= 2.0 * Pi - 1e-9) kept.pop_back();
  return kept;
}

double SectionPerimeter(const CrossSection& s) {
  if (s.sides == 0) return 2.0 * Pi;
  const double straight = 2.0 * s.apothem * std::tan(s.half) - 2.0 * s.rounding * std::tan(s.half);
  return s.sides * straight + 2.0 * Pi * s.rounding;
}
