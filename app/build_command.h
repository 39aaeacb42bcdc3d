// `gyrolux build ...`: the program's batch subcommand.
#pragma once

#include <string>

// Runs the subcommand with the whole command line (argv[1] is "build"); returns the exit status.
int RunBuildCommand(int argc, char** argv);

struct BuildOptions;
struct MeshOptions;
struct ProfileReadError;
// A refused profile file in the batch's words: what is wrong with which file.
std::string ProfileFailure(const std::string& path, const ProfileReadError& error);

// The modern mesh options of a build from the model's profile: its spin options, and the net
// transform after the build's XForm steps, which this applies to the model.
MeshOptions ModernMeshOptions(const BuildOptions& options);
