// From profile file to scene file through the menus, on the replay device: Profile-Read, the
// spin settings, Spin-Revolve and Spin-Helical (each followed by the wireframe view, which a key
// ends), DAT-Texture and DAT-Generate with its report.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/external_tools.h"
#include "tests/support/replay_run.h"

namespace {

namespace fs = std::filesystem;

// Three points traced upward on the positive-X side, the last on the axis: with 4 segments a
// band of four-sided facets and a fan of triangles to the top pole, 12 triangles in all.
const char* const SmallProfile =
    "    3       0.01000       0.01000\n"
    "    0    100    239       1.00000       0.00000\n"
    "    1    200    139       2.00000       1.00000\n"
    "    2      0     39       0.00000       2.00000\n";

// Start-up's key, then the profile read and 4 segments per revolution set; ends on the bar.
const char* const ReadAndSetFourSegments =
    "key Space\n"
    "key p\nkey r\ntype small.prf\nkey Enter\nkey Esc\n"
    "key s\nkey s\nkey n\ntype 4\nkey Enter\nkey Esc\nkey Esc\n";

// Spin-Revolve from the bar; a key ends the wireframe view; back on the bar.
const char* const Revolve = "key s\nkey r\nkey Space\nkey Esc\n";

// DAT-Texture with one line, from the bar; stays in the DAT menu.
const char* const OneTextureLine =
    "key d\nkey t\ntype COLOR Red\nkey Enter\nkey Enter\nkey Enter\nkey Space\n";

const char* const QuitFromDat = "key Esc\nkey q\n";

std::string Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return std::to_string(n);
}

class SceneEndToEnd : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!dir.empty() && !HasFailure()) fs::remove_all(dir);
  }
  fs::path dir;

  // Runs the script in a fresh directory that holds the small profile file.
  ReplayRun Run(const std::string& script) {
    static int serial = 0;
    dir = fs::temp_directory_path() /
          ("gxscene" + std::to_string(std::random_device()() % 100000) + "_" + std::to_string(++serial));
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteFile((dir / "small.prf").string(), SmallProfile);
    return RunReplay(script, {}, dir.string());
  }
};

TEST_F(SceneEndToEnd, ARevolvedProfileGivesTheCheckedSceneFileAndReport) {
  ReplayRun run = Run(std::string(ReadAndSetFourSegments) + Revolve + OneTextureLine +
                      "key g\ntype scene.dat\nkey Enter\nsnap report\nkey Space\n" + QuitFromDat);
  ASSERT_EQ(run.status, 0) << run.stderrText;

  const std::string golden = std::string(GYROLUX_SOURCE_DIR) + "/tests/golden/revolve_3pt_4seg.dat";
  const std::string written = ReadFile(run.workDir + "/scene.dat");
  const std::string expected = ReadFile(golden);
  if (written != expected) {
    WriteFile(golden + ".candidate", written);
    ADD_FAILURE() << "scene.dat differs from " << golden << "; the run's file is beside it as "
                  << golden << ".candidate";
  }

  TextSnap report = ReadTextSnap(run.snapDir, "report");
  ASSERT_TRUE(report.ok);
  EXPECT_EQ(report.Text(2, 10, 25), "8  total facets in scene ");
  EXPECT_EQ(report.Text(2, 12, 30), "Processing facet number:    8 ");
  EXPECT_EQ(report.Text(2, 19, 29), "12 triangles written to file ");
  EXPECT_EQ(report.Text(2, 20, 35), "Actual maximum XYZ dimensions were:");
  EXPECT_EQ(report.Text(2, 21, 76),
            "   X   -2.00000    2.00000  Y    0.00000    2.00000  Z   -2.00000    2.00000");
  EXPECT_EQ(report.Text(2, 22, 33), "Bounding planes written surround:");
  EXPECT_EQ(report.Text(2, 23, 76),
            "   X   -2.10000    2.10000  Y   -0.10000    2.10000  Z   -2.10000    2.10000");
  EXPECT_EQ(report.Text(2, 24, 12), "Hit any key ");
}

