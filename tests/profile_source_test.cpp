// The profile sources of `gyrolux build`, run as a user runs them: one vase as a profile file,
// a point list and an SVG gives one mesh; each kind is told by its name or its content; and
// every bad point list and SVG is refused with one line that names the file and the place.
#include "source/profile_source.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/external_tools.h"
#include "tests/support/replay_run.h"
#include "tests/support/work_folder.h"

namespace {

using externaltools::Quoted;

struct BuildRun {
  int status;
  std::string out, err;
};

class ProfileSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_.Enter("source"); }

  BuildRun Build(const std::string& args) {
    const std::string command = Quoted(GYROLUX_BINARY) + " build " + args + " >.out 2>.err";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(".out"), ReadFile(".err")};
  }

  WorkFolder folder_;
};

// The vase in millimetres: a foot on the axis, a bulging body that is one cubic Bezier from
// (30, 5) to (12, 45), a straight neck to its open rim at (15, 60). Its height rises along the
// profile after the foot, so its points can be put back in order by height.
const ProfileXY BodyStart = {30, 5}, BodyControl1 = {55, 15}, BodyControl2 = {0, 35}, BodyEnd = {12, 45};

ProfileXY BodyAt(double t) {
  const double s = 1 - t;
  return {s * s * s * BodyStart.x + 3 * s * s * t * BodyControl1.x + 3 * s * t * t * BodyControl2.x +
              t * t * t * BodyEnd.x,
          s * s * s * BodyStart.y + 3 * s * s * t * BodyControl1.y + 3 * s * t * t * BodyControl2.y +
              t * t * t * BodyEnd.y};
}

// The vase as points: the foot, 16 points along the body, the neck.
std::vector<ProfileXY> VasePoints() {
  std::vector<ProfileXY> points = {{0, 0}, {30, 0}, BodyStart};
  for (int k = 1; k < 16; ++k) points.push_back(BodyAt(k / 16.0));
  points.push_back(BodyEnd);
  points.push_back({15, 60});
  return points;
}

std::string Fixed5(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.5f", v);
  return text;
}

// As Profile-Save writes it, at 0.1 mm a pixel.
std::string VaseProfileFile() {
  const std::vector<ProfileXY> points = VasePoints();
  char line[200];
  std::snprintf(line, sizeof line, "%5zu %13.5f %13.5f\n", points.size(), 0.1, 0.1);
  std::string text = line;
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::snprintf(line, sizeof line, "%5zu %6ld %6ld %13s %13s\n", i, std::lround(points[i].x * 10),
                  std::lround(600 - points[i].y * 10), Fixed5(points[i].x).c_str(), Fixed5(points[i].y).c_str());
    text += line;
  }
  return text;
}

std::string VasePointList() {
  std::string text = "# the vase, x then y in mm\n";
  for (const ProfileXY& p : VasePoints()) text += Fixed5(p.x) + ", " + Fixed5(p.y) + "\n";
  return text;
}

// The same vase drawn on a 100 mm page, y down: the body is the cubic itself.
std::string VaseSvg() {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\">\n"
         "  <path id=\"vase\" d=\"M 0 100 H 30 v -5 C 55 85 0 65 12 55 L 15 40\"/>\n"
         "</svg>\n";
}

struct ObjMesh {
  std::vector<std::vector<double>> v;
  std::vector<std::string> faces;
};

ObjMesh ReadObj(const std::string& path) {
  ObjMesh mesh;
  std::istringstream lines(ReadFile(path));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("v ", 0) == 0) {
      std::istringstream numbers(line.substr(2));
      std::vector<double> p(3);
      numbers >> p[0] >> p[1] >> p[2];
      mesh.v.push_back(p);
    } else if (line.rfind("f ", 0) == 0) {
      mesh.faces.push_back(line);
    }
  }
  return mesh;
}

// The profile points a revolve's vertices stand on: (distance from the axis, height), each once.
std::vector<ProfileXY> RowsOf(const ObjMesh& mesh) {
  std::vector<ProfileXY> rows;
  for (const auto& p : mesh.v) {
    const ProfileXY row = {std::hypot(p[0], p[2]), p[1]};
    bool known = false;
    for (const ProfileXY& r : rows) known = known || (std::fabs(r.x - row.x) < 1e-4 && std::fabs(r.y - row.y) < 1e-4);
    if (!known) rows.push_back(row);
  }
  return rows;
}

