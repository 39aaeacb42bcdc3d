// The wireframe viewer: its angles, the view parameters and the pixels the solid lands on, the
// facet outlines, and the solids without a finite picture (one point, far too large).
#include "xform/wireframe.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <limits>
#include <vector>

#include "model/model.h"
#include "pc/machine.h"
#include "support/mouse_script.h"
#include "tests/support/replay_run.h"
#include "tests/support/solid_arrays.h"

namespace {

using modelarrays::AddFacet;
using mousescript::CopyPicture;
using mousescript::Picture;

struct AngleCase {
  float x, y;
  double expected;
};

void PrintTo(const AngleCase& c, std::ostream* out) { *out << "(" << c.x << ", " << c.y << ")"; }

class VectorAngleTest : public ::testing::TestWithParam<AngleCase> {};

TEST_P(VectorAngleTest, GivesTheDirection) {
  const AngleCase& c = GetParam();
  EXPECT_EQ(VectorAngle(c.x, c.y), c.expected) << "VectorAngle(" << c.x << ", " << c.y << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Values, VectorAngleTest,
    ::testing::Values(AngleCase{0.0f, 0.0f, 0.0}, AngleCase{0.0f, 5e-07f, 0.0},
                      AngleCase{0.0f, 1.0f, 1.5707963705062866},
                      AngleCase{0.0f, -1.0f, 4.71238899230957},
                      AngleCase{-1.0f, 0.0f, 3.1415926535},
                      AngleCase{-1.0f, -1.0f, 3.1415926535 + std::atan(1.0)},
                      AngleCase{1.0f, 1.0f, std::atan(1.0)},
                      AngleCase{2.0f, -1.0f, std::atan(-0.5)},
                      // Inside the dead zone across, outside it up and down.
                      AngleCase{5e-07f, -3.0f, 4.71238899230957},
                      AngleCase{-5e-07f, 3.0f, 1.5707963705062866},
                      // Just outside the dead zone across: the arctangent of a huge quotient.
                      AngleCase{-2e-06f, 1.0f, std::atan(1.0 / static_cast<double>(-2e-06f)) +
                                                   3.1415926535}));

// A solid of a few vertices with its facets, in arrays of the model's capacities, shown by
// ViewSolid on the machine; the picture is looked at while the viewer waits for its key.
class WireframeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RevolveDone = 1;
    HelicalDone = 0;
    machine::SetAdapter(machine::Adapter::Vga);
  }
  void TearDown() override {
    mousescript::Stop();
    machine::SetAdapter(machine::Adapter::Vga);
    RevolveDone = 0;
  }

  void AddVertex(float x, float y, float z) { vertices[NumVertices++] = Point3{x, y, z}; }
  // Vertices 0 to 3 at the corners of the square from (-1, -1) to (1, 1) in the plane Z = 0:
  // bottom left, bottom right, top right and top left, seen from the front.
  void AddFrontSquare() {
    AddVertex(-1, -1, 0);
    AddVertex(1, -1, 0);
    AddVertex(1, 1, 0);
    AddVertex(-1, 1, 0);
  }
  void SetExtents(double lo, double hi) {
    Extents[ExtMaxX] = Extents[ExtMaxY] = Extents[ExtMaxZ] = hi;
    Extents[ExtMinX] = Extents[ExtMinY] = Extents[ExtMinZ] = lo;
  }
  // Runs the viewer with one key; returns the picture it showed while it waited.
  Picture View(uint16_t key = 'x') {
    Picture shown{};
    mousescript::Start(mousescript::Look([&] { shown = CopyPicture(); }) + mousescript::Key(key));
    ViewSolid();
    EXPECT_EQ(mousescript::Unread(), 0u) << "the viewer did not wait for exactly one key";
    EXPECT_FALSE(machine::GraphicsMode) << "the viewer did not leave graphics mode";
    return shown;
  }
  // Screen pixel of a view vertex, as the viewer draws it.
  static std::pair<int, int> PixelOf(const Point3& v) {
    return {ViewToPixel(v.x), ViewMaxY - ViewToPixel(v.y)};
  }

  // A vertex at a world point and the screen pixel it must land on.
  struct Pin {
    Point3 world;
    int x, y;
  };
  void AddPins(const std::vector<Pin>& pins) {
    for (const Pin& p : pins) AddVertex(p.world.x, p.world.y, p.world.z);
  }
  // Checks that the vertex of each pin, added in order from vertex 0, lands on the pin's pixel
  // and that the picture has a line there.
  void ExpectPinsDrawn(const std::vector<Pin>& pins, const Picture& shown) {
    for (size_t i = 0; i < pins.size(); ++i) {
      SCOPED_TRACE(i);
      auto [x, y] = PixelOf(viewVertices[i]);
      EXPECT_EQ(x, pins[i].x);
      EXPECT_EQ(y, pins[i].y);
      EXPECT_EQ(shown.pixels[pins[i].y][pins[i].x], 15) << "nothing drawn at the pin";
    }
  }

  modelarrays::Arrays arrays{16};  // small capacities: 16 facets, 64 vertices and indices
  std::vector<Point3>& vertices = arrays.vertices;
  std::vector<Point3>& viewVertices = arrays.view;
  std::vector<int16_t>& drawList = arrays.drawList;
};

