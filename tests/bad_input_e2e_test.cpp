// Input that once hung the program, ran out of memory, broke a message over lines or could not be
// written, given to the real binary: each case ends at once with its exit status and one line on
// stderr that quotes names and arguments with their control characters escaped.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/external_tools.h"
#include "tests/support/replay_run.h"
#include "tests/support/sphere_profile.h"
#include "tests/support/work_folder.h"

namespace {

namespace fs = std::filesystem;
using externaltools::Quoted;

struct Outcome {
  int status;
  std::string out, err;
};

class BadInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Enter("bad-input");
    WriteFile(folder_.Path("sphere.prf"), SphereProfile);
    ASSERT_EQ(symlink("/dev/zero", folder_.Path("zero.prf").c_str()), 0);
    fs::create_directory(folder_.Path("scripts"));
  }

  // Runs a shell command line in the work folder; GYROLUX stands for the program. The time
  // bound only turns a hang into a failure (status 124): nothing here is meant to take long.
  Outcome Run(const std::string& line) {
    std::string command = "cd " + Quoted(folder_.Path()) + " && GYROLUX=" + Quoted(GYROLUX_BINARY) +
                          " timeout 60 sh -c " + Quoted(line) + " >.out 2>.err";
    int raw = std::system(command.c_str());
    Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(folder_.Path(".out")),
                    ReadFile(folder_.Path(".err"))};
    fs::remove(folder_.Path(".out"));
    fs::remove(folder_.Path(".err"));
    return outcome;
  }

  std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.Path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  WorkFolder folder_;
};

TEST_F(BadInputTest, EachRefusalEndsAtOnceWithItsStatusAndOneLine) {
  struct Case {
    const char* what;
    std::string line;    // shell command line
    int status;
    std::string quoted;  // a part of the message: the name or argument as quoted
  };
  const Case cases[] = {
      {"/dev/zero as a profile", "\"$GYROLUX\" build /dev/zero -o out.dat", 1, "/dev/zero"},
      {"a link to /dev/zero as a profile", "\"$GYROLUX\" build zero.prf -o out.dat", 1, "zero.prf"},
      {"/dev/zero as a replay script", "\"$GYROLUX\" --replay /dev/zero", 2,
       "/dev/zero:1: the line is longer than 4096 characters"},
      {"a folder as a replay script", "\"$GYROLUX\" --replay scripts", 2, "scripts is a folder"},
      {"a script line over 4096 characters through a pipe",
       "printf 'key Space\\n' >s; head -c 5000 /dev/zero | tr '\\0' x >>s; cat s | \"$GYROLUX\" --replay /dev/stdin",
       2, "/dev/stdin:2: the line is longer than 4096 characters"},
      {"an endless script through a pipe", "yes '# filler' | \"$GYROLUX\" --replay /dev/stdin", 2,
       "larger than 16 MB"},
      {"a profile name holding a newline and a tab", "\"$GYROLUX\" build \"$(printf 'no\\nsuch\\t.prf')\" -o out.dat",
       1, "no\\nsuch\\t.prf"},
      {"an option value holding a newline", "\"$GYROLUX\" build sphere.prf -o out.dat --format \"$(printf 'ob\\nj')\"",
       2, "\"ob\\nj\""},
      {"an output name holding a control character",
       "\"$GYROLUX\" build sphere.prf -o \"$(printf 'no/dir/a\\033b.dat')\"", 1, "no/dir/a\\x1Bb.dat"},
      {"a replay script name holding a newline", "\"$GYROLUX\" --replay \"$(printf 'no\\nsuch')\"", 2,
       "no\\nsuch"},
  };
  const std::vector<std::string> before = Entries();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = Run(c.line);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    ASSERT_FALSE(outcome.err.empty());
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "not one line: " << outcome.err;
    EXPECT_NE(outcome.err.find(c.quoted), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    fs::remove(folder_.Path("s"));
    EXPECT_EQ(Entries(), before) << "a file was left behind";
  }
}

TEST_F(BadInputTest, AScriptThroughAPipeIsReadLikeAFile) {
  // The script ends while the program waits in the menus: it was read and run.
  const Outcome outcome = Run("printf 'key Space\\n' | \"$GYROLUX\" --replay /dev/stdin");
  EXPECT_EQ(outcome.status, 3) << outcome.err;
  EXPECT_EQ(outcome.err, "gyrolux: replay script ended while the program waited for input\n");
}

TEST_F(BadInputTest, OutputNamesAsLongAsTheSystemAllowsAreWritten) {
  for (std::size_t length : {250u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 4, 'n') + ".dat";
    const Outcome outcome = Run("\"$GYROLUX\" build sphere.prf -o " + name);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(ReadFile(folder_.Path(name)).rfind("COMPOSITE\n", 0), 0u);
    EXPECT_EQ(Entries().size(), 4u) << "the profile, the link, the folder and the scene only";
    fs::remove(folder_.Path(name));
  }
}

}  // namespace
