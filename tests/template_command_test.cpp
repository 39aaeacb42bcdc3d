// `gyrolux template` through the real program: the SVG's profile path spans the profile's exact
// size in millimetres, on a sheet whose size is in millimetres with a viewBox unit a millimetre,
// and names every diameter; the A4 PDF's text (poppler's pdftotext) holds the labels and its
// scale bar is 50 mm, 141.73 points, in its page content; a part taller than a page is tiled;
// and bad command lines are refused in one line, an old file kept.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/external_tools.h"
#include "tests/support/replay_run.h"
#include "tests/support/work_folder.h"

namespace {

using externaltools::Capture;
using externaltools::Quoted;

// A vase: 24 across at the foot, 42 tall, waisted, on the axis at both ends.
const char Vase[] = "0 0\n12 0\n12 5\n8 10\n10 20\n6 40\n0 42\n";
const char* const VaseLabels[] = {"\xC3\x98 24.0", "\xC3\x98 16.0", "\xC3\x98 20.0", "\xC3\x98 12.0"};

class Template : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Enter("template");
    WriteFile(folder_.Path("vase.txt"), Vase);
    // A column 600 tall and 300 across, larger than an A4 page either way.
    WriteFile(folder_.Path("column.txt"), "0 0\n150 0\n120 300\n150 600\n0 600\n");
  }
  std::string Run(const std::string& args, int* status) {
    return Capture("cd " + Quoted(folder_.Path()) + " && " + Quoted(GYROLUX_BINARY) + " template " + args, status);
  }
  WorkFolder folder_;
};

// The numbers of an SVG path's d, two by two.
std::vector<std::pair<double, double>> PathPoints(const std::string& d) {
  std::vector<std::pair<double, double>> points;
  static const std::regex number(R"(-?[0-9]+(\.[0-9]+)?)");
  std::vector<double> numbers;
  for (std::sregex_iterator it(d.begin(), d.end(), number), end; it != end; ++it) numbers.push_back(std::stod(it->str()));
  for (std::size_t k = 0; k + 1 < numbers.size(); k += 2) points.push_back({numbers[k], numbers[k + 1]});
  return points;
}

std::string Attribute(const std::string& svg, const std::string& element, const std::string& name) {
  const std::regex pattern("<" + element + "[^>]*\\s" + name + "=\"([^\"]*)\"");
  std::smatch match;
  return std::regex_search(svg, match, pattern) ? match[1].str() : "";
}

TEST_F(Template, TheSvgIsFullSizeAndNamesEveryDiameter) {
  const struct {
    const char* args;
    double width, height;  // the profile's, mm
  } cases[] = {
      {"vase.txt -o vase.svg", 12, 42},
      {"vase.txt -o big.SVG --scale 2 3 2", 24, 126},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    int status = -1;
    const std::string out = Run(c.args, &status);
    ASSERT_EQ(status, 0) << out;
    const std::string svg = ReadFile(folder_.Path(std::string(c.args).find("big") != std::string::npos ? "big.SVG"
                                                                                                       : "vase.svg"));
    const std::string width = Attribute(svg, "svg", "width"), height = Attribute(svg, "svg", "height");
    ASSERT_TRUE(width.size() > 2 && width.substr(width.size() - 2) == "mm") << width;
    ASSERT_TRUE(height.size() > 2 && height.substr(height.size() - 2) == "mm") << height;
    EXPECT_EQ(Attribute(svg, "svg", "viewBox"),
              "0 0 " + width.substr(0, width.size() - 2) + " " + height.substr(0, height.size() - 2));
    // One profile path, spanning the profile exactly.
    EXPECT_EQ(std::count(svg.begin(), svg.end(), '\n') > 0, true);
    const std::string d = Attribute(svg, "path", "d");
    const auto points = PathPoints(d);
    ASSERT_GE(points.size(), 7u) << d;
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const auto& [x, y] : points) {
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    EXPECT_NEAR(maxX - minX, c.width, 1e-3) << d;
    EXPECT_NEAR(maxY - minY, c.height, 1e-3) << d;
    EXPECT_NE(svg.find("length " + std::to_string(static_cast<int>(c.height)) + ".0"), std::string::npos);
    EXPECT_NE(svg.find("largest \xC3\x98 " + std::to_string(static_cast<int>(2 * c.width)) + ".0"), std::string::npos);
    // The scale bar is 50 viewBox units: 50 mm whatever the part's scale.
    EXPECT_EQ(Attribute(svg, "rect id=\"scale-bar\"", "width"), "50.000");
  }
  // Every point off the axis has its diameter, once for each height.
  const std::string svg = ReadFile(folder_.Path("vase.svg"));
  for (const char* label : VaseLabels) EXPECT_NE(svg.find(">" + std::string(label) + "<"), std::string::npos) << label;
  std::size_t labels = 0;
  for (std::size_t at = 0; (at = svg.find(">\xC3\x98 ", at)) != std::string::npos; ++at) ++labels;
  EXPECT_EQ(labels, 5u);  // 24.0 at heights 0 and 5, 16.0, 20.0, 12.0
}

