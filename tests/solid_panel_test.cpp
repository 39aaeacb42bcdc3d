// The 3D panel on the replay device: snap3d pictures of the model's solid as the menus change
// it, the profile read, the spin, the XForm commands and DAT-Export's settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/build_command.h"
#include "app/solid_panel.h"
#include "devices/replay_device.h"
#include "model/export_settings.h"
#include "model/model.h"
#include "render/renderer.h"
#include "scene/export_relief.h"
#include "tests/support/replay_run.h"
#include "tests/support/stripes_png.h"
#include "tests/support/work_folder.h"

namespace {

// A square tube wall, x 1 to 2 and y -1 to 1, closed on itself.
const char TubeProfile[] =
    "    5      0.01000      0.01000\n"
    "    0    100    200      1.00000     -1.00000\n"
    "    1    200    200      2.00000     -1.00000\n"
    "    2    200      0      2.00000      1.00000\n"
    "    3    100      0      1.00000      1.00000\n"
    "    4    100    200      1.00000     -1.00000\n";

int SolidPixels(const PngImage& image) {
  int count = 0;
  for (int y = 0; y < image.height; ++y) {
    const uint32_t background = BackgroundPixel(y, image.height);
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = &image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3];
      count += p[0] != (background & 0xFF) || p[1] != (background >> 8 & 0xFF) ||
               p[2] != (background >> 16 & 0xFF);
    }
  }
  return count;
}

// The name a download of the solid takes: the profile file's name without its folder and its
// extension, in its own case, with what no download name may hold put aside.
TEST(SolidPanel, NamesTheDownloadAfterTheProfileFile) {
  const struct {
    const char* profile;
    const char* stem;
  } cases[] = {
      {"VASE.PRF", "VASE"},
      {"examples/jar.prf", "jar"},
      {"/home/gyrolux/shapes/Tube.Wall.prf", "Tube.Wall"},
      {"MiXeD", "MiXeD"},
      {"my vase.prf", "my vase"},
      {"", "solid"},
      {"...", "solid"},
      {".prf", "solid"},
      {"shapes/", "solid"},
      {"shapes/. ..prf", "solid"},
      {"a\\b:c*d?e\"f<g>h|i.prf", "a_b_c_d_e_f_g_h_i"},
      {"tab\there\x7f.prf", "tab_here_"},
      {"\x82t\xe9.prf", "_t_"},  // code page 437 letters
  };
  for (const auto& c : cases) EXPECT_EQ(solidpanel::DownloadStem(c.profile), c.stem) << c.profile;
}