double DistanceToSegment(ProfileXY p, ProfileXY a, ProfileXY b) {
  const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::fmax(0, std::fmin(1, t));
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

TEST_F(ProfileSourceTest, OneVaseFromAProfileFileAPointListAndAnSvgGivesOneMesh) {
  WriteFile("vase.prf", VaseProfileFile());
  WriteFile("vase.csv", VasePointList());
  WriteFile("vase.svg", VaseSvg());
  for (const char* name : {"vase.prf", "vase.csv", "vase.svg"}) {
    const BuildRun run = Build(std::string(name) + " -o " + name + ".obj --segments 64");
    ASSERT_EQ(run.status, 0) << name << ": " << run.err;
  }

  // The profile file and the point list: the same numbers, so the same mesh but for the
  // rounding of the profile file's single-precision coordinates.
  const ObjMesh fromFile = ReadObj("vase.prf.obj"), fromList = ReadObj("vase.csv.obj");
  ASSERT_EQ(fromFile.v.size(), fromList.v.size());
  ASSERT_GT(fromFile.v.size(), 0u);
  for (std::size_t i = 0; i < fromFile.v.size(); ++i)
    for (int k = 0; k < 3; ++k) ASSERT_NEAR(fromFile.v[i][k], fromList.v[i][k], 1e-5) << "vertex " << i;
  EXPECT_EQ(fromFile.faces, fromList.faces);

  // The SVG: its straight pieces give the same rows; its body is the cubic cut into chords
  // that stray from it by less than the default tolerance, 0.05% of the largest dimension.
  double widest = 0;
  std::vector<ProfileXY> body;
  for (int i = 0; i <= 20000; ++i) {
    body.push_back(BodyAt(i / 20000.0));
    widest = std::fmax(widest, body.back().x);
  }
  const double tolerance = 0.0005 * std::fmax(2 * widest, 60.0);
  std::vector<ProfileXY> svgRows = RowsOf(ReadObj("vase.svg.obj")), fileRows = RowsOf(fromFile);
  auto straight = [](const ProfileXY& p) { return p.y <= 5 + 1e-4 || p.y >= 45 - 1e-4; };
  std::vector<ProfileXY> svgStraight, fileStraight, svgBody;
  for (const ProfileXY& p : svgRows) (straight(p) ? svgStraight : svgBody).push_back(p);
  for (const ProfileXY& p : fileRows)
    if (straight(p)) fileStraight.push_back(p);
  ASSERT_EQ(svgStraight.size(), fileStraight.size());
  for (std::size_t i = 0; i < svgStraight.size(); ++i) {
    EXPECT_NEAR(svgStraight[i].x, fileStraight[i].x, 1e-5);
    EXPECT_NEAR(svgStraight[i].y, fileStraight[i].y, 1e-5);
  }
  EXPECT_GT(svgBody.size(), 15u);  // finer than the profile file's 15 body points
  for (const ProfileXY& p : svgBody) {
    double nearest = INFINITY;
    for (std::size_t k = 0; k + 1 < body.size(); ++k)
      nearest = std::fmin(nearest, DistanceToSegment(p, body[k], body[k + 1]));
    EXPECT_LT(nearest, 1e-4) << "an SVG row off the curve at y " << p.y;  // samples lie on the curve
  }
  // Every point of the true body lies within the tolerance of the SVG's chords.
  std::vector<ProfileXY> chords = svgBody;
  chords.push_back(BodyStart);
  chords.push_back(BodyEnd);
  std::sort(chords.begin(), chords.end(), [](const ProfileXY& a, const ProfileXY& b) { return a.y < b.y; });
  double worst = 0;
  for (std::size_t i = 0; i < body.size(); i += 10) {
    double nearest = INFINITY;
    for (std::size_t k = 0; k + 1 < chords.size(); ++k)
      nearest = std::fmin(nearest, DistanceToSegment(body[i], chords[k], chords[k + 1]));
    worst = std::fmax(worst, nearest);
  }
  EXPECT_LT(worst, tolerance);
  EXPECT_GT(worst, tolerance / 100);  // sampled by the tolerance, not much finer
}

// Standard input ("-") and /dev/stdin through a pipe give the bytes that the file itself gives:
// the kind told by the content alone, and nothing of the start lost to telling it.
TEST_F(ProfileSourceTest, StandardInputThroughAPipeIsReadAsTheFileIs) {
  WriteFile("vase.prf", VaseProfileFile());
  WriteFile("vase.csv", "x,y\n" + VasePointList());
  WriteFile("vase.svg", VaseSvg());
  const struct {
    const char* what;
    const char* file;
    const char* output;  // its extension picks the format
    const char* name;    // the profile as the command names it
  } cases[] = {
      {"a point list on -", "vase.csv", "stl", "-"},
      {"a profile file on -, classic", "vase.prf", "dat", "-"},
      {"a profile file on -, modern", "vase.prf", "obj", "-"},
      {"an SVG on -", "vase.svg", "obj", "-"},
      {"a point list on /dev/stdin", "vase.csv", "stl", "/dev/stdin"},
      {"a profile file on /dev/stdin", "vase.prf", "dat", "/dev/stdin"},
      {"an SVG on /dev/stdin", "vase.svg", "stl", "/dev/stdin"},
  };
  for (const auto& c : cases) {
    const std::string fromFile = std::string("file.") + c.output, fromPipe = std::string("pipe.") + c.output;
    ASSERT_EQ(Build(std::string(c.file) + " --quiet -o " + fromFile).status, 0) << c.what;
    const std::string command = "cat " + std::string(c.file) + " | " + Quoted(GYROLUX_BINARY) + " build " + c.name +
                                " --quiet -o " + fromPipe + " >.out 2>.err";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << c.what << ": " << ReadFile(".err");
    EXPECT_EQ(ReadFile(".err"), "") << c.what;
    EXPECT_EQ(ReadFile(fromPipe), ReadFile(fromFile)) << c.what;
    std::filesystem::remove(fromPipe);
  }
}

// What is wrong with piped input is told as for a file, under the name "standard input", and the
// size limits hold for a pipe too.
TEST_F(ProfileSourceTest, BadStandardInputIsRefusedWithItsReason) {
  const struct {
    const char* what;
    const char* feed;  // shell command whose output is piped in
    const char* line;  // stderr after "gyrolux build: "
  } cases[] = {
      {"nothing", "true", "cannot read a profile from standard input: the file is empty"},
      {"a profile file's header without its second scale",
       "printf '    2      0.01000\n    0    0    0  0.0  0.0\n    1   10    0  0.1  0.0\n'",
       "cannot read a profile from standard input: line 1 needs a point count and two scales"},
      {"an SVG over the size limit", "printf '<svg>'; head -c 67108864 /dev/zero | tr '\\0' ' '",
       "cannot read a profile from standard input: the file is larger than 64 MB, more than a drawing of one "
       "profile needs"},
      {"a point list line over the length limit", "printf '0 0\n'; head -c 5000 /dev/zero | tr '\\0' 1",
       "cannot read a profile from standard input: line 2 is longer than 4096 characters"},
  };
  for (const auto& c : cases) {
    const std::string command =
        "(" + std::string(c.feed) + ") | " + Quoted(GYROLUX_BINARY) + " build - -o out.stl >.out 2>.err";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << c.what;
    EXPECT_EQ(ReadFile(".err"), "gyrolux build: " + std::string(c.line) + "\n") << c.what;
    EXPECT_FALSE(std::filesystem::exists("out.stl")) << c.what;
  }
}

TEST_F(ProfileSourceTest, TheKindComesFromTheNameOrTheContent) {
  const struct {
    const char* name;
    const char* text;
    SourceKind kind;
  } cases[] = {
      {"a.svg", "", SourceKind::Svg},
      {"a.SVG", "0 0\n1 1\n", SourceKind::Svg},
      {"a.txt", "", SourceKind::PointList},
      {"a.Csv", "    2 0.01 0.01\n", SourceKind::PointList},
      {"drawing", "\n  <?xml version=\"1.0\"?><svg/>", SourceKind::Svg},
      {"points.dat", "# x y\n0 0\n1 1\n", SourceKind::PointList},
      {"points", "0,0\n1,1\n", SourceKind::PointList},
      {"GYROLUX.PRF", "    2      0.01000      0.01000\n", SourceKind::ProfileFile},
      {"broken.prf", "hello\n", SourceKind::ProfileFile},
      // A profile file whose header lost a scale: the name tells, or else its point lines.
      {"damaged.prf", "    1      0.01000\n    0    0    0  0.0  0.0\n", SourceKind::ProfileFile},
      {"damaged.dat", "    1      0.01000\n    0    0    0  0.0  0.0\n", SourceKind::ProfileFile},
      {"header.dat", "    0      0.01000      0.01000\n", SourceKind::ProfileFile},
      {"headed", "x,y\n0,0\n1,1\n", SourceKind::PointList},
      {"PROFILE.Prf", "0 0\n1 1\n", SourceKind::ProfileFile},
      {"missing.prf", nullptr, SourceKind::ProfileFile},
  };
  for (const auto& c : cases) {
    if (c.text != nullptr) WriteFile(c.name, c.text);
    EXPECT_EQ(SourceKindOf(c.name), c.kind) << c.name;
  }
}

TEST_F(ProfileSourceTest, EachBadPointListAndSvgIsRefusedInOneLine) {
  const std::string page = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40mm\" height=\"60mm\" viewBox=\"0 0 40 60\">\n";
  const struct {
    const char* name;
    std::string text;
    const char* options;
    const char* line;  // stderr, after "gyrolux build: cannot read a profile from NAME: "
  } cases[] = {
      {"empty.txt", "", "", "it holds no points (lines of x y or x,y)"},
      {"one.csv", "# the foot\n1,0\n", "", "it holds one point; a profile needs two or more"},
      {"words.txt", "0 0\n1 2\nthree four\n", "", "line 3: \"three four\" is not a point: give x y or x,y"},
      {"nan.csv", "0,0\n1,NaN\n", "", "line 2: NaN is not a finite number"},
      {"left.txt", "0 0\n-3 2\n", "", "line 2: the point (-3, 2) lies left of the axis; x must be 0 or more"},
      {"broken.svg", page + "<path d=\"M 0 0 L 1 1\">\n", "", "line 2 is not well-formed XML (unclosed element)"},
      {"nopath.svg", page + "<text>vase</text></svg>\n", "",
       "it has no <path>, <rect>, <circle>, <ellipse>, <polygon>, <polyline> or <line> element to take the profile "
       "from"},
      {"shape.svg", page + "<circle r=\"3\"/></svg>\n", "",
       "<circle> on line 2 reaches x -1.14805 mm, left of the axis; move the drawing or give --axis-x"},
      {"moves.svg", page + "<path id=\"p\" d=\"M 1 1 M 2 2\"/></svg>\n", "",
       "<path id=\"p\"> on line 2 draws nothing (no d attribute, or only movetos)"},
      {"data.svg", page + "<path d=\"M 0 60 L 10 x\"/></svg>\n", "",
       "<path> on line 2: the path data at character 13 (in L): expected a number"},
      {"left.svg", page + "<path d=\"M 20 60 L 10 50 L 20 40\"/></svg>\n", "--axis-x 15",
       "<path> on line 2: command 2 (L) reaches x -5 mm, left of the axis; move the drawing or give --axis-x"},
      {"id.svg", page + "<path id=\"body\" d=\"M 0 60 L 10 50\"/></svg>\n", "--svg-path neck",
       "no element has id=\"neck\" (--svg-path)"},
  };
  for (const auto& c : cases) {
    WriteFile(c.name, c.text);
    const BuildRun run = Build(std::string(c.name) + " -o out.stl " + c.options);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.err, "gyrolux build: cannot read a profile from " + std::string(c.name) + ": " + c.line + "\n")
        << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_FALSE(std::filesystem::exists("out.stl")) << c.name;
  }
}

