// A profile from an SVG document: which path, where it lands in millimetres (size against
// viewBox, y turned up, the axis, transforms), and each refusal naming its element and line.
#include "source/svg_profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The curve's start and the end of each piece.
std::vector<ProfileXY> Corners(const ProfileCurve& curve) {
  std::vector<ProfileXY> corners;
  if (!curve.pieces.empty()) corners.push_back(curve.pieces[0].p[0]);
  for (const CurvePiece& piece : curve.pieces) corners.push_back(piece.p[3]);
  return corners;
}

std::string Svg(const std::string& attributes, const std::string& body) {
  return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes + ">\n" + body +
         "\n</svg>\n";
}

struct Placed {
  const char* what;
  std::string svg;
  SourceOptions options;
  std::vector<ProfileXY> corners;  // the curve's start and piece ends, in mm
};

TEST(SvgProfile, PlacesThePathInMillimetresWithYUp) {
  SourceOptions axis5;
  axis5.axisGiven = true;
  axis5.axisX = 5;
  SourceOptions named;
  named.svgPath = "second";
  const Placed cases[] = {
      {"mm, viewBox in mm", Svg("width=\"40mm\" height=\"60mm\" viewBox=\"0 0 40 60\"", "<path d=\"M 0 60 L 10 50 L 4 0\"/>"),
       {}, {{0, 0}, {10, 10}, {4, 60}}},
      {"a viewBox of half the size doubles", Svg("width=\"40mm\" height=\"60mm\" viewBox=\"0 0 20 30\"",
                                                 "<path d=\"M 0 30 L 10 20\"/>"),
       {}, {{0, 0}, {20, 20}}},
      {"a viewBox that starts elsewhere", Svg("width=\"40mm\" height=\"60mm\" viewBox=\"-10 100 40 60\"",
                                              "<path d=\"M 0 160 L 10 100\"/>"),
       {}, {{0, 0}, {10, 60}}},
      {"inches", Svg("width=\"2in\" height=\"1in\" viewBox=\"0 0 2 1\"", "<path d=\"M 0 1 L 1 0\"/>"), {},
       {{0, 0}, {25.4, 25.4}}},
      {"centimetres and points", Svg("width=\"2cm\" height=\"72pt\" viewBox=\"0 0 20 25.4\"", "<path d=\"M 0 25.4 L 20 0\"/>"),
       {}, {{0, 0}, {20, 25.4}}},
      {"no unit is px, 96 to the inch", Svg("width=\"96\" height=\"96\" viewBox=\"0 0 96 96\"", "<path d=\"M 0 96 L 96 0\"/>"),
       {}, {{0, 0}, {25.4, 25.4}}},
      {"no viewBox: user units are px", Svg("width=\"96px\" height=\"192px\"", "<path d=\"M 0 192 L 96 96\"/>"), {},
       {{0, 0}, {25.4, 25.4}}},
      {"no size at all: px, y turned about 0", Svg("", "<path d=\"M 0 0 L 96 -96\"/>"), {}, {{0, 0}, {25.4, 25.4}}},
      {"a viewBox of another shape meets it: the smaller scale", Svg("width=\"40mm\" height=\"40mm\" viewBox=\"0 0 20 40\"",
                                                                       "<path d=\"M 0 40 L 10 0\"/>"),
       {}, {{0, 0}, {10, 40}}},
      {"preserveAspectRatio none stretches", Svg("width=\"40mm\" height=\"40mm\" viewBox=\"0 0 20 40\" preserveAspectRatio=\"none\"",
                                                 "<path d=\"M 0 40 L 10 0\"/>"),
       {}, {{0, 0}, {20, 40}}},
      {"--axis-x", Svg("width=\"40mm\" height=\"60mm\" viewBox=\"0 0 40 60\"", "<path d=\"M 5 60 L 15 50\"/>"), axis5,
       {{0, 0}, {10, 10}}},
      {"the path's and its groups' transforms", Svg("width=\"40mm\" height=\"60mm\" viewBox=\"0 0 40 60\"",
                                                    "<g transform=\"translate(0 60)\"><g transform=\"scale(2)\">"
                                                    "<path transform=\"matrix(1 0 0 -1 1 0)\" d=\"M 0 0 L 4 5\"/></g></g>"),
       {}, {{2, 0}, {10, 10}}},
      {"rotate about a point, then a list read right to left",
       Svg("width=\"40mm\" height=\"60mm\" viewBox=\"0 0 40 60\"",
           "<path transform=\"translate(10,0) rotate(90 0 60)\" d=\"M 0 50 L 0 40\"/>"),
       {}, {{20, 0}, {30, 0}}},
      {"the first path drawn, not one in defs", Svg("width=\"40mm\" height=\"60mm\" viewBox=\"0 0 40 60\"",
                                                    "<defs><path d=\"M 9 9 L 9 9\"/></defs><g><path d=\"M 1 60 L 2 50\"/></g>"
                                                    "<path d=\"M 3 3 L 4 4\"/>"),
       {}, {{1, 0}, {2, 10}}},
      {"--svg-path", Svg("width=\"40mm\" height=\"60mm\" viewBox=\"0 0 40 60\"",
                         "<path id=\"first\" d=\"M 1 60 L 2 50\"/><path id=\"second\" d=\"M 3 60 L 4 50\"/>"),
       named, {{3, 0}, {4, 10}}},
      {"a namespace prefix", "<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\" width=\"40mm\" height=\"60mm\" "
                             "viewBox=\"0 0 40 60\"><svg:path d=\"M 1 60 L 2 50\"/></svg:svg>",
       {}, {{1, 0}, {2, 10}}},
  };
  for (const Placed& c : cases) {
    ProfileCurve curve;
    const SourceError error = ParseSvgProfile(c.svg, c.options, &curve);
    ASSERT_FALSE(error) << c.what << ": " << SourceErrorText(error);
    const std::vector<ProfileXY> corners = Corners(curve);
    ASSERT_EQ(corners.size(), c.corners.size()) << c.what;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      EXPECT_NEAR(corners[i].x, c.corners[i].x, 1e-9) << c.what << ", point " << i;
      EXPECT_NEAR(corners[i].y, c.corners[i].y, 1e-9) << c.what << ", point " << i;
    }
  }
}

