// `gyrolux build ...`: the program's batch subcommand.
#pragma once

// Runs the subcommand with the whole command line (argv[1] is "build"); returns the exit status.
int RunBuildCommand(int argc, char** argv);
