// SVG path data: each command, absolute and relative, into straight and cubic pieces; the
// grammar's compact spellings; arcs on their ellipse; and the refusals with their place.
#include "source/svg_path_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A piece as a row: 'L' x y, or 'C' c1 c2 end.
struct Piece {
  char kind;
  std::vector<double> v;
};

std::vector<Piece> PiecesOf(const SvgSubpath& s) {
  std::vector<Piece> out;
  for (const CurvePiece& p : s.curve.pieces)
    out.push_back(p.cubic ? Piece{'C', {p.p[1].x, p.p[1].y, p.p[2].x, p.p[2].y, p.p[3].x, p.p[3].y}}
                          : Piece{'L', {p.p[3].x, p.p[3].y}});
  return out;
}

struct Case {
  const char* data;
  ProfileXY start;
  std::vector<Piece> pieces;
  bool closed = false;
};

TEST(SvgPathData, EachCommandAbsoluteAndRelative) {
  const Case cases[] = {
      {"M 1 2 L 3 4", {1, 2}, {{'L', {3, 4}}}},
      {"m 1 2 l 3 4", {1, 2}, {{'L', {4, 6}}}},
      {"M1 2 3 4 5 6", {1, 2}, {{'L', {3, 4}}, {'L', {5, 6}}}},  // pairs after M are linetos
      {"m1 2 3 4 5 6", {1, 2}, {{'L', {4, 6}}, {'L', {9, 12}}}},
      {"M 1 2 H 5 V 7 h -1 v -2", {1, 2}, {{'L', {5, 2}}, {'L', {5, 7}}, {'L', {4, 7}}, {'L', {4, 5}}}},
      {"M 0 0 C 1 2 3 4 5 6", {0, 0}, {{'C', {1, 2, 3, 4, 5, 6}}}},
      {"M 1 1 c 1 2 3 4 5 6", {1, 1}, {{'C', {2, 3, 4, 5, 6, 7}}}},
      // S reflects the last control point of the cubic before it about the current point.
      {"M 0 0 C 1 1 2 1 3 0 S 5 -1 6 0", {0, 0}, {{'C', {1, 1, 2, 1, 3, 0}}, {'C', {4, -1, 5, -1, 6, 0}}}},
      {"M 0 0 C 1 1 2 1 3 0 s 2 -1 3 0", {0, 0}, {{'C', {1, 1, 2, 1, 3, 0}}, {'C', {4, -1, 5, -1, 6, 0}}}},
      // S after no cubic takes the current point as its first control.
      {"M 0 0 L 3 0 S 5 -1 6 0", {0, 0}, {{'L', {3, 0}}, {'C', {3, 0, 5, -1, 6, 0}}}},
      // A quadratic is the cubic with controls two thirds of the way to its control point.
      {"M 0 0 Q 3 3 6 0", {0, 0}, {{'C', {2, 2, 4, 2, 6, 0}}}},
      {"M 0 0 q 3 3 6 0 t 6 0", {0, 0}, {{'C', {2, 2, 4, 2, 6, 0}}, {'C', {8, -2, 10, -2, 12, 0}}}},
      {"M 0 0 T 6 0", {0, 0}, {{'C', {0, 0, 2, 0, 6, 0}}}},
      {"M 1 1 L 5 1 L 5 5 Z", {1, 1}, {{'L', {5, 1}}, {'L', {5, 5}}, {'L', {1, 1}}}, true},
      {"M 1 1 L 5 1 L 1 1 z", {1, 1}, {{'L', {5, 1}}, {'L', {1, 1}}}, true},  // already back: no line
      // The compact spellings: signs and points end numbers, flags need no blanks.
      {"M.5.5L-1-2,3e1.5", {0.5, 0.5}, {{'L', {-1, -2}}, {'L', {30, 0.5}}}},
      {"M0,0 a1,1 0 0,1 2,0", {0, 0}, {}},  // pieces checked by the arc test; here: it reads
      {"M 5 5 M 0 0 L 1 1", {0, 0}, {{'L', {1, 1}}}},  // a moveto alone draws nothing
      {"M 0 0 A 0 3 0 0 1 4 0", {0, 0}, {{'L', {4, 0}}}},  // a radius 0 is a line
      {"M 0 0 A 3 3 0 0 1 0 0 L 1 1", {0, 0}, {{'L', {1, 1}}}},  // an arc to its start is left out
      {"M 0 0 A 1e300 1e300 0 0 1 4 0", {0, 0}, {{'L', {4, 0}}}},  // radii too large to place a centre
  };
  for (const Case& c : cases) {
    std::vector<SvgSubpath> subpaths;
    const PathDataError error = ParsePathData(c.data, &subpaths);
    EXPECT_FALSE(error) << c.data << ": " << PathDataProblemText(error.problem) << " at " << error.position;
    ASSERT_EQ(subpaths.size(), 1u) << c.data;
    EXPECT_EQ(subpaths[0].start.x, c.start.x) << c.data;
    EXPECT_EQ(subpaths[0].start.y, c.start.y) << c.data;
    EXPECT_EQ(subpaths[0].curve.closed, c.closed) << c.data;
    if (c.pieces.empty()) continue;
    const std::vector<Piece> pieces = PiecesOf(subpaths[0]);
    ASSERT_EQ(pieces.size(), c.pieces.size()) << c.data;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      EXPECT_EQ(pieces[k].kind, c.pieces[k].kind) << c.data << ", piece " << k;
      ASSERT_EQ(pieces[k].v.size(), c.pieces[k].v.size()) << c.data << ", piece " << k;
      for (std::size_t i = 0; i < pieces[k].v.size(); ++i)
        EXPECT_NEAR(pieces[k].v[i], c.pieces[k].v[i], 1e-12) << c.data << ", piece " << k << ", number " << i;
    }
  }
}