TEST_F(WireframeTest, ViewParametersOfTheUnitCube) {
  SetExtents(-1.0, 1.0);
  AddVertex(0, 0, 0);
  View();
  EXPECT_EQ(ViewEye.x, 0.0f);
  EXPECT_EQ(ViewEye.y, -1.0f);
  EXPECT_EQ(ViewEye.z, 2.0f);
  EXPECT_EQ(ViewDirection.x, 0.0f);
  EXPECT_EQ(ViewDirection.y, 1.0f);
  EXPECT_EQ(ViewDirection.z, -2.0f);
  EXPECT_EQ(ViewWindow, 3.0f);
  EXPECT_EQ(ViewMaxY, 479);
  EXPECT_FLOAT_EQ(ViewPixelScale, 159.66667f);
  // The view matrix amounts to the move of the eye to the origin and a turn about X by
  // -arctan 0.5.
  EXPECT_NEAR(ViewMatrix.m[1][1], 1.0, 1e-6);
  EXPECT_NEAR(ViewMatrix.m[2][2], 0.89442718, 1e-6);
  EXPECT_NEAR(ViewMatrix.m[2][3], 0.44721359, 1e-6);
  EXPECT_NEAR(ViewMatrix.m[3][2], -0.44721359, 1e-6);
  EXPECT_NEAR(ViewMatrix.m[3][3], 0.89442718, 1e-6);
  EXPECT_NEAR(ViewMatrix.m[1][2], 0.0, 1e-6);
  EXPECT_NEAR(ViewMatrix.m[2][1], 0.0, 1e-6);
}

TEST_F(WireframeTest, PointsOfTheUnitCubeLandOnTheirPixels) {
  const std::vector<Pin> pins = {{{0, 0, 0}, 239, 240},
                                 {{1, 0, 0}, 399, 240},
                                 {{0, 1, 0}, 239, 97},
                                 {{0, 0, 1}, 239, 169},
                                 {{-1, -1, -1}, 79, 454}};
  SetExtents(-1.0, 1.0);
  AddPins(pins);
  // Edges from the centre to each other pin, so every pin is the end of a drawn line.
  for (int16_t v = 1; v < 5; ++v) AddFacet({0, v, v});
  Picture shown = View();
  ExpectPinsDrawn(pins, shown);
  // The picture lives in the square of 480 pixels at the left edge: nothing right of it here.
  EXPECT_EQ(mousescript::CountColor(shown, 480, 0, 639, 479, 15), 0);
}

TEST_F(WireframeTest, TheCentreLandsLeftOfTheMiddleOnBothAdapters) {
  struct Case {
    machine::Adapter adapter;
    int x, y, maxY;
  };
  for (const Case& c : {Case{machine::Adapter::Vga, 239, 240, 479},
                        Case{machine::Adapter::Ega, 174, 175, 349}}) {
    SCOPED_TRACE(c.maxY);
    NumVertices = NumFacets = NumFacetIndices = 0;
    // A solid centred on (3, -2, 5) with a size of 4.
    Extents[ExtMaxX] = 5;
    Extents[ExtMinX] = 1;
    Extents[ExtMaxY] = 0;
    Extents[ExtMinY] = -4;
    Extents[ExtMaxZ] = 7;
    Extents[ExtMinZ] = 3;
    AddVertex(3, -2, 5);
    AddVertex(5, -2, 5);
    AddFacet({0, 1, 1});
    machine::SetAdapter(c.adapter);
    Picture shown = View();
    EXPECT_EQ(ViewMaxY, c.maxY);
    auto [x, y] = PixelOf(viewVertices[0]);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(shown.pixels[c.y][c.x], 15);
  }
}