TEST(SvgProfile, CurvesStayCubics) {
  ProfileCurve curve;
  ASSERT_FALSE(ParseSvgProfile(Svg("width=\"10mm\" height=\"10mm\" viewBox=\"0 0 10 10\"",
                                   "<path d=\"M 0 10 C 4 10 4 0 0 0 Z\"/>"),
                               {}, &curve));
  ASSERT_EQ(curve.pieces.size(), 2u);
  EXPECT_TRUE(curve.pieces[0].cubic);
  EXPECT_EQ(curve.pieces[0].p[1].x, 4);
  EXPECT_EQ(curve.pieces[0].p[1].y, 0);
  EXPECT_EQ(curve.pieces[0].p[2].y, 10);
  EXPECT_FALSE(curve.pieces[1].cubic);  // Z's line home
  EXPECT_TRUE(curve.closed);
}

struct Refused {
  const char* what;
  std::string svg;
  SourceOptions options;
  SourceProblem problem;
  const char* message;
};

TEST(SvgProfile, RefusesBadDocumentsNamingTheElement) {
  const std::string size = "width=\"40mm\" height=\"60mm\" viewBox=\"0 0 40 60\"";
  SourceOptions missing;
  missing.svgPath = "neck";
  SourceOptions rect;
  rect.svgPath = "box";
  const Refused cases[] = {
      {"not XML", "<svg><path d=\"M 0 0 L 1 1\"></svg>", {}, SourceProblem::NotXml,
       "line 1 is not well-formed XML (mismatched element)"},
      {"not SVG", "<html><path d=\"M 0 0 L 1 1\"/></html>", {}, SourceProblem::NotSvg,
       "its root element is <html>, not <svg>"},
      {"no path", Svg(size, "<rect width=\"3\" height=\"4\"/>"), {}, SourceProblem::NoPath,
       "it has no <path> element to take the profile from"},
      {"only paths in defs", Svg(size, "<defs><path d=\"M 0 0 L 1 1\"/></defs>"), {}, SourceProblem::NoPath,
       "it has no <path> element to take the profile from"},
      {"no such id", Svg(size, "<path id=\"body\" d=\"M 0 0 L 1 1\"/>"), missing, SourceProblem::NoSuchId,
       "no element has id=\"neck\" (--svg-path)"},
      {"the id of a rect", Svg(size, "<rect id=\"box\" width=\"3\" height=\"4\"/>"), rect, SourceProblem::NotAPath,
       "<rect id=\"box\"> on line 3 is not a <path>; --svg-path names a path"},
      {"no d", Svg(size, "<path id=\"body\"/>"), {}, SourceProblem::NoPathData,
       "<path id=\"body\"> on line 3 draws nothing (no d attribute, or only movetos)"},
      {"an id that holds a line end", Svg(size, "<path id=\"a&#10;b\"/>"), {}, SourceProblem::NoPathData,
       "<path id=\"a b\"> on line 3 draws nothing (no d attribute, or only movetos)"},
      {"a long transform, cut short", Svg(size, "<path transform=\"" + std::string(70, 'x') + "\" d=\"M 0 0 L 1 1\"/>"), {},
       SourceProblem::BadTransform,
       "<path> on line 3: transform=\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" cannot be read"},
      {"only a moveto", Svg(size, "<path d=\"M 3 3\"/>"), {}, SourceProblem::NoPathData,
       "<path> on line 3 draws nothing (no d attribute, or only movetos)"},
      {"bad path data", Svg(size, "<path id=\"body\" d=\"M 0 0 L 1 1 C 2 2\"/>"), {}, SourceProblem::PathData,
       "<path id=\"body\"> on line 3: the path data at character 18 (in C): expected a number"},
      {"two subpaths", Svg(size, "<path d=\"M 0 0 L 1 1 M 2 2 L 3 3\"/>"), {}, SourceProblem::SeveralSubpaths,
       "<path> on line 3 has 2 subpaths (a moveto after drawing, or drawing after Z); a profile is one line"},
      {"a point left of the axis", Svg(size, "<path id=\"p\" d=\"M 0 60 L 10 50 L -2 40\"/>"), {},
       SourceProblem::LeftOfAxis,
       "<path id=\"p\"> on line 3: command 3 (L) reaches x -2 mm, left of the axis; move the drawing or give --axis-x"},
      {"a curve that bulges left of the axis", Svg(size, "<path d=\"M 1 60 C -3 50 -3 40 1 30\"/>"), {},
       SourceProblem::LeftOfAxis,
       "<path> on line 3: command 2 (C) reaches x -2 mm, left of the axis; move the drawing or give --axis-x"},
      {"a transform that overflows", Svg(size, "<path transform=\"scale(1e300)\" d=\"M 0 0 L 1e10 1\"/>"), {},
       SourceProblem::NotFinite, "<path> on line 3: command 2 (L) gives a point that is not a finite number"},
      {"a width in percent", Svg("width=\"100%\" height=\"60mm\"", "<path d=\"M 0 0 L 1 1\"/>"), {},
       SourceProblem::BadLength, "<svg> on line 2: width=\"100%\" is not a length in mm, cm, in, pt, pc or px"},
      {"a height of 0", Svg("width=\"10mm\" height=\"0\"", "<path d=\"M 0 0 L 1 1\"/>"), {}, SourceProblem::BadLength,
       "<svg> on line 2: height=\"0\" is not a length in mm, cm, in, pt, pc or px"},
      {"a viewBox of three numbers", Svg("viewBox=\"0 0 10\"", "<path d=\"M 0 0 L 1 1\"/>"), {},
       SourceProblem::BadViewBox,
       "<svg> on line 2: viewBox=\"0 0 10\" is not four numbers with a width and height above 0"},
      {"a bad transform on a group", Svg(size, "<g id=\"layer\" transform=\"spin(3)\"><path d=\"M 0 0 L 1 1\"/></g>"), {},
       SourceProblem::BadTransform, "<g id=\"layer\"> on line 3: transform=\"spin(3)\" cannot be read"},
      {"a path in an inner svg", Svg(size, "<svg x=\"5\"><path d=\"M 0 0 L 1 1\"/></svg>"), {}, SourceProblem::NestedSvg,
       "<path> on line 3 lies in an inner <svg>, which is not read"},
  };
  for (const Refused& c : cases) {
    ProfileCurve curve;
    const SourceError error = ParseSvgProfile(c.svg, c.options, &curve);
    EXPECT_EQ(error.problem, c.problem) << c.what;
    EXPECT_EQ(SourceErrorText(error), c.message) << c.what;
  }
}

}  // namespace