TEST(SolidPanel, FollowsTheProfileTheSpinXFormAndTheExportSettings) {
  WorkFolder folder;
  folder.Enter("panel");
  WriteFile("tube.prf", TubeProfile);
  const ReplayRun run = RunReplay(
      "snap3d empty\n"
      "key Space\nkey p\nkey r\ntype tube.prf\nkey Enter\nkey Esc\n"
      "snap3d read\n"
      // Spin-Settings' segments are the classic solid's; DAT-Export's Segments are the panel's.
      "key s\nkey s\nkey n\ntype 24\nkey Enter\nkey Esc\nkey Esc\n"
      "snap3d spinsegments\n"
      "key d\nkey e\ntype SEG.STL\nkey Enter\nkey Enter\ntype 24\nkey Enter\nkey F10\nkey Space\nkey Esc\n"
      "snap3d segments\n"
      "key s\nkey r\nkey Space\nkey Esc\n"
      "snap3d spun\n"
      "key x\nkey s\ntype 2 1 1\nkey Enter\nkey Space\nkey Esc\n"
      "snap3d scaled\n"
      "key x\nkey o\nkey Space\nkey Esc\n"
      "snap3d original\n"
      // DAT-Export's settings: half a turn, then a red surface.
      "key d\nkey e\ntype HALF.STL\nkey Enter\nkey Down\nkey Enter\ntype 180\nkey Enter\nkey F10\n"
      "key Space\nkey Esc\n"
      "snap3d half\n"
      "key d\nkey e\ntype RED.STL\nkey Enter\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\n"
      "type 1 0 0\nkey Enter\nkey F10\nkey Space\nkey Esc\n"
      "snap3d red\n"
      // A hexagonal cross-section.
      "key d\nkey e\ntype HEX.STL\nkey Enter\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\n"
      "type 6\nkey Enter\nkey F10\nkey Space\nkey Esc\n"
      "snap3d hex\n"
      "key q\n",
      {}, folder.Path());
  ASSERT_EQ(run.status, 0) << run.stderrText;
  PngImage empty = ReadPng(run.snapDir + "/empty.png"), read = ReadPng(run.snapDir + "/read.png"),
           segments = ReadPng(run.snapDir + "/segments.png"), scaled = ReadPng(run.snapDir + "/scaled.png"),
           original = ReadPng(run.snapDir + "/original.png"), spinSegments = ReadPng(run.snapDir + "/spinsegments.png"), spun = ReadPng(run.snapDir + "/spun.png"),
           half = ReadPng(run.snapDir + "/half.png"), red = ReadPng(run.snapDir + "/red.png"),
           hex = ReadPng(run.snapDir + "/hex.png");
  for (const PngImage* image : {&empty, &read, &segments, &spun, &scaled, &original, &half, &red, &hex}) {
    ASSERT_TRUE(image->ok);
    EXPECT_EQ(image->width, replay::PanelSnapWidth);
    EXPECT_EQ(image->height, replay::PanelSnapHeight);
  }
  // Before any profile the panel says how to make one, in dark grey text; then the tube.
  auto inked = [](const PngImage& image) {
    int count = 0;
    for (std::size_t k = 0; k + 2 < image.rgb.size(); k += 3)
      count += image.rgb[k] == 70 && image.rgb[k + 1] == 78 && image.rgb[k + 2] == 96;
    return count;
  };
  EXPECT_GT(inked(empty), 300);
  EXPECT_EQ(inked(read), 0);
  EXPECT_GT(SolidPixels(read), 10000);
  EXPECT_NE(empty.rgb, read.rgb);
  // Spin-Settings' segments leave the modern solid as it was; the form's change it, with the
  // same framing.
  EXPECT_EQ(spinSegments.rgb, read.rgb);
  EXPECT_NE(segments.rgb, read.rgb);
  EXPECT_LT(std::abs(SolidPixels(segments) - SolidPixels(read)), SolidPixels(read) / 10);
  // Spin-Revolve makes the solid the panel already showed.
  EXPECT_EQ(spun.rgb, segments.rgb);
  // Twice as wide in X: the camera stays, so the solid covers more of the picture; XForm-Original
  // brings back the picture before the scale, pixel for pixel.
  EXPECT_GT(SolidPixels(scaled), SolidPixels(segments) * 5 / 4);
  EXPECT_EQ(original.rgb, segments.rgb);
  // Half a turn: a new shape, framed anew, so less of it stands in the picture but still much.
  EXPECT_NE(half.rgb, original.rgb);
  EXPECT_LT(SolidPixels(half), SolidPixels(original));
  EXPECT_GT(SolidPixels(half), SolidPixels(original) / 4);
  // The same solid in red: every solid pixel has more red than green and blue, where the
  // default surface is a warm grey with green and blue not far below red.
  int reddish = 0, solid = 0;
  for (std::size_t i = 0; i + 2 < red.rgb.size(); i += 3) {
    const int y = static_cast<int>(i / 3 / red.width);
    const uint32_t background = BackgroundPixel(y, red.height);
    const uint8_t* p = &red.rgb[i];
    if (p[0] == (background & 0xFF) && p[1] == (background >> 8 & 0xFF) && p[2] == (background >> 16 & 0xFF)) continue;
    ++solid;
    reddish += p[0] > 2 * p[1] + 8 && p[0] > 2 * p[2] + 8;
  }
  EXPECT_EQ(solid, SolidPixels(half));
  EXPECT_GT(reddish, solid * 9 / 10);
  // Six flat sides in place of the round wall.
  EXPECT_NE(hex.rgb, red.rgb);
}

}  // namespace

