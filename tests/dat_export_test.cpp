// DAT-Export through the menus on the replay device: the item, its prompts and their places,
// the format from the file name, the settings form, the files it writes (the same bytes as
// `gyrolux build`), its report and its refusals.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>

#include "scene/tinygltf_config.h"
#include "tests/support/export_form_keys.h"
#include "tests/support/external_tools.h"
#include "tests/support/replay_run.h"
#include "tests/support/sphere_profile.h"

namespace {

namespace fs = std::filesystem;
using externaltools::Capture;

// Start-up, Profile-Read of SPHERE.PRF, Spin-Revolve (and the view), back on the bar.
const char ReadAndSpin[] =
    "key Space\n"
    "key p\nkey r\ntype SPHERE.PRF\nkey Enter\nkey Esc\n"
    "key s\nkey r\nkey Space\nkey Esc\n";

class DatExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/gyrolux-export-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    WriteFile(dir_ + "/SPHERE.PRF", SphereProfile);
    fs::copy_file(std::string(GYROLUX_SOURCE_DIR) + "/data/GYROLUX.HLP", dir_ + "/GYROLUX.HLP");
  }
  void TearDown() override { fs::remove_all(dir_); }

  ReplayRun Run(const std::string& script) { return RunReplay(script, {}, dir_); }
  TextSnap Snap(const ReplayRun& run, const std::string& name) {
    TextSnap snap = ReadTextSnap(run.snapDir, name);
    EXPECT_TRUE(snap.ok) << name;
    return snap;
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // The files the program wrote, besides the inputs and the snapshots.
  std::vector<std::string> Written() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) {
      std::string n = e.path().filename();
      if (n != "SPHERE.PRF" && n != "RING.PRF" && n != "VASE.PRF" && n != "GYROLUX.HLP" && n != "snaps" && n != "script.txt")
        names.push_back(n);
    }
    return names;
  }

  std::string dir_;
};

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The DAT menu is open with Export highlighted and nothing else.
bool OnExport(const TextSnap& snap) {
  if (snap.Text(30, 7, 20) != " Export             " || snap.Attr(30, 7) == 0x70) return false;
  for (int y = 3; y <= 6; ++y)
    if (snap.Attr(30, y) != 0x70) return false;
  return true;
}

TEST_F(DatExportTest, TheDatMenuHasExportAsItsFifthItem) {
  ReplayRun run = Run(std::string("key Space\nkey d\nsnap dat\nkey e\nsnap chosen\n"));
  ASSERT_EQ(run.status, 3) << run.stderrText;
  TextSnap dat = Snap(run, "dat");
  EXPECT_EQ(dat.Text(30, 6, 20), " Clear_Texture      ");
  EXPECT_EQ(dat.Text(30, 7, 20), " Export             ");
  EXPECT_EQ(dat.Attr(31, 7), 0x7C);  // hot letter E in light red on light grey
  EXPECT_EQ(dat.Attr(30, 7), 0x70);
  EXPECT_EQ(dat.Attr(32, 7), 0x70);
  EXPECT_EQ(dat.Text(30, 8, 20), std::string(20, ' '));  // the pull-down ends on row 7
  // E runs DAT-Export, which has no profile to sweep yet.
  TextSnap chosen = Snap(run, "chosen");
  EXPECT_EQ(Trimmed(chosen.Text(2, 20, 78)), "XY profile not defined, use Profile-Draw or Profile-Read, hit any key");
  EXPECT_EQ(Written().size(), 0u);
}

