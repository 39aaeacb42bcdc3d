// A fixture for tests that run the built program's `gyrolux build` in a fresh folder of their
// own, where SetUp writes the profiles they read.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/external_tools.h"
#include "tests/support/work_folder.h"

class BuildFolderTest : public ::testing::Test {
 protected:
  // `gyrolux build ARGS` run in the folder; its output, and its exit status in *status.
  std::string Build(const std::vector<std::string>& args, int* status) {
    std::string command = "cd " + externaltools::Quoted(folder_.Path()) + " && " +
                          externaltools::Quoted(GYROLUX_BINARY) + " build";
    for (const std::string& a : args) command += " " + externaltools::Quoted(a);
    return externaltools::Capture(command, status);
  }
  // The same, for a run that must succeed.
  std::string BuildOk(const std::vector<std::string>& args) {
    int status = -1;
    std::string out = Build(args, &status);
    EXPECT_EQ(status, 0) << out;
    return out;
  }
  std::string Path(const std::string& name) const { return folder_.Path(name); }

  WorkFolder folder_;
};