namespace {

// DAT-Export's Overhang view paints red, in the panel alone, the faces that a printer would
// print over thin air: a bowl's side flaring out 50 degrees from the vertical, which the
// panel's view from above sees; the file written is the same either way.
TEST(SolidPanel, TheOverhangViewPaintsTheShelfRed) {
  WorkFolder folder;
  folder.Enter("overhang");
  WriteFile("shelf.prf", "    5      0.10000      0.10000\n"
                         "    0      0      0      0.00000      0.00000\n"
                         "    1      0      0      8.00000      0.00000\n"
                         "    2      0      0     20.00000     10.00000\n"
                         "    3      0      0     20.00000     12.00000\n"
                         "    4      0      0      0.00000     12.00000\n");
  std::string toOverhang;
  for (int row = 0; row < 26; ++row) toOverhang += "key Down\n";
  const ReplayRun run = RunReplay(
      "key Space\nkey p\nkey r\ntype shelf.prf\nkey Enter\nkey Esc\n"
      "key d\nkey e\ntype PLAIN.STL\nkey Enter\nkey F10\nkey Space\nkey Esc\nsnap3d plain\n"
      "key d\nkey e\ntype RED.STL\nkey Enter\n" + toOverhang + "key Enter\ntype 45\nkey Enter\nkey F10\nkey Space\n"
      "key Esc\nsnap3d red\nkey q\n",
      {}, folder.Path());
  ASSERT_EQ(run.status, 0) << run.stderrText;
  auto reddish = [](const PngImage& image) {
    int count = 0;
    for (std::size_t k = 0; k + 2 < image.rgb.size(); k += 3)
      count += image.rgb[k] > 60 && image.rgb[k] > 2 * image.rgb[k + 1] && image.rgb[k] > 2 * image.rgb[k + 2];
    return count;
  };
  const PngImage plain = ReadPng(run.snapDir + "/plain.png"), red = ReadPng(run.snapDir + "/red.png");
  ASSERT_TRUE(plain.ok && red.ok);
  EXPECT_EQ(reddish(plain), 0);
  EXPECT_GT(reddish(red), 500);
  EXPECT_EQ(ReadFile("PLAIN.STL"), ReadFile("RED.STL"));
}

// DAT-Export's thread on the tube's outer wall: the panel shows the threaded solid as
// DAT-Export writes it, and no solid where the thread is refused.
TEST(SolidPanel, ShowsDatExportsThreadAndNoSolidWhereItIsRefused) {
  struct Case {
    const char* thread;
    bool solid;  // the panel shows a solid
  };
  const Case cases[] = {{"M5x0.5 outer", true}, {"M4x0.5 outer", false}};
  for (const Case& c : cases) {
    WorkFolder folder;
    folder.Enter("thread");
    WriteFile("tube.prf", TubeProfile);
    std::string script =
        "key Space\nkey p\nkey r\ntype tube.prf\nkey Enter\nkey Esc\n"
        "key s\nkey s\nkey n\ntype 48\nkey Enter\nkey Esc\nkey Esc\n"
        "snap3d plain\n"
        "key d\nkey e\ntype T.STL\nkey Enter\n";
    for (int row = 0; row < 14; ++row) script += "key Down\n";  // to Thread
    script += std::string("key Enter\ntype ") + c.thread +
              "\nkey Enter\nkey Down\nkey Enter\ntype -0.8 0.8\nkey Enter\nkey F10\nkey Space\nkey Esc\n"
              "snap3d threaded\nkey q\n";
    const ReplayRun run = RunReplay(script, {}, folder.Path());
    ASSERT_EQ(run.status, 0) << c.thread << "\n" << run.stderrText;
    const PngImage plain = ReadPng(run.snapDir + "/plain.png"), threaded = ReadPng(run.snapDir + "/threaded.png");
    ASSERT_TRUE(plain.ok && threaded.ok) << c.thread;
    EXPECT_NE(threaded.rgb, plain.rgb) << c.thread;
    if (c.solid) {
      // A new shape, framed anew: a solid of its own over much of the picture.
      EXPECT_GT(SolidPixels(threaded), 10000) << c.thread;
    } else {
      EXPECT_EQ(SolidPixels(threaded), 0) << c.thread;
    }
  }
}

}  // namespace

