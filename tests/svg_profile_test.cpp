// A profile from an SVG document: which path, where it lands in millimetres (size against
// viewBox, y turned up, the axis, transforms), and each refusal naming its element and line.
#include "source/svg_profile.h"

#include <gtest/gtest.h>

#include <cmath>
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

// Each basic shape is the path SVG gives as its equivalent: the same pieces, control points and
// all, and closed or open as the path is.
TEST(SvgProfile, BasicShapesAreTheirPathEquivalents) {
  const std::string size = "width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\"";
  const struct {
    const char* what;
    const char* shape;
    const char* path;
  } cases[] = {
      {"a rect", "<rect x=\"10\" y=\"20\" width=\"30\" height=\"40\"/>", "<path d=\"M 10 20 H 40 V 60 H 10 V 20 Z\"/>"},
      {"a rect with rx and ry", "<rect x=\"10\" y=\"20\" width=\"30\" height=\"40\" rx=\"5\" ry=\"8\"/>",
       "<path d=\"M 15 20 H 35 A 5 8 0 0 1 40 28 V 52 A 5 8 0 0 1 35 60 H 15 A 5 8 0 0 1 10 52 V 28 A 5 8 0 0 1 15 20 "
       "Z\"/>"},
      {"a rect with rx alone: ry is rx", "<rect x=\"10\" y=\"20\" width=\"30\" height=\"40\" rx=\"5\"/>",
       "<path d=\"M 15 20 H 35 A 5 5 0 0 1 40 25 V 55 A 5 5 0 0 1 35 60 H 15 A 5 5 0 0 1 10 55 V 25 A 5 5 0 0 1 15 20 "
       "Z\"/>"},
      {"a rect rounded by half its width: no top or bottom side",
       "<rect x=\"10\" y=\"20\" width=\"20\" height=\"40\" rx=\"10\"/>",
       "<path d=\"M 20 20 A 10 10 0 0 1 30 30 V 50 A 10 10 0 0 1 20 60 A 10 10 0 0 1 10 50 V 30 A 10 10 0 0 1 20 20 "
       "Z\"/>"},
      {"radii over half the sides, each cut to its half: an ellipse",
       "<rect x=\"10\" y=\"20\" width=\"30\" height=\"40\" rx=\"auto\" ry=\"50\"/>",
       "<path d=\"M 25 20 A 15 20 0 0 1 40 40 A 15 20 0 0 1 25 60 A 15 20 0 0 1 10 40 A 15 20 0 0 1 25 20 Z\"/>"},
      {"a circle", "<circle cx=\"30\" cy=\"50\" r=\"10\"/>",
       "<path d=\"M 40 50 A 10 10 0 0 1 30 60 A 10 10 0 0 1 20 50 A 10 10 0 0 1 30 40 A 10 10 0 0 1 40 50 Z\"/>"},
      {"an ellipse", "<ellipse cx=\"30\" cy=\"50\" rx=\"10\" ry=\"20\"/>",
       "<path d=\"M 40 50 A 10 20 0 0 1 30 70 A 10 20 0 0 1 20 50 A 10 20 0 0 1 30 30 A 10 20 0 0 1 40 50 Z\"/>"},
      {"an ellipse with ry alone: rx is ry", "<ellipse cx=\"30\" cy=\"50\" ry=\"20\"/>",
       "<path d=\"M 50 50 A 20 20 0 0 1 30 70 A 20 20 0 0 1 10 50 A 20 20 0 0 1 30 30 A 20 20 0 0 1 50 50 Z\"/>"},
      {"a polygon, closed", "<polygon points=\"0,100 30,100 30 60, 0 40\"/>", "<path d=\"M 0 100 L 30 100 L 30 60 L 0 40 Z\"/>"},
      {"a polyline, open", "<polyline points=\"0,100 30,100 30,60 0,40\"/>", "<path d=\"M 0 100 L 30 100 L 30 60 L 0 40\"/>"},
      {"a line, open", "<line x1=\"0\" y1=\"100\" x2=\"30\" y2=\"20\"/>", "<path d=\"M 0 100 L 30 20\"/>"},
      {"a line from its default start", "<line x2=\"30\" y2=\"20\"/>", "<path d=\"M 0 0 L 30 20\"/>"},
      {"lengths in mm, in user units", "<rect x=\"2.54mm\" y=\"1in\" width=\"4.8\" height=\"72pt\"/>",
       "<path d=\"M 9.6 96 H 14.4 V 192 H 9.6 V 96 Z\"/>"},
      {"a shape's and its group's transforms", "<g transform=\"translate(5 0)\"><circle transform=\"scale(2)\" cx=\"10\" cy=\"20\" r=\"3\"/></g>",
       "<g transform=\"translate(5 0)\"><path transform=\"scale(2)\" d=\"M 13 20 A 3 3 0 0 1 10 23 A 3 3 0 0 1 7 20 A 3 3 0 0 1 "
       "10 17 A 3 3 0 0 1 13 20 Z\"/></g>"},
  };
  for (const auto& c : cases) {
    ProfileCurve fromShape, fromPath;
    const SourceError shapeError = ParseSvgProfile(Svg(size, c.shape), {}, &fromShape);
    ASSERT_FALSE(shapeError) << c.what << ": " << SourceErrorText(shapeError);
    ASSERT_FALSE(ParseSvgProfile(Svg(size, c.path), {}, &fromPath)) << c.what;
    EXPECT_EQ(fromShape.closed, fromPath.closed) << c.what;
    ASSERT_EQ(fromShape.pieces.size(), fromPath.pieces.size()) << c.what;
    for (std::size_t k = 0; k < fromShape.pieces.size(); ++k) {
      EXPECT_EQ(fromShape.pieces[k].cubic, fromPath.pieces[k].cubic) << c.what << ", piece " << k;
      for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(fromShape.pieces[k].p[i].x, fromPath.pieces[k].p[i].x, 1e-9) << c.what << ", piece " << k;
        EXPECT_NEAR(fromShape.pieces[k].p[i].y, fromPath.pieces[k].p[i].y, 1e-9) << c.what << ", piece " << k;
      }
    }
  }
}