TEST_F(DatExportTest, PromptsStandWhereTheProgramsPromptsStand) {
  // A name without a format's extension: the list is offered, and the extension is added.
  ReplayRun run = Run(std::string(ReadAndSpin) +
                      "key d\nkey e\nsnap name\ntype SOLID\nkey Enter\nsnap format\ntype 3\nsnap typed\n"
                      "key Enter\nsnap form\nkey F10\nsnap report\nkey Space\nsnap back\n");
  ASSERT_EQ(run.status, 3) << run.stderrText;
  TextSnap name = Snap(run, "name");
  EXPECT_EQ(Trimmed(name.Text(2, 20, 78)), "Enter filename (with extenstion) to save GYROLUX data to:");
  for (int x = 2; x <= 71; ++x) EXPECT_EQ(name.Attr(x, 21), 0x70) << x;  // the field, 70 wide
  EXPECT_NE(name.Attr(72, 21), 0x70);

  TextSnap format = Snap(run, "format");
  EXPECT_EQ(Trimmed(format.Text(2, 19, 78)), "Enter number of export format");
  EXPECT_EQ(Trimmed(format.Text(2, 20, 78)),
            " 1 POV-Ray 3.7 scene  2 POV-Ray 3.7 include  3 Wavefront OBJ  4 Binary STL");
  EXPECT_EQ(Trimmed(format.Text(2, 21, 78)), " 5 glTF 2.0 binary  6 glTF 2.0 JSON  7 3MF model  8 STEP AP214 solid");
  for (int x = 2; x <= 4; ++x) EXPECT_EQ(format.Attr(x, 22), 0x70) << x;  // the field, 3 wide
  EXPECT_NE(format.Attr(5, 22), 0x70);
  EXPECT_EQ(Snap(run, "typed").Text(2, 22, 3), "3  ");

  TextSnap form = Snap(run, "form");
  EXPECT_EQ(Trimmed(form.Text(3, 2, 76)), "DAT-EXPORT SETTINGS");
  EXPECT_EQ(Trimmed(form.Text(4, 3, 75)), "File:    SOLID.OBJ");
  EXPECT_EQ(Trimmed(form.Text(4, 4, 75)), "Format:  Wavefront OBJ");

  TextSnap report = Snap(run, "report");
  EXPECT_EQ(Trimmed(report.Text(2, 17, 78)),
            "Settings used: Segments 54 (from the tolerance); Angle 360; Smooth angle 60;");
  EXPECT_EQ(Trimmed(report.Text(2, 18, 78)), "Up axis Y (the format's own); Colour the format's own");
  EXPECT_EQ(Trimmed(report.Text(2, 19, 78)), "324 triangles, 164 vertices written to file");
  EXPECT_EQ(Trimmed(report.Text(2, 20, 78)), "Actual maximum XYZ dimensions were:");
  EXPECT_EQ(Trimmed(report.Text(2, 21, 78)),
            "   X   -1.00000    1.00000  Y    0.00000    3.40000  Z   -0.99831    0.99831");
  EXPECT_EQ(Trimmed(report.Text(2, 22, 78)), "Format written: Wavefront OBJ");
  EXPECT_EQ(Trimmed(report.Text(2, 23, 78)), "Closed, volume 5.29314");
  EXPECT_EQ(Trimmed(report.Text(2, 24, 78)), "Hit any key");
  // Back in the DAT menu on Export.
  EXPECT_TRUE(OnExport(Snap(run, "back")));
  EXPECT_NE(ReadFile(Path("SOLID.OBJ")), "");
  EXPECT_EQ(Written(), std::vector<std::string>{"SOLID.OBJ"});
}

