// DAT-Export's settings form on the replay device: its cells and colours, the keys, a value
// refused with the program's message, Esc that keeps what was set, F1 on every field, each
// setting reaching the file as the batch build writes it, and the relief image read at Write.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_check.h"
#include "tests/support/export_form_keys.h"
#include "tests/support/manifold_tool.h"
#include "tests/support/replay_run.h"
#include "tests/support/sphere_profile.h"
#include "tests/support/stripes_png.h"

namespace {

namespace fs = std::filesystem;

// Start-up, Profile-Read of SPHERE.PRF (no Spin), the DAT menu open.
const char ReadAndOpenDat[] =
    "key Space\n"
    "key p\nkey r\ntype SPHERE.PRF\nkey Enter\nkey Esc\n"
    "key d\n";

using namespace exportform;

// Twelve rows are in view; a row further down scrolls the list to the foot of the view.
constexpr int VisibleRows = 12;
// The screen row each row stands on.
int ScreenRow(int row) { return 7 + row; }
// The screen row of row while the highlight is on it, the list scrolled as far as it takes.
int HighlightedRow(int row) { return 7 + (row < VisibleRows ? row : VisibleRows - 1); }

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class ExportFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/gyrolux-form-XXXXXX";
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
  // The value a row shows.
  static std::string Value(const TextSnap& snap, int row) { return Trimmed(snap.Text(26, ScreenRow(row), 53)); }

  std::vector<std::string> Written() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) {
      std::string n = e.path().filename();
      if (n != "SPHERE.PRF" && n != "GYROLUX.HLP" && n != "snaps" && n != "script.txt") names.push_back(n);
    }
    return names;
  }

  std::string dir_;
};

TEST_F(ExportFormTest, TheFormStandsInTheFrameInTheProgramsColours) {
  ReplayRun run = Run(std::string(ReadAndOpenDat) + Export("V.STL") + "snap form\nkey Down\nsnap second\n" +
                      "key Up\nkey Up\nsnap wrapped\nkey Down\nsnap back\n");
  ASSERT_EQ(run.status, 3) << run.stderrText;
  TextSnap form = Snap(run, "form");
  EXPECT_EQ(Trimmed(form.Text(3, 2, 76)), "DAT-EXPORT SETTINGS");
  EXPECT_EQ(form.Attr(3, 2), 0x1F);  // white on blue, as the Info screen's headings
  EXPECT_EQ(Trimmed(form.Text(4, 3, 75)), "File:    V.STL");
  EXPECT_EQ(Trimmed(form.Text(4, 4, 75)), "Format:  Binary STL");
  EXPECT_EQ(Trimmed(form.Text(4, 5, 75)), "Sweep:   revolve (Spin-Revolve)");
  EXPECT_EQ(form.Attr(4, 3), 0x1E);  // yellow on blue
  const char* labels[VisibleRows] = {"Segments", "Angle", "Smooth angle", "Up axis", "Colour",       "Sides",
                                     "Twist",    "Ribs",  "Waves",        "Knurl",   "Relief image", "Relief depth"};
  for (int row = 0; row < VisibleRows; ++row) EXPECT_EQ(Trimmed(form.Text(4, ScreenRow(row), 22)), labels[row]);
  // The batch's default: as many as the tolerance asks, not Spin-Settings' 10.
  EXPECT_EQ(Value(form, Segments), "54 (from the tolerance)");
  EXPECT_EQ(Value(form, Angle), "360");
  EXPECT_EQ(Value(form, SmoothAngle), "60");
  EXPECT_EQ(Value(form, UpAxis), "Z (the format's own)");
  EXPECT_EQ(Value(form, Colour), "the format's own");
  for (int row = Sides; row <= ReliefImage; ++row) EXPECT_EQ(Value(form, row), "none") << labels[row];
  EXPECT_EQ(Value(form, ReliefDepth), "1");
  EXPECT_EQ(Trimmed(form.Text(3, 20, 76)), "The mesh: 324 triangles");
  EXPECT_EQ(Trimmed(form.Text(3, 24, 76)), "Up Down choose   Enter change   F1 help   F10 write   Esc leave");
  // The highlight is the menus' bar, black on green, from column 3 to 78; the other rows are
  // white labels and yellow values on blue.
  for (int x = 3; x <= 78; ++x) EXPECT_EQ(form.Attr(x, ScreenRow(Segments)), 0x20) << x;
  EXPECT_EQ(form.Attr(4, ScreenRow(Angle)), 0x1F);
  EXPECT_EQ(form.Attr(26, ScreenRow(Angle)), 0x1E);
  // The frame stays; the panel fills its inside.
  EXPECT_EQ(form.Text(1, 7, 1), "║");
  EXPECT_EQ(form.Text(80, 7, 1), "║");
  for (int y = 2; y <= 24; ++y) {
    EXPECT_EQ(form.Attr(2, y) & 0x70, 0x10) << y;  // blue
    EXPECT_EQ(form.Attr(79, y) & 0x70, 0x10) << y;
  }

  TextSnap second = Snap(run, "second");
  EXPECT_EQ(second.Attr(4, ScreenRow(Segments)), 0x1F);
  EXPECT_EQ(second.Attr(4, ScreenRow(Angle)), 0x20);
  // Up from the first row goes round to Write, at the foot of the scrolled list, and Down from
  // Write to the first row.
  TextSnap wrapped = Snap(run, "wrapped");
  EXPECT_EQ(wrapped.Attr(4, HighlightedRow(Write)), 0x20);
  EXPECT_EQ(Trimmed(wrapped.Text(4, HighlightedRow(Write), 22)), "Write");
  EXPECT_EQ(Snap(run, "back").Attr(4, ScreenRow(Segments)), 0x20);
  EXPECT_TRUE(Written().empty());
}