TEST_F(WireframeTest, AVerySmallSolidIsTurnedAQuarterTurn) {
  // Size 0.001: D.y x D.z = -5e-07 lies in the dead zone, the third angle is 0, and world Y runs
  // to the right while world X runs down the screen. Scale 479 / 0.0015 pixels per unit.
  const std::vector<Pin> pins = {{{0, 0, 0}, 239, 240},         // the centre stays
                                 {{0.0005f, 0, 0}, 239, 400},   // +X: down by 0.0005 x scale
                                 {{0, 0.0005f, 0}, 382, 240}};  // +Y: right, foreshortened by 0.894
  SetExtents(-0.0005, 0.0005);
  AddPins(pins);
  AddFacet({0, 1, 1});
  AddFacet({0, 2, 2});
  ExpectPinsDrawn(pins, View());
}

TEST_F(WireframeTest, FacetsAreClosedOutlinesWithoutRepeatedVertexEdges) {
  SetExtents(-1.0, 1.0);
  AddFrontSquare();
  // Four sides, last vertex number equal to the first: a triangle 0-1-2.
  AddFacet({0, 1, 2, 0});
  Picture shown = View();
  auto p0 = PixelOf(viewVertices[0]), p1 = PixelOf(viewVertices[1]),
       p2 = PixelOf(viewVertices[2]), p3 = PixelOf(viewVertices[3]);
  auto mid = [](std::pair<int, int> a, std::pair<int, int> b) {
    return std::pair<int, int>{(a.first + b.first) / 2, (a.second + b.second) / 2};
  };
  // A line passes the midpoint of its ends within a pixel up or down.
  auto lit = [&](std::pair<int, int> p) {
    for (int dy = -1; dy <= 1; ++dy)
      if (shown.pixels[p.second + dy][p.first] == 15) return true;
    return false;
  };
  EXPECT_TRUE(lit(mid(p0, p1)));  // bottom edge
  EXPECT_TRUE(lit(mid(p1, p2)));  // right edge
  EXPECT_TRUE(lit(mid(p2, p0)));  // closing diagonal, from the last vertex to the first
  EXPECT_FALSE(lit(mid(p2, p3)));
  EXPECT_FALSE(lit(mid(p3, p0)));
}

TEST_F(WireframeTest, ATriangleStartsWithTheEdgeFromItsLastVertexToItsFirst) {
  SetExtents(-1.0, 1.0);
  AddFrontSquare();
  AddFacet({0, 1, 3});
  Picture shown = View();
  auto column = [&](int x, int y0, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) n += shown.pixels[y][x] == 15;
    return n;
  };
  auto p0 = PixelOf(viewVertices[0]), p3 = PixelOf(viewVertices[3]), p1 = PixelOf(viewVertices[1]);
  // The left edge 3-0 is the closing edge: drawn along its whole length.
  EXPECT_EQ(column(p0.first, p3.second, p0.second), p0.second - p3.second + 1);
  // No right edge 1-2.
  EXPECT_EQ(column(p1.first, p3.second, p1.second - 2), 0);
}

TEST_F(WireframeTest, SlotsMarkedMinusOneDrawNothingAndSlotsNameTheirFacet) {
  SetExtents(-1.0, 1.0);
  AddVertex(-1, -1, 0);
  AddVertex(1, -1, 0);
  AddVertex(1, 1, 0);
  AddFacet({0, 1, 2});
  AddFacet({0, 0, 0});  // a facet of one vertex number: no edge at all
  drawList[0] = -1;
  Picture shown = View();
  EXPECT_EQ(mousescript::CountColor(shown, 0, 0, 639, 479, 15), 0);
  // Slot 1 naming facet 0 draws it.
  drawList[1] = 0;
  shown = View();
  EXPECT_GT(mousescript::CountColor(shown, 0, 0, 639, 479, 15), 100);
}

