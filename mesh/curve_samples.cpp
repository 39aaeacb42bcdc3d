/*
 * Turns a curve into a polyline whose points become grid rows, choosing each cubic's chord count
 * from a bound on its second derivative.
 */
#include "mesh/curve_samples.h"

#include <algorithm>
#include <cmath>

double DefaultCurveTolerance(const ProfileCurve& curve) {
  const ProfileBounds b = BoundsOfCurve(curve);
  // The diameter is twice the largest distance from the axis: x up to 10 and a height of 30 give
  // max(20, 30) * 0.0005 = 0.015.
  return 0.0005 * std::max(2.0 * std::max(std::fabs(b.maxX), std::fabs(b.minX)), b.Height());
}

std::vector<ProfileXY> SampleCurve(const ProfileCurve& curve, double tolerance) {
  std::vector<ProfileXY> samples;
  samples.push_back(curve.start);
  for (std::size_t k = 0; k < curve.pieces.size(); ++k) {
    const ProfileCurvePiece& piece = curve.pieces[k];
    if (piece.cubic) {
      // B''(t) = 6 ((1 - t) d0 + t d1), so |B''| <= 6 max(|d0|, |d1|), and a chord over a
      // parameter step h strays at most 6 M h^2 / 8 = 0.75 M h^2.
      const ProfileXY a = curve.StartOf(k);
      const double d0 = std::hypot(a.x - 2 * piece.control1.x + piece.control2.x,
                                   a.y - 2 * piece.control1.y + piece.control2.y);
      const double d1 = std::hypot(piece.control1.x - 2 * piece.control2.x + piece.end.x,
                                   piece.control1.y - 2 * piece.control2.y + piece.end.y);
      const double bound = 0.75 * std::max(d0, d1);
      // A bound of 3 with tolerance 0.01 asks for sqrt(300) = 17.3, so 18 chords. An infinite or
      // NaN result takes the maximum, and clamping before the cast keeps the value within int.
      double wanted = tolerance > 0 ? std::ceil(std::sqrt(bound / tolerance)) : MaxChordsPerCubic;
      if (!std::isfinite(wanted)) wanted = MaxChordsPerCubic;
      const int chords = static_cast<int>(std::clamp(wanted, 1.0, static_cast<double>(MaxChordsPerCubic)));
      for (int i = 1; i < chords; ++i) samples.push_back(curve.PointOf(k, static_cast<double>(i) / chords));
    }
    // The stored end is used rather than an evaluated t = 1, so pieces join without rounding.
    samples.push_back(piece.end);
  }
  return samples;
}