// Each format through the menu gives the very bytes that `gyrolux build` gives for the same
// profile and settings, the default segments included.
TEST_F(DatExportTest, EveryFormatWritesWhatTheBatchBuildWrites) {
  struct Case {
    const char* name;
    const char* format;
  } cases[] = {{"S.POV", "pov"}, {"S.INC", "pov-include"}, {"s.obj", "obj"}, {"S.STL", "stl"},
               {"S.Glb", "glb"}, {"S.GLTF", "gltf"},        {"S.3MF", "3mf"}};
  // An XForm step first, so that it is seen to count; Number_Of_Segments 12 is the classic
  // solid's and leaves both faces at the tolerance's segments.
  std::string script =
      "key Space\nkey p\nkey r\ntype SPHERE.PRF\nkey Enter\nkey Esc\n"
           "key s\nkey s\nkey n\ntype 12\nkey Enter\nkey Esc\nkey r\nkey Space\nkey Esc\n"
           "key x\nkey r\ntype x 30\nkey Enter\nkey Space\nkey Esc\nkey d\n";
  for (const Case& c : cases)
    script += std::string("key e\ntype ") + c.name + "\nkey Enter\nkey F10\nkey Space\n";
  script += "key Esc\nkey q\n";
  ReplayRun run = Run(script);
  ASSERT_EQ(run.status, 0) << run.stderrText;
  for (const Case& c : cases) {
    std::string menus = ReadFile(Path(c.name));
    ASSERT_NE(menus, "") << c.name;
    std::string batch = Path(std::string("batch-") + c.name);
    std::string command = std::string("cd '") + dir_ + "' && '" + GYROLUX_BINARY +
                          "' build SPHERE.PRF -o '" + batch + "' --format " + c.format +
                          " --rotate x 30 >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(ReadFile(batch), menus) << c.name;
  }
  EXPECT_NE(ReadFile(Path("S.POV")).find("#version 3.7;"), std::string::npos);
  EXPECT_EQ(ReadFile(Path("S.STL")).size(), 84u + 324u * 50u);
  EXPECT_EQ(ReadFile(Path("S.Glb")).substr(0, 4), "glTF");
  EXPECT_EQ(ReadFile(Path("S.GLTF")).substr(0, 1), "{");
  EXPECT_EQ(ReadFile(Path("S.3MF")).substr(0, 2), "PK");
}

TEST_F(DatExportTest, EscAndBadAnswersWriteNothing) {
  ReplayRun run = Run(std::string(ReadAndSpin) +
                      "key d\n"
                      "key e\nkey Esc\nsnap escname\n"
                      "key e\nkey Enter\nsnap noname\nkey Space\n"
                      "key e\ntype NOEXT\nkey Enter\ntype 9\nkey Enter\nsnap badformat\nkey Space\n"
                      "key e\ntype NOEXT\nkey Enter\ntype x\nkey Enter\nkey Space\n"
                      "key e\ntype NOEXT\nkey Enter\nkey Esc\nsnap escformat\n"
                      "key e\ntype NOT.INC\nkey Enter\nkey Esc\nsnap escform\n"
                      "key e\ntype no/such/dir/A.POV\nkey Enter\nkey F10\nsnap cantopen\nkey Space\n");
  ASSERT_EQ(run.status, 3) << run.stderrText;
  EXPECT_TRUE(OnExport(Snap(run, "escname")));  // straight back to the menu
  EXPECT_EQ(Trimmed(Snap(run, "noname").Text(2, 20, 78)), "Can't open  for some reason, hit any key");
  EXPECT_EQ(Trimmed(Snap(run, "badformat").Text(2, 24, 78)), "No such format, enter 1 to 8, hit any key");
  EXPECT_TRUE(OnExport(Snap(run, "escformat")));
  EXPECT_TRUE(OnExport(Snap(run, "escform")));
  EXPECT_EQ(Trimmed(Snap(run, "cantopen").Text(2, 20, 78)),
            "Can't open no/such/dir/A.POV for some reason, hit any key");
  EXPECT_EQ(Written().size(), 0u);
}

TEST_F(DatExportTest, AWriteErrorIsReportedWithTheFileName) {
  // /dev/full accepts the open and fails every write; a link with a format's extension names it.
  fs::create_symlink("/dev/full", Path("FULL.OBJ"));
  ReplayRun run = Run(std::string(ReadAndSpin) + "key d\nkey e\ntype FULL.OBJ\nkey Enter\nkey F10\nsnap failed\n");
  ASSERT_EQ(run.status, 3) << run.stderrText;
  TextSnap failed = Snap(run, "failed");
  EXPECT_EQ(Trimmed(failed.Text(2, 20, 78)), "Error writing the file named below, nothing was saved");
  EXPECT_EQ(Trimmed(failed.Text(2, 21, 78)), "FULL.OBJ");
  EXPECT_EQ(Trimmed(failed.Text(2, 22, 78)), "Any old file of that name is unchanged, hit any key");
  EXPECT_EQ(Trimmed(failed.Text(2, 19, 78)), "");  // no success report
}