TEST(SvgPathData, PiecesKnowTheirCommand) {
  std::vector<SvgSubpath> subpaths;
  ASSERT_FALSE(ParsePathData("M 0 0 L 1 1 2 2 c 1 1 1 1 1 1 Z", &subpaths));
  ASSERT_EQ(subpaths.size(), 1u);
  EXPECT_EQ(subpaths[0].letter, (std::vector<char>{'L', 'L', 'c', 'Z'}));
  EXPECT_EQ(subpaths[0].command, (std::vector<int>{2, 3, 4, 5}));
}

// A piece is a corner unless it leaves in the direction the piece before arrived in: S and T
// continue smoothly, a line after a line in another direction does not.
TEST(SvgPathData, CornersWhereTheDirectionJumps) {
  std::vector<SvgSubpath> subpaths;
  ASSERT_FALSE(ParsePathData("M 0 0 L 1 0 L 2 0 L 2 1 C 2 2 3 3 4 3 S 6 5 6 6 Q 8 6 8 8 T 10 10", &subpaths));
  ASSERT_EQ(subpaths.size(), 1u);
  std::vector<bool> corners;
  for (const CurvePiece& p : subpaths[0].curve.pieces) corners.push_back(p.corner);
  EXPECT_EQ(corners, (std::vector<bool>{true, false, true, false, false, true, false}));
}

TEST(SvgPathData, SubpathsAreCounted) {
  const struct {
    const char* data;
    std::size_t subpaths;
  } cases[] = {
      {"", 0},
      {"M 1 1", 0},
      {"M 0 0 L 1 1 M 2 2 L 3 3", 2},
      {"M 0 0 L 1 1 Z L 3 3", 2},  // drawing after Z starts again at the start
      {"M 0 0 L 1 1 Z M 5 5", 1},
  };
  for (const auto& c : cases) {
    std::vector<SvgSubpath> subpaths;
    EXPECT_FALSE(ParsePathData(c.data, &subpaths)) << c.data;
    EXPECT_EQ(subpaths.size(), c.subpaths) << c.data;
  }
}