// The first path or shape drawn is the default, one in defs not counted; --svg-path picks any
// of them by id.
TEST(SvgProfile, TheFirstShapeDrawnOrTheOneNamed) {
  const std::string body =
      "<defs><circle id=\"hidden\" cx=\"50\" cy=\"50\" r=\"1\"/></defs>"
      "<g><line id=\"first\" x1=\"1\" y1=\"60\" x2=\"2\" y2=\"50\"/></g>"
      "<path id=\"path\" d=\"M 3 60 L 4 50\"/><polyline id=\"last\" points=\"5 60 6 50\"/>";
  const struct {
    const char* id;
    std::vector<ProfileXY> corners;
  } cases[] = {
      {"", {{1, 0}, {2, 10}}},
      {"path", {{3, 0}, {4, 10}}},
      {"last", {{5, 0}, {6, 10}}},
      {"hidden", {{51, 10}, {50, 9}, {49, 10}, {50, 11}, {51, 10}}},
  };
  for (const auto& c : cases) {
    SourceOptions options;
    options.svgPath = c.id;
    ProfileCurve curve;
    const SourceError error =
        ParseSvgProfile(Svg("width=\"40mm\" height=\"60mm\" viewBox=\"0 0 40 60\"", body), options, &curve);
    ASSERT_FALSE(error) << c.id << ": " << SourceErrorText(error);
    std::vector<ProfileXY> corners = Corners(curve);
    // The circle's arcs are cut into several cubics each: its quarter points are what it names.
    if (corners.size() > c.corners.size()) {
      std::vector<ProfileXY> quarters = {corners.front()};
      for (std::size_t k = 1; k < corners.size(); ++k)
        if (std::abs(corners[k].x - 50) < 1e-9 || std::abs(corners[k].y - 10) < 1e-9) quarters.push_back(corners[k]);
      corners = quarters;
    }
    ASSERT_EQ(corners.size(), c.corners.size()) << c.id;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      EXPECT_NEAR(corners[i].x, c.corners[i].x, 1e-9) << c.id << ", point " << i;
      EXPECT_NEAR(corners[i].y, c.corners[i].y, 1e-9) << c.id << ", point " << i;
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
      {"no path or shape", Svg(size, "<text>vase</text><image width=\"3\" height=\"4\"/>"), {}, SourceProblem::NoPath,
       "it has no <path>, <rect>, <circle>, <ellipse>, <polygon>, <polyline> or <line> element to take the profile "
       "from"},
      {"only paths and shapes in defs", Svg(size, "<defs><path d=\"M 0 0 L 1 1\"/><rect width=\"3\" height=\"4\"/></defs>"),
       {}, SourceProblem::NoPath,
       "it has no <path>, <rect>, <circle>, <ellipse>, <polygon>, <polyline> or <line> element to take the profile "
       "from"},
      {"no such id", Svg(size, "<path id=\"body\" d=\"M 0 0 L 1 1\"/>"), missing, SourceProblem::NoSuchId,
       "no element has id=\"neck\" (--svg-path)"},
      {"the id of a group", Svg(size, "<g id=\"box\"><rect width=\"3\" height=\"4\"/></g>"), rect, SourceProblem::NotAPath,
       "<g id=\"box\"> on line 3 is not a <path>, <rect>, <circle>, <ellipse>, <polygon>, <polyline> or <line>; "
       "--svg-path names one of them"},
      {"a rect of width 0", Svg(size, "<rect id=\"box\" width=\"0\" height=\"4\"/>"), {}, SourceProblem::NoPathData,
       "<rect id=\"box\"> on line 3 draws nothing (its width or height is not above 0)"},
      {"a rect without a height", Svg(size, "<rect width=\"3\"/>"), {}, SourceProblem::NoPathData,
       "<rect> on line 3 draws nothing (its width or height is not above 0)"},
      {"a circle of radius 0", Svg(size, "<circle cx=\"5\" r=\"0\"/>"), {}, SourceProblem::NoPathData,
       "<circle> on line 3 draws nothing (its r is not above 0)"},
      {"an ellipse without radii", Svg(size, "<ellipse cx=\"5\" cy=\"5\"/>"), {}, SourceProblem::NoPathData,
       "<ellipse> on line 3 draws nothing (its rx or ry is not above 0)"},
      {"a polyline of one point", Svg(size, "<polyline points=\"5,5\"/>"), {}, SourceProblem::NoPathData,
       "<polyline> on line 3 draws nothing (its points attribute gives fewer than two points)"},
      {"a polygon without points", Svg(size, "<polygon/>"), {}, SourceProblem::NoPathData,
       "<polygon> on line 3 draws nothing (its points attribute gives fewer than two points)"},
      {"a negative radius", Svg(size, "<circle cx=\"5\" r=\"-2\"/>"), {}, SourceProblem::BadAttribute,
       "<circle> on line 3: r=\"-2\" is below 0"},
      {"a negative corner radius", Svg(size, "<rect width=\"3\" height=\"4\" ry=\"-1\"/>"), {}, SourceProblem::BadAttribute,
       "<rect> on line 3: ry=\"-1\" is below 0"},
      {"a width in percent", Svg(size, "<rect width=\"50%\" height=\"4\"/>"), {}, SourceProblem::BadAttribute,
       "<rect> on line 3: width=\"50%\" is not a number, in user units or mm, cm, in, pt, pc or px"},
      {"a coordinate that is a word", Svg(size, "<line x1=\"left\" x2=\"3\"/>"), {}, SourceProblem::BadAttribute,
       "<line> on line 3: x1=\"left\" is not a number, in user units or mm, cm, in, pt, pc or px"},
      {"points that are not numbers", Svg(size, "<polygon points=\"1,2 3,x\"/>"), {}, SourceProblem::BadAttribute,
       "<polygon> on line 3: points=\"1,2 3,x\" is not a list of numbers"},
      {"an odd count of point numbers", Svg(size, "<polyline points=\"1,2 3,4 5\"/>"), {}, SourceProblem::BadAttribute,
       "<polyline> on line 3: points=\"1,2 3,4 5\" has an odd count of numbers; give x,y pairs"},
      {"a circle about the axis reaches left of it", Svg(size, "<circle id=\"c\" cy=\"30\" r=\"5\"/>"), {},
       SourceProblem::LeftOfAxis,
       "<circle id=\"c\"> on line 3 reaches x -1.91342 mm, left of the axis; move the drawing or give --axis-x"},
      {"a line left of the axis", Svg(size, "<line x1=\"2\" x2=\"-3\" y2=\"10\"/>"), {}, SourceProblem::LeftOfAxis,
       "<line> on line 3 reaches x -3 mm, left of the axis; move the drawing or give --axis-x"},
      {"a shape's transform that overflows", Svg(size, "<line transform=\"scale(1e300)\" x2=\"1e10\" y2=\"1\"/>"), {},
       SourceProblem::NotFinite, "<line> on line 3 gives a point that is not a finite number"},
      {"a bad transform on a shape", Svg(size, "<rect transform=\"turn(3)\" width=\"3\" height=\"4\"/>"), {},
       SourceProblem::BadTransform, "<rect> on line 3: transform=\"turn(3)\" cannot be read"},
      {"a shape in an inner svg", Svg(size, "<svg x=\"5\"><circle cx=\"5\" r=\"1\"/></svg>"), {}, SourceProblem::NestedSvg,
       "<circle> on line 3 lies in an inner <svg>, which is not read"},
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