// The mesh is built once the form has been left with Write; a refusal then writes nothing.
TEST_F(DatExportTest, ASolidTooLargeToWriteIsRefusedAndTheOldFileKept) {
  WriteFile(Path("BIG.OBJ"), "old\n");
  ReplayRun run = Run(std::string(ReadAndSpin) +
                      "key x\nkey s\ntype 1e30 1e30 1e30\nkey Enter\nkey Space\n"
                      "key s\ntype 1e30 1e30 1e30\nkey Enter\nkey Space\nkey Esc\n"
                      "key d\nkey e\ntype BIG.OBJ\nkey Enter\nkey F10\nsnap refused\nkey Space\nsnap back\n");
  ASSERT_EQ(run.status, 3) << run.stderrText;
  TextSnap refused = Snap(run, "refused");
  EXPECT_EQ(Trimmed(refused.Text(2, 20, 78)),
            "The solid is too large to write (numbers not finite), nothing was saved");
  EXPECT_EQ(Trimmed(refused.Text(2, 22, 78)), "Use XForm-Original or a smaller scale, hit any key");
  EXPECT_TRUE(OnExport(Snap(run, "back")));
  EXPECT_EQ(ReadFile(Path("BIG.OBJ")), "old\n");
}

// Number_Of_Segments is the classic solid's: below what a mesh needs, it leaves DAT-Export at
// the tolerance's segments, as the batch without --segments.
TEST_F(DatExportTest, NumberOfSegmentsBindsTheClassicSolidOnly) {
  ReplayRun run = Run(
      "key Space\nkey p\nkey r\ntype SPHERE.PRF\nkey Enter\nkey Esc\n"
      "key s\nkey s\nkey n\ntype 2\nkey Enter\nkey Esc\nkey Esc\n"
      "key d\nkey e\ntype TWO.OBJ\nkey Enter\nkey F10\nsnap report\nkey Space\nsnap back\n");
  ASSERT_EQ(run.status, 3) << run.stderrText;
  TextSnap report = Snap(run, "report");
  EXPECT_EQ(Trimmed(report.Text(2, 17, 78)),
            "Settings used: Segments 54 (from the tolerance); Angle 360; Smooth angle 60;");
  EXPECT_EQ(Trimmed(report.Text(2, 19, 78)), "324 triangles, 164 vertices written to file");
  EXPECT_TRUE(OnExport(Snap(run, "back")));
  EXPECT_EQ(Written(), std::vector<std::string>{"TWO.OBJ"});
}

// A helix exports as one welded sweep; the sphere outline stays an open sheet whose turns, at a
// pitch below its height, overlap, and the report says so.
TEST_F(DatExportTest, TheReportSaysWhatTheMeshIs) {
  ReplayRun run = Run(
      "key Space\nkey p\nkey r\ntype SPHERE.PRF\nkey Enter\nkey Esc\n"
      "key s\nkey s\nkey p\ntype 2\nkey Enter\nkey r\ntype 2\nkey Enter\nkey Esc\nkey h\nkey Space\nkey Esc\n"
      "key d\nkey e\ntype H.STL\nkey Enter\nkey Enter\ntype 10\nkey Enter\nkey F10\nsnap report\nkey Space\n");
  ASSERT_EQ(run.status, 3) << run.stderrText;
  TextSnap report = Snap(run, "report");
  // 4 bands, 20 steps, 2 triangles each; 3 rings of 21 and the two axis points at each step.
  // Open: the two axis lines (20 edges each) and the profile at both ends (4 edges each).
  EXPECT_EQ(Trimmed(report.Text(2, 19, 78)), "160 triangles, 105 vertices written to file");
  EXPECT_EQ(Trimmed(report.Text(2, 22, 78)), "Format written: Binary STL");
  EXPECT_EQ(Trimmed(report.Text(2, 23, 78)), "Open (48 boundary edges), turns overlap");
  EXPECT_EQ(ReadFile(Path("H.STL")).size(), 84u + 160u * 50u);
}

