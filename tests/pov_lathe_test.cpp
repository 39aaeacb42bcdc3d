// POV-Ray's lathe: the points it is given, its transform and bounds, and povray's picture of it
// beside the picture of the mesh of the same profile.
#include "scene/pov_lathe.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/external_tools.h"
#include "tests/support/replay_run.h"
#include "tests/support/work_folder.h"

namespace {

using externaltools::Quoted;

const double Identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

CurvePiece Line(ProfileXY a, ProfileXY b) {
  CurvePiece piece;
  piece.p[0] = a;
  piece.p[3] = b;
  return piece;
}

CurvePiece Cubic(ProfileXY a, ProfileXY c1, ProfileXY c2, ProfileXY b) {
  CurvePiece piece;
  piece.cubic = true;
  piece.p[0] = a;
  piece.p[1] = c1;
  piece.p[2] = c2;
  piece.p[3] = b;
  return piece;
}

TEST(PovLathe, APolylineIsALinearSplineOfItsPoints) {
  const PovLathe lathe = LatheOfCurve(PolylineCurve({{1e-9, 0}, {2, 0}, {2, 0}, {1, 3}, {0, 4}}, false), Identity, UpAxis::Y);
  EXPECT_FALSE(lathe.bezier);
  ASSERT_EQ(lathe.points.size(), 4u);  // the repeated point once
  EXPECT_EQ(lathe.points[0].x, 0);     // put on the axis
  EXPECT_EQ(lathe.points[2].x, 1);
  EXPECT_EQ(lathe.points[3].y, 4);
  EXPECT_EQ(std::string(LatheSplineName(lathe)), "linear_spline");
}

TEST(PovLathe, ACurveIsABezierSplineWithItsLinesAsCubics) {
  ProfileCurve curve;
  curve.pieces = {Line({0, 0}, {3, 0}), Cubic({3, 0}, {6, 1}, {0, 2}, {3, 6})};
  const PovLathe lathe = LatheOfCurve(curve, Identity, UpAxis::Y);
  EXPECT_TRUE(lathe.bezier);
  const std::vector<ProfileXY> expected = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 0}, {6, 1}, {0, 2}, {3, 6}};
  ASSERT_EQ(lathe.points.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_DOUBLE_EQ(lathe.points[i].x, expected[i].x) << i;
    EXPECT_DOUBLE_EQ(lathe.points[i].y, expected[i].y) << i;
  }
}

// The bounds are the solid's own: a fine mesh of the same curve and transform reaches them.
TEST(PovLathe, BoundsAreTheSolidsUnderTheTransformAndUpAxis) {
  ProfileCurve curve;
  curve.pieces = {Line({0, 0}, {3, 0}), Cubic({3, 0}, {8, 1}, {0, 2}, {3, 6}), Line({3, 6}, {0, 6})};
  // Scale x by 2, turn 30 degrees about x, move by (1, 2, 3).
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  const double net[3][4] = {{2, 0, 0, 1}, {0, c, -s, 2}, {0, s, c, 3}};
  for (UpAxis up : {UpAxis::Y, UpAxis::Z}) {
    const PovLathe lathe = LatheOfCurve(curve, net, up);
    double min[3] = {INFINITY, INFINITY, INFINITY}, max[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (std::size_t k = 0; k < curve.pieces.size(); ++k)
      for (int i = 0; i <= 400; ++i) {
        const ProfileXY p = PieceAt(curve.pieces[k], i / 400.0);
        for (int j = 0; j < 720; ++j) {
          const double t = j * M_PI / 360;
          const double q[3] = {p.x * std::cos(t), p.y, -p.x * std::sin(t)};
          for (int r = 0; r < 3; ++r) {
            const double v = lathe.transform[r][0] * q[0] + lathe.transform[r][1] * q[1] +
                             lathe.transform[r][2] * q[2] + lathe.transform[r][3];
            min[r] = std::fmin(min[r], v);
            max[r] = std::fmax(max[r], v);
          }
        }
      }
    for (int r = 0; r < 3; ++r) {
      EXPECT_NEAR(lathe.min[r], min[r], 1e-3) << "axis " << r;
      EXPECT_NEAR(lathe.max[r], max[r], 1e-3) << "axis " << r;
    }
    if (up == UpAxis::Z) {
      // The model's y goes to the file's z.
      EXPECT_EQ(lathe.transform[2][1], net[1][1]);
      EXPECT_EQ(lathe.transform[1][2], -net[2][2]);
    }
  }
}

class PovLatheRenderTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_.Enter("lathe"); }

  int Build(const std::string& args, std::string* err = nullptr) {
    const std::string command = "env HOME=. " + Quoted(GYROLUX_BINARY) + " build " + args + " >.out 2>.err";
    const int raw = std::system(command.c_str());
    if (err != nullptr) *err = ReadFile(".err");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  WorkFolder folder_;
};

// Which pixels show the solid, not the background.
std::vector<bool> Silhouette(const PngImage& image) {
  std::vector<bool> mask(static_cast<std::size_t>(image.width) * image.height);
  const uint8_t* corner = &image.rgb[0];
  for (std::size_t i = 0; i < mask.size(); ++i) {
    int difference = 0;
    for (int k = 0; k < 3; ++k) difference += std::abs(image.rgb[3 * i + k] - corner[k]);
    mask[i] = difference > 40;
  }
  return mask;
}

