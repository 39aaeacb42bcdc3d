// Reading written solids back with manifold-3d (installed from npm by a setup test into
// MANIFOLD_DIR, read by MANIFOLD_SCRIPT), for the tests of threads and springs.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/external_tools.h"

namespace manifoldtool {

inline bool Installed() {
  return std::ifstream(std::string(MANIFOLD_DIR) + "/node_modules/manifold-3d/package.json").good();
}

// The number after "word " in text, or NaN.
inline double After(const std::string& text, const std::string& word) {
  std::size_t at = text.find(word + " ");
  return at == std::string::npos ? NAN : std::atof(text.c_str() + at + word.size() + 1);
}

// What the script prints for args ("solid A.stl", "intersect A.stl B.stl DZ"); a failure to
// run it fails the test.
inline std::string Run(const std::vector<std::string>& args) {
  std::string command = "node " + externaltools::Quoted(MANIFOLD_SCRIPT) + " " + externaltools::Quoted(MANIFOLD_DIR);
  for (const std::string& a : args) command += " " + externaltools::Quoted(a);
  int status = -1;
  std::string out = externaltools::Capture(command, &status);
  EXPECT_EQ(status, 0) << out;
  return out;
}

}  // namespace manifoldtool
