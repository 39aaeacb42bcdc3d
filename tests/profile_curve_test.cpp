// Flattening a profile curve: every chord stays within the tolerance of the exact curve and the
// curve within the tolerance of the chords (both measured on a fine evaluation), the pieces'
// ends are kept, a finer tolerance takes more chords, and a polyline stays as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "mesh/catmull_rom.h"
#include "mesh/profile_curve.h"

namespace {

using Points = std::vector<ProfileXY>;

double ToSegment(const ProfileXY& p, const ProfileXY& a, const ProfileXY& b) {
  const double ux = b.x - a.x, uy = b.y - a.y, l2 = ux * ux + uy * uy;
  const double t = l2 == 0 ? 0 : std::clamp(((p.x - a.x) * ux + (p.y - a.y) * uy) / l2, 0.0, 1.0);
  return std::hypot(p.x - a.x - t * ux, p.y - a.y - t * uy);
}

double ToPolyline(const ProfileXY& p, const Points& line) {
  double best = INFINITY;
  for (std::size_t k = 0; k + 1 < line.size(); ++k) best = std::min(best, ToSegment(p, line[k], line[k + 1]));
  return best;
}

// Each piece evaluated at 2000 points.
std::vector<Points> Fine(const ProfileCurve& curve) {
  std::vector<Points> fine;
  for (const CurvePiece& piece : curve.pieces) {
    fine.emplace_back();
    for (int s = 0; s <= 2000; ++s) fine.back().push_back(PieceAt(piece, s / 2000.0));
  }
  return fine;
}

TEST(FlattenCurve, ChordsAndCurveStayWithinTheTolerance) {
  const Points vase = {{0, 0}, {2, 0.2}, {3, 1}, {2.2, 2.5}, {1.5, 3.2}, {1.8, 4}, {2.4, 4.4}};
  const Points wave = {{1, 0}, {2, 1}, {1.5, 2}, {2.5, 3}, {2, 4}, {3, 5}};
  const Points ring = {{3, 0}, {4.5, 0.4}, {5, 1}, {4.4, 1.8}, {3, 2}, {2, 1}};
  struct Case {
    const char* name;
    const Points* points;
    bool closed;
  };
  for (const Case& c : {Case{"vase", &vase, false}, Case{"wave", &wave, false}, Case{"ring", &ring, true}}) {
    const ProfileCurve curve = SplineThrough(*c.points, c.closed, 120);
    const std::vector<Points> fine = Fine(curve);
    std::size_t previous = 0;
    for (double tolerance : {0.1, 0.01, 0.001, 1e-4}) {
      SCOPED_TRACE(std::string(c.name) + " tolerance " + std::to_string(tolerance));
      const FlatProfile flat = FlattenCurve(curve, tolerance);
      EXPECT_EQ(flat.closed, c.closed);
      Points chords = flat.points;
      if (c.closed) chords.push_back(chords.front());
      // Every given point is a point of the flat profile.
      for (const ProfileXY& p : *c.points) {
        const bool kept = std::any_of(chords.begin(), chords.end(),
                                      [&](const ProfileXY& q) { return q.x == p.x && q.y == p.y; });
        EXPECT_TRUE(kept) << p.x << " " << p.y;
      }
      // Each piece against the chords, and each chord against the piece it lies on.
      double curveToChords = 0, chordsToCurve = 0;
      for (std::size_t piece = 0; piece < fine.size(); ++piece) {
        Points own;
        for (std::size_t k = 0; k + 1 < chords.size(); ++k) {
          if (flat.from[k] != static_cast<int>(piece)) continue;
          if (own.empty()) own.push_back(chords[k]);
          own.push_back(chords[k + 1]);
        }
        for (const ProfileXY& q : fine[piece]) curveToChords = std::max(curveToChords, ToPolyline(q, own));
        for (std::size_t k = 0; k + 1 < own.size(); ++k)
          for (int s = 0; s <= 10; ++s) {
            const double t = s / 10.0;
            const ProfileXY q = {own[k].x + (own[k + 1].x - own[k].x) * t, own[k].y + (own[k + 1].y - own[k].y) * t};
            chordsToCurve = std::max(chordsToCurve, ToPolyline(q, fine[piece]));
          }
      }
      EXPECT_LE(curveToChords, tolerance);
      // The fine evaluation is itself a polyline, off the curve by a little.
      EXPECT_LE(chordsToCurve, tolerance * 1.01 + 1e-6);
      // Not needlessly fine: the worst chord uses a good share of the tolerance.
      EXPECT_GT(curveToChords, tolerance / 8);
      EXPECT_GT(flat.points.size(), previous);
      previous = flat.points.size();
    }
  }
}

TEST(FlattenCurve, APolylineStaysAsItIs) {
  const Points points = {{1, 0}, {2, 1}, {2, 1}, {1, 3}};
  const FlatProfile open = FlattenCurve(PolylineCurve(points, false), 1e-3);
  ASSERT_EQ(open.points.size(), 3u);
  EXPECT_EQ(open.points[1].x, 2);
  EXPECT_EQ(open.points[2].y, 3);
  // The chord from point 1 runs from given point 2 to given point 3 (the repeat made none).
  EXPECT_EQ(open.from[1], 2);
  EXPECT_EQ(open.to[1], 3);
  const FlatProfile closed = FlattenCurve(PolylineCurve({{1, 0}, {2, 0}, {2, 1}}, true), 1e-3);
  EXPECT_EQ(closed.points.size(), 3u);
  EXPECT_TRUE(closed.closed);
  EXPECT_EQ(closed.from[2], 2);
  EXPECT_EQ(closed.to[2], 0);
}

TEST(FlattenCurve, ChordsNameThePieceTheyLieOn) {
  const ProfileCurve curve = SplineThrough({{1, 0}, {3, 1}, {1, 2}, {2, 4}}, false, 180);
  const FlatProfile flat = FlattenCurve(curve, 1e-3);
  ASSERT_EQ(flat.from.size(), flat.points.size());
  for (std::size_t k = 0; k + 1 < flat.points.size(); ++k) {
    const CurvePiece& piece = curve.pieces[static_cast<std::size_t>(flat.from[k])];
    EXPECT_EQ(flat.to[k], flat.from[k] + 1);
    // Both ends of the chord lie on that piece: within the tolerance of its fine evaluation.
    Points fine;
    for (int s = 0; s <= 2000; ++s) fine.push_back(PieceAt(piece, s / 2000.0));
    EXPECT_LE(ToPolyline(flat.points[k], fine), 1e-3);
    EXPECT_LE(ToPolyline(flat.points[k + 1], fine), 1e-3);
  }
}

}  // namespace
