// `gyrolux build --preview`: the real binary draws the mesh into a PNG, which the tests decode
// and look at: its size, where the solid lies, what shows at the corners, and that a mirrored
// solid (still outward) is the same picture.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "render/renderer.h"
#include "tests/support/external_tools.h"
#include "tests/support/replay_run.h"
#include "tests/support/sphere_profile.h"
#include "tests/support/work_folder.h"

namespace {

using externaltools::Quoted;

// A square tube wall, x 1 to 2 and y -1 to 1, closed on itself: a closed ring with creases.
const char TubeProfile[] =
    "    5      0.01000      0.01000\n"
    "    0    100    200      1.00000     -1.00000\n"
    "    1    200    200      2.00000     -1.00000\n"
    "    2    200      0      2.00000      1.00000\n"
    "    3    100      0      1.00000      1.00000\n"
    "    4    100    200      1.00000     -1.00000\n";

struct BuildRun {
  int status;
  std::string out, err;
};

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Enter("preview");
    WriteFile("sphere.prf", SphereProfile);
    WriteFile("tube.prf", TubeProfile);
  }

  BuildRun Build(const std::vector<std::string>& args) {
    std::string command = Quoted(GYROLUX_BINARY) + " build";
    for (const std::string& a : args) command += " " + Quoted(a);
    command += " >.out 2>.err";
    const int raw = std::system(command.c_str());
    BuildRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(".out"), ReadFile(".err")};
    std::filesystem::remove(".out");
    std::filesystem::remove(".err");
    return run;
  }

  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename());
    return names;
  }

  WorkFolder folder_;
};

bool Background(const PngImage& image, int x, int y) {
  const uint32_t pixel = BackgroundPixel(y, image.height);
  const uint8_t* rgb = &image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3];
  return rgb[0] == (pixel & 0xFF) && rgb[1] == (pixel >> 8 & 0xFF) && rgb[2] == (pixel >> 16 & 0xFF);
}

// Pixels of a that have no pixel within one step in b of nearly their colour.
int PixelsWithoutPartner(const PngImage& a, const PngImage& b) {
  int lonely = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int u = x + dx, v = y + dy;
          if (u < 0 || v < 0 || u >= b.width || v >= b.height) continue;
          const uint8_t* p = &a.rgb[(static_cast<std::size_t>(y) * a.width + x) * 3];
          const uint8_t* q = &b.rgb[(static_cast<std::size_t>(v) * b.width + u) * 3];
          found = std::abs(p[0] - q[0]) <= 6 && std::abs(p[1] - q[1]) <= 6 && std::abs(p[2] - q[2]) <= 6;
        }
      lonely += !found;
    }
  return lonely;
}

TEST_F(PreviewTest, APictureOfTheAskedSizeWithTheSolidInsideTheBackground) {
  const struct {
    const char* size;
    const char* view;
    int width, height;
  } cases[] = {{nullptr, nullptr, 640, 480}, {"200x300", "front", 200, 300},
               {"333x77", "top", 333, 77}, {"1280x960", "side", 1280, 960}, {"64x64", "iso", 64, 64}};
  for (const auto& c : cases) {
    std::vector<std::string> args = {"sphere.prf", "-o", "sphere.stl", "--segments", "64", "--preview", "sphere.png"};
    if (c.size) args.insert(args.end(), {"--size", c.size});
    if (c.view) args.insert(args.end(), {"--view", c.view});
    const BuildRun run = Build(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("sphere.stl: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("sphere.png: preview " + std::to_string(c.width) + "x" + std::to_string(c.height) + "\n"),
              std::string::npos) << run.out;
    const PngImage image = ReadPng("sphere.png");
    ASSERT_TRUE(image.ok);
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    int solid = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) solid += !Background(image, x, y);
    // The camera frames the solid in the square of the shorter side.
    const int side = std::min(image.width, image.height);
    const double part = static_cast<double>(solid) / (side * side);
    EXPECT_GT(part, 0.08) << c.width << "x" << c.height;
    EXPECT_LT(part, 0.8) << c.width << "x" << c.height;
    for (int x : {0, image.width - 1})
      for (int y : {0, image.height - 1}) EXPECT_TRUE(Background(image, x, y)) << x << "," << y;
  }
}

// The mirror image of a full revolve is the same solid; the mesh still faces outward, so the
// picture is the same within a pixel. A mesh left inside out would lose its near side.
TEST_F(PreviewTest, AMirroredRevolveGivesTheSamePicture) {
  for (const char* profile : {"tube.prf", "sphere.prf"}) {
    for (const char* view : {"iso", "top"}) {
      ASSERT_EQ(Build({profile, "--segments", "48", "--preview", "plain.png", "--view", view}).status, 0);
      const BuildRun mirrored = Build({profile, "--segments", "48", "--preview", "mirrored.png", "--view", view,
                                  "--scale", "-1", "1", "1"});
      ASSERT_EQ(mirrored.status, 0) << mirrored.err;
      const PngImage a = ReadPng("plain.png"), b = ReadPng("mirrored.png");
      ASSERT_TRUE(a.ok && b.ok);
      EXPECT_EQ(PixelsWithoutPartner(a, b), 0) << profile << " " << view;
      EXPECT_EQ(PixelsWithoutPartner(b, a), 0) << profile << " " << view;
    }
  }
}

// Without -o only the picture is made, and the report line says what it shows; beside the
// classic format the file is the same bytes as without a preview.
TEST_F(PreviewTest, InsteadOfOrBesideTheOutput) {
  const BuildRun alone = Build({"tube.prf", "--preview", "tube.png", "--size", "120x90", "--segments", "10"});
  ASSERT_EQ(alone.status, 0) << alone.err;
  EXPECT_EQ(alone.out.rfind("tube.png: preview 120x90 of 80 triangles, ", 0), 0u) << alone.out;
  EXPECT_NE(alone.out.find("closed"), std::string::npos) << alone.out;
  EXPECT_EQ(Files(), (std::set<std::string>{"sphere.prf", "tube.prf", "tube.png"}));

  ASSERT_EQ(Build({"sphere.prf", "-o", "plain.dat"}).status, 0);
  const BuildRun classic = Build({"sphere.prf", "-o", "with.dat", "--preview", "with.png"});
  ASSERT_EQ(classic.status, 0) << classic.err;
  EXPECT_EQ(ReadFile("plain.dat"), ReadFile("with.dat"));
  EXPECT_TRUE(ReadPng("with.png").ok);
}

TEST_F(PreviewTest, BadRequestsAreRefusedAndLeaveNoFile) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"sphere.prf", "--preview", "a.png", "--view", "diagonal"}, 2, "--view: unknown view \"diagonal\""},
      {{"sphere.prf", "-o", "a.stl", "--view", "top"}, 2, "--view goes with --preview"},
      {{"sphere.prf", "--preview"}, 2, "--preview needs a picture file name"},
      {{"sphere.prf", "--preview", "sphere.prf"}, 2, "--preview needs a picture name other than"},
      {{"sphere.prf", "--preview", "a.png", "--render", "b.png"}, 2, "--render needs OUTPUT"},
      {{"sphere.prf", "--preview", "no/such/folder/a.png"}, 1, "cannot create no/such/folder/a.png"},
  };
  for (const auto& c : cases) {
    const BuildRun run = Build(c.args);
    EXPECT_EQ(run.status, c.status) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(Files(), (std::set<std::string>{"sphere.prf", "tube.prf"})) << c.message;
  }
  EXPECT_EQ(ReadFile("sphere.prf"), SphereProfile);
}

}  // namespace