TEST_F(SceneEndToEnd, WithNoTextureTheAnswerCWritesEmptyTextureBlocks) {
  ReplayRun run = Run(std::string(ReadAndSetFourSegments) + Revolve +
                      "key d\nkey g\nsnap question\nkey c\ntype plain.dat\nkey Enter\nkey Space\n"
                      "key g\nkey x\nsnap abandoned\n" + QuitFromDat);
  ASSERT_EQ(run.status, 0) << run.stderrText;
  TextSnap question = ReadTextSnap(run.snapDir, "question");
  ASSERT_TRUE(question.ok);
  const std::string ask = "No texture defined, hit C to continue, or other key to abort";
  const std::string hint = "You can use DAT-TEXTURE to define texture strings";
  EXPECT_EQ(question.Text(2, 20, int(ask.size())), ask);
  EXPECT_EQ(question.Text(2, 21, int(hint.size())), hint);

  const std::string text = ReadFile(run.workDir + "/plain.dat");
  EXPECT_EQ(Count(text, "OBJECT\n   SMOOTH_TRIANGLE\n"), "12");
  EXPECT_EQ(Count(text, "   END_SMOOTH_TRIANGLE\n   TEXTURE\n   END_TEXTURE\nEND_OBJECT\n"), "12");
  // Any other key than c abandons the command: the DAT menu is back with no report.
  TextSnap abandoned = ReadTextSnap(run.snapDir, "abandoned");
  ASSERT_TRUE(abandoned.ok);
  EXPECT_EQ(abandoned.Text(2, 19, 10), std::string(10, ' '));
  size_t scenes = 0;
  for (const auto& e : fs::directory_iterator(run.workDir))
    if (e.path().extension() == ".dat" || e.path().extension() == ".DAT") ++scenes;
  EXPECT_EQ(scenes, 1u) << "only plain.dat";
}

TEST_F(SceneEndToEnd, EscInTheNameFieldLeavesNoFile) {
  ReplayRun run = Run(std::string(ReadAndSetFourSegments) + Revolve + OneTextureLine +
                      "key g\ntype never.dat\nkey Esc\nsnap after\n" + QuitFromDat);
  ASSERT_EQ(run.status, 0) << run.stderrText;
  EXPECT_FALSE(fs::exists(run.workDir + "/never.dat"));
  EXPECT_FALSE(fs::exists(run.workDir + "/GYROLUX.DAT"));
  TextSnap after = ReadTextSnap(run.snapDir, "after");
  ASSERT_TRUE(after.ok);
  // No message: the DAT menu is open again on Generate, nothing printed on rows 19 to 24.
  for (int row = 19; row <= 24; ++row) EXPECT_EQ(after.Text(2, row, 70), std::string(70, ' ')) << row;
}

TEST_F(SceneEndToEnd, ARevolveThenAHelixOfTheSameProfileGiveTheirOwnCounts) {
  ReplayRun run = Run(
      std::string(ReadAndSetFourSegments) + Revolve + OneTextureLine +
      "key g\ntype revolve.dat\nkey Enter\nsnap revolve\nkey Space\nkey Esc\n"
      // Pitch 0.5 and two revolutions, then Spin-Helical and its view.
      "key s\nkey s\nkey p\ntype 0.5\nkey Enter\nkey r\ntype 2\nkey Enter\nkey Esc\n"
      "key h\nkey Space\nkey Esc\n"
      "key d\nkey g\ntype helix.dat\nkey Enter\nsnap helix\nkey Space\n" + QuitFromDat);
  ASSERT_EQ(run.status, 0) << run.stderrText;

  TextSnap revolve = ReadTextSnap(run.snapDir, "revolve");
  TextSnap helix = ReadTextSnap(run.snapDir, "helix");
  ASSERT_TRUE(revolve.ok);
  ASSERT_TRUE(helix.ok);
  EXPECT_EQ(revolve.Text(2, 10, 25), "8  total facets in scene ");
  EXPECT_EQ(revolve.Text(2, 19, 29), "12 triangles written to file ");
  // Two revolutions of the same bands: 16 facets, 24 triangles. The top pole of the second turn
  // stands halfway up its turn: 2 + 0.5 + 0.25.
  EXPECT_EQ(helix.Text(2, 10, 26), "16  total facets in scene ");
  EXPECT_EQ(helix.Text(2, 19, 29), "24 triangles written to file ");
  EXPECT_EQ(helix.Text(2, 21, 76),
            "   X   -2.00000    2.00000  Y    0.00000    2.75000  Z   -2.00000    2.00000");

  const std::string revolveText = ReadFile(run.workDir + "/revolve.dat");
  const std::string helixText = ReadFile(run.workDir + "/helix.dat");
  EXPECT_EQ(Count(revolveText, "OBJECT\n   SMOOTH_TRIANGLE\n"), "12");
  EXPECT_EQ(Count(helixText, "OBJECT\n   SMOOTH_TRIANGLE\n"), "24");
  EXPECT_EQ(Count(helixText, "      COLOR Red\n"), "24");
}

