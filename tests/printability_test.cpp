// The printability of a solid: profiles whose answers geometry knows, through the real
// program's JSON report (a shelf of 60 degrees, a cylinder, a cup of a 2 mm wall, a mushroom on
// a point, and the same cup turned over and made of a wall band), the cases it does not measure,
// and the overhang colour of --preview-overhang in the picture's pixels.
#include "mesh/printability.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/external_tools.h"
#include "tests/support/replay_run.h"
#include "tests/support/work_folder.h"

namespace {

using externaltools::Capture;
using externaltools::Quoted;

constexpr double Pi = 3.14159265358979323846;

// Point lists, x the distance from the axis, y the height.
// A column of radius 20 with a groove whose upper side leans out 10 over 5.7735 of height: 60
// degrees from the vertical, facing down.
const char Shelf[] = "0 0\n20 0\n20 10\n10 10\n20 15.773503\n20 25\n0 25\n";
const char Cylinder[] = "0 0\n10 0\n10 30\n0 30\n";
// A cup of radius 20 and height 30, its side and bottom 2 thick.
const char Cup[] = "0 0\n20 0\n20 30\n18 30\n18 2\n0 2\n";
// The cup's outline as one line, for --wall 2 to thicken inwards.
const char CupLine[] = "0 0\n20 0\n20 30\n";
// A stalk on a point, its cap's underside leaning 80.54 degrees (12 out over 2 up).
const char Mushroom[] = "0 0\n3 3\n3 20\n15 22\n12 26\n0 28\n";

class Printability : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Enter("printability");
    for (const auto& [name, text] : {std::pair{"shelf.txt", Shelf}, std::pair{"cylinder.txt", Cylinder},
                                     std::pair{"cup.txt", Cup}, std::pair{"cupline.txt", CupLine},
                                     std::pair{"mushroom.txt", Mushroom}})
      WriteFile(folder_.Path(name), text);
  }
  std::string Run(const std::vector<std::string>& args, int* status) {
    std::string command = "cd " + Quoted(folder_.Path()) + " && " + Quoted(GYROLUX_BINARY) + " build";
    for (const std::string& a : args) command += " " + Quoted(a);
    return Capture(command, status);
  }
  // The printability object of a build that succeeds.
  nlohmann::json Measured(std::vector<std::string> args) {
    args.insert(args.end(), {"--report", "json"});
    int status = -1;
    const std::string out = Run(args, &status);
    EXPECT_EQ(status, 0) << out;
    const nlohmann::json report = nlohmann::json::parse(out, nullptr, false);
    EXPECT_TRUE(report.is_object() && report.contains("printability")) << out;
    return report.is_object() ? report["printability"] : nlohmann::json();
  }
  WorkFolder folder_;
};

struct Band {
  double from, to, angle;
};

struct KnownCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<Band> bands;
  double baseArea, height;
  bool stands;
  double minWall;  // NAN: a solid, null
};

TEST_F(Printability, ProfilesWithKnownAnswers) {
  const KnownCase cases[] = {
      {"a 60 degree shelf", {"shelf.txt", "-o", "shelf.stl"}, {{10, 15.773503, 60}}, Pi * 400, 25, true, NAN},
      {"a cylinder", {"cylinder.txt", "-o", "cylinder.stl"}, {}, Pi * 100, 30, true, NAN},
      {"a cup of a 2 mm wall", {"cup.txt", "-o", "cup.stl"}, {}, Pi * 400, 30, true, 2},
      {"the cup as a wall band", {"cupline.txt", "-o", "band.stl", "--wall", "2", "--wall-side", "inside"}, {},
       Pi * 400, 30, true, 2},
      // Upside down: it stands on the rim's ring, and the inside of its bottom is a ceiling.
      {"the cup turned over", {"cup.txt", "-o", "over.stl", "--rotate", "x", "180"}, {{-2, -2, 90}},
       Pi * (400 - 324), 30, true, 2},
      // Twice the size: every length doubles in the file's units, the area four times.
      {"the cup at twice the size", {"cup.txt", "-o", "big.3mf", "--scale", "2", "2", "2"}, {}, Pi * 1600, 60,
       true, 4},
      {"a mushroom on a point", {"mushroom.txt", "-o", "mushroom.stl"}, {{20, 22, 80.54}}, 0, 28, false, NAN},
      // A steeper limit lets the shelf go.
      {"the shelf against 60 degrees", {"shelf.txt", "-o", "s.stl", "--overhang", "60.5"}, {}, Pi * 400, 25, true,
       NAN},
  };
  for (const KnownCase& c : cases) {
    SCOPED_TRACE(c.name);
    const nlohmann::json p = Measured(c.args);
    ASSERT_TRUE(p.is_object()) << p.dump();
    ASSERT_EQ(p["overhangs"].size(), c.bands.size()) << p.dump();
    for (std::size_t k = 0; k < c.bands.size(); ++k) {
      EXPECT_NEAR(p["overhangs"][k]["from"].get<double>(), c.bands[k].from, 1e-4) << p.dump();
      EXPECT_NEAR(p["overhangs"][k]["to"].get<double>(), c.bands[k].to, 1e-4) << p.dump();
      EXPECT_EQ(p["overhangs"][k]["angle"].get<double>(), c.bands[k].angle) << p.dump();
    }
    EXPECT_NEAR(p["base_area"].get<double>(), c.baseArea, 1e-6 * (1 + c.baseArea)) << p.dump();
    EXPECT_NEAR(p["height"].get<double>(), c.height, 1e-5) << p.dump();
    EXPECT_EQ(p["stands"].get<bool>(), c.stands) << p.dump();
    if (std::isnan(c.minWall)) {
      EXPECT_TRUE(p["min_wall"].is_null()) << p.dump();
    } else {
      ASSERT_TRUE(p["min_wall"].is_number()) << p.dump();
      EXPECT_NEAR(p["min_wall"].get<double>(), c.minWall, 1e-6) << p.dump();
    }
  }
}

