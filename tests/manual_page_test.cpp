// The manual page and the bash completion against the program's own help: every option that
// `gyrolux --help` and each command's --help (build, thread, view) list is described in that
// command's part of the manual page's OPTIONS and offered by the completion after that
// command, so an option added to the program without its manual entry or its completion fails
// here. The page itself must format without a warning.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/build_options.h"
#include "app/option_table.h"
#include "app/template_command.h"
#include "app/thread_command.h"
#include "scene/export_form.h"
#include "scene/export_solid.h"
#include "tests/support/external_tools.h"
#include "tests/support/replay_run.h"

namespace {

using externaltools::Capture;
using externaltools::Quoted;

const std::string ManualPage = std::string(GYROLUX_SOURCE_DIR) + "/dist/gyrolux.1";
const std::string Completion = std::string(GYROLUX_SOURCE_DIR) + "/dist/gyrolux.bash-completion";

// The long options named in a help text (--name), and -o where it stands as an option.
std::set<std::string> HelpOptions(const std::string& help) {
  std::set<std::string> options;
  static const std::regex longOption(R"(--[a-z][a-z0-9-]*)");
  for (std::sregex_iterator it(help.begin(), help.end(), longOption), end; it != end; ++it)
    options.insert(it->str());
  static const std::regex shortOption(R"((^|\s)(-o)[,\s])");
  for (std::sregex_iterator it(help.begin(), help.end(), shortOption), end; it != end; ++it)
    options.insert((*it)[2].str());
  return options;
}

// The text of the manual page's OPTIONS subsection whose title is given, up to the next
// subsection or section, with the page's escaped hyphens (\-) as plain ones.
std::string OptionsPart(const std::string& page, const std::string& title) {
  std::istringstream in(page);
  std::string line, part;
  bool inOptions = false, inPart = false;
  while (std::getline(in, line)) {
    if (line.rfind(".SH", 0) == 0) {
      inOptions = line == ".SH OPTIONS";
      inPart = false;
      continue;
    }
    if (line.rfind(".SS", 0) == 0) {
      inPart = inOptions && line == ".SS \"" + title + "\"";
      continue;
    }
    if (inPart) part += line + "\n";
  }
  for (std::size_t at; (at = part.find("\\-")) != std::string::npos;) part.erase(at, 1);
  return part;
}

// What the completion offers for "gyrolux WORDS... -": the completion function run by bash on
// those words, as bash would call it.
std::set<std::string> CompletedOptions(const std::string& words) {
  const std::string script = "source " + Quoted(Completion) + "; COMP_WORDS=(gyrolux " + words +
                             " -); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _gyrolux; "
                             "printf '%s\\n' \"${COMPREPLY[@]}\"";
  int status = -1;
  std::istringstream out(Capture("bash -c " + Quoted(script), &status));
  EXPECT_EQ(status, 0);
  std::set<std::string> offered;
  for (std::string word; out >> word;) offered.insert(word);
  return offered;
}

struct CommandCase {
  const char* arguments;      // before --help
  const char* manualSection;  // the OPTIONS subsection that describes them
};

const CommandCase Commands[] = {
    {"", "The window and scripted runs"},
    {"build", "gyrolux build"},
    {"thread", "gyrolux thread"},
    {"view", "gyrolux view"},
    {"template", "gyrolux template"},
};

TEST(ManualPage, EveryOptionOfEveryCommandIsDescribedAndCompleted) {
  const std::string page = ReadFile(ManualPage);
  ASSERT_FALSE(page.empty()) << ManualPage;
  for (const CommandCase& command : Commands) {
    SCOPED_TRACE(std::string("gyrolux ") + command.arguments);
    int status = -1;
    const std::string help =
        Capture(Quoted(GYROLUX_BINARY) + " " + command.arguments + " --help", &status);
    ASSERT_EQ(status, 0) << help;
    std::set<std::string> options = HelpOptions(help);
    ASSERT_FALSE(options.empty()) << help;
    const std::string part = OptionsPart(page, command.manualSection);
    ASSERT_FALSE(part.empty()) << "no OPTIONS subsection \"" << command.manualSection << "\"";
    const std::set<std::string> offered = CompletedOptions(command.arguments);
    for (const std::string& option : options) {
      const std::regex named("(^|[^a-z-])" + option + "([^a-z-]|$)");
      EXPECT_TRUE(std::regex_search(part, named))
          << option << " is not described under OPTIONS, " << command.manualSection;
      EXPECT_TRUE(offered.count(option)) << option << " is not completed";
    }
  }
}

// The option table walked row by row: each row is listed in the --help of every command that
// takes it, described in that command's part of the manual page and offered by the completion
// after it.
TEST(ManualPage, EveryRowOfTheOptionTableIsInItsCommandsHelpPageAndCompletion) {
  const std::string page = ReadFile(ManualPage);
  ASSERT_FALSE(page.empty()) << ManualPage;
  const struct {
    OptionCommand command;
    const char* word;
    std::string help;
    const char* manualSection;
  } commands[] = {
      {BuildCommand, "build", BuildHelpText(), "gyrolux build"},
      {ViewCommand, "view", OptionsHelp(ViewCommand), "gyrolux view"},
      {ThreadCommand, "thread", ThreadHelpText(), "gyrolux thread"},
      {TemplateCommand, "template", TemplateHelpText(), "gyrolux template"},
  };
  std::size_t count = 0;
  const OptionRow* table = OptionTable(&count);
  for (const auto& command : commands) {
    SCOPED_TRACE(command.word);
    const std::string part = OptionsPart(page, command.manualSection);
    const std::set<std::string> offered = CompletedOptions(command.word);
    std::size_t taken = 0;
    for (std::size_t k = 0; k < count; ++k) {
      const OptionRow& row = table[k];
      if ((row.commands & command.command) == 0) continue;
      ++taken;
      SCOPED_TRACE(row.name);
      EXPECT_NE(command.help.find("\n  " + OptionLabel(row)), std::string::npos) << "not in --help";
      for (const char* name : {row.name, row.shortName}) {
        if (name == nullptr) continue;
        const std::regex named("(^|[^a-z-])" + std::string(name) + "([^a-z-]|$)");
        EXPECT_TRUE(std::regex_search(part, named)) << name << " is not described under OPTIONS";
        EXPECT_TRUE(offered.count(name)) << name << " is not completed";
      }
    }
    EXPECT_GT(taken, command.command == TemplateCommand ? 8u : 10u);
  }
}

// DAT-Export's form edits the settings of the batch's options: each field names the option it
// edits, a row of the table that gyrolux build takes, no two fields the same; and the README's
// table of the form's fields names fields that exist.
TEST(ManualPage, EveryFieldOfTheExportFormIsARowOfTheOptionTable) {
  std::set<std::string> labels, options;
  for (const FormFieldGroup* group : {&BasicExportFields, &ProfileExportFields, &ShapeExportFields,
                                      &ThreadExportFields, &SpringExportFields}) {
    for (std::size_t k = 0; k < group->count; ++k) {
      const FormField& field = group->fields[k];
      SCOPED_TRACE(field.label);
      labels.insert(field.label);
      ASSERT_NE(field.option, nullptr) << "the field names no option";
      EXPECT_NE(FindOption(BuildCommand, field.option), nullptr) << field.option << " is no option of build";
      EXPECT_TRUE(options.insert(field.option).second) << field.option << " is edited by two fields";
    }
  }
  EXPECT_GE(labels.size(), 20u);

  const std::string readme = ReadFile(std::string(GYROLUX_SOURCE_DIR) + "/README.md");
  const std::size_t table = readme.find("| field | what it takes |");
  ASSERT_NE(table, std::string::npos);
  std::istringstream in(readme.substr(table));
  std::string line;
  std::getline(in, line);  // the heading
  std::getline(in, line);  // |---|---|
  int rows = 0;
  while (std::getline(in, line)) {
    const std::size_t start = line.find("| ");
    if (start == std::string::npos || line.find_first_not_of(' ') != start) break;
    const std::string name = line.substr(start + 2, line.find(" |", start + 2) - start - 2);
    EXPECT_TRUE(labels.count(name)) << "the README names a field \"" << name << "\" that the form has not";
    ++rows;
  }
  EXPECT_GT(rows, 0);
}

TEST(ManualPage, FormatsWithoutWarnings) {
  int status = -1;
  Capture("command -v groff", &status);
  if (status != 0) GTEST_SKIP() << "groff is not installed";
  const std::string warnings = Capture("groff -man -ww -z " + Quoted(ManualPage), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(warnings, "");
}

}  // namespace
