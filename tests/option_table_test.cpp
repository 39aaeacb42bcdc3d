// The option table's parser, walked over the table: every row that takes values refuses a
// missing one in its own words, a word that is not its own, and a number out of its range; every
// command refuses the rows it does not take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/build_options.h"
#include "app/option_table.h"

namespace {

struct Commands {
  OptionCommand command;
  const char* word;
};
const Commands AllCommands[] = {
    {BuildCommand, "build"}, {ViewCommand, "view"}, {ThreadCommand, "thread"}, {TemplateCommand, "template"}};

OptionsOutcome Parse(OptionCommand command, const char* word, std::vector<std::string> args, BuildOptions* o) {
  args.insert(args.begin(), {"gyrolux", word});
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  std::vector<std::string> positional;
  return ParseCommandOptions(command, static_cast<int>(argv.size()), argv.data(), o, &positional);
}

std::vector<const OptionRow*> Rows() {
  std::size_t count = 0;
  const OptionRow* table = OptionTable(&count);
  std::vector<const OptionRow*> rows;
  for (std::size_t k = 0; k < count; ++k) rows.push_back(&table[k]);
  return rows;
}

TEST(OptionTable, EachRowIsWhole) {
  for (const OptionRow* row : Rows()) {
    SCOPED_TRACE(row->name);
    EXPECT_EQ(std::string(row->name).rfind("--", 0), 0u);
    EXPECT_NE(row->commands, 0u);
    EXPECT_GE(row->count, 0);
    EXPECT_LE(row->count, 3);
    EXPECT_EQ(row->count == 0, row->kind == ValueKind::None);
    if (row->count > 0) {
      EXPECT_NE(row->needs, nullptr);
      EXPECT_NE(row->valueName, nullptr);
    }
    if (row->kind == ValueKind::Word) {
      EXPECT_NE(row->words, nullptr);
      EXPECT_NE(row->noun, nullptr);
    }
    // One row per name and command.
    for (const Commands& c : AllCommands)
      if ((row->commands & c.command) != 0) {
        EXPECT_EQ(FindOption(c.command, row->name), row) << c.word;
      }
  }
}

TEST(OptionTable, EveryRowRefusesAMissingValueAndABadOneInItsOwnWords) {
  for (const Commands& c : AllCommands) {
    SCOPED_TRACE(c.word);
    for (const OptionRow* row : Rows()) {
      if ((row->commands & c.command) == 0) continue;
      SCOPED_TRACE(row->name);
      BuildOptions o;
      const OptionsOutcome outcome = Parse(c.command, c.word, {"p", row->name}, &o);
      if (row->set == nullptr) {
        EXPECT_EQ(outcome.kind, OptionsOutcome::Help);
        continue;
      }
      if (row->count == 0) {
        EXPECT_EQ(outcome.kind, OptionsOutcome::Run) << outcome.reason;
        continue;
      }
      EXPECT_EQ(outcome.kind, OptionsOutcome::Usage);
      EXPECT_EQ(outcome.reason, std::string(row->name) + " needs " + row->needs);
      // One value short of the count.
      if (row->count > 1) {
        std::vector<std::string> args = {"p", row->name};
        for (int k = 0; k + 1 < row->count; ++k) args.push_back(k == 0 && row->kind == ValueKind::Word ? "x" : "1");
        EXPECT_EQ(Parse(c.command, c.word, args, &o).reason, std::string(row->name) + " needs " + row->needs);
      }
      std::vector<std::string> bad = {"p", row->name};
      switch (row->kind) {
        case ValueKind::Word:
          bad.push_back("nothing-of-its-own");
          for (int k = 1; k < row->count; ++k) bad.push_back("1");
          EXPECT_EQ(Parse(c.command, c.word, bad, &o).reason.rfind(std::string(row->name) + ": unknown " + row->noun +
                                                                      " \"nothing-of-its-own\" (", 0),
                    0u);
          break;
        case ValueKind::Integer:
        case ValueKind::Number:
        case ValueKind::Size:
          for (int k = 0; k < row->count; ++k) bad.push_back("1x");
          EXPECT_EQ(Parse(c.command, c.word, bad, &o).reason.rfind(std::string(row->name) + ": \"1x\" is not ", 0), 0u);
          break;
        default: break;
      }
      // A range refuses its ends as the row says: a value beyond high, and low where low is out.
      if ((row->kind == ValueKind::Integer || row->kind == ValueKind::Number) && row->low < row->high) {
        for (double outside : {row->high < NoHigh ? row->high + 1 : NoLow, row->aboveLow ? row->low : row->low - 1}) {
          if (outside <= NoLow || outside < -999999) continue;
          std::vector<std::string> args = {"p", row->name};
          char text[40];
          std::snprintf(text, sizeof text, "%g", outside);
          for (int k = 0; k < row->count; ++k) args.push_back(text);
          const OptionsOutcome refused = Parse(c.command, c.word, args, &o);
          EXPECT_EQ(refused.kind, OptionsOutcome::Usage) << text;
          EXPECT_NE(refused.reason.find(text), std::string::npos) << refused.reason;
        }
      }
    }
  }
}

TEST(OptionTable, ACommandRefusesTheRowsItDoesNotTake) {
  BuildOptions o;
  const struct {
    Commands command;
    const char* option;
    const char* reason;
  } cases[] = {
      {{ViewCommand, "view"}, "-o", "-o belongs to gyrolux build"},
      {{ViewCommand, "view"}, "--render", "--render belongs to gyrolux build"},
      {{ThreadCommand, "thread"}, "--helical", "--helical belongs to gyrolux build"},
      {{ThreadCommand, "thread"}, "--thread-left", "--thread-left belongs to gyrolux build"},
      {{BuildCommand, "build"}, "--nut", "unknown option \"--nut\""},
      {{BuildCommand, "build"}, "--length", "unknown option \"--length\""},
      {{ThreadCommand, "thread"}, "--bogus", "unknown option \"--bogus\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    const OptionsOutcome outcome = Parse(c.command.command, c.command.word, {"p", c.option, "1"}, &o);
    EXPECT_EQ(outcome.kind, OptionsOutcome::Usage);
    EXPECT_EQ(outcome.reason, c.reason);
  }
}

// The same long name may be two rows, one per command, each with its own meaning.
TEST(OptionTable, ANameSharedByTwoCommandsSetsEachCommandsOwnField) {
  BuildOptions build, thread;
  EXPECT_EQ(Parse(BuildCommand, "build", {"p", "--clearance", "0.3"}, &build).kind, OptionsOutcome::Run);
  EXPECT_EQ(Parse(ThreadCommand, "thread", {"M8", "--clearance", "0.3"}, &thread).kind, OptionsOutcome::Run);
  EXPECT_TRUE(build.clearanceGiven);
  EXPECT_FALSE(build.threading.clearanceGiven);
  EXPECT_TRUE(thread.threading.clearanceGiven);
  EXPECT_DOUBLE_EQ(thread.threading.clearance, 0.3);
  EXPECT_FALSE(thread.clearanceGiven);
  const OptionsOutcome segments = Parse(ThreadCommand, "thread", {"M8", "--segments", "8"}, &thread);
  EXPECT_EQ(segments.reason, "--segments 8: a thread takes 12 to 4096 segments per turn");
  EXPECT_EQ(Parse(BuildCommand, "build", {"p", "--segments", "8"}, &build).kind, OptionsOutcome::Run);
}

}  // namespace