// A profile that crosses itself is named by the source's own places: the lines of a point
// list, the commands of an SVG path.
TEST_F(ProfileSourceTest, ACrossingIsNamedByTheLinesOrTheCommands) {
  const struct {
    const char* name;
    const char* text;
    const char* options;
    const char* line;
  } cases[] = {
      {"bowtie.txt", "# a bow-tie\n0 0\n2 0\n0 2\n2 2\n0 0\n", "",
       "the profile crosses itself: the line between the points on lines 3 and 4 meets the line between those on "
       "lines 5 and 2, so it bounds no solid"},
      {"bowtie.svg",
       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10mm\" height=\"10mm\" viewBox=\"0 0 10 10\">"
       "<path d=\"M 1 10 L 5 10 L 1 5 L 5 0 L 1 0 L 3 5 Z\"/></svg>", "",
       "the path crosses itself: command 3 meets command 7, so it bounds no solid"},
      // After a curve cut into many chords, finer still by --tolerance: the commands, not the chords.
      {"curved.svg",
       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10mm\" height=\"10mm\" viewBox=\"0 0 10 10\">"
       "<path d=\"M 1 10 C 3 10 5 9 5 8 L 1 5 L 5 0 L 1 0 L 3 5 Z\"/></svg>", "--tolerance 0.0005",
       "the path crosses itself: command 3 meets command 7, so it bounds no solid"},
  };
  for (const auto& c : cases) {
    WriteFile(c.name, c.text);
    const BuildRun run = Build(std::string(c.name) + " -o out.stl " + c.options);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.err, "gyrolux build: " + std::string(c.line) + "\n") << c.name;
    EXPECT_FALSE(std::filesystem::exists("out.stl")) << c.name;
  }
}

