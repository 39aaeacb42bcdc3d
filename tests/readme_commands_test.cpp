// The batch commands in README.md's command blocks, run as a reader would run them: verbatim,
// through the shell, from a copy of the repository root whose build/app/gyrolux (and the
// gyrolux on the PATH, for a command written as the installed program) is the program under
// test. Every one must succeed and write its output, and every sample report line in the
// README (a code-block line "NAME.EXT: ...", or a JSON report {"format": ..., "file":
// "NAME.EXT", ...}) must be the line that a command naming that file printed. The commands are read from the README at run time, so a new example is tested as
// soon as it is written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/external_tools.h"
#include "tests/support/replay_run.h"
#include "tests/support/work_folder.h"

namespace {

namespace fs = std::filesystem;
using externaltools::Capture;
using externaltools::Quoted;

// The subcommands that run without a window, and the names a command may call the program by:
// the build folder's, or the installed program's.
const std::set<std::string> BatchCommands = {"build", "thread"};
const std::set<std::string> ProgramNames = {"build/app/gyrolux", "gyrolux"};
// The options that name a file the command writes.
const std::set<std::string> OutputOptions = {"-o", "--output", "--preview"};
// Options that hand the work on to another program, which may not be installed.
struct OuterTool {
  const char* option;
  const char* program;
};
const OuterTool OuterTools[] = {{"--render", "povray"}};

struct Command {
  int line = 0;                   // README line where it starts
  std::string text;               // as written, continuation lines and all
  std::vector<std::string> words; // split at blanks, continuation backslashes left out
};

struct Sample {
  int line = 0;      // README line
  std::string text;  // the sample report line
  std::string file;  // the file it reports on
};

struct Readme {
  std::vector<Command> commands;
  std::vector<Sample> samples;
};

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string word;
  while (in >> word)
    if (word != "\\") words.push_back(word);
  return words;
}

// The batch commands and the sample report lines of the README's fenced code blocks.
Readme ReadReadme(const std::string& text) {
  static const std::regex sample(R"(^([^\s:]+\.[A-Za-z0-9]+): .*)");
  static const std::regex jsonSample(R"re(^\{"format": "[^"]*", "file": "([^"]+)".*\}$)re");
  Readme readme;
  std::istringstream in(text);
  std::string line;
  bool inBlock = false;
  int number = 0;
  Command* open = nullptr;  // a command whose last line ended with a backslash
  while (std::getline(in, line)) {
    ++number;
    if (line.rfind("```", 0) == 0) {
      inBlock = !inBlock;
      open = nullptr;
      continue;
    }
    if (!inBlock) continue;
    bool continues = !line.empty() && line.back() == '\\';
    if (open != nullptr) {
      open->text += "\n" + line;
    } else {
      std::vector<std::string> words = Words(line);
      if (words.size() >= 2 && ProgramNames.count(words[0]) && BatchCommands.count(words[1])) {
        readme.commands.push_back(Command{number, line, {}});
        open = &readme.commands.back();
      } else if (std::smatch m; std::regex_match(line, m, sample) || std::regex_match(line, m, jsonSample)) {
        readme.samples.push_back(Sample{number, line, m[1].str()});
      }
    }
    if (open != nullptr && !continues) {
      open->words = Words(open->text);
      open = nullptr;
    }
  }
  return readme;
}

bool OnPath(const std::string& program) {
  int status = 0;
  Capture("command -v " + Quoted(program) + " >/dev/null", &status);
  return status == 0;
}

// The README's own sample lines are found, so the test below cannot pass by finding nothing.
TEST(ReadmeCommands, TheReaderFindsCommandsContinuationsAndSampleLines) {
  Readme readme = ReadReadme(
      "text build/app/gyrolux build a.prf -o no.stl\n"
      "```\n"
      "build/app/gyrolux build a.prf -o a.stl \\\n"
      "    --segments 8\n"
      "a.stl: 16 triangles\n"
      "{\"format\": \"stl\", \"file\": \"b.stl\", \"triangles\": 16}\n"
      "build/app/gyrolux view a.prf\n"
      "key Space\n"
      "gyrolux thread M8 --nut -o nut.stl\n"
      "```\n");
  ASSERT_EQ(readme.commands.size(), 2u);
  EXPECT_EQ(readme.commands[0].line, 3);
  EXPECT_EQ(readme.commands[0].words,
            (std::vector<std::string>{"build/app/gyrolux", "build", "a.prf", "-o", "a.stl",
                                      "--segments", "8"}));
  EXPECT_EQ(readme.commands[1].words[1], "thread");
  ASSERT_EQ(readme.samples.size(), 2u);
  EXPECT_EQ(readme.samples[0].text, "a.stl: 16 triangles");
  EXPECT_EQ(readme.samples[0].file, "a.stl");
  EXPECT_EQ(readme.samples[1].file, "b.stl");
}