TEST_F(ExportFormTest, EnterOnWriteWritesAndEscLeavesKeepingWhatWasSet) {
  // From the DAT menu to the Info screen on the bar, and back.
  auto infoAs = [](const std::string& name) { return "key Esc\nkey i\nsnap " + name + "\nkey Space\nkey d\n"; };
  ReplayRun run = Run(std::string(ReadAndOpenDat) + infoAs("info") + Export("KEPT.OBJ") +
                      Set(Segments, "64") + Set(Angle, "90") + Set(Colour, "0.8, 0.2, 0.1") +
                      "key Esc\nsnap left\n" + infoAs("infoafter") + Export("KEPT.OBJ") +
                      "snap again\n" + Down(Write) + "key Enter\nsnap report\nkey Space\n");
  ASSERT_EQ(run.status, 3) << run.stderrText;
  TextSnap left = Snap(run, "left");
  EXPECT_EQ(Trimmed(left.Text(30, 7, 20)), " Export");  // back in the DAT menu
  EXPECT_EQ(left.Text(2, 12, 78), std::string(78, ' '));
  // The Info screen is the classic one, whatever the export settings are.
  TextSnap info = Snap(run, "info"), after = Snap(run, "infoafter");
  EXPECT_EQ(info.rows, after.rows);
  EXPECT_EQ(info.attrs, after.attrs);

  TextSnap again = Snap(run, "again");
  EXPECT_EQ(Value(again, Segments), "64");
  EXPECT_EQ(Value(again, Angle), "90");
  EXPECT_EQ(Value(again, Colour), "0.8 0.2 0.1");
  // Segments count a full turn: 90 degrees take 16 steps of 6 triangles, and each cut has a cap
  // of 3.
  EXPECT_EQ(Trimmed(again.Text(3, 20, 76)), "The mesh: 102 triangles");
  TextSnap report = Snap(run, "report");
  EXPECT_EQ(Trimmed(report.Text(2, 17, 78)), "Settings used: Segments 64; Angle 90; Smooth angle 60; Up axis Y (the");
  EXPECT_EQ(Trimmed(report.Text(2, 18, 78)), "format's own); Colour 0.8 0.2 0.1");
  // A quarter of the sphere, capped at both cuts: 384 triangles and two caps of 3 each.
  EXPECT_EQ(Trimmed(report.Text(2, 19, 78)).rfind("102 triangles, ", 0), 0u) << report.Row(19);
  EXPECT_EQ(Trimmed(report.Text(2, 23, 78)).rfind("Closed, volume ", 0), 0u) << report.Row(23);
  EXPECT_EQ(Written(), std::vector<std::string>{"KEPT.OBJ"});
}