// What the reader of the classic scene file makes of it: the triangles it would refuse
// ("Degenerate triangle on line N. Please remove." for |(P1 - P2) x (P3 - P2)| < 1e-9 of the
// corners as printed) and the corners whose normal it cannot normalise (every component 0).
struct SceneCheck {
  int triangles = 0;
  std::vector<int> degenerateLines;  // line numbers of the first corner of refused triangles
  int zeroNormals = 0;
};

SceneCheck CheckAsTheReaderDoes(const std::string& text) {
  SceneCheck check;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  std::vector<std::array<double, 6>> corners;
  int firstCornerLine = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::array<double, 6> c{};
    if (std::sscanf(line.c_str(), " <%lf %lf %lf> <%lf %lf %lf>", &c[0], &c[1], &c[2], &c[3], &c[4],
                    &c[5]) == 6) {
      if (corners.empty()) firstCornerLine = number;
      corners.push_back(c);
      if (c[3] == 0.0 && c[4] == 0.0 && c[5] == 0.0) ++check.zeroNormals;
    } else if (line == "   END_SMOOTH_TRIANGLE") {
      EXPECT_EQ(corners.size(), 3u) << "line " << number;
      if (corners.size() != 3) return check;
      ++check.triangles;
      double d1[3], d3[3];
      for (int k = 0; k < 3; ++k) {
        d1[k] = corners[0][k] - corners[1][k];
        d3[k] = corners[2][k] - corners[1][k];
      }
      const double x = d1[1] * d3[2] - d1[2] * d3[1], y = d1[2] * d3[0] - d1[0] * d3[2],
                   z = d1[0] * d3[1] - d1[1] * d3[0];
      if (std::sqrt(x * x + y * y + z * z) < 1e-9) check.degenerateLines.push_back(firstCornerLine);
      corners.clear();
    }
  }
  return check;
}

TEST_F(SceneEndToEnd, DegenerateProfilesGiveFilesTheReaderTakesWhole) {
  struct Case {
    const char* what;
    const char* profile;
    std::vector<std::string> options;
    int triangles;  // written: the facets without area are left out
  };
  const Case cases[] = {
      {"two coincident points",
       "    3      0.01000      0.01000\n"
       "    0    100    239      1.00000      0.00000\n"
       "    1    100    239      1.00000      0.00000\n"
       "    2    200    139      2.00000      1.00000\n",
       {"--segments", "10"}, 20},
      {"two segments and a horizontal profile segment",
       "    3      0.01000      0.01000\n"
       "    0    100    239      1.00000      0.00000\n"
       "    1    200    239      2.00000      0.00000\n"
       "    2    200    139      2.00000      1.00000\n",
       {"--segments", "2"}, 4},
      {"two segments and two axis points",
       "    3      0.01000      0.01000\n"
       "    0      0    239      0.00000      0.00000\n"
       "    1    100    139      1.00000      1.00000\n"
       "    2      0     39      0.00000      2.00000\n",
       {"--segments", "2"}, 4},
      {"a helix of one segment",
       "    3      0.01000      0.01000\n"
       "    0    100    239      1.00000      0.00000\n"
       "    1    200    239      2.00000      0.00000\n"
       "    2    200    139      2.00000      1.00000\n",
       {"--helical", "--segments", "1", "--pitch", "1", "--revolutions", "2"}, 4},
  };
  dir = fs::temp_directory_path() / ("gxdegenerate" + std::to_string(std::random_device()() % 100000));
  fs::create_directories(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string profile = (dir / "case.prf").string(), scene = (dir / "case.dat").string();
    WriteFile(profile, c.profile);
    std::string command = externaltools::Quoted(GYROLUX_BINARY) + " build " +
                          externaltools::Quoted(profile) + " -o " + externaltools::Quoted(scene);
    for (const std::string& option : c.options) command += " " + option;
    int status = -1;
    const std::string out = externaltools::Capture(command, &status);
    ASSERT_EQ(status, 0) << out;
    // The report line: "SCENE: N triangles, X ...".
    EXPECT_EQ(out.rfind(scene + ": " + std::to_string(c.triangles) + " triangles,", 0), 0u) << out;
    const SceneCheck check = CheckAsTheReaderDoes(ReadFile(scene));
    EXPECT_EQ(check.triangles, c.triangles);
    EXPECT_TRUE(check.degenerateLines.empty())
        << check.degenerateLines.size() << " triangles refused, the first on line " << check.degenerateLines[0];
    EXPECT_EQ(check.zeroNormals, 0);
  }
}

}  // namespace