#ifdef GYROLUX_STEP_MODULE
// STEP from the form: the model's profile revolved by the STEP module, as the batch writes it
// (the same faces and volume; the files differ in their time stamps), and its report.
TEST_F(DatExportTest, StepIsTheBatchsExactSolidWithItsFacesAndVolume) {
  ReplayRun run = Run(std::string(ReadAndSpin) +
                      "key d\nkey e\ntype S.STEP\nkey Enter\nkey F10\nsnap report\nkey Space\nsave3d PANEL.STEP\n");
  ASSERT_EQ(run.status, 3) << run.stderrText;
  // The panel's download is the form's file, but for the time stamp of its header.
  auto stampless = [](std::string text) {
    const std::size_t at = text.find("FILE_NAME(");
    if (at != std::string::npos) text.erase(at, text.find(';', at) - at);
    return text;
  };
  const std::string form = ReadFile(Path("S.STEP"));
  ASSERT_NE(form.find("FILE_NAME("), std::string::npos);
  EXPECT_TRUE(stampless(ReadFile(run.snapDir + "/PANEL.STEP")) == stampless(form)) << "the panel's STEP differs";
  TextSnap report = Snap(run, "report");
  const std::string faces = Trimmed(report.Text(2, 19, 78)), volume = Trimmed(report.Text(2, 20, 78));
  EXPECT_EQ(Trimmed(report.Text(2, 22, 78)), "Format written: STEP AP214 solid");
  EXPECT_EQ(Trimmed(report.Text(2, 23, 78)), "Closed solid");
  EXPECT_EQ(ReadFile(Path("S.STEP")).rfind("ISO-10303-21;", 0), 0u);
  const std::string command = std::string("cd '") + dir_ + "' && '" + GYROLUX_BINARY + "' build SPHERE.PRF -o b.step";
  const std::string batch = Capture(command);
  // "b.step: a STEP solid of N faces, volume V" against "N faces of exact surfaces ..." and "Volume V".
  const std::size_t of = batch.find(" of "), comma = batch.find(',');
  ASSERT_NE(comma, std::string::npos) << batch;
  EXPECT_EQ(faces, batch.substr(of + 4, comma - of - 4) + " of exact surfaces written to file") << batch;
  EXPECT_EQ(volume, "Volume " + batch.substr(batch.find("volume ") + 7, batch.find('\n') - batch.find("volume ") - 7));
}

// A shaped solid has no exact surfaces: the form says so over the message rows and saves nothing.
TEST_F(DatExportTest, StepOfAShapedSolidSaysWhyAndSavesNothing) {
  ReplayRun run = Run(std::string(ReadAndSpin) + "key d\nkey e\ntype S.STEP\nkey Enter\n" + exportform::Set(exportform::Sides, "6") +
                      "key F10\nsnap refused\nkey Space\n");
  ASSERT_EQ(run.status, 3) << run.stderrText;
  TextSnap refused = Snap(run, "refused");
  std::string text;
  for (int row = 20; row <= 23; ++row) text += Trimmed(refused.Text(2, row, 78)) + " ";
  EXPECT_NE(text.find("STEP is made of exact surfaces, and the shaping"), std::string::npos) << text;
  EXPECT_EQ(Written().size(), 0u);
}
#endif

