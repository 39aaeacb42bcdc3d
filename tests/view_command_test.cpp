// `gyrolux view` refuses what it cannot show with the batch's one line and status, before any
// window opens.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/external_tools.h"
#include "tests/support/replay_run.h"
#include "tests/support/work_folder.h"

namespace {

using externaltools::Capture;
using externaltools::Quoted;

TEST(ViewCommand, RefusesBadCommandLinesAndUnreadableProfiles) {
  WorkFolder folder;
  folder.Enter("view");
  WriteFile("flat.prf", "    2      0.01000      0.01000\n"
                        "    0    100    200      1.00000      0.00000\n"
                        "    1    200    200      2.00000      0.00000\n");
  const struct {
    const char* args;
    int status;
    const char* message;
  } cases[] = {
      {"missing.prf", 1, "gyrolux view: cannot open the profile file missing.prf\n"},
      {"flat.prf -o flat.stl", 2, "gyrolux view: -o belongs to gyrolux build"},
      {"flat.prf --segments 2", 2, "gyrolux view: --segments 2: the modern formats take 3 to 4096"},
      {"flat.prf --view sideways", 2, "gyrolux view: --view: unknown view \"sideways\""},
      {"", 2, "gyrolux view: no profile file given"},
  };
  for (const auto& c : cases) {
    int status = 0;
    // No display: a window that opened by mistake would fail the run rather than hang it.
    const std::string out = Capture("env DISPLAY= WAYLAND_DISPLAY= " + Quoted(GYROLUX_BINARY) + " view " + c.args, &status);
    EXPECT_EQ(status, c.status) << c.args << ": " << out;
    EXPECT_EQ(out.rfind(c.message, 0), 0u) << c.args << ": " << out;
  }
}

}  // namespace