namespace {

// DAT-Export's relief image on the tube: the panel shows the stripes raised on the wall, as
// DAT-Export writes the solid, and no solid while the image named cannot be read.
TEST(SolidPanel, ShowsDatExportsReliefImageAndNoSolidWhileItCannotBeRead) {
  WorkFolder folder;
  folder.Enter("relief");
  WriteFile("tube.prf", TubeProfile);
  WriteStripes(folder.Path() + "/stripes.png", 8, 4, 16);
  auto setImage = [](const std::string& name, const char* depth) {
    std::string keys = "key d\nkey e\ntype R.STL\nkey Enter\n";
    for (int row = 0; row < 10; ++row) keys += "key Down\n";  // to Relief image
    keys += "key Enter\ntype " + name + "\nkey Enter\nkey Down\nkey Enter\ntype " + depth +
            "\nkey Enter\nkey F10\nkey Space\nkey Esc\n";
    return keys;
  };
  const ReplayRun run = RunReplay(
      "key Space\nkey p\nkey r\ntype tube.prf\nkey Enter\nkey Esc\n"
      "key s\nkey s\nkey n\ntype 48\nkey Enter\nkey Esc\nkey Esc\n"
      "snap3d plain\n" +
          setImage("stripes.png", "0.3") + "snap3d relief\n" + setImage("missing.png", "0.3") +
          "snap3d missing\n" + setImage("stripes.png", "0.3") + "snap3d again\nkey q\n",
      {}, folder.Path());
  ASSERT_EQ(run.status, 0) << run.stderrText;
  const PngImage plain = ReadPng(run.snapDir + "/plain.png"), relief = ReadPng(run.snapDir + "/relief.png"),
                 missing = ReadPng(run.snapDir + "/missing.png"), again = ReadPng(run.snapDir + "/again.png");
  ASSERT_TRUE(plain.ok && relief.ok && missing.ok && again.ok);
  EXPECT_GT(SolidPixels(relief), 10000);
  EXPECT_NE(relief.rgb, plain.rgb);
  EXPECT_EQ(SolidPixels(missing), 0);
  EXPECT_EQ(again.rgb, relief.rgb);
}

}  // namespace

namespace {

// A relief image that could not be read is remembered for its name, not read at every frame;
// setting the image to none and naming it again reads the file again, as after putting the
// file in place.
TEST(SolidPanel, ReadsTheReliefImageAgainWhenItIsNamedAfresh) {
  WorkFolder folder;
  folder.Enter("again");
  ResetModel();
  const float tube[][2] = {{1, -1}, {2, -1}, {2, 1}, {1, 1}, {1, -1}};
  NumProfilePoints = 5;
  for (int i = 0; i < 5; ++i) ProfilePoints[i] = ProfilePoint{tube[i][0], tube[i][1], 0, 0};
  SetReliefImageReader(ReadReliefPng);
  auto name = [](const char* image) {
    std::snprintf(ExportSettings.reliefImage, sizeof ExportSettings.reliefImage, "%s", image);
  };
  ExportSettings.reliefDepth = 0.3;
  name("late.png");
  const std::string missing = solidpanel::Report();
  EXPECT_NE(missing.find("cannot read the relief image late.png"), std::string::npos) << missing;
  WriteStripes(folder.Path() + "/late.png", 8, 4, 16);
  EXPECT_EQ(solidpanel::Report(), missing);
  name("");
  const std::string plain = solidpanel::Report();
  name("late.png");
  const std::string relief = solidpanel::Report();
  EXPECT_EQ(relief.find("no solid"), std::string::npos) << relief;
  EXPECT_NE(relief, plain) << plain;
  SetReliefImageReader(nullptr);
  ResetModel();
}

}  // namespace
