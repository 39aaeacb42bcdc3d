// Running the built program's `gyrolux build` in the current folder from the words of a
// command line, and writing the profile files those tests read.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/replay_run.h"

namespace batchrun {

struct BuildRun {
  int status;
  std::string out, err;
};

// `gyrolux build ARGS` (ARGS as the shell reads them) in the current folder: its exit status,
// stdout and stderr.
inline BuildRun Build(const std::string& args) {
  const std::string command = std::string("'") + GYROLUX_BINARY + "' build " + args + " >.out 2>.err";
  const int raw = std::system(command.c_str());
  BuildRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(".out"), ReadFile(".err")};
  std::filesystem::remove(".out");
  std::filesystem::remove(".err");
  return run;
}

// A profile file of these (x, y) points; the pixel columns are not read back by the modern path.
inline std::string ProfileText(const std::vector<std::pair<double, double>>& points) {
  char line[120];
  std::snprintf(line, sizeof line, "%5zu  %12.5f  %12.5f\n", points.size(), 0.01, 0.01);
  std::string text = line;
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::snprintf(line, sizeof line, "%5zu  %5d  %5d  %12.7f  %12.5f\n", i, 0, 0, points[i].first, points[i].second);
    text += line;
  }
  return text;
}

}  // namespace batchrun