// Each refused value: the message in the form's message row, the old value kept.
TEST_F(ExportFormTest, ABadValueGetsTheProgramsMessageAndKeepsTheOldValue) {
  struct Case {
    Row row;
    const char* typed;
    const char* message;  // both message rows, joined by a blank
  } cases[] = {
      {Segments, "2", "Segments must be 0 or a whole number from 3 to 4096, value not changed, hit any key"},
      {Segments, "4097", "Segments must be 0 or a whole number from 3 to 4096, value not changed, hit any key"},
      {Segments, "12x", "Segments must be 0 or a whole number from 3 to 4096, value not changed, hit any key"},
      {Segments, "1.5", "Segments must be 0 or a whole number from 3 to 4096, value not changed, hit any key"},
      {Angle, "0", "Angle must be more than 0 and at most 360 degrees, value not changed, hit any key"},
      {Angle, "360.5", "Angle must be more than 0 and at most 360 degrees, value not changed, hit any key"},
      {Angle, "nan", "Angle must be more than 0 and at most 360 degrees, value not changed, hit any key"},
      {SmoothAngle, "-1", "Smooth angle must be 0 to 180 degrees, value not changed, hit any key"},
      {SmoothAngle, "181", "Smooth angle must be 0 to 180 degrees, value not changed, hit any key"},
      {UpAxis, "x", "Up axis must be Y, Z, or F for the format's own, value not changed, hit any key"},
      {Colour, "1 1", "Colour must be three numbers R G B from 0 to 1, or D, value not changed, hit any key"},
      {Colour, "0.5 0.5 2", "Colour must be three numbers R G B from 0 to 1, or D, value not changed, hit any key"},
      {Colour, "0.1 0.2 0.3 0.4",
       "Colour must be three numbers R G B from 0 to 1, or D, value not changed, hit any key"},
      {Sides, "2", "Sides must be N from 3 to 1000 [,corner radius], or 0, value not changed, hit any key"},
      {Sides, "6,-1", "Sides must be N from 3 to 1000 [,corner radius], or 0, value not changed, hit any key"},
      {Twist, "x", "Twist must be degrees from -36000 to 36000, value not changed, hit any key"},
      {Ribs, "2.5", "Ribs must be N from 1 to 10000 [,depth other than 0], or 0, value not changed, hit any key"},
      {Waves, "3,0", "Waves must be N from 1 to 10000 [,depth other than 0], or 0, value not changed, hit any key"},
      {Knurl, "1,0.2,90", "Knurl must be pitch [,depth [,angle 0 to 89]], or 0, value not changed, hit any key"},
      {ReliefDepth, "0", "Relief depth must be a depth other than 0, value not changed, hit any key"},
      {ReliefSize, "20,0",
       "Relief size must be W [,H] above 0, or D for the default, value not changed, hit any key"},
      {ReliefSize, "20,5,1",
       "Relief size must be W [,H] above 0, or D for the default, value not changed, hit any key"},
      {Fade, "-1", "Relief fade must be a distance of 0 or more, value not changed, hit any key"},
      {Thread, "M7.5",
       "Thread must be a size as M30x2, G1/2 or 28-400, then inner or outer; or N, value not changed, hit any key"},
      {Thread, "M30x2 left",
       "Thread must be a size as M30x2, G1/2 or 28-400, then inner or outer; or N, value not changed, hit any key"},
      {ThreadHeights, "5 3", "Thread heights must be two numbers Y0 Y1, Y1 above Y0, value not changed, hit any key"},
      {ThreadHeights, "5", "Thread heights must be two numbers Y0 Y1, Y1 above Y0, value not changed, hit any key"},
      {ThreadClearance, "-0.1", "Thread clearance must be 0 or more, value not changed, hit any key"},
      {WireFrame, "x", "Wire frame must be M (meridian) or P (path), value not changed, hit any key"},
      {SpringEnds, "flat", "Spring ends must be O (open), C (closed) or G (ground), value not changed, hit any key"},
      {Taper, "wide", "Taper must be a number, the change of radius per turn, value not changed, hit any key"},
      {PitchTo, "0", "Pitch to must be a number other than 0, or N, value not changed, hit any key"},
  };
  std::string script = std::string(ReadAndOpenDat) + Export("BAD.GLB") + "snap before\n";
  int n = 0;
  for (const Case& c : cases) {
    // The row's value before, seen with the highlight on it (the list scrolled as for the entry).
    script += Down(c.row) + "snap on" + std::to_string(n) + "\nkey Enter\ntype " + c.typed + "\nkey Enter\nsnap bad" +
              std::to_string(n) +
              "\nkey Space\nsnap after" + std::to_string(n) + "\n";
    for (int k = 0; k < c.row; ++k) script += "key Up\n";
    ++n;
  }
  // Esc in the entry field and Enter on an untouched one change nothing either, silently.
  script += "key Enter\ntype 99\nkey Esc\nkey Enter\nkey Enter\nsnap untouched\nkey Esc\n";
  ReplayRun run = Run(script);
  ASSERT_EQ(run.status, 3) << run.stderrText;
  TextSnap before = Snap(run, "before");
  n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed));
    TextSnap bad = Snap(run, "bad" + std::to_string(n));
    std::string message = Trimmed(bad.Text(3, 22, 76));
    const std::string second = Trimmed(bad.Text(3, 23, 76));
    if (!second.empty()) message += " " + second;
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(bad.Attr(3, 22), 0x1C);  // light red on blue
    const int shown = HighlightedRow(c.row);
    EXPECT_EQ(Trimmed(bad.Text(26, shown, 53)), Trimmed(Snap(run, "on" + std::to_string(n)).Text(26, shown, 53)));
    EXPECT_EQ(Trimmed(bad.Text(4, shown, 22)).empty(), false);
    TextSnap after = Snap(run, "after" + std::to_string(n));
    EXPECT_EQ(Trimmed(after.Text(3, 22, 76)), "");  // a key takes the message away
    EXPECT_EQ(Trimmed(after.Text(3, 23, 76)), "");
    ++n;
  }
  TextSnap untouched = Snap(run, "untouched");
  EXPECT_EQ(untouched.rows, before.rows);
  EXPECT_TRUE(Written().empty());
}