TEST(ReadmeCommands, EveryBatchCommandRunsAndEverySampleLineIsWhatItsCommandPrints) {
  const std::string source = GYROLUX_SOURCE_DIR;
  Readme readme = ReadReadme(ReadFile(source + "/README.md"));
  ASSERT_FALSE(readme.commands.empty()) << "no batch command found in README.md";
  ASSERT_FALSE(readme.samples.empty()) << "no sample report line found in README.md";

  // The repository root as the reader sees it, with build/app/gyrolux the program under test.
  // A copy, not links into the source tree: a command may write beside a file of the
  // repository (a picture into docs/images/), and what the commands write stays in this folder.
  WorkFolder root;
  root.Enter("readme");
  for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
    std::string name = entry.path().filename().string();
    if (name == ".git" || name.rfind("build", 0) == 0) continue;
    fs::copy(entry.path(), root.Path(name),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
  fs::create_directories(root.Path("build/app"));
  fs::create_symlink(GYROLUX_BINARY, root.Path("build/app/gyrolux"));

  std::vector<std::string> printed(readme.commands.size());
  std::vector<bool> ran(readme.commands.size(), false);
  for (size_t i = 0; i < readme.commands.size(); ++i) {
    const Command& command = readme.commands[i];
    SCOPED_TRACE("README.md:" + std::to_string(command.line) + ": " + command.text);
    std::string missing;
    for (const OuterTool& tool : OuterTools) {
      for (const std::string& word : command.words)
        if (word == tool.option && !OnPath(tool.program)) missing = tool.program;
    }
    if (!missing.empty()) {
      std::printf("skipped README.md:%d, which needs %s: %s\n", command.line, missing.c_str(),
                  command.text.c_str());
      continue;
    }
    int status = -1;
    printed[i] = Capture("cd " + Quoted(root.Path()) + " && PATH=" + Quoted(root.Path("build/app")) +
                             ":\"$PATH\" && " + command.text,
                         &status);
    ran[i] = true;
    EXPECT_EQ(status, 0) << printed[i];
    for (size_t w = 0; w + 1 < command.words.size(); ++w) {
      if (OutputOptions.count(command.words[w])) {
        EXPECT_TRUE(fs::exists(root.Path(command.words[w + 1])))
            << command.words[w + 1] << " was not written";
      }
    }
  }

  for (const Sample& s : readme.samples) {
    const int line = s.line;
    const std::string& sample = s.text;
    const std::string& name = s.file;
    bool named = false, found = false, skipped = false;
    for (size_t i = 0; i < readme.commands.size(); ++i) {
      const std::vector<std::string>& words = readme.commands[i].words;
      if (std::find(words.begin(), words.end(), name) == words.end()) continue;
      named = true;
      skipped = skipped || !ran[i];
      std::istringstream lines(printed[i]);
      std::string out;
      while (std::getline(lines, out)) found = found || out == sample;
    }
    EXPECT_TRUE(named) << "README.md:" << line << ": no command in the README writes " << name;
    if (named && !found && skipped) continue;
    EXPECT_TRUE(!named || found) << "README.md:" << line << ": no command naming " << name
                                 << " printed the sample line\n  " << sample;
  }
}

// Every profile in examples/ reads back with Profile-Read and saves again with Profile-Save,
// byte for byte: the examples are in the program's own format, and in the state the program
// keeps them.
TEST(Examples, EveryProfileIsWhatProfileSaveWritesOfIt) {
  const std::string examples = std::string(GYROLUX_SOURCE_DIR) + "/examples";
  WorkFolder folder;
  folder.Enter("examples");
  int profiles = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(examples)) {
    if (entry.path().extension() != ".prf") continue;
    ++profiles;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    const std::string original = ReadFile(entry.path().string());
    WriteFile(folder.Path(name), original);
    ReplayRun run = RunReplay("key Space\nkey p\nkey r\ntype " + name + "\nkey Enter\nkey s\n"
                              "type SAVED.PRF\nkey Enter\nkey Esc\nkey q\n",
                              {}, folder.Path());
    EXPECT_EQ(run.status, 0) << run.stderrText;
    EXPECT_EQ(ReadFile(folder.Path("SAVED.PRF")), original);
    std::remove(folder.Path("SAVED.PRF").c_str());
  }
  EXPECT_GE(profiles, 5);
}

}  // namespace