TEST_F(DatExportTest, ThreeMfOfAnOpenSurfaceSaysWhyOverTheMessageRows) {
  // A ring profile away from the axis, open at both ends: its revolve is an open band.
  WriteFile(Path("RING.PRF"),
            "    3      0.01000      0.01000\n"
            "    0    100    200      1.00000      0.00000\n"
            "    1    150    180      1.50000      0.20000\n"
            "    2    100    160      1.00000      0.40000\n");
  ReplayRun run = Run(std::string("key Space\nkey p\nkey r\ntype RING.PRF\nkey Enter\nkey Esc\n"
                                  "key s\nkey r\nkey Space\nkey Esc\n"
                                  "key d\nkey e\ntype RING.3MF\nkey Enter\nkey Enter\ntype 10\nkey Enter\n"
                                  "key F10\nsnap refused\n"
                                  "key Space\nsnap back\n"));
  ASSERT_EQ(run.status, 3) << run.stderrText;
  TextSnap refused = Snap(run, "refused");
  std::string text;
  for (int row = 20; row <= 23; ++row) text += Trimmed(refused.Text(2, row, 78)) + " ";
  EXPECT_EQ(text.rfind("3MF holds closed solids only, and this surface is open (20 boundary edges); ", 0), 0u)
      << text;
  EXPECT_TRUE(text.ends_with(" write STL, OBJ or glTF for an open surface. ")) << text;
  EXPECT_EQ(Trimmed(refused.Text(2, 24, 78)), "Nothing was saved, hit any key");
  for (int row = 20; row <= 23; ++row) EXPECT_EQ(refused.Text(79, row, 1), " ") << row;  // inside the frame
  EXPECT_TRUE(OnExport(Snap(run, "back")));
  EXPECT_EQ(Written().size(), 0u);
}

TEST_F(DatExportTest, F1InTheNameFieldShowsTheExportHelp) {
  ReplayRun run = Run(std::string(ReadAndSpin) + "key d\nkey e\nkey F1\nsnap help\n");
  ASSERT_EQ(run.status, 3) << run.stderrText;
  EXPECT_EQ(Snap(run, "help").Text(2, 2, 10), "DAT-EXPORT");
}

// A vase standing on the axis and open at the top: its first line touches the axis, the other
// two do not.
const char VaseProfile[] =
    "    4       0.01000       0.01000\n"
    "    0      0    400       0.00000      -1.61000\n"
    "    1    150    300       1.50000      -0.61000\n"
    "    2     80    150       0.80000       0.89000\n"
    "    3    120     50       1.20000       1.89000\n";

// Each step around gives one triangle for the line that touches the axis and two for each of
// the other two lines; the open top takes no cap.
constexpr uint32_t VaseTrianglesAt512 = 512 * (1 + 2 + 2);

