// One recipe through every face makes one solid: for each recipe of the table, the file that
// `gyrolux build` writes, the file that DAT-Export's form writes on the replay device, and the
// 3D panel's download of the solid it shows are the same bytes; `gyrolux thread`'s bolt is the
// pipeline's bolt of the same recipe.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "mesh/solid_pipeline.h"
#include "scene/exporters.h"
#include "scene/up_axis.h"
#include "tests/support/export_form_keys.h"
#include "tests/support/replay_run.h"

namespace {

namespace fs = std::filesystem;
using namespace exportform;

// An open cup: a base from the axis and a flaring side, for a wall.
const char CupProfile[] =
    "    3      0.01000      0.01000\n"
    "    0      0    200      0.00000      0.00000\n"
    "    1    100    200      1.00000      0.00000\n"
    "    2    120     50      1.20000      1.50000\n";

struct Face {
  const char* name;
  const char* profile;  // a file of examples/, or CUP.PRF
  const char* spin;     // the menus' keys from the bar that spin it (empty: Spin-Revolve's default)
  std::string form;     // the form's settings
  const char* batch;    // the batch's options for the same solid
};

class FacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/gyrolux-faces-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    for (const char* name : {"vase.prf", "lid.prf", "ring.prf", "jar.prf"})
      fs::copy_file(std::string(GYROLUX_SOURCE_DIR) + "/examples/" + name, dir_ + "/" + name);
    WriteFile(dir_ + "/CUP.PRF", CupProfile);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;
};

TEST_F(FacesTest, TheBatchTheFormAndThePanelMakeTheSameSolid) {
  const Face faces[] = {
      {"plain", "vase.prf", "", "", ""},
      {"spline with wall", "CUP.PRF", "", Set(Spline, "y") + Set(Wall, "0.05"), "--spline --wall 0.05"},
      {"twisted hexagon with ribs", "vase.prf", "", Set(Sides, "6") + Set(Twist, "45") + Set(Ribs, "12,0.03"),
       "--sides 6 --twist 45 --ribs 12,0.03"},
      {"threaded jar", "jar.prf", "", Set(Thread, "M30x2 outer") + Set(ThreadHeights, "31 41.5"),
       "--thread M30x2 --thread-from 31 --thread-to 41.5"},
      {"threaded lid with a knurl", "lid.prf", "",
       Set(Segments, "96") + Set(Knurl, "1.5,0.4") + Set(Thread, "M30x2 inner") + Set(ThreadHeights, "32 43.5"),
       "--segments 96 --knurl 1.5,0.4 --thread M30x2 --internal --thread-from 32 --thread-to 43.5"},
      {"spring with closed ends", "ring.prf",
       "key s\nkey s\nkey p\ntype 1.5\nkey Enter\nkey r\ntype 5\nkey Enter\nkey Esc\nkey h\nkey Esc\nkey Esc\n",
       Set(exportform::SpringEnds, "c"), "--helical --pitch 1.5 --revolutions 5 --ends closed"},
  };
  for (const Face& face : faces) {
    SCOPED_TRACE(face.name);
    fs::remove_all(Path("snaps"));
    const std::string script = std::string("key Space\nkey p\nkey r\ntype ") + face.profile +
                               "\nkey Enter\nkey Esc\n" + face.spin + "key d\n" + Export("MENUS.STL") + face.form +
                               "key F10\nkey Space\nsave3d PANEL.STL\nkey Esc\nkey q\n";
    const ReplayRun run = RunReplay(script, {}, dir_);
    ASSERT_EQ(run.status, 0) << run.stderrText;
    const std::string command = std::string("cd '") + dir_ + "' && '" + GYROLUX_BINARY + "' build " + face.profile +
                                " -o BATCH.STL " + face.batch + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string batch = ReadFile(Path("BATCH.STL"));
    ASSERT_GT(batch.size(), 84u);
    EXPECT_EQ(ReadFile(Path("MENUS.STL")), batch);
    EXPECT_EQ(ReadFile(run.snapDir + "/PANEL.STL"), batch);
  }
}

// The panel shows the solid Write saves: set in the form, the spline and the wall change its
// picture at once, to the very picture of a panel that showed them from its first frame.
TEST_F(FacesTest, ThePanelRedrawsForEverySettingOfTheForm) {
  const std::string read = "key Space\nkey p\nkey r\ntype CUP.PRF\nkey Enter\nkey Esc\n";
  const std::string walled = "key d\n" + Export("CUP.STL") + Set(Spline, "y") + Set(Wall, "0.05") +
                             "key F10\nkey Space\nkey Esc\n";
  const ReplayRun changed = RunReplay(read + "snap3d plain\n" + walled + "snap3d walled\nkey q\n", {}, dir_);
  ASSERT_EQ(changed.status, 0) << changed.stderrText;
  const std::string plain = ReadFile(changed.snapDir + "/plain.png"), after = ReadFile(changed.snapDir + "/walled.png");
  fs::rename(changed.snapDir, Path("first"));
  const ReplayRun fresh = RunReplay(read + walled + "snap3d walled\nkey q\n", {}, dir_);
  ASSERT_EQ(fresh.status, 0) << fresh.stderrText;
  // Compared as a whole, so that a failure names no picture's bytes.
  EXPECT_TRUE(after != plain) << "the panel kept the picture of the plain cup";
  EXPECT_TRUE(after == ReadFile(fresh.snapDir + "/walled.png")) << "the panel differs from a fresh one";
}

// The thread command fills a recipe as every face does: its M8 bolt is the bolt the pipeline
// builds from a recipe of the same part, turned to STL's Z up and written.
TEST_F(FacesTest, TheThreadCommandsBoltIsThePipelinesBolt) {
  const std::string command = std::string("cd '") + dir_ + "' && '" + GYROLUX_BINARY +
                              "' thread M8 --length 20 --head hex -o COMMAND.STL >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  Recipe recipe;
  recipe.part.made = true;
  recipe.part.kind = ThreadPartKind::Bolt;
  recipe.part.length = 20;
  recipe.thread.spec = "M8";
  SolidInputs inputs;
  inputs.shading = false;  // STL takes no normals
  Solid bolt = BuildSolid(recipe, SolidProfile{}, inputs);
  ASSERT_TRUE(bolt.Built());
  TurnToUpAxis(UpAxis::Z, &bolt.mesh);
  MeshBounds(bolt.mesh, bolt.facts.min, bolt.facts.max);
  ExportOptions look;
  look.up = UpAxis::Z;
  look.facts = &bolt.facts;
  std::string refusal;
  ASSERT_EQ(WriteExport(ExportFormat::Stl, Path("PIPELINE.STL").c_str(), bolt.mesh, look, &refusal),
            ExportResult::Written)
      << refusal;
  const std::string made = ReadFile(Path("COMMAND.STL"));
  ASSERT_GT(made.size(), 84u + 50u * 1000);
  EXPECT_TRUE(made == ReadFile(Path("PIPELINE.STL")));
}

}  // namespace