TEST_F(WireframeTest, ASolidInOnePointShowsAnEmptyScreenAndReturnsOnAKey) {
  SetExtents(2.0, 2.0);
  for (int i = 0; i < 4; ++i) AddVertex(2, 2, 2);
  AddFacet({0, 1, 2, 3});
  Picture shown = View(mousescript::F1);
  EXPECT_EQ(ViewWindow, 0.0f);
  EXPECT_EQ(mousescript::CountColor(shown, 0, 0, 639, 479, 0), 640 * 480);
  // The whole of F1 was taken: nothing of it is left for the next reader.
  EXPECT_FALSE(machine::KeyWaiting());
}

TEST_F(WireframeTest, AHugeSolidShowsTheSamePictureAsASmallOne) {
  const float points[][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, 1}, {0, 0, 1}};
  SetExtents(-1.0, 1.0);
  for (const auto& p : points) AddVertex(p[0], p[1], p[2]);
  AddFacet({0, 1, 2, 3});
  AddFacet({1, 4, 3});
  Picture small = View();
  for (int i = 0; i < NumVertices; ++i) {
    vertices[i].x *= 1e30f;
    vertices[i].y *= 1e30f;
    vertices[i].z *= 1e30f;
  }
  SetExtents(-1e30, 1e30);
  Picture huge = View();
  // The same outlines, up to a pixel where a coordinate rounds the other way.
  int smallCount = mousescript::CountColor(small, 0, 0, 639, 479, 15);
  int hugeCount = mousescript::CountColor(huge, 0, 0, 639, 479, 15);
  EXPECT_GT(smallCount, 500);
  EXPECT_NEAR(hugeCount, smallCount, smallCount / 20);
}

TEST_F(WireframeTest, ASolidBeyondSinglePrecisionShowsAnEmptyScreen) {
  SetExtents(-3e38, 3e38);  // the size 6e38 has no single-precision value
  AddVertex(-3e38f, 0, 0);
  AddVertex(3e38f, 0, 0);
  AddVertex(0, 3e38f, 3e38f);
  AddFacet({0, 1, 2});
  Picture shown = View();
  EXPECT_EQ(mousescript::CountColor(shown, 0, 0, 639, 479, 0), 640 * 480);
}