// The page content's streams, inflated.
std::string PdfContent(const std::string& pdf) {
  std::string all;
  for (std::size_t at = 0; (at = pdf.find("stream", at)) != std::string::npos;) {
    std::size_t start = pdf.find('\n', at) + 1;
    const std::size_t end = pdf.find("endstream", start);
    if (end == std::string::npos) break;
    if (pdf.compare(at - 3, 3, "end") != 0) {
      std::string out(1 << 20, '\0');
      uLongf length = out.size();
      if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(pdf.data() + start),
                     end - start) == Z_OK)
        all += out.substr(0, length) + "\n";
    }
    at = end + 9;
  }
  return all;
}

TEST_F(Template, TheA4PdfHoldsTheLabelsAndAFiftyMillimetreBar) {
  int status = -1;
  std::string out = Run("vase.txt -o vase.pdf --paper a4", &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("1 page a4"), std::string::npos) << out;
  const std::string text = Capture("pdftotext " + Quoted(folder_.Path("vase.pdf")) + " -", &status);
  ASSERT_EQ(status, 0) << text;
  for (const char* label : VaseLabels) EXPECT_NE(text.find(label), std::string::npos) << label << "\n" << text;
  EXPECT_NE(text.find("length 42.0"), std::string::npos) << text;
  EXPECT_NE(text.find("50 mm"), std::string::npos) << text;
  const std::string info = Capture("pdfinfo " + Quoted(folder_.Path("vase.pdf")), &status);
  EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;
  // The bar: a filled rectangle 50 mm = 141.73 points wide.
  const std::string content = PdfContent(ReadFile(folder_.Path("vase.pdf")));
  static const std::regex box(R"(([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) re f)");
  bool bar = false;
  for (std::sregex_iterator it(content.begin(), content.end(), box), end; it != end; ++it)
    bar = bar || std::fabs(std::stod((*it)[3].str()) - 141.73) < 0.005;
  EXPECT_TRUE(bar) << content.substr(0, 2000);
}

TEST_F(Template, APartLargerThanThePageIsTiledWithMarks) {
  int status = -1;
  const std::string out = Run("column.txt -o column.pdf", &status);
  ASSERT_EQ(status, 0) << out;
  const std::string info = Capture("pdfinfo " + Quoted(folder_.Path("column.pdf")), &status);
  // 300 + the labels across and 600 + the title and bar down, on 190 x 277 printable with 10
  // of overlap: two columns of three rows.
  EXPECT_EQ(externaltools::NumberAfter(info, "Pages"), 6) << info;
  const std::string text = Capture("pdftotext " + Quoted(folder_.Path("column.pdf")) + " -", &status);
  EXPECT_NE(text.find("page 1 of 6: row 1, column 1"), std::string::npos) << text;
  EXPECT_NE(text.find("page 6 of 6: row 3, column 2"), std::string::npos) << text;
  EXPECT_NE(Run("column.txt -o column.pdf --paper a3", &status).find("2 pages a3"), std::string::npos);
}

TEST_F(Template, BadCommandLinesAreRefusedAndKeepTheOldFile) {
  WriteFile(folder_.Path("old.svg"), "old");
  const struct {
    const char* args;
    int status;
    const char* says;
  } cases[] = {
      {"vase.txt", 2, "no output file given"},
      {"vase.txt -o vase.png", 2, "name it .svg or .pdf"},
      {"vase.txt -o old.svg --paper a4", 2, "--paper belongs to a PDF template"},
      {"vase.txt -o old.svg --scale 1 1 2", 2, "X and Z factors must be alike"},
      {"vase.txt -o x.pdf --paper b5", 2, "unknown paper \"b5\""},
      {"missing.txt -o old.svg", 1, "cannot open the profile file missing.txt"},
      {"vase.txt -o old.svg --helical", 2, "--helical belongs to gyrolux build"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    int status = -1;
    const std::string out = Run(c.args, &status);
    EXPECT_EQ(status, c.status) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  }
  EXPECT_EQ(ReadFile(folder_.Path("old.svg")), "old");
}

}  // namespace
