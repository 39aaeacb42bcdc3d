// The end-to-end helper's own folders: a folder made for a run is gone once the test process
// ends, stays when GYROLUX_KEEP_TEST_DIRS asks for it, and a folder the caller passes in is the
// caller's and stays.
#include "tests/support/replay_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class ReplayRunFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/gyrolux-replayrun-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch_ = pattern;
  }
  void TearDown() override { fs::remove_all(scratch_); }

  // Runs the program once in a child test process that then ends through exit(); returns the
  // folder the run worked in. keep sets GYROLUX_KEEP_TEST_DIRS in the child alone.
  std::string WorkDirOfARunInAChildProcess(const std::string& workDir, bool keep) {
    const std::string note = scratch_ + "/workdir.txt";
    EXPECT_EXIT(
        {
          if (keep) {
            setenv("GYROLUX_KEEP_TEST_DIRS", "1", 1);
          } else {
            unsetenv("GYROLUX_KEEP_TEST_DIRS");
          }
          ReplayRun run = RunReplay("key Enter\nkey q\n", {}, workDir);
          WriteFile(note, run.workDir);
          std::exit(run.status);
        },
        ::testing::ExitedWithCode(0), "");
    return ReadFile(note);
  }

  std::string scratch_;  // the test's own folder, for the note from the child and a workDir
};

TEST_F(ReplayRunFoldersTest, AFolderMadeForARunIsRemovedWhenTheProcessEnds) {
  std::string workDir = WorkDirOfARunInAChildProcess("", false);
  ASSERT_EQ(workDir.rfind("/tmp/gyrolux-e2e-", 0), 0u) << workDir;
  EXPECT_FALSE(fs::exists(workDir)) << workDir;
}

TEST_F(ReplayRunFoldersTest, GyroluxKeepTestDirsKeepsTheFolderWithItsFiles) {
  std::string workDir = WorkDirOfARunInAChildProcess("", true);
  ASSERT_EQ(workDir.rfind("/tmp/gyrolux-e2e-", 0), 0u) << workDir;
  EXPECT_TRUE(fs::exists(workDir + "/script.txt")) << workDir;
  fs::remove_all(workDir);
}

TEST_F(ReplayRunFoldersTest, AFolderPassedInStays) {
  const std::string mine = scratch_ + "/run";
  fs::create_directory(mine);
  EXPECT_EQ(WorkDirOfARunInAChildProcess(mine, false), mine);
  EXPECT_TRUE(fs::exists(mine + "/script.txt"));
}

// The folder stays while this process runs, even after a forked child that knew of it ended.
TEST_F(ReplayRunFoldersTest, AFolderMadeHereStaysWhileTheProcessRuns) {
  ReplayRun run = RunReplay("key Enter\nkey q\n");
  EXPECT_EQ(run.status, 0) << run.stderrText;
  EXPECT_TRUE(fs::exists(run.workDir + "/script.txt")) << run.workDir;
  WorkDirOfARunInAChildProcess("", false);
  EXPECT_TRUE(fs::exists(run.workDir + "/script.txt")) << run.workDir;
}

}  // namespace