// Every point of each cubic of an arc lies on the ellipse the arc belongs to, within 1e-7 of
// its radius; the arc starts and ends where the data says and turns the way its flags say.
TEST(SvgPathData, ArcsStayOnTheirEllipse) {
  const struct {
    const char* data;
    double cx, cy, rx, ry, degrees;  // the ellipse the arc must lie on
    int pieces;
    double signedArea;  // twice the area left of the path closed by the chord: its sense
  } cases[] = {
      // A half circle of radius 5 from (0, 0) to (10, 0), both ways.
      {"M 0 0 A 5 5 0 0 1 10 0", 5, 0, 5, 5, 0, 8, +1},
      {"M 0 0 A 5 5 0 0 0 10 0", 5, 0, 5, 5, 0, 8, -1},
      // Radii too small are scaled up until the ellipse reaches (SVG 1.1 F.6.6).
      {"M 0 0 A 1 1 0 0 1 10 0", 5, 0, 5, 5, 0, 8, +1},
      // The large arc of a circle of radius 5 through (0, 0) and (5, 5), about (5, 0).
      {"M 0 0 A 5 5 0 1 1 5 5", 5, 0, 5, 5, 0, 12, +1},
      {"M 0 0 a 5 5 0 1 1 5 5", 5, 0, 5, 5, 0, 12, +1},
      // A rotated ellipse: radii 4 and 2 at 30 degrees, about the origin, a quarter of it.
      {"M 3.46410161513775 2 A 4 2 30 0 1 -1 1.73205080756888", 0, 0, 4, 2, 30, 4, 0},
  };
  for (const auto& c : cases) {
    std::vector<SvgSubpath> subpaths;
    ASSERT_FALSE(ParsePathData(c.data, &subpaths)) << c.data;
    ASSERT_EQ(subpaths.size(), 1u) << c.data;
    const ProfileCurve& curve = subpaths[0].curve;
    EXPECT_EQ(static_cast<int>(curve.pieces.size()), c.pieces) << c.data;
    const double phi = c.degrees * M_PI / 180;
    double worst = 0, area = 0;
    const ProfileXY start = subpaths[0].start;
    ProfileXY last = start;
    for (std::size_t k = 0; k < curve.pieces.size(); ++k) {
      EXPECT_TRUE(curve.pieces[k].cubic) << c.data;
      for (int i = 0; i <= 100; ++i) {
        const ProfileXY p = PieceAt(curve.pieces[k], i / 100.0);
        const double dx = p.x - c.cx, dy = p.y - c.cy;
        const double u = std::cos(phi) * dx + std::sin(phi) * dy, v = -std::sin(phi) * dx + std::cos(phi) * dy;
        worst = std::fmax(worst, std::fabs(std::hypot(u / c.rx, v / c.ry) - 1));
        area += last.x * p.y - p.x * last.y;
        last = p;
      }
    }
    area += last.x * start.y - start.x * last.y;
    EXPECT_LT(worst, 1e-7) << c.data;
    // The sweep flag 1 turns the way of growing angles, which is counter-clockwise in the
    // coordinates as written (clockwise on the page, whose y runs down): a positive shoelace sum.
    if (c.signedArea != 0) {
      EXPECT_EQ(area > 0, c.signedArea > 0) << c.data;
    }
  }
}

TEST(SvgPathData, RefusesMalformedDataAtItsPlace) {
  const struct {
    const char* data;
    PathDataProblem problem;
    std::size_t position;
    char command;
  } cases[] = {
      {"L 1 1", PathDataProblem::NoMoveFirst, 1, 0},
      {"  10 10", PathDataProblem::NoMoveFirst, 3, 0},
      {"M 0 0 X 1 1", PathDataProblem::UnknownCommand, 7, 'L'},
      {"M 0 0 L 1", PathDataProblem::ExpectedNumber, 10, 'L'},
      {"M 0 0 L 1 ,", PathDataProblem::ExpectedNumber, 12, 'L'},
      {"M 0 0 C 1 1 2 2 3", PathDataProblem::ExpectedNumber, 18, 'C'},
      {"M 0 0 L 1 e5", PathDataProblem::ExpectedNumber, 11, 'L'},
      {"M 0 0 A 5 5 0 2 1 10 0", PathDataProblem::ExpectedFlag, 15, 'A'},
      {"M 0 0 Z 1 1", PathDataProblem::UnknownCommand, 9, 'Z'},
      {"M 0 0 L 1e999 1", PathDataProblem::OutOfRange, 9, 'L'},
      {"M 0 0 L 1 1 #", PathDataProblem::UnknownCommand, 13, 'L'},
  };
  for (const auto& c : cases) {
    std::vector<SvgSubpath> subpaths;
    const PathDataError error = ParsePathData(c.data, &subpaths);
    EXPECT_EQ(error.problem, c.problem) << c.data;
    EXPECT_EQ(error.position, c.position) << c.data;
    EXPECT_EQ(error.command, c.command) << c.data;
  }
}

}  // namespace
