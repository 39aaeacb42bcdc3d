// The point list reader: the spellings a script or a spreadsheet writes, and each refusal with
// the line it names.
#include "source/point_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One list that must parse, with the points expected from it in file order. Each text holds two
// points or more, since a single point is refused as OnePoint.
struct Good {
  const char* what;
  const char* text;
  std::vector<ProfileXY> points;
};

TEST(PointList, ReadsTheSpellingsOfAPoint) {
  // The heading passes because it comes before the first point; the same kind of line after a
  // point is refused in the test below. The -1e-9 is accepted as rounding and comes back
  // unchanged, not moved to 0.
  const Good cases[] = {
      {"blanks", "0 0\n1.5 2\n", {{0, 0}, {1.5, 2}}},
      {"tabs and several blanks", "0\t0\n  1.5 \t  2  \n", {{0, 0}, {1.5, 2}}},
      {"commas", "0,0\n1.5, 2\n3 ,4\n", {{0, 0}, {1.5, 2}, {3, 4}}},
      {"CR LF line ends and no last line end", "0 0\r\n1 2\r\n3 4", {{0, 0}, {1, 2}, {3, 4}}},
      {"comments and blank lines", "# a vase\n\n0 0  # the foot\n   \n1 2\n#\n", {{0, 0}, {1, 2}}},
      {"a heading", "x,y\n0,0\n1,2\n", {{0, 0}, {1, 2}}},
      {"a byte order mark", "\xEF\xBB\xBFx y\n0 0\n1 2\n", {{0, 0}, {1, 2}}},
      {"signs, exponents, bare points", "+0 -1e-1\n.5 5.\n1E2 -.25\n", {{0, -0.1}, {0.5, 5}, {100, -0.25}}},
      {"a point on the axis but for rounding", "-1e-9 0\n1 1\n", {{-1e-9, 0}, {1, 1}}},
  };
  for (const Good& c : cases) {
    // Fresh for each list, so the count below can't include points of the case before.
    std::vector<ProfileXY> points;
    const SourceError error = ParsePointList(c.text, &points);
    EXPECT_FALSE(error) << c.what << ": " << SourceErrorText(error);
    // An ASSERT, because the loop indexes both vectors by the expected count; a mismatch ends the
    // whole test, later cases included.
    ASSERT_EQ(points.size(), c.points.size()) << c.what;
    for (std::size_t i = 0; i < points.size(); ++i) {
      // Compared exactly: the parsed text must give the same double as the compiler's literal, so
      // -1e-1 has to equal -0.1 to the last bit.
      EXPECT_EQ(points[i].x, c.points[i].x) << c.what << ", point " << i;
      EXPECT_EQ(points[i].y, c.points[i].y) << c.what << ", point " << i;
    }
  }
}

struct Bad {
  const char* what;
  std::string text;
  SourceProblem problem;
  long line;
  const char* message;  // SourceErrorText
};

TEST(PointList, RefusesBadListsNamingTheLine) {
  const Bad cases[] = {
      {"an empty file", "", SourceProblem::NoPoints, 0, "it holds no points (lines of x y or x,y)"},
      {"comments only", "# x y\n\n", SourceProblem::NoPoints, 0, "it holds no points (lines of x y or x,y)"},
      {"one point", "1 2\n", SourceProblem::OnePoint, 0, "it holds one point; a profile needs two or more"},
      {"one number", "0 0\n1\n", SourceProblem::NotAPoint, 2, "line 2: \"1\" is not a point: give x y or x,y"},
      {"three numbers", "0 0\n1 2 3\n", SourceProblem::NotAPoint, 2,
       "line 2: \"1 2 3\" is not a point: give x y or x,y"},
      {"two commas", "0,0\n1,2,3\n", SourceProblem::NotAPoint, 2,
       "line 2: \"1,2,3\" is not a point: give x y or x,y"},
      {"semicolons", "0;0\n", SourceProblem::NotAPoint, 1, "line 1: \"0;0\" is not a point: give x y or x,y"},
      {"a word among the points", "0 0\nx y\n", SourceProblem::NotAPoint, 2,
       "line 2: \"x y\" is not a point: give x y or x,y"},
      {"a number with a unit", "0 0\n1mm 2\n", SourceProblem::NotAPoint, 2,
       "line 2: \"1mm 2\" is not a point: give x y or x,y"},
      {"a decimal comma", "0 0\n1,5 2,5\n", SourceProblem::NotAPoint, 2,
       "line 2: \"1,5 2,5\" is not a point: give x y or x,y"},
      {"NaN", "0 0\n1 nan\n", SourceProblem::NotFinite, 2, "line 2: nan is not a finite number"},
      {"an infinity", "0 0\n-inf 1\n", SourceProblem::NotFinite, 2, "line 2: -inf is not a finite number"},
      {"a number too large", "0 0\n1e999 1\n", SourceProblem::NotFinite, 2, "line 2: 1e999 is not a finite number"},
      {"a point left of the axis", "0 0\n# the rim\n-0.5 2\n", SourceProblem::LeftOfAxis, 3,
       "line 3: the point (-0.5, 2) lies left of the axis; x must be 0 or more"},
      {"a line too long", "0 0\n" + std::string(MaxPointLineLength + 1, '1') + "\n", SourceProblem::LineTooLong, 2,
       "line 2 is longer than 4096 characters"},
  };
  for (const Bad& c : cases) {
    std::vector<ProfileXY> points;
    // What a refused list leaves in points is not checked, so callers can't rely on it from here.
    const SourceError error = ParsePointList(c.text, &points);
    EXPECT_EQ(error.problem, c.problem) << c.what;
    EXPECT_EQ(error.line, c.line) << c.what;
    EXPECT_EQ(SourceErrorText(error), c.message) << c.what;
  }
}

}  // namespace
