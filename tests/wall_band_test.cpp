// The wall band: the worked examples of where the band lies (a straight side, a cup with a
// floor), in either direction of drawing; the other sides; rims; the axis cut; and the clean-up
// of a band that would cross itself, checked against the band's definition (every point within
// the thickness of the line on its side) on a fine raster.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "mesh/cap_triangulation.h"
#include "mesh/wall_band.h"

namespace {

using Points = std::vector<ProfileXY>;

Points Reversed(Points p) {
  std::reverse(p.begin(), p.end());
  return p;
}

WallOptions Wall(double thickness, WallSide side, RimShape rim = RimShape::Flat) {
  WallOptions o;
  o.thickness = thickness;
  o.side = side;
  o.rim = rim;
  o.tolerance = 1e-3;
  return o;
}

// Whether the outline holds a point within e of (x, y).
bool HasPoint(const Points& outline, double x, double y, double e = 1e-6) {
  return std::any_of(outline.begin(), outline.end(),
                     [&](const ProfileXY& p) { return std::fabs(p.x - x) < e && std::fabs(p.y - y) < e; });
}

bool Contains(const Points& polygon, double x, double y) {
  bool in = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const ProfileXY &a = polygon[i], &b = polygon[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

TEST(WallBand, TheWorkedExamplesInEitherDirection) {
  struct Case {
    const char* name;
    Points line;
    WallSide side;
    double area;
    Points corners;  // every corner of the band, in any order
  };
  const Case cases[] = {
      {"side inside", {{10, 0}, {10, 20}}, WallSide::Inside, 40, {{8, 0}, {10, 0}, {10, 20}, {8, 20}}},
      {"side outside", {{10, 0}, {10, 20}}, WallSide::Outside, 40, {{10, 0}, {12, 0}, {12, 20}, {10, 20}}},
      {"side centre", {{10, 0}, {10, 20}}, WallSide::Centre, 40, {{9, 0}, {11, 0}, {11, 20}, {9, 20}}},
      // The cup: a floor from y 0 to 2 from the axis, a side from x 8 to 10.
      {"cup inside", {{0, 0}, {10, 0}, {10, 20}}, WallSide::Inside, 2 * 10 + 2 * 18,
       {{0, 0}, {10, 0}, {10, 20}, {8, 20}, {8, 2}, {0, 2}}},
      // A floor above y 0 from a line drawn along the radius: inside is up.
      {"disc", {{0, 5}, {10, 5}}, WallSide::Inside, 20, {{0, 5}, {10, 5}, {10, 7}, {0, 7}}},
  };
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reversed ? " drawn the other way" : ""));
      Points outline;
      ASSERT_EQ(WallBand(reversed ? Reversed(c.line) : c.line, Wall(2, c.side), &outline), WallProblem::None);
      EXPECT_EQ(outline.size(), c.corners.size());
      for (const ProfileXY& corner : c.corners) EXPECT_TRUE(HasPoint(outline, corner.x, corner.y)) << corner.x << " " << corner.y;
      EXPECT_NEAR(TwiceSignedArea(outline) / 2, c.area, 1e-6);
      EXPECT_TRUE(SimplePolygon(outline));
    }
  }
}

TEST(WallBand, TheOutsideOfACupWrapsTheCornerAndIsCutAtTheAxis) {
  Points outline;
  ASSERT_EQ(WallBand({{0, 0}, {10, 0}, {10, 20}}, Wall(2, WallSide::Outside), &outline), WallProblem::None);
  // Floor y -2 to 0 from the axis, side x 10 to 12, a quarter circle of radius 2 round (10, 0).
  const double area = 10 * 2 + 20 * 2 + M_PI * 4 / 4;
  EXPECT_NEAR(TwiceSignedArea(outline) / 2, area, 2 * 1e-3 * (M_PI * 2 / 2));
  EXPECT_TRUE(HasPoint(outline, 0, -2));
  EXPECT_TRUE(HasPoint(outline, 0, 0));
  for (const ProfileXY& p : outline) EXPECT_GE(p.x, 0);
  for (const ProfileXY& p : outline) EXPECT_LE(std::hypot(std::max(p.x - 10, 0.0), std::min(p.y, 0.0)), 2 + 1e-9);
}

