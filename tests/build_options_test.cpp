// `gyrolux build`'s options read in process: what the parser takes, what the check of the whole
// refuses, and the reason given, word for word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/build_options.h"
#include "tests/support/build_args.h"

namespace {

using buildargs::Read;

TEST(BuildOptions, AGoodCommandLineFillsTheOptions) {
  BuildOptions o;
  ASSERT_EQ(Read({"--helical", "v.prf", "-o", "v.STL", "--pitch", "2", "--segments", "512", "--revolutions", "3",
                  "--scale", "1", "2", "3", "--rotate", "z", "90", "--color", "1", "0", "0.5"},
                 &o)
                .kind,
            OptionsOutcome::Run);
  EXPECT_EQ(o.profile, "v.prf");
  EXPECT_EQ(o.output, "v.STL");
  EXPECT_EQ(o.format->format, ExportFormat::Stl);
  EXPECT_EQ(o.up, UpAxis::Z);
  EXPECT_TRUE(o.helical);
  EXPECT_EQ(o.segments, 512);
  EXPECT_EQ(o.revolutions, 3);
  EXPECT_EQ(o.pitch, 2.0f);
  ASSERT_EQ(o.steps.size(), 2u);
  EXPECT_EQ(o.steps[0].kind, TransformStep::Scale);
  EXPECT_EQ(o.steps[1].kind, TransformStep::Rotate);
  EXPECT_EQ(o.steps[1].axis, 3);
  EXPECT_TRUE(o.colorGiven);
  EXPECT_EQ(o.color.b, 0.5f);

  BuildOptions help;
  EXPECT_EQ(Read({"-o", "x.stl", "--help", "--bogus"}, &help).kind, OptionsOutcome::Help);
}

// Each refusal with its reason; the first group fails in the parser, the second only once the
// options are seen together.
TEST(BuildOptions, RefusalsSayWhatIsWrong) {
  const struct {
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {{"v.prf", "-o"}, "-o needs a file name"},
      {{"v.prf", "-o", "v.stl", "--segments", "ten"}, "--segments: \"ten\" is not an integer"},
      {{"v.prf", "-o", "v.stl", "--format", "ply"},
       "unknown format \"ply\" (classic, pov, pov-include, obj, stl, glb, gltf, 3mf or step)"},
      {{"v.prf", "-o", "v.stl", "--angle", "400"}, "--angle 400: a sweep takes more than 0 and at most 360 degrees"},
      {{"-o", "v.stl"}, "no profile file given"},
      {{"v.prf", "w.prf", "-o", "v.stl"}, "one profile file only (\"w.prf\" is extra)"},
      {{"v.prf"}, "no output file given (-o OUTPUT)"},
      {{"v.prf", "-o", "v.ply"},
       "cannot tell the format from \"v.ply\"; use --format classic, pov, pov-include, obj, stl, glb, gltf, 3mf or step"},
      {{"v.prf", "-o", "v.stl", "--segments", "2"},
       "--segments 2: the modern formats take 3 to 4096 segments (the classic format 1 to 100)"},
      {{"v.prf", "-o", "v.dat", "--segments", "101"},
       "--segments 101: the classic format takes 1 to 100 segments (the modern formats 3 to 4096)"},
      {{"v.prf", "-o", "v.stl", "--helical", "--pitch", "1", "--revolutions", "1001"},
       "--revolutions 1001: the modern formats take 1 to 1000 turns"},
      {{"v.prf", "-o", "v.stl", "--texture", "COLOR Red"}, "--texture and --clearance belong to the classic format only"},
      {{"v.prf", "-o", "v.stl", "--helical"}, "--helical needs --pitch, the rise per turn, other than 0"},
      {{"v.prf", "-o", "v.stl", "--render", "v.png"},
       "--render needs the pov format (an OUTPUT ending in .pov, or --format pov)"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += " " + arg;
    SCOPED_TRACE(line);
    BuildOptions o;
    const OptionsOutcome outcome = Read(c.args, &o);
    EXPECT_EQ(outcome.kind, OptionsOutcome::Usage);
    EXPECT_EQ(outcome.reason, c.reason);
  }
}

// The parser alone takes what only the check of the whole refuses, so that tests and other
// faces can read a command line without the format rules.
TEST(BuildOptions, TheParserLeavesTheRulesOfTheWholeToTheCheck) {
  std::vector<std::string> args = {"gyrolux", "build", "v.prf", "-o", "v.stl", "--segments", "2"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  BuildOptions o;
  EXPECT_EQ(ParseBuildArguments(static_cast<int>(argv.size()), argv.data(), &o).kind, OptionsOutcome::Run);
  EXPECT_EQ(o.format, nullptr);
  EXPECT_EQ(o.segments, 2);
  const OptionsOutcome checked = ValidateBuildOptions(&o);
  EXPECT_EQ(checked.kind, OptionsOutcome::Usage);
  EXPECT_EQ(o.format->format, ExportFormat::Stl);
}

}  // namespace
