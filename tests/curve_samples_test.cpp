// Sampling a profile curve: straight pieces pass unchanged, and every chord of a cubic stays
// within the tolerance of the cubic, measured on the cubic evaluated finely.
#include "mesh/curve_samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The distance from p to the segment a-b.
double DistanceToSegment(ProfileXY p, ProfileXY a, ProfileXY b) {
  const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::fmax(0, std::fmin(1, t));
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

TEST(CurveSamples, APolylineComesBackAsItsPoints) {
  const std::vector<ProfileXY> points = {{0, 0}, {1.5, 0.25}, {1.5, 0.25}, {0.8, 2}, {0, 3}};
  const std::vector<ProfileXY> samples = SampleCurve(PolylineCurve(points), 1e-6);
  ASSERT_EQ(samples.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(samples[i].x, points[i].x);
    EXPECT_EQ(samples[i].y, points[i].y);
  }
}

TEST(CurveSamples, EveryChordOfACubicStaysWithinTheTolerance) {
  // An S-bend, a tight hook whose controls cross, and a nearly straight cubic.
  const ProfileCurvePiece cubics[] = {
      {true, {30, 10}, {-10, 30}, {12, 40}},
      {true, {40, 0}, {40, 5}, {0.5, 0.2}},
      {true, {4, 4.001}, {8, 8.002}, {12, 12}},
  };
  for (double tolerance : {0.5, 0.01, 1e-4}) {
    for (const ProfileCurvePiece& cubic : cubics) {
      ProfileCurve curve;
      curve.start = {5, 0};
      curve.pieces = {cubic, {false, {}, {}, {0, 45}}};
      const std::vector<ProfileXY> samples = SampleCurve(curve, tolerance);
      // The samples run along the cubic in order, so each fine point of the cubic between two
      // sample parameters lies near the chord between them; measure every fine point against
      // the nearest chord.
      double worst = 0;
      for (int i = 0; i <= 5000; ++i) {
        const ProfileXY p = curve.PointOf(0, i / 5000.0);
        double nearest = INFINITY;
        for (std::size_t k = 0; k + 2 < samples.size(); ++k)
          nearest = std::fmin(nearest, DistanceToSegment(p, samples[k], samples[k + 1]));
        worst = std::fmax(worst, nearest);
      }
      EXPECT_LE(worst, tolerance) << "tolerance " << tolerance << ", cubic ending at " << cubic.end.x;
      EXPECT_EQ(samples.back().x, 0);
      EXPECT_EQ(samples.back().y, 45);
    }
  }
}

TEST(CurveSamples, TheChordCountFollowsTheTolerance) {
  ProfileCurve curve;
  curve.start = {0, 0};
  curve.pieces = {{true, {10, 0}, {10, 10}, {0, 10}}};
  const std::size_t coarse = SampleCurve(curve, 0.1).size(), fine = SampleCurve(curve, 0.001).size();
  // Halving the chord's parameter step quarters its error, so a tolerance 100 times finer
  // takes about 10 times the chords.
  EXPECT_GT(fine, 8 * coarse);
  EXPECT_LT(fine, 12 * coarse);
  EXPECT_EQ(SampleCurve(curve, 0).size(), static_cast<std::size_t>(MaxChordsPerCubic) + 1);
}

TEST(CurveSamples, TheDefaultToleranceIsAShareOfTheSolidsSize) {
  // Diameter 2 x 30 = 60 is the largest dimension.
  EXPECT_DOUBLE_EQ(DefaultCurveTolerance(PolylineCurve({{0, 0}, {30, 10}, {0, 20}})), 0.03);
  // A height of 100 is.
  EXPECT_DOUBLE_EQ(DefaultCurveTolerance(PolylineCurve({{0, 0}, {10, 50}, {0, 100}})), 0.05);
}

}  // namespace
