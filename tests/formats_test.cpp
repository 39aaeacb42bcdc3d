// The format table: every format has a complete row, and what a row says is what the program
// does with it (the batch's --format and extensions, --help, DAT-Export's numbers, the writers).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/build_options.h"
#include "tests/support/build_args.h"
#include "scene/exporters.h"
#include "scene/formats.h"
#include "tests/support/hand_meshes.h"
#include "tests/support/work_folder.h"

namespace {

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using buildargs::Read;

TEST(FormatTable, EveryFormatHasOneRowAndTheRowsDoNotCollide) {
  std::set<int> values, numbers;
  std::set<std::string> names, extensions;
  for (const FormatInfo& row : Formats) {
    SCOPED_TRACE(row.buildName);
    EXPECT_TRUE(values.insert(static_cast<int>(row.format)).second) << "two rows of one format";
    EXPECT_EQ(&InfoOf(row.format), &row);
    EXPECT_TRUE(names.insert(row.buildName).second);
    ASSERT_NE(row.extensions[0], nullptr);
    for (const char* extension : row.extensions) {
      if (extension == nullptr) continue;
      EXPECT_EQ(extension[0], '.');
      EXPECT_EQ(std::string(extension).find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos)
          << "extensions are listed in lower case";
      EXPECT_TRUE(extensions.insert(extension).second) << extension << " chooses two formats";
    }
    ASSERT_NE(row.exportName, nullptr);
    EXPECT_NE(std::string(row.exportName), "");
    if (row.format == ExportFormat::Classic) {
      EXPECT_EQ(row.exportNumber, 0) << "the classic file is DAT-Generate's, not DAT-Export's";
    } else {
      EXPECT_TRUE(numbers.insert(row.exportNumber).second);
      EXPECT_GT(row.triangleLimit, 0u);
    }
  }
  // The enumeration's values, Classic to Step, each have their row.
  EXPECT_EQ(values.size(), static_cast<std::size_t>(ExportFormat::Step) + 1);
  // DAT-Export numbers its formats 1 up without a gap, in the table's order.
  ASSERT_EQ(static_cast<int>(numbers.size()), ExportFormatCount());
  for (int n = 1; n <= ExportFormatCount(); ++n) {
    ASSERT_NE(FormatByExportNumber(n), nullptr) << n;
    if (n > 1) {
      EXPECT_LT(FormatByExportNumber(n - 1), FormatByExportNumber(n));
    }
  }
  EXPECT_EQ(FormatByExportNumber(0), nullptr);
  EXPECT_EQ(FormatByExportNumber(ExportFormatCount() + 1), nullptr);
}

// --format takes the row's name, the row's extensions choose it in any letter case, and --help
// tells of both.
TEST(FormatTable, TheBatchTakesEveryRowByNameAndByExtension) {
  const std::string& help = BuildHelpText();
  for (const FormatInfo& row : Formats) {
    SCOPED_TRACE(row.buildName);
    EXPECT_NE(help.find(std::string(" ") + row.buildName + " "), std::string::npos);
    for (const char* extension : row.extensions) {
      if (extension == nullptr) continue;
      EXPECT_NE(help.find(extension), std::string::npos);
      for (const std::string& name : {"solid" + std::string(extension), Upper("solid" + std::string(extension))}) {
        BuildOptions options;
        ASSERT_EQ(Read({"p.prf", "-o", name}, &options).kind, OptionsOutcome::Run) << name;
        EXPECT_EQ(options.format, &row) << name;
        EXPECT_EQ(options.up, row.defaultUp);
      }
    }
    BuildOptions options;
    ASSERT_EQ(Read({"p.prf", "-o", "solid.any", "--format", row.buildName}, &options).kind,
              OptionsOutcome::Run);
    EXPECT_EQ(options.format, &row);
  }
}

// The column of normals and UVs is what the writer reads. A writer that does without them writes
// the same bytes from a mesh that has none; one that reads them writes other bytes when they
// change (a mesh without them would be read past its end). Every mesh format writes; a format
// of exact surfaces (STEP) takes no mesh and refuses one.
TEST(FormatTable, TheNormalsColumnIsWhatTheWriterReads) {
  WorkFolder folder;
  folder.Enter("formats");
  const Mesh shaded = handmeshes::Box({1, 2, 3});
  Mesh bare = shaded, changed = shaded;
  bare.normals.clear();
  bare.uvs.clear();
  for (Vec3f& n : changed.normals) n = {0, 0, 1};
  for (Vec2f& uv : changed.uvs) uv = {0.25f, 0.75f};
  for (const FormatInfo& row : Formats) {
    if (row.format == ExportFormat::Classic) continue;
    SCOPED_TRACE(row.buildName);
    ExportOptions options;
    options.up = row.defaultUp;
    std::string refusal;
    if (row.exactSurfaces) {
      EXPECT_FALSE(row.normalsAndUvs);
      EXPECT_EQ(WriteExport(row.format, "exact.step", shaded, options, &refusal), ExportResult::Refused);
      EXPECT_NE(refusal.find("not from a mesh"), std::string::npos) << refusal;
      continue;
    }
    const std::string a = std::string("a") + row.extensions[0], b = std::string("b") + row.extensions[0];
    ASSERT_EQ(WriteExport(row.format, a.c_str(), shaded, options, &refusal), ExportResult::Written) << refusal;
    ASSERT_EQ(WriteExport(row.format, b.c_str(), row.normalsAndUvs ? changed : bare, options, &refusal),
              ExportResult::Written)
        << refusal;
    if (row.normalsAndUvs)
      EXPECT_NE(ReadFile(a), ReadFile(b));
    else
      EXPECT_EQ(ReadFile(a), ReadFile(b));
  }
}

}  // namespace
