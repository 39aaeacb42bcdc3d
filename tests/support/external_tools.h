// Running outside programs from the tests (povray, assimp, admesh, the built gyrolux) through
// the shell, and reading the numbers in their reports.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace externaltools {

// The text as one shell word, in single quotes.
inline std::string Quoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs a command line through the shell and returns what it printed (stdout and stderr); the
// exit status goes to *status when given, -1 when the command did not exit.
inline std::string Capture(const std::string& command, int* status = nullptr) {
  std::string out;
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    if (status != nullptr) *status = -1;
    return out;
  }
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  int raw = pclose(pipe);
  if (status != nullptr) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

// The number after "label" and a colon on the first line that starts with the label (after
// blanks), as in "Faces:   72" or "Number of facets   :   96"; -1 when there is none.
inline double NumberAfter(const std::string& text, const std::string& label) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line.compare(start, label.size(), label) != 0) continue;
    std::size_t colon = line.find(':', start);
    return colon == std::string::npos ? -1 : std::atof(line.c_str() + colon + 1);
  }
  return -1;
}

// Checks admesh's report of an STL file: the number of facets, one part, and a closed mesh
// that admesh had nothing to mend (no disconnected edge, nothing fixed, added or reversed).
inline void ExpectAdmeshFoundClosedMesh(const std::string& report, int facets) {
  EXPECT_EQ(NumberAfter(report, "Number of facets"), facets) << report;
  EXPECT_EQ(NumberAfter(report, "Total disconnected facets"), 0) << report;
  EXPECT_EQ(NumberAfter(report, "Edges fixed"), 0) << report;
  EXPECT_EQ(NumberAfter(report, "Facets added"), 0) << report;
  EXPECT_EQ(NumberAfter(report, "Facets reversed"), 0) << report;
  EXPECT_EQ(NumberAfter(report, "Backwards edges"), 0) << report;
  EXPECT_EQ(NumberAfter(report, "Normals fixed"), 0) << report;
  EXPECT_EQ(NumberAfter(report, "Number of parts"), 1) << report;
}

}  // namespace externaltools
