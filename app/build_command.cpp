// PENDING: placeholder until the batch subcommand is built.
#include "app/build_command.h"

#include <cstdio>

int RunBuildCommand(int, char**) {
  std::fprintf(stderr, "gyrolux build: not available yet\n");
  return 2;
}
