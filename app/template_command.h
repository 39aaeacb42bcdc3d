// `gyrolux template PROFILE -o FILE.svg|FILE.pdf`: a woodturner's 1:1 template of the profile.
#pragma once
#include <string>

// The text of --help.
const std::string& TemplateHelpText();

// Runs the subcommand with the whole command line (argv[1] is "template"); returns the exit
// status: 0 written, 1 the profile or the writing failed, 2 a bad command line.
int RunTemplateCommand(int argc, char** argv);
