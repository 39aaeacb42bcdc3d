// The ISO 68-1 basic profile: the radius at the phases the standard fixes, and the rows that
// keep its corners.
#include "mesh/thread_profile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ThreadProfile, BoltAndNutRadiiAtTheStandardsPoints) {
  const double d = 8, P = 1.25, H = 0.866025 * P;
  ThreadProfile bolt{IsoToothForm(d, P), false, 0}, nut{IsoToothForm(d, P), true, 0};
  // Crest middle and crest corner: the major diameter, both parts.
  for (double u : {0.0, P / 16, P - P / 16, -P / 32, 3 * P}) {
    EXPECT_NEAR(ThreadRadius(bolt, u), d / 2, 1e-9) << u;
    EXPECT_NEAR(ThreadRadius(nut, u), d / 2, 1e-9) << u;
  }
  // The bolt's root middle: d3 / 2; the nut's crest: D1 / 2 over P/4.
  EXPECT_NEAR(2 * ThreadRadius(bolt, P / 2), d - 1.226869 * P, 1e-5);
  for (double u : {3 * P / 8, P / 2, 5 * P / 8}) EXPECT_NEAR(2 * ThreadRadius(nut, u), d - 1.082532 * P, 1e-5) << u;
  // The flanks: the pitch diameter where the tooth is half the pitch wide (u = P/4), shared.
  EXPECT_NEAR(2 * ThreadRadius(bolt, P / 4), d - 0.649519 * P, 1e-5);
  EXPECT_NEAR(2 * ThreadRadius(nut, 3 * P / 4), d - 0.649519 * P, 1e-5);
  for (double u = P / 16; u + 1e-4 <= 3 * P / 8; u += P / 64) {
    EXPECT_NEAR(ThreadRadius(bolt, u), ThreadRadius(nut, u), 1e-12) << u;
    // 60 degrees between the flanks: the radius falls by cot 30 per unit along the axis.
    EXPECT_NEAR(ThreadRadius(bolt, u) - ThreadRadius(bolt, u + 1e-4), std::sqrt(3.0) * 1e-4, 1e-9) << u;
  }
  // Nowhere does the bolt stand outside the nut; the root arc meets the flank without a step.
  for (double u = 0; u < P; u += P / 997) EXPECT_LE(ThreadRadius(bolt, u), ThreadRadius(nut, u) + 1e-12) << u;
  EXPECT_NEAR(ThreadRadius(bolt, 3 * P / 8 - 1e-9), ThreadRadius(bolt, 3 * P / 8 + 1e-9), 1e-8);
  EXPECT_NEAR(d / 2 - ThreadRadius(bolt, P / 2), 17 * H / 24, 1e-5);
  // The offset moves the surface along the radius.
  ThreadProfile inward{IsoToothForm(d, P), false, -0.075};
  EXPECT_NEAR(ThreadRadius(inward, 0.3), ThreadRadius(bolt, 0.3) - 0.075, 1e-12);
}

TEST(ThreadProfile, RowsHoldTheCornersAndResolveTheRoot) {
  const double P = 2;
  ThreadProfile bolt{IsoToothForm(16, P), false, 0};
  for (double sag : {0.1, 0.01, 0.001}) {
    std::vector<double> rows = ThreadRowPhases(bolt.form, sag);
    ASSERT_GE(rows.size(), 5u);
    EXPECT_NEAR(rows.front(), P / 16, 1e-12);
    EXPECT_NEAR(rows.back(), P - P / 16, 1e-12);
    bool flankLow = false, flankHigh = false;
    double worst = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      flankLow |= std::fabs(rows[i] - 3 * P / 8) < 1e-12;
      flankHigh |= std::fabs(rows[i] - 5 * P / 8) < 1e-12;
      if (i > 0) {
        ASSERT_GT(rows[i], rows[i - 1]);
        // The chord from one row to the next against the profile halfway.
        const double a = rows[i - 1], b = rows[i], mid = (a + b) / 2;
        const double chord = (ThreadRadius(bolt, a) + ThreadRadius(bolt, b)) / 2;
        worst = std::fmax(worst, std::fabs(chord - ThreadRadius(bolt, mid)));
      }
    }
    EXPECT_TRUE(flankLow && flankHigh);
    EXPECT_LE(worst, sag) << sag;
  }
  EXPECT_GT(ThreadRowPhases(bolt.form, 0.001).size(), ThreadRowPhases(bolt.form, 0.1).size());
}

}  // namespace
