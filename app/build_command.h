// `gyrolux build ...`: the program's batch subcommand.
#pragma once

#include <string>
#include <vector>

// Runs the subcommand with the whole command line (argv[1] is "build"); returns the exit status.
int RunBuildCommand(int argc, char** argv);

struct BuildOptions;
struct SourceError;
// A refused profile (a profile file, a point list, an SVG) in the batch's words: what is wrong
// with which file.
std::string SourceFailure(const std::string& path, const SourceError& error);

struct ReliefImage;
// Reads a grey PNG file as a relief image; "" when it was read, else the reason in a few words.
// The one reading of a relief image, which every face registers (scene/export_relief.h) and
// reads through: the batch, `gyrolux view`, DAT-Export and the panels.
std::string ReadReliefPng(const std::string& path, ReliefImage* image);