TEST(WallBand, RoundRimsAreHalfCircles) {
  Points flat, round;
  ASSERT_EQ(WallBand({{10, 0}, {10, 20}}, Wall(2, WallSide::Inside, RimShape::Flat), &flat), WallProblem::None);
  ASSERT_EQ(WallBand({{10, 0}, {10, 20}}, Wall(2, WallSide::Inside, RimShape::Round), &round), WallProblem::None);
  // Two half circles of radius 1 more than the flat band.
  EXPECT_NEAR(TwiceSignedArea(round) / 2 - TwiceSignedArea(flat) / 2, M_PI, 0.01);
  EXPECT_TRUE(HasPoint(round, 9, 21, 1e-6));
  EXPECT_TRUE(HasPoint(round, 9, -1, 1e-6));
  // A cup's rim is round at the top only; its floor still meets the axis flat.
  Points cup;
  ASSERT_EQ(WallBand({{0, 0}, {10, 0}, {10, 20}}, Wall(2, WallSide::Inside, RimShape::Round), &cup), WallProblem::None);
  EXPECT_TRUE(HasPoint(cup, 9, 21, 1e-6));
  EXPECT_TRUE(HasPoint(cup, 0, 0));
  EXPECT_TRUE(HasPoint(cup, 0, 2));
}

// The area of the points right of the axis that lie within t of the line on the side of
// `inside` (a polygon that is the region between the line and the axis), on a raster.
double RasterArea(const Points& line, double t, const Points& region, bool insideSide, double lowX, double highX,
                  double lowY, double highY, int cells) {
  auto toSegment = [](double x, double y, const ProfileXY& a, const ProfileXY& b) {
    const double ux = b.x - a.x, uy = b.y - a.y, l2 = ux * ux + uy * uy;
    const double s = std::clamp(((x - a.x) * ux + (y - a.y) * uy) / l2, 0.0, 1.0);
    return std::hypot(x - a.x - s * ux, y - a.y - s * uy);
  };
  const double dx = (highX - lowX) / cells, dy = (highY - lowY) / cells;
  double area = 0;
  for (int i = 0; i < cells; ++i) {
    const double x = lowX + (i + 0.5) * dx;
    if (x < 0) continue;
    for (int j = 0; j < cells; ++j) {
      const double y = lowY + (j + 0.5) * dy;
      if (Contains(region, x, y) != insideSide) continue;
      double d = INFINITY;
      for (std::size_t k = 0; k + 1 < line.size(); ++k) d = std::min(d, toSegment(x, y, line[k], line[k + 1]));
      if (d <= t) area += dx * dy;
    }
  }
  return area;
}

TEST(WallBand, AThickWallOnATightBendCountsItsOverlapOnce) {
  // An S that bends tighter than the wall is thick, inside and out, with straight ends along
  // the axis, so that the band's square ends are the region's.
  Points s = {{6, -3}};
  for (int k = 0; k <= 40; ++k) {
    const double a = M_PI * k / 40;
    s.push_back({6 + 2 * std::sin(2 * a), 10 * a / M_PI});
  }
  s.push_back({6, 13});
  Points region = s;
  region.push_back({0, s.back().y});
  region.push_back({0, s.front().y});
  for (WallSide side : {WallSide::Inside, WallSide::Outside}) {
    for (double t : {0.5, 2.5}) {
      SCOPED_TRACE(std::string(side == WallSide::Inside ? "inside " : "outside ") + std::to_string(t));
      Points outline;
      ASSERT_EQ(WallBand(s, Wall(t, side), &outline), WallProblem::None);
      EXPECT_TRUE(SimplePolygon(outline));
      const double area = TwiceSignedArea(outline) / 2;
      const double want = RasterArea(s, t, region, side == WallSide::Inside, 0, 12, -3, 13, 800);
      EXPECT_NEAR(area, want, 0.01 * want);
    }
  }
}

TEST(WallBand, WhatCannotBeOneBandIsRefused) {
  // A hook whose tip's wall reaches its stem's, round a hole; a line that crosses itself.
  const Points hook = {{10, 0}, {10, 10}, {6, 10}, {6, 2}, {9.5, 2}};
  Points outline;
  EXPECT_EQ(WallBand(hook, Wall(1.2, WallSide::Centre), &outline), WallProblem::Hole);
  EXPECT_EQ(WallBand({{1, 0}, {1, 4}, {0.5, 4}, {0.5, 2}, {5, 2}}, Wall(0.2, WallSide::Centre), &outline),
            WallProblem::Hole);
  // The same hook short of its stem is one band.
  EXPECT_EQ(WallBand({{10, 0}, {10, 10}, {6, 10}, {6, 2}, {8.5, 2}}, Wall(1.2, WallSide::Centre), &outline),
            WallProblem::None);
  EXPECT_TRUE(SimplePolygon(outline));
}

}  // namespace
