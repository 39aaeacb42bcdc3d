// The spline through the profile's points: it passes through each point, its Bézier pieces are
// the centripetal Catmull-Rom curve (checked against the Barry-Goldman evaluation of the same
// knots), it is smooth where the profile turns gently and keeps a kink where it turns sharply,
// it leaves a point on the axis square to it, and a closed profile gives a closed curve.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mesh/catmull_rom.h"

namespace {

using Points = std::vector<ProfileXY>;

ProfileXY Lerp(const ProfileXY& a, const ProfileXY& b, double t0, double t1, double t) {
  const double w = (t - t0) / (t1 - t0);
  return {a.x + (b.x - a.x) * w, a.y + (b.y - a.y) * w};
}

// The centripetal Catmull-Rom curve between p1 and p2 at share s, by the Barry-Goldman pyramid
// of linear interpolations over knots spaced by the square root of the chord lengths.
ProfileXY BarryGoldman(const ProfileXY& p0, const ProfileXY& p1, const ProfileXY& p2, const ProfileXY& p3, double s) {
  auto knot = [](const ProfileXY& a, const ProfileXY& b) { return std::sqrt(std::hypot(b.x - a.x, b.y - a.y)); };
  const double t0 = 0, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
  const double t = t1 + (t2 - t1) * s;
  const ProfileXY a1 = Lerp(p0, p1, t0, t1, t), a2 = Lerp(p1, p2, t1, t2, t), a3 = Lerp(p2, p3, t2, t3, t);
  const ProfileXY b1 = Lerp(a1, a2, t0, t2, t), b2 = Lerp(a2, a3, t1, t3, t);
  return Lerp(b1, b2, t1, t2, t);
}

double Angle(const ProfileXY& u) { return std::atan2(u.y, u.x); }
ProfileXY Minus(const ProfileXY& a, const ProfileXY& b) { return {a.x - b.x, a.y - b.y}; }
// The turn in degrees from direction u to direction v.
double TurnDegrees(const ProfileXY& u, const ProfileXY& v) {
  double d = Angle(v) - Angle(u);
  while (d > M_PI) d -= 2 * M_PI;
  while (d < -M_PI) d += 2 * M_PI;
  return std::fabs(d) * 180 / M_PI;
}
// The directions in which piece k leaves its start and reaches its end.
ProfileXY StartDirection(const CurvePiece& c) { return Minus(c.p[1], c.p[0]); }
ProfileXY EndDirection(const CurvePiece& c) { return Minus(c.p[3], c.p[2]); }

const Points Vase = {{0, 0}, {2, 0.2}, {3, 1}, {2.2, 2.5}, {1.5, 3.2}, {1.8, 4}, {2.4, 4.4}};

TEST(CatmullRom, PassesThroughEveryPointInOrder) {
  const Points open = {{1, 0}, {2, 1}, {2.5, 3}, {1, 4}, {1.2, 6}};
  const Points ring = {{3, 0}, {4, 1}, {3, 2}, {2, 1}};
  struct Case {
    const Points* points;
    bool closed;
  };
  for (const Case& c : {Case{&open, false}, Case{&Vase, false}, Case{&ring, true}}) {
    const ProfileCurve curve = SplineThrough(*c.points, c.closed, 60);
    const std::size_t n = c.points->size();
    ASSERT_EQ(curve.pieces.size(), c.closed ? n : n - 1);
    EXPECT_EQ(curve.closed, c.closed);
    for (std::size_t k = 0; k < curve.pieces.size(); ++k) {
      const CurvePiece& piece = curve.pieces[k];
      const ProfileXY &a = (*c.points)[k], &b = (*c.points)[(k + 1) % n];
      const ProfileXY start = PieceAt(piece, 0), end = PieceAt(piece, 1);
      EXPECT_DOUBLE_EQ(start.x, a.x) << k;
      EXPECT_DOUBLE_EQ(start.y, a.y) << k;
      EXPECT_DOUBLE_EQ(end.x, b.x) << k;
      EXPECT_DOUBLE_EQ(end.y, b.y) << k;
      EXPECT_EQ(piece.from, static_cast<int>(k));
      EXPECT_EQ(piece.to, static_cast<int>((k + 1) % n));
    }
  }
}

TEST(CatmullRom, InnerPiecesAreTheCentripetalCurve) {
  const ProfileCurve curve = SplineThrough(Vase, false, 180);
  // Pieces 1 to n - 3 have real neighbours on both sides.
  for (std::size_t k = 2; k + 2 < Vase.size(); ++k) {
    for (double s : {0.1, 0.25, 0.5, 0.8}) {
      const ProfileXY want = BarryGoldman(Vase[k - 1], Vase[k], Vase[k + 1], Vase[k + 2], s);
      const ProfileXY got = PieceAt(curve.pieces[k], s);
      EXPECT_NEAR(got.x, want.x, 1e-12) << "piece " << k << " at " << s;
      EXPECT_NEAR(got.y, want.y, 1e-12) << "piece " << k << " at " << s;
    }
  }
}

TEST(CatmullRom, SmoothWhereTheProfileTurnsGentlyAndKinkedWhereSharply) {
  // A right angle at point 2 and gentle turns elsewhere.
  const Points points = {{1, 0}, {2, 1}, {3, 1.5}, {3, 3}, {2.8, 4}};
  struct Case {
    double smoothAngle;
    bool kinkAtTheRightAngle;
  };
  for (const Case& c : {Case{60, true}, Case{100, false}, Case{180, false}}) {
    const ProfileCurve curve = SplineThrough(points, false, c.smoothAngle);
    for (std::size_t k = 1; k < curve.pieces.size(); ++k) {
      const double turn = TurnDegrees(EndDirection(curve.pieces[k - 1]), StartDirection(curve.pieces[k]));
      const bool kink = k == 2 && c.kinkAtTheRightAngle;
      EXPECT_EQ(curve.pieces[k].corner, kink) << "point " << k << " smooth angle " << c.smoothAngle;
      if (kink) EXPECT_GT(turn, 45) << "point " << k;
      else EXPECT_NEAR(turn, 0, 1e-9) << "point " << k << " smooth angle " << c.smoothAngle;
    }
  }
}

TEST(CatmullRom, MeetsTheAxisAtARightAngle) {
  // A bowl from the axis and back to it; a lid whose first line runs along the axis; a ring
  // that touches the axis at one point (its right angles smoothed: as corners they would make
  // every line a straight run, and the ring a double cone).
  const Points bowl = {{0, 0}, {2, 0.5}, {3, 2}, {2, 3.5}, {0, 4}};
  const Points lid = {{0, 3}, {0, 0}, {2, 0.4}, {2.5, 1.5}};
  const Points touch = {{0, 1}, {1, 0}, {2, 1}, {1, 2}};
  struct Case {
    const char* name;
    const Points* points;
    bool closed;
    double smoothAngle;
    int axisEnds;  // ends of cubic pieces on the axis
  };
  for (const Case& c : {Case{"bowl", &bowl, false, 60, 2}, Case{"lid", &lid, false, 60, 1},
                        Case{"touch", &touch, true, 100, 2}}) {
    SCOPED_TRACE(c.name);
    const ProfileCurve curve = SplineThrough(*c.points, c.closed, c.smoothAngle);
    int axisEnds = 0;
    for (const CurvePiece& piece : curve.pieces) {
      const bool startOn = piece.p[0].x == 0, endOn = piece.p[3].x == 0;
      if (startOn && endOn) {
        EXPECT_FALSE(piece.cubic) << "a line along the axis stays straight";
        continue;
      }
      if (startOn) {
        ++axisEnds;
        EXPECT_DOUBLE_EQ(piece.p[1].y, piece.p[0].y);
        EXPECT_GT(piece.p[1].x, 0);
      }
      if (endOn) {
        ++axisEnds;
        EXPECT_DOUBLE_EQ(piece.p[2].y, piece.p[3].y);
        EXPECT_GT(piece.p[2].x, 0);
      }
    }
    EXPECT_EQ(axisEnds, c.axisEnds);
  }
}

TEST(CatmullRom, AClosedProfileGivesAClosedSmoothCurve) {
  std::vector<ProfileXY> ring;
  for (int k = 0; k < 7; ++k) ring.push_back({4 + std::cos(k * 2 * M_PI / 7), std::sin(k * 2 * M_PI / 7)});
  const ProfileCurve curve = SplineThrough(ring, true, 60);
  ASSERT_EQ(curve.pieces.size(), ring.size());
  EXPECT_DOUBLE_EQ(curve.pieces.back().p[3].x, curve.pieces.front().p[0].x);
  EXPECT_DOUBLE_EQ(curve.pieces.back().p[3].y, curve.pieces.front().p[0].y);
  for (std::size_t k = 0; k < curve.pieces.size(); ++k) {
    const CurvePiece &before = curve.pieces[(k + curve.pieces.size() - 1) % curve.pieces.size()],
                     &piece = curve.pieces[k];
    EXPECT_FALSE(piece.corner);
    EXPECT_NEAR(TurnDegrees(EndDirection(before), StartDirection(piece)), 0, 1e-9) << k;
    // Near a circle: every point of the curve within 2% of the radius of it.
    for (double s = 0; s <= 1; s += 0.05) {
      const ProfileXY q = PieceAt(piece, s);
      EXPECT_NEAR(std::hypot(q.x - 4, q.y), 1, 0.02) << k << " " << s;
    }
  }
}

TEST(CatmullRom, NumbersNameTheGivenPoints) {
  const ProfileCurve curve = SplineThrough({{1, 0}, {2, 1}, {1, 2}}, false, 60, {4, 6, 7});
  ASSERT_EQ(curve.pieces.size(), 2u);
  EXPECT_EQ(curve.pieces[0].from, 4);
  EXPECT_EQ(curve.pieces[0].to, 6);
  EXPECT_EQ(curve.pieces[1].from, 6);
  EXPECT_EQ(curve.pieces[1].to, 7);
}

}  // namespace

