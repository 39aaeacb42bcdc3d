// `gyrolux view PROFILE [build options]`: the solid of a profile file in a window of its own,
// shaded and turnable, reloaded whenever the file changes.
#pragma once

// Runs the subcommand with the whole command line (argv[1] is "view"); returns the exit status.
int RunViewCommand(int argc, char** argv);