// F1 on each row, and inside a field being edited, shows that row's own help section.
TEST_F(ExportFormTest, F1ShowsTheHelpOfTheChosenField) {
  const char* titles[RowCount] = {"DAT-EXPORT SETTINGS: SEGMENTS",      "DAT-EXPORT SETTINGS: ANGLE",
                                  "DAT-EXPORT SETTINGS: SMOOTH ANGLE",   "DAT-EXPORT SETTINGS: UP AXIS",
                                  "DAT-EXPORT SETTINGS: COLOUR",         "DAT-EXPORT SETTINGS: SIDES",
                                  "DAT-EXPORT SETTINGS: TWIST",          "DAT-EXPORT SETTINGS: RIBS",
                                  "DAT-EXPORT SETTINGS: WAVES",          "DAT-EXPORT SETTINGS: KNURL",
                                  "DAT-EXPORT SETTINGS: RELIEF IMAGE",   "DAT-EXPORT SETTINGS: RELIEF DEPTH",
                                  "DAT-EXPORT SETTINGS: RELIEF SIZE",
                                  "DAT-EXPORT SETTINGS: RELIEF FADE",    "DAT-EXPORT SETTINGS: THREAD",
                                  "DAT-EXPORT SETTINGS: THREAD HEIGHTS", "DAT-EXPORT SETTINGS: THREAD CLEARANCE",
                                  "DAT-EXPORT SETTINGS: WIRE FRAME",     "DAT-EXPORT SETTINGS: SPRING ENDS",
                                  "DAT-EXPORT SETTINGS: TAPER",          "DAT-EXPORT SETTINGS: PITCH TO",
                                  "DAT-EXPORT SETTINGS: SPLINE",         "DAT-EXPORT SETTINGS: TOLERANCE",
                                  "DAT-EXPORT SETTINGS: WALL",           "DAT-EXPORT SETTINGS: WALL SIDE",
                                  "DAT-EXPORT SETTINGS: RIM",            "DAT-EXPORT SETTINGS: OVERHANG VIEW",
                                  "DAT-EXPORT SETTINGS: WRITE"};
  std::string script = std::string(ReadAndOpenDat) + Export("HELP.OBJ") + "snap form\n";
  for (int row = 0; row < RowCount; ++row) {
    script += "key F1\nsnap help" + std::to_string(row) + "\nkey Space\n";
    if (row + 1 < RowCount) script += "key Down\n";
  }
  script += "key Home\nkey Down\nkey Down\nkey Enter\ntype 4\nkey F1\nsnap fieldhelp\nkey Space\nsnap field\n";
  ReplayRun run = Run(script);
  ASSERT_EQ(run.status, 3) << run.stderrText;
  for (int row = 0; row < RowCount; ++row) {
    TextSnap help = Snap(run, "help" + std::to_string(row));
    EXPECT_EQ(Trimmed(help.Text(2, 2, 78)), titles[row]) << row;
    EXPECT_EQ(help.Attr(2, 2), 0x30) << row;  // the help window: black on cyan
    EXPECT_EQ(help.Text(61, 24, 11), "Hit any key");
  }
  EXPECT_EQ(Trimmed(Snap(run, "fieldhelp").Text(2, 2, 78)), titles[SmoothAngle]);
  // After the help the field is back with what was typed, and the form around it.
  TextSnap field = Snap(run, "field");
  EXPECT_EQ(field.Text(26, ScreenRow(SmoothAngle), 3), "4  ");
  EXPECT_EQ(field.Attr(26, ScreenRow(SmoothAngle)), 0x70);
  EXPECT_EQ(Trimmed(field.Text(3, 2, 76)), "DAT-EXPORT SETTINGS");
  EXPECT_EQ(Trimmed(field.Text(3, 21, 76)),
            "Enter degrees from 0 to 180: sharper turns of the profile keep a crease");
}