// The pixels of a that have no pixel of b within one pixel (the eight around it or itself).
int PixelsFartherThanOne(const std::vector<bool>& a, const std::vector<bool>& b, int width, int height) {
  int far = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (!a[y * width + x]) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const int u = x + dx, v = y + dy;
          near = u >= 0 && v >= 0 && u < width && v < height && b[v * width + u];
        }
      far += near ? 0 : 1;
    }
  return far;
}

// The lathe and a fine mesh of the same profile, each rendered by povray at 800 x 600: the
// solid covers the same pixels, to within one pixel, for a polyline (linear_spline), an SVG of
// curves (bezier_spline), a profile turned to Z up and a spline through a polyline.
TEST_F(PovLatheRenderTest, TheLathesSilhouetteIsTheMeshs) {
  if (externaltools::Capture("command -v povray").empty()) GTEST_SKIP() << "povray is not installed";
  WriteFile("vase.txt", "0 0\n30 0\n30 5\n40 20\n12 45\n15 60\n");
  WriteFile("vase.svg",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\">\n"
            "  <path d=\"M 0 100 H 30 v -5 C 55 85 0 65 12 55 Q 14 50 15 40 A 4 4 0 0 1 19 36\"/>\n"
            "</svg>\n");
  const struct {
    const char* source;
    const char* spline;
    const char* moves;
  } cases[] = {
      {"vase.txt", "linear_spline", ""},
      {"vase.svg", "bezier_spline", ""},
      {"vase.svg", "bezier_spline", "--up z"},
      // The spline's Catmull-Rom pieces, each written as its Bezier cubic, against the mesh of
      // the same spline cut into chords.
      {"vase.txt", "bezier_spline", "--spline"},
  };
  for (const auto& c : cases) {
    const std::string common = std::string(c.source) + " --size 800x600 --quiet " + c.moves;
    ASSERT_EQ(Build(common + " -o lathe.pov --pov-object lathe --render lathe.png"), 0) << c.source;
    ASSERT_EQ(Build(common + " -o mesh.pov --segments 4096 --render mesh.png"), 0) << c.source;
    EXPECT_NE(ReadFile("lathe.pov").find(std::string("lathe {\n  ") + c.spline), std::string::npos) << c.source;
    EXPECT_EQ(ReadFile("lathe.pov").find("mesh2"), std::string::npos) << c.source;
    const PngImage lathe = ReadPng("lathe.png"), mesh = ReadPng("mesh.png");
    ASSERT_TRUE(lathe.ok && mesh.ok) << c.source;
    ASSERT_EQ(lathe.width, 800);
    ASSERT_EQ(lathe.height, 600);
    const std::vector<bool> a = Silhouette(lathe), b = Silhouette(mesh);
    int covered = 0;
    for (bool on : a) covered += on ? 1 : 0;
    EXPECT_GT(covered, 800 * 600 / 20) << c.source << ": the solid fills a good part of the picture";
    EXPECT_EQ(PixelsFartherThanOne(a, b, 800, 600), 0) << c.source << " " << c.moves;
    EXPECT_EQ(PixelsFartherThanOne(b, a, 800, 600), 0) << c.source << " " << c.moves;
  }
}

// A partial sweep, a helix and a shaped solid are not lathes: the mesh2 is written, and one line
// says why.
TEST_F(PovLatheRenderTest, APartialSweepAHelixOrShapingKeepsTheMesh) {
  WriteFile("ring.txt", "2 0\n3 0\n3 1\n2 1\n2 0\n");
  const struct {
    const char* options;
    const char* note;
  } cases[] = {
      {"--angle 270", "gyrolux build: --pov-object lathe sweeps a whole turn; --angle 270 is written as a mesh2\n"},
      {"--helical --pitch 2", "gyrolux build: --pov-object lathe is a revolve; the helix is written as a mesh2\n"},
      {"--sides 6", "gyrolux build: --pov-object lathe is the profile alone; the shaped solid is written as a mesh2\n"},
      {"--twist 30 --sides 4",
       "gyrolux build: --pov-object lathe is the profile alone; the shaped solid is written as a mesh2\n"},
      {"--ribs 12", "gyrolux build: --pov-object lathe is the profile alone; the shaped solid is written as a mesh2\n"},
  };
  for (const auto& c : cases) {
    for (const char* output : {"ring.pov", "ring.inc"}) {
      std::string err;
      EXPECT_EQ(Build(std::string("ring.txt -o ") + output + " --quiet --pov-object lathe " + c.options, &err), 0);
      EXPECT_EQ(err, c.note) << c.options;
      EXPECT_NE(ReadFile(output).find("mesh2"), std::string::npos) << c.options;
      EXPECT_EQ(ReadFile(output).find("lathe"), std::string::npos) << c.options;
    }
  }
  std::string err;
  EXPECT_EQ(Build("ring.txt -o ring.stl --pov-object lathe", &err), 2);
  EXPECT_EQ(err, "gyrolux build: --pov-object lathe belongs to the pov and pov-include formats (see gyrolux build --help)\n");
}

}  // namespace