// A profile file whose header lost a field reads as one, for the classic format and the modern
// ones alike: Profile-Read's reason, not a point list's, and not a refusal of the format.
TEST_F(ProfileSourceTest, ADamagedProfileFileIsRefusedAsAProfileFile) {
  const std::string points = "    0      0    600       0.00000       0.00000\n"
                             "    1    300    600      30.00000       0.00000\n"
                             "    2    150    300      15.00000      30.00000\n";
  const struct {
    const char* what;
    const char* name;
    std::string text;
    const char* output;
    const char* line;  // stderr, after "gyrolux build: cannot read a profile from NAME: "
  } cases[] = {
      {"a .prf without its second scale, classic", "lost.prf", "    3      0.10000\n" + points, "x.dat",
       "line 1 needs a point count and two scales"},
      {"a .prf without its second scale, modern", "lost.prf", "    3      0.10000\n" + points, "x.stl",
       "line 1 needs a point count and two scales"},
      {"another name, told by its point lines", "lost.dat", "    3      0.10000\n" + points, "x.dat",
       "line 1 needs a point count and two scales"},
      {"a .prf of two numbers a line", "pairs.prf", "0 0\n30 0\n15 30\n", "x.dat",
       "line 1 needs a point count and two scales"},
      {"a .prf whose point line lost its y", "point.prf",
       "    2      0.10000      0.10000\n    0      0    600       0.00000\n    1    300    600      30.00000  0.0\n",
       "x.stl", "line 2 is not a profile point"},
  };
  for (const auto& c : cases) {
    WriteFile(c.name, c.text);
    const BuildRun run = Build(std::string(c.name) + " -o " + c.output);
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_EQ(run.err, "gyrolux build: cannot read a profile from " + std::string(c.name) + ": " + c.line + "\n")
        << c.what;
    EXPECT_FALSE(std::filesystem::exists(c.output)) << c.what;
  }
}

TEST_F(ProfileSourceTest, OptionsThatDoNotFitTheSourceAreUsageErrors) {
  WriteFile("vase.txt", "0 0\n1 1\n0 2\n");
  WriteFile("vase.svg", VaseSvg());
  const struct {
    const char* args;
    const char* line;
  } cases[] = {
      {"vase.txt -o out.dat",
       "the classic format reads a profile file, whose points carry the editor's pixels; a point list goes to the "
       "modern formats"},
      {"vase.svg -o out.dat",
       "the classic format reads a profile file, whose points carry the editor's pixels; an SVG goes to the modern "
       "formats"},
      {"vase.txt -o out.stl --svg-path body", "--svg-path and --axis-x belong to an SVG profile (a name ending in .svg)"},
      {"vase.txt -o out.stl --axis-x 3", "--svg-path and --axis-x belong to an SVG profile (a name ending in .svg)"},
  };
  for (const auto& c : cases) {
    const BuildRun run = Build(c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_EQ(run.err, "gyrolux build: " + std::string(c.line) + " (see gyrolux build --help)\n") << c.args;
  }
  EXPECT_FALSE(std::filesystem::exists("out.dat"));
  EXPECT_FALSE(std::filesystem::exists("out.stl"));
}

}  // namespace