// A cylinder's centre of mass is half way up; the cup's lies lower, towards its bottom, at the
// moment of its wall and bottom: (side 2 x 28 at 16, ring area weighted, and the disc 2 at 1).
TEST_F(Printability, TheCentreOfMassIsThatOfTheSolid) {
  EXPECT_NEAR(Measured({"cylinder.txt", "-o", "c.stl"})["centre_of_mass_height"].get<double>(), 15, 1e-9);
  const double side = Pi * (400 - 324) * 28, bottom = Pi * 400 * 2;
  EXPECT_NEAR(Measured({"cup.txt", "-o", "c.stl"})["centre_of_mass_height"].get<double>(),
              (side * 16 + bottom * 1) / (side + bottom), 1e-9);
}

TEST_F(Printability, IsNullWhereTheProfileIsNoSolidOfUprightRevolution) {
  const std::vector<std::string> cases[] = {
      {"cup.txt", "-o", "h.stl", "--helical", "--pitch", "40"},
      {"cup.txt", "-o", "p.stl", "--angle", "180"},
      {"cup.txt", "-o", "t.stl", "--rotate", "x", "90"},
      {"cup.txt", "-o", "e.stl", "--scale", "2", "1", "1"},
      {"cupline.txt", "-o", "open.obj"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.back());
    EXPECT_TRUE(Measured(args).is_null());
  }
}

// The up axis turns the file, not the numbers: heights are along the file's up axis either way.
TEST_F(Printability, IsTheSameForEitherUpAxis) {
  EXPECT_EQ(Measured({"shelf.txt", "-o", "y.obj", "--up", "y"}), Measured({"shelf.txt", "-o", "z.obj", "--up", "z"}));
}

TEST(OverhangingFace, LeansPastTheLimitFacingDown) {
  const double limit = 45;
  EXPECT_TRUE(OverhangingFace(-1, limit));                            // a ceiling
  EXPECT_TRUE(OverhangingFace(-std::sin(60 * Pi / 180), limit));       // 60 degrees
  EXPECT_FALSE(OverhangingFace(-std::sin(30 * Pi / 180), limit));      // 30 degrees
  EXPECT_FALSE(OverhangingFace(0, limit));                            // a wall
  EXPECT_FALSE(OverhangingFace(1, limit));                            // a floor
  EXPECT_FALSE(OverhangingFace(-std::sin(60 * Pi / 180), 70));         // within a steeper limit
}

// Red as the overhang colour lights it: red well above green and blue.
int RedPixels(const PngImage& image, int fromRow, int toRow) {
  int count = 0;
  for (int y = fromRow; y < toRow; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = &image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3];
      if (p[0] > 80 && p[0] > 2 * p[1] + 20 && p[0] > 2 * p[2] + 20) ++count;
    }
  return count;
}

// The shelf seen from the front shows its underside red, between the column's two parts; the
// cylinder seen from below (its base on the plate) and from the front has no red at all, nor
// has the shelf without the option.
TEST_F(Printability, ThePreviewPaintsTheOverhangRed) {
  int status = -1;
  const struct {
    const char* profile;
    const char* view;
    bool paint;
    bool red;
  } cases[] = {
      {"shelf.txt", "front", true, true},   {"shelf.txt", "front", false, false},
      {"cylinder.txt", "front", true, false}, {"cylinder.txt", "bottom", true, false},
      {"cup.txt", "iso", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.profile) + " " + c.view + (c.paint ? " painted" : ""));
    std::vector<std::string> args = {c.profile, "--preview", "p.png", "--view", c.view, "--size", "160x240"};
    if (c.paint) args.push_back("--preview-overhang");
    const std::string out = Run(args, &status);
    ASSERT_EQ(status, 0) << out;
    const PngImage image = ReadPng(folder_.Path("p.png"));
    ASSERT_TRUE(image.ok);
    const int red = RedPixels(image, 0, image.height);
    if (!c.red) {
      EXPECT_EQ(red, 0);
      continue;
    }
    EXPECT_GT(red, 200);
    // Where the shelf is: the red lies in the band between the column's parts, which the
    // front view shows about the middle of the picture (heights 10 to 15.8 of 25).
    EXPECT_EQ(red, RedPixels(image, image.height / 4, image.height * 3 / 4));
  }
}

}  // namespace