// Graphics mode cannot start: the report is printed at the cursor of the text screen over what
// was there, nothing is drawn, the key ends it, and the solid and the viewer's scale stay.
TEST_F(WireframeTest, AFailedGraphicsStartIsReportedAtTheCursorAndDrawsNothing) {
  SetExtents(-1.0, 1.0);
  const float points[][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, 1}};
  for (const auto& p : points) AddVertex(p[0], p[1], p[2]);
  AddFacet({0, 1, 2, 3});
  for (Point3& v : viewVertices) v = Point3{-7.0f, -7.0f, -7.0f};
  const std::vector<Point3> savedVertices = vertices, savedView = viewVertices;
  double savedExtents[6];
  std::copy(std::begin(Extents), std::end(Extents), savedExtents);
  ViewMaxY = 77;
  ViewPixelScale = -5.0f;

  keyscript::Screen before{};
  bool looked = false;
  mousescript::Start(mousescript::Look([&] {
                       looked = true;
                       EXPECT_FALSE(machine::GraphicsMode) << "the viewer switched to graphics";
                       // Only the texts, from the cursor at (10, 3) on; every other cell, the
                       // rest of each row included, is as it was.
                       struct Line { int x, y; const char* text; };
                       keyscript::Screen expected = before;
                       for (Line l : {Line{10, 3, " Problem initializing graphics.  Make sure that the driver file"},
                                      Line{1, 4, " EGAVGA.BGI is in the current directory."},
                                      Line{1, 6, " This program only works for EGA and VGA."},
                                      Line{1, 8, " The following is an internal error message:"},
                                      Line{1, 10, " Graphics hardware not detected"}})
                         for (size_t i = 0; l.text[i] != '\0'; ++i)
                           expected.cells[l.y - 1][l.x - 1 + i].ch = static_cast<uint8_t>(l.text[i]);
                       EXPECT_TRUE(keyscript::CopyScreen() == expected)
                           << "rows 3 to 10: \"" << mousescript::Row(3) << "\" ... \""
                           << mousescript::Row(10) << "\"";
                       EXPECT_EQ(machine::CursorX, 1);
                       EXPECT_EQ(machine::CursorY, 11);
                       EXPECT_EQ(mousescript::CountColor(CopyPicture(), 0, 0, 639, 479, 5), 640 * 480)
                           << "the viewer drew on the graphics screen";
                     }) +
                     mousescript::Key(mousescript::F1));
  machine::SetGraphicsFailure(-2);
  std::memset(machine::Pixels, 5, sizeof machine::Pixels);
  keyscript::FillPattern();
  before = keyscript::CopyScreen();
  gotoxy(10, 3);
  ViewSolid();

  EXPECT_TRUE(looked) << "the viewer did not wait for a key";
  EXPECT_EQ(mousescript::Unread(), 0u);
  EXPECT_FALSE(machine::KeyWaiting());
  machine::PushKey('z');
  EXPECT_EQ(getch(), 'z') << "the second half of the key was left for the next wait";
  EXPECT_FALSE(machine::GraphicsMode);
  // closegraph ends the view as after a picture: the text screen is cleared for the redraw.
  EXPECT_EQ(mousescript::Row(3), "");
  EXPECT_EQ(machine::CursorX, 1);
  EXPECT_EQ(machine::CursorY, 1);
  EXPECT_EQ(ViewMaxY, 77);
  EXPECT_EQ(ViewPixelScale, -5.0f);
  EXPECT_EQ(NumVertices, 4);
  EXPECT_EQ(NumFacets, 1);
  for (size_t i = 0; i < vertices.size(); ++i) {
    EXPECT_EQ(std::memcmp(&vertices[i], &savedVertices[i], sizeof(Point3)), 0) << "vertex " << i;
    EXPECT_EQ(std::memcmp(&viewVertices[i], &savedView[i], sizeof(Point3)), 0) << "view vertex " << i;
  }
  EXPECT_TRUE(std::equal(std::begin(Extents), std::end(Extents), savedExtents));
}

// ViewToPixel itself, with the scale of the unit cube on VGA.
TEST(ViewToPixelTest, MapsAndClampsToSixteenBits) {
  ViewMaxY = 479;
  ViewPixelScale = 159.66667f;
  EXPECT_EQ(ViewToPixel(0.0f), 239);
  EXPECT_EQ(ViewToPixel(1.0f), 399);
  EXPECT_EQ(ViewToPixel(-1.0f), 79);
  EXPECT_EQ(ViewToPixel(1e30f), std::numeric_limits<int16_t>::max());
  EXPECT_EQ(ViewToPixel(-1e30f), std::numeric_limits<int16_t>::min());
  EXPECT_EQ(ViewToPixel(std::numeric_limits<float>::infinity()),
            std::numeric_limits<int16_t>::max());
  EXPECT_EQ(ViewToPixel(std::numeric_limits<float>::quiet_NaN()), 0);
}

// Lines with ends far beyond the 16-bit range keep their slope on the screen; an end that is
// not a number leaves its edges out and the others are drawn.
TEST_F(WireframeTest, FarOffEndsKeepTheirSlopeAndNonNumbersAreLeftOut) {
  machine::Reset();
  int driver = 0, mode = 0;
  initgraph(&driver, &mode, "");
  ViewMaxY = 479;
  ViewPixelScale = 1.0f;
  NumVertices = 3;
  viewVertices[0] = Point3{0, 0, 0};          // pixel (239, 240)
  viewVertices[1] = Point3{1e7f, 5e6f, 0};    // half as far up as right, far off the screen
  viewVertices[2] = Point3{std::numeric_limits<float>::quiet_NaN(), 0, 0};
  AddFacet({0, 1, 1});
  AddFacet({0, 2, 2});
  AddFacet({1, 2, 2});
  DrawWireframe();
  // On the line of slope 1/2 from (239, 240): 100 pixels right, 50 up.
  EXPECT_EQ(machine::Pixels[190][339], 15);
  EXPECT_EQ(machine::Pixels[140][439], 15);
  // Every lit pixel lies on that line (within the rounding of one pixel).
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (machine::Pixels[y][x] == 15) {
        double onLine = 240.0 - (x - 239) * 0.5;
        EXPECT_LE(std::fabs(y - onLine), 1.0) << x << "," << y;
      }
  closegraph();
}

}  // namespace

