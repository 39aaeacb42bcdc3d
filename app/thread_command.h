// `gyrolux thread ...`: standard threaded parts (rods, hex bolts, hex nuts) written in one go.
#pragma once
#include <string>

// The text of --help.
const std::string& ThreadHelpText();

// Runs the subcommand with the whole command line (argv[1] is "thread"); returns the exit status.
int RunThreadCommand(int argc, char** argv);