// The vase read and never spun: DAT-Export at 512 segments writes the STL the settings give,
// and the same steps with a .GLB name write glTF; the second export's form still holds 512.
TEST_F(DatExportTest, AVaseNeverSpunExportsAt512Segments) {
  WriteFile(Path("VASE.PRF"), VaseProfile);
  ReplayRun run = Run(
      "key Space\nkey p\nkey r\ntype VASE.PRF\nkey Enter\nkey Esc\n"
      "key d\nkey e\ntype V.STL\nkey Enter\nkey Enter\ntype 512\nkey Enter\nsnap form\nkey F10\nsnap report\nkey Space\n"
      "key e\ntype WRONG.GLB\nkey Enter\nsnap glbform\nkey F10\nsnap glbreport\nkey Space\nkey Esc\nkey q\n");
  ASSERT_EQ(run.status, 0) << run.stderrText;
  EXPECT_EQ(Trimmed(Snap(run, "form").Text(3, 20, 76)), "The mesh: 2560 triangles");
  TextSnap report = Snap(run, "report");
  EXPECT_EQ(Trimmed(report.Text(2, 19, 78)).rfind("2560 triangles, ", 0), 0u) << report.Row(19);
  EXPECT_EQ(Trimmed(report.Text(2, 17, 78)).rfind("Settings used: Segments 512; ", 0), 0u) << report.Row(17);
  EXPECT_EQ(Trimmed(report.Text(2, 22, 78)), "Format written: Binary STL");

  // Binary STL: an 80-byte header, the count, 50 bytes per triangle.
  const std::string stl = ReadFile(Path("V.STL"));
  ASSERT_EQ(stl.size(), 84u + 50u * VaseTrianglesAt512);
  uint32_t count = 0;
  std::memcpy(&count, stl.data() + 80, 4);
  EXPECT_EQ(count, VaseTrianglesAt512);
  // The rim (model y 1.89, z in the Z-up file) has a corner at each of the 512 steps.
  std::set<std::pair<long, long>> rim;
  for (uint32_t t = 0; t < count; ++t)
    for (int corner = 0; corner < 3; ++corner) {
      float p[3];
      std::memcpy(p, stl.data() + 84 + 50 * t + 12 + 12 * corner, sizeof p);
      if (std::fabs(p[2] - 1.89f) < 1e-4f) rim.insert({std::lround(p[0] * 1e4), std::lround(p[1] * 1e4)});
    }
  EXPECT_EQ(rim.size(), 512u);

  // The name's extension chose glTF without the list, and the settings stayed.
  TextSnap glbForm = Snap(run, "glbform");
  EXPECT_EQ(Trimmed(glbForm.Text(4, 4, 75)), "Format:  glTF 2.0 binary");
  EXPECT_EQ(Trimmed(glbForm.Text(26, 7, 53)), "512");
  EXPECT_EQ(Trimmed(Snap(run, "glbreport").Text(2, 22, 78)), "Format written: glTF 2.0 binary");
  const std::string glb = ReadFile(Path("WRONG.GLB"));
  ASSERT_EQ(glb.substr(0, 4), "glTF");
  tinygltf::TinyGLTF reader;
  tinygltf::Model model;
  std::string error, warning;
  ASSERT_TRUE(reader.LoadBinaryFromMemory(&model, &error, &warning, reinterpret_cast<const unsigned char*>(glb.data()),
                                          static_cast<unsigned>(glb.size())))
      << error;
  const tinygltf::Primitive& primitive = model.meshes.at(0).primitives.at(0);
  EXPECT_EQ(model.accessors.at(primitive.indices).count, 3u * VaseTrianglesAt512);

  const std::string validator = GLTF_VALIDATOR_DIR;
  if (!std::ifstream(validator + "/node_modules/gltf-validator/package.json").good())
    GTEST_SKIP() << "gltf-validator is not installed (the npm registry could not be reached)";
  int status = -1;
  const std::string said = externaltools::Capture("node " + externaltools::Quoted(GLTF_VALIDATOR_SCRIPT) + " " +
                                                       externaltools::Quoted(validator) + " " +
                                                       externaltools::Quoted(Path("WRONG.GLB")),
                                                   &status);
  EXPECT_EQ(status, 0) << said;
  EXPECT_EQ(said.substr(0, said.find(" infos")), "errors 0 warnings 0") << said;
}

// A name without a format's extension gets the chosen format's extension, in capitals unless the
// name has small letters; the format's name of another kind (.DAT, .TXT) is kept before it.
TEST_F(DatExportTest, TheChosenFormatsExtensionIsAddedToTheName) {
  struct Case {
    const char* typed;
    const char* number;
    const char* written;
  } cases[] = {{"PLAIN", "4", "PLAIN.STL"}, {"cup", "3", "cup.obj"}, {"NOTES.TXT", "5", "NOTES.TXT.GLB"},
               {"OLD.DAT", "1", "OLD.DAT.POV"}};
  std::string script = std::string(ReadAndSpin) + "key d\n";
  for (const Case& c : cases)
    script += std::string("key e\ntype ") + c.typed + "\nkey Enter\ntype " + c.number + "\nkey Enter\nkey F10\nkey Space\n";
  ReplayRun run = Run(script);
  ASSERT_EQ(run.status, 3) << run.stderrText;
  std::vector<std::string> expected;
  for (const Case& c : cases) expected.push_back(c.written);
  std::vector<std::string> written = Written();
  std::sort(written.begin(), written.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(written, expected);
}

}  // namespace