// ---- End to end: Profile-Draw, then Spin-Revolve shows the wireframe.

namespace {

// Where a world point should land, from the closed form of the view: the eye moved to the
// origin and a turn about X by -arctan 0.5, with the scale and offsets of the picture square.
struct ClosedFormView {
  double eyeX, eyeY, eyeZ, scale;
  int maxY;
  std::pair<int, int> Pixel(double x, double y, double z) const {
    double vx = x - eyeX;
    double vy = 0.89442718 * (y - eyeY) + 0.44721359 * (z - eyeZ);
    double offset = (maxY + 1) * 0.5 - 0.5;
    return {static_cast<int>(std::trunc(vx * scale + offset)),
            maxY - static_cast<int>(std::trunc(vy * scale + offset))};
  }
};

TEST(WireframeEndToEnd, ARevolvedProfileIsShownWhereTheViewPutsIt) {
  struct Case {
    const char* adapter;
    int height;
  };
  for (const Case& c : {Case{"vga", 480}, Case{"ega", 350}}) {
    SCOPED_TRACE(c.adapter);
    const std::vector<std::pair<int, int>> pixels = {{0, 100}, {200, 120}, {250, 240}, {0, 300}};
    std::string script = "key Enter\nkey p\nkey d\n";
    for (auto [x, y] : pixels)
      script += "move " + std::to_string(x) + " " + std::to_string(y) + "\nidle 5\nclick left\nidle 5\n";
    script += "click right\nidle 5\nclick right\nidle 5\nkey Space\n";  // accepted, listing ended
    script += "key Esc\nkey s\nkey r\nsnap view\nkey Space\nsnap menu\n";
    ReplayRun run = RunReplay(script, {"--adapter", c.adapter});
    PngImage png = ReadPng(run.snapDir + "/view.png");
    ASSERT_TRUE(png.ok) << run.stderrText;
    ASSERT_EQ(png.height, c.height);
    EXPECT_TRUE(ReadTextSnap(run.snapDir, "menu").ok) << "the view did not end on the key";

    // The solid: rings of 10 vertices (X cos a, Y, -X sin a), single vertices on the axis.
    const int maxY = c.height - 1;
    const float yLimit = static_cast<float>((maxY - 1) * static_cast<double>(0.01f) / 2.0);
    std::vector<Point3> solid;
    for (auto [px, py] : pixels) {
      double x = px * static_cast<double>(0.01f), y = yLimit - py * static_cast<double>(0.01f);
      if (px == 0) {
        solid.push_back(Point3{0, static_cast<float>(y), 0});
        continue;
      }
      for (int j = 0; j < 10; ++j) {
        double a = j * 2.0 * 3.14159265358979 / 10;
        solid.push_back(Point3{static_cast<float>(x * std::cos(a)), static_cast<float>(y),
                               static_cast<float>(-x * std::sin(a))});
      }
    }
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    for (const Point3& p : solid) {
      const double v[3] = {p.x, p.y, p.z};
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], v[k]);
        hi[k] = std::max(hi[k], v[k]);
      }
    }
    double size = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    ClosedFormView view{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2 - size / 2,
                        (lo[2] + hi[2]) / 2 + size, maxY / (size * 1.5), maxY};
    int left = 640, right = -1, top = 480, bottom = -1;
    for (const Point3& p : solid) {
      auto [x, y] = view.Pixel(p.x, p.y, p.z);
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      bool lit = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) lit = lit || png.ColorIndex(x + dx, y + dy) == 15;
      EXPECT_TRUE(lit) << "no line ends near the vertex at pixel (" << x << ", " << y << ")";
    }
    // White lines only, and only within the vertices' box (the outlines join vertices).
    int outside = 0, white = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < 640; ++x) {
        int color = png.ColorIndex(x, y);
        EXPECT_TRUE(color == 0 || color == 15) << x << "," << y;
        if (color != 15) continue;
        ++white;
        outside += x < left - 1 || x > right + 1 || y < top - 1 || y > bottom + 1;
      }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(white, 1000);
    // The picture fills the square of the screen's height at the left edge.
    EXPECT_LT(right, c.height);
  }
}

}  // namespace