// Every setting of the form reaches the file: each format from the menus is the very file that
// `gyrolux build` writes with the same options.
TEST_F(ExportFormTest, EverySettingReachesTheFileAsTheBatchWritesIt) {
  struct Case {
    const char* name;
    const char* format;
  } cases[] = {{"F.POV", "pov"}, {"F.INC", "pov-include"}, {"F.OBJ", "obj"}, {"F.STL", "stl"},
               {"F.GLB", "glb"}, {"F.GLTF", "gltf"},        {"F.3MF", "3mf"}};
  WriteStripes(Path("S.PNG"), 6, 3, 4);
  std::string script = std::string(ReadAndOpenDat) + Export("F.POV") + Set(Segments, "24") +
                       Set(Angle, "270") + Set(SmoothAngle, "30") + Set(UpAxis, "z") +
                       Set(Colour, "0.8 0.2 0.1") + Set(Sides, "6,0.1") + Set(Twist, "30") + Set(Ribs, "8,0.02") +
                       Set(Waves, "2,0.02") + Set(Knurl, "0.3,0.02") + Set(ReliefImage, "S.PNG") +
                       Set(ReliefDepth, "0.02") + Set(ReliefSize, "1,0.5") + Set(Fade, "0.2") + "key F10\nkey Space\n";
  for (const Case& c : cases) script += Export(c.name) + "key F10\nkey Space\n";
  script += "key Esc\nkey q\n";
  ReplayRun run = Run(script);
  ASSERT_EQ(run.status, 0) << run.stderrText;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string menus = ReadFile(Path(c.name));
    ASSERT_NE(menus, "");
    const std::string batch = Path(std::string("batch-") + c.name);
    const std::string command = std::string("cd '") + dir_ + "' && '" + GYROLUX_BINARY + "' build SPHERE.PRF -o '" +
                                batch + "' --format " + c.format +
                                " --segments 24 --angle 270 --smooth-angle 30 --up z --color 0.8 0.2 0.1"
                                " --sides 6 --corner-radius 0.1 --twist 30 --ribs 8,0.02 --waves 2,0.02"
                                " --knurl 0.3,0.02 --relief S.PNG --relief-depth 0.02 --relief-size 1,0.5"
                                " --relief-fade 0.2 >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(ReadFile(batch), menus);
  }
}

// The Thread field takes any size the thread parser takes, the longest names of a pipe taper
// and an inch thread with their side included.
TEST_F(ExportFormTest, TheThreadFieldTakesEveryFamilysSizes) {
  const char* const sizes[] = {"1-1/4-11.5NPT inner", "1-1/2-12UNF outer", "28-400 inner", "PCO1881 inner",
                               "Tr20x4 outer", "G1/2 outer"};
  std::string back;  // from the Thread row to the first
  for (int k = 0; k < Thread; ++k) back += "key Up\n";
  std::string script = std::string(ReadAndOpenDat) + Export("SIZES.STL");
  int n = 0;
  for (const char* size : sizes)
    script += Set(Thread, size) + Down(Thread) + "snap size" + std::to_string(n++) + "\n" + back;
  script += "key Esc\nkey Esc\nkey q\n";
  ReplayRun run = Run(script);
  ASSERT_EQ(run.status, 0) << run.stderrText;
  n = 0;
  for (const char* size : sizes) {
    EXPECT_EQ(Trimmed(Snap(run, "size" + std::to_string(n)).Text(26, HighlightedRow(Thread), 53)), size);
    ++n;
  }
}

