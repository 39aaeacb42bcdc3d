// File names as the PC knew them, through the whole program: a profile typed in other letter
// cases than its file's is read by Profile-Read and by `gyrolux build`, two files that match it
// but for case are refused, and a save keeps the name as typed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/external_tools.h"
#include "tests/support/replay_run.h"
#include "tests/support/work_folder.h"

namespace {

namespace fs = std::filesystem;

using externaltools::Quoted;

const char Profile[] =
    "    3       0.02000       0.01000\n"
    "    0      0     10       0.00000       2.29000\n"
    "    1    100    239       2.00000       0.00000\n"
    "    2      0    468       0.00000      -2.29000\n";

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

class FileNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Enter("file-names");
    WriteFile(folder_.Path("myvase.prf"), Profile);
    // Two files whose names differ only in case.
    WriteFile(folder_.Path("twin.prf"), Profile);
    WriteFile(folder_.Path("TWIN.Prf"), Profile);
  }

  WorkFolder folder_;
};

TEST_F(FileNamesTest, ProfileReadFindsTheFileButForCaseRefusesTwoAndSaveKeepsTheTypedName) {
  const ReplayRun run = RunReplay(
      "key Space\n"
      "key p\n"
      "key r\n"
      "type MYVASE.PRF\n"
      "key Enter\n"
      "key s\n"
      "type MYVASE.PRF\n"
      "key Enter\n"
      "key r\n"
      "type Twin.PRF\n"
      "key Enter\n"
      "snap refused\n"
      "key k\n",
      {}, folder_.Path());
  ASSERT_EQ(run.status, 3) << run.stderrText;
  // Profile-Save has a profile to save only if Profile-Read took myvase.prf; it writes the name
  // as typed, beside the file that was read.
  EXPECT_EQ(ReadFile(folder_.Path("MYVASE.PRF")), Profile);
  EXPECT_EQ(ReadFile(folder_.Path("myvase.prf")), Profile);
  const std::set<std::string> names = Names(folder_.Path());
  EXPECT_TRUE(names.count("MYVASE.PRF") == 1 && names.count("myvase.prf") == 1);

  const TextSnap refused = ReadTextSnap(run.snapDir, "refused");
  ASSERT_TRUE(refused.ok);
  EXPECT_EQ(refused.Text(2, 21, 34), "Can't read a profile from Twin.PRF");
  EXPECT_EQ(refused.Text(2, 22, 74),
            "Several files match that name but for case, profile unchanged, hit any key");
}

TEST_F(FileNamesTest, TheBatchReadsTheProfileButForCaseAndRefusesTwoInOneLine) {
  auto Build = [&](const std::string& profile, const std::string& output, std::string* err) {
    const std::string command = "cd " + Quoted(folder_.Path()) + " && " + Quoted(GYROLUX_BINARY) +
                                " build " + Quoted(profile) + " -o " + Quoted(output) +
                                " --segments 12 --quiet 2>.err";
    const int raw = std::system(command.c_str());
    *err = ReadFile(folder_.Path(".err"));
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  std::string err;
  EXPECT_EQ(Build("MyVase.PRF", "vase.stl", &err), 0) << err;
  EXPECT_EQ(err, "");
  EXPECT_TRUE(fs::exists(folder_.Path("vase.stl")));

  EXPECT_EQ(Build("Twin.prf", "twin.stl", &err), 1);
  EXPECT_EQ(err, "gyrolux build: cannot read a profile from Twin.prf: several files match that name but for case\n");
  EXPECT_FALSE(fs::exists(folder_.Path("twin.stl")));

  // A name that matches nothing in any case keeps its old message.
  EXPECT_EQ(Build("NONE.PRF", "none.stl", &err), 1);
  EXPECT_EQ(err, "gyrolux build: cannot open the profile file NONE.PRF\n");
}

}  // namespace