// A straight run (a line with a corner at either end, or going on straight through a
// neighbour) stays a line, and the curve beside it leaves or meets it along its direction.
TEST(CatmullRom, StraightRunsStayStraightAndTheCurveMeetsThemTangentially) {
  auto parallel = [](const ProfileXY& u, const ProfileXY& v) {
    return std::fabs(u.x * v.y - u.y * v.x) <= 1e-12 * std::hypot(u.x, u.y) * std::hypot(v.x, v.y) &&
           u.x * v.x + u.y * v.y > 0;
  };
  // The jar's inner wall runs down from (15.6, 27), where the profile turns by 58 degrees, to a
  // right angle at (15.6, 2): it stays at x 15.6, and the chamfer above meets it going down.
  const Points jar = {{0, 0},     {17, 0},     {17, 30},   {13.8, 30}, {13.8, 42},
                      {12.4, 42}, {12.4, 29},  {15.6, 27}, {15.6, 2},  {0, 2}};
  // A chamfer between two walls becomes an S, upright at both ends.
  const Points chamfer = {{0, 0}, {10, 0}, {10, 10}, {12, 12}, {12, 20}, {0, 20}};
  // Three points in a row in a smooth curve stay a line: (8, 4), (9, 7), (10, 10).
  const Points row = {{0, 0}, {5, 1}, {8, 4}, {9, 7}, {10, 10}, {9, 13}, {7, 15}};
  struct Case {
    const char* name;
    const Points* points;
    std::vector<std::size_t> runs;    // the pieces that are straight runs
    std::vector<std::size_t> curves;  // curved pieces that start or end beside a run
  } cases[] = {
      {"jar", &jar, {0, 1, 2, 3, 4, 5, 7, 8}, {6}},
      {"chamfer", &chamfer, {0, 1, 3, 4}, {2}},
      {"three in a row", &row, {2, 3}, {1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProfileCurve curve = SplineThrough(*c.points, false, 60);
    ASSERT_EQ(curve.pieces.size(), c.points->size() - 1);
    for (std::size_t k : c.runs) {
      const CurvePiece& piece = curve.pieces[k];
      EXPECT_FALSE(piece.cubic) << "piece " << k;
      // Every point of the piece lies on its chord.
      for (double s : {0.25, 0.5, 0.75}) {
        const ProfileXY q = PieceAt(piece, s), a = piece.p[0], b = piece.p[3];
        EXPECT_NEAR((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x), 0, 1e-9) << "piece " << k;
      }
    }
    for (std::size_t k : c.curves) {
      const CurvePiece& piece = curve.pieces[k];
      EXPECT_TRUE(piece.cubic) << "piece " << k;
      if (k > 0 && !curve.pieces[k - 1].cubic)
        EXPECT_TRUE(parallel(StartDirection(piece), EndDirection(curve.pieces[k - 1]))) << "piece " << k;
      if (k + 1 < curve.pieces.size() && !curve.pieces[k + 1].cubic)
        EXPECT_TRUE(parallel(EndDirection(piece), StartDirection(curve.pieces[k + 1]))) << "piece " << k;
    }
  }
}