// The thread and spring fields reach the file as the batch's options write it: a jar with its
// thread, then a ground spring of path frame, tapered, with a changing pitch.
TEST_F(ExportFormTest, TheThreadAndSpringFieldsWriteTheBatchsSolids) {
  WriteFile(Path("JAR.PRF"), ReadFile(std::string(GYROLUX_SOURCE_DIR) + "/examples/jar.prf"));
  WriteFile(Path("RING.PRF"), ReadFile(std::string(GYROLUX_SOURCE_DIR) + "/examples/ring.prf"));
  std::string script = "key Space\nkey p\nkey r\ntype JAR.PRF\nkey Enter\nkey Esc\nkey d\n" + Export("JAR.STL") +
                       Set(Segments, "32") + Set(Thread, "M30x2 outer") + Set(ThreadHeights, "31 41.5") +
                       Set(ThreadClearance, "0.2") + Down(Thread) + "snap thread\nkey F10\nsnap written\nkey Space\n" +
                       // The thread set back to none, and a spring of the ring (Segments stays 32).
                       Export("NONE.STL") + Set(Thread, "n") + "key Esc\nkey Esc\n" +
                       "key p\nkey r\ntype RING.PRF\nkey Enter\nkey Esc\n" +
                       "key s\nkey s\nkey p\ntype 1.5\nkey Enter\nkey r\ntype 5\nkey Enter\nkey Esc\nkey h\nkey Esc\nkey Esc\n" +
                       "key d\n" + Export("SPRING.STL") + Set(WireFrame, "p") + Set(SpringEnds, "g") +
                       Set(Taper, "-0.1") + Set(PitchTo, "1.2") + "key F10\nsnap sprung\nkey Space\n" +
                       // Turns that cut into each other are refused on the screen, nothing written.
                       Export("CUT.STL") + Set(SpringEnds, "o") + Set(PitchTo, "0.3") + "key F10\nsnap cut\nkey Space\nkey Esc\nkey q\n";
  ReplayRun run = Run(script);
  ASSERT_EQ(run.status, 0) << run.stderrText;
  EXPECT_EQ(Trimmed(Snap(run, "thread").Text(26, HighlightedRow(Thread), 53)), "M30x2 outer");
  // The report lists the thread's settings, and the spring's once they are in use.
  const TextSnap written = Snap(run, "written");
  std::string report;
  for (int y = 14; y <= 23; ++y) report += Trimmed(written.Text(2, y, 78)) + " ";
  EXPECT_NE(report.find("Thread M30x2 outer; Thread heights 31 to 41.5; Thread clearance 0.2"), std::string::npos)
      << report;
  EXPECT_EQ(report.find("Wire frame"), std::string::npos) << report;
  EXPECT_NE(report.find("Closed"), std::string::npos) << report;
  const TextSnap sprung = Snap(run, "sprung");
  std::string springReport;
  for (int y = 14; y <= 23; ++y) springReport += Trimmed(sprung.Text(2, y, 78)) + " ";
  EXPECT_NE(springReport.find("Wire frame path; Spring ends ground; Taper -0.1; Pitch to 1.2"), std::string::npos)
      << springReport;
  EXPECT_EQ(springReport.find("Thread"), std::string::npos) << springReport;
  EXPECT_EQ(Trimmed(Snap(run, "cut").Text(2, 20, 78)).rfind("The turns cut into each other from turn ", 0), 0u)
      << Snap(run, "cut").Row(20);
  EXPECT_FALSE(fs::exists(Path("CUT.STL")));
  struct Case {
    const char* menus;
    std::string batch;
  } cases[] = {
      {"JAR.STL", "JAR.PRF --segments 32 --thread M30x2 --thread-from 31 --thread-to 41.5 --thread-clearance 0.2"},
      {"SPRING.STL",
       "RING.PRF --segments 32 --helical --pitch 1.5 --revolutions 5 --wire-frame path --ends ground --taper -0.1 "
       "--pitch-to 1.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menus);
    const std::string menus = ReadFile(Path(c.menus));
    ASSERT_NE(menus, "");
    const std::string batch = Path("batch.stl");
    const std::string command = std::string("cd '") + dir_ + "' && '" + GYROLUX_BINARY + "' build " + c.batch +
                                " -o '" + batch + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(ReadFile(batch), menus);
  }
}

TEST_F(ExportFormTest, TheProfileFieldsWriteTheBatchsSmoothAndWalledSolids) {
  WriteFile(Path("CUP.PRF"), "    3      0.01000      0.01000\n"
                             "    0      0    200      0.00000      0.00000\n"
                             "    1    100    200      1.00000      0.00000\n"
                             "    2    120     50      1.20000      1.50000\n");
  std::string script = std::string(ReadAndOpenDat) + Export("SMOOTH.STL") + Set(Segments, "32") +
                       Set(Spline, "y") + Set(Tolerance, "0.001") + "key F10\nsnap written\nkey Space\n" +
                       "key Esc\nkey Esc\nkey p\nkey r\ntype CUP.PRF\nkey Enter\nkey Esc\nkey d\n" +
                       Export("CUP.STL") + Set(Wall, "0.1") + Set(WallSide, "c") + Set(Rim, "r") +
                       "key F10\nsnap cup\nkey Space\nkey Esc\nkey q\n";
  ReplayRun run = Run(script);
  ASSERT_EQ(run.status, 0) << run.stderrText;
  const TextSnap written = Snap(run, "written");
  std::string report;
  for (int y = 14; y <= 23; ++y) report += Trimmed(written.Text(2, y, 78)) + " ";
  EXPECT_NE(report.find("Spline yes; Tolerance 0.001"), std::string::npos) << report;
  EXPECT_NE(Trimmed(Snap(run, "cup").Text(2, 23, 78)).find("Closed"), std::string::npos) << Snap(run, "cup").Row(23);
  struct Case {
    const char* menus;
    std::string batch;
  } cases[] = {
      {"SMOOTH.STL", "SPHERE.PRF --segments 32 --spline --tolerance 0.001"},
      {"CUP.STL", "CUP.PRF --segments 32 --spline --tolerance 0.001 --wall 0.1 --wall-side centre --rim round"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menus);
    const std::string menus = ReadFile(Path(c.menus));
    ASSERT_NE(menus, "");
    const std::string batch = Path("batch.stl");
    const std::string command = std::string("cd '") + dir_ + "' && '" + GYROLUX_BINARY + "' build " + c.batch +
                                " -o '" + batch + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(ReadFile(batch), menus);
  }
}

// The STL file's triangles as a mesh, corners welded where their positions are the same bits,
// as a printer's slicer reads them.
Mesh ReadStlMesh(const std::string& bytes) {
  Mesh mesh;
  if (bytes.size() < 84) return mesh;
  uint32_t count = 0;
  std::memcpy(&count, bytes.data() + 80, 4);
  if (bytes.size() != 84 + 50ull * count) return mesh;
  std::map<std::array<uint32_t, 3>, uint32_t> welded;
  for (uint32_t t = 0; t < count; ++t) {
    std::array<uint32_t, 3> corners;
    for (int c = 0; c < 3; ++c) {
      std::array<uint32_t, 3> bits;
      std::memcpy(bits.data(), bytes.data() + 84 + 50ull * t + 12 + 12 * c, 12);
      const auto [at, added] = welded.emplace(bits, static_cast<uint32_t>(mesh.positions.size()));
      if (added) {
        Vec3f p;
        std::memcpy(&p, bits.data(), 12);
        mesh.positions.push_back(p);
        mesh.weldedIndex.push_back(at->second);
      }
      corners[c] = at->second;
    }
    mesh.triangles.push_back(corners);
  }
  mesh.weldedCount = static_cast<uint32_t>(mesh.positions.size());
  return mesh;
}

// The relief image's fields on a knob (a cylinder of radius 15 and height 12): six stripes once
// round, 2 deep, raise the white ones to radius 17 in a closed solid. A name that cannot be read
// is named on the screen at Write, and nothing is written: an old file of the export's name
// stays as it was.
TEST_F(ExportFormTest, TheReliefImageFieldsRaiseItsWhiteAndAnUnreadableImageWritesNothing) {
  WriteFile(Path("KNOB.PRF"), "    4       0.10000       0.10000\n"
                              "    0      0    120       0.00000       0.00000\n"
                              "    1    150    120      15.00000       0.00000\n"
                              "    2    150      0      15.00000      12.00000\n"
                              "    3      0      0       0.00000      12.00000\n");
  WriteStripes(Path("STRIPES.PNG"), 6, 3, 4);
  WriteFile(Path("OLD.STL"), "old");
  const std::string script = "key Space\nkey p\nkey r\ntype KNOB.PRF\nkey Enter\nkey Esc\nkey d\n" +
                             Export("OLD.STL") + Set(ReliefImage, "MISSING.PNG") + "key F10\nsnap missing\nkey Space\n" +
                             Export("RELIEF.STL") + "snap kept\n" + Set(Segments, "36") +
                             Set(ReliefImage, " STRIPES.PNG ") + Set(ReliefDepth, "2") +
                             Set(ReliefSize, "94.2477796,12") + "snap form\nkey F10\nsnap report\nkey Space\n" +
                             // 0 sets the image back to none, and the report leaves its depth and size out.
                             Export("PLAIN.STL") + Set(ReliefImage, "0") + "key F10\nsnap plain\nkey Space\nkey Esc\nkey q\n";
  ReplayRun run = Run(script);
  ASSERT_EQ(run.status, 0) << run.stderrText;
  const TextSnap missing = Snap(run, "missing");
  EXPECT_EQ(Trimmed(missing.Text(2, 20, 78)), "Cannot read the relief image MISSING.PNG: no file has that name.");
  EXPECT_EQ(Trimmed(missing.Text(2, 24, 78)), "Nothing was saved, hit any key");
  EXPECT_EQ(ReadFile(Path("OLD.STL")), "old");
  EXPECT_EQ(Value(Snap(run, "kept"), ReliefImage), "MISSING.PNG");

  const TextSnap form = Snap(run, "form");
  EXPECT_EQ(Trimmed(form.Text(3, 20, 76)), "The mesh: 144 triangles, and more for the relief image");
  std::string report;
  for (int y = 14; y <= 23; ++y) report += Trimmed(Snap(run, "report").Text(2, y, 78)) + " ";
  EXPECT_NE(report.find("Relief image STRIPES.PNG; Relief depth 2; Relief size 94.2478 wide, 12 high"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("Closed, volume "), std::string::npos) << report;
  std::string plain;
  for (int y = 14; y <= 23; ++y) plain += Trimmed(Snap(run, "plain").Text(2, y, 78)) + " ";
  EXPECT_EQ(plain.find("Relief"), std::string::npos) << plain;

  // Read back: one closed solid, its side (Z is up) between radius 15 and 17.
  const std::string written = ReadFile(Path("RELIEF.STL"));
  const Mesh mesh = ReadStlMesh(written);
  EXPECT_EQ(JudgeSolid(CheckMesh(mesh)), SolidVerdict::Solid);
  double inner = INFINITY, outer = 0;
  for (const Vec3f& p : mesh.positions)
    if (p.z > 1 && p.z < 11) {
      inner = std::min(inner, std::hypot(static_cast<double>(p.x), static_cast<double>(p.y)));
      outer = std::max(outer, std::hypot(static_cast<double>(p.x), static_cast<double>(p.y)));
    }
  EXPECT_NEAR(inner, 15, 1e-4);
  EXPECT_NEAR(outer, 17, 1e-4);
  if (manifoldtool::Installed()) {
    const std::string out = manifoldtool::Run({"solid", Path("RELIEF.STL")});
    EXPECT_NE(out.find("status NoError"), std::string::npos) << out;
  }
}

// A helix that the classic arrays cannot hold: Spin-Helical refuses it, and DAT-Export, which
// sweeps the kind last chosen, writes it anyway.
TEST_F(ExportFormTest, AHelixBeyondTheClassicCapacitiesIsExported) {
  ReplayRun run = Run(std::string("key Space\nkey p\nkey r\ntype SPHERE.PRF\nkey Enter\nkey Esc\n") +
                      "key s\nkey s\nkey p\ntype 2\nkey Enter\nkey r\ntype 100\nkey Enter\nkey Esc\n"
                      "key h\nsnap refused\nkey Space\nkey Esc\nkey d\n" +
                      Export("H.OBJ") + "snap form\nkey F10\nkey Space\nkey Esc\nkey q\n");
  ASSERT_EQ(run.status, 0) << run.stderrText;
  EXPECT_NE(Snap(run, "refused").Row(20).find("1300"), std::string::npos);  // the classic cap
  TextSnap form = Snap(run, "form");
  EXPECT_EQ(Trimmed(form.Text(4, 5, 75)), "Sweep:   helix, pitch 2, 100 revolutions (Spin-Helical)");
  EXPECT_EQ(Value(form, Angle), "360 (a helix sweeps whole turns)");
  // 4 bands x 7 x 100 x 2: the tolerance of a solid 203 high asks for 7 segments, as the batch
  // chooses them without --segments.
  EXPECT_EQ(Trimmed(form.Text(3, 20, 76)), "The mesh: 5600 triangles");
  const std::string batch = Path("batch.obj");
  const std::string command = std::string("cd '") + dir_ + "' && '" + GYROLUX_BINARY + "' build SPHERE.PRF -o '" +
                              batch + "' --helical --pitch 2 --revolutions 100 >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(ReadFile(batch), ReadFile(Path("H.OBJ")));
}

}  // namespace
