// `gyrolux build ...`: the program's batch subcommand.
#pragma once

#include <string>
#include <vector>

// Runs the subcommand with the whole command line (argv[1] is "build"); returns the exit status.
int RunBuildCommand(int argc, char** argv);

struct BuildOptions;
struct MeshOptions;
struct ProfileSource;
struct SourceError;
struct SourceOptions;
// A refused profile (a profile file, a point list, an SVG) in the batch's words: what is wrong
// with which file.
std::string SourceFailure(const std::string& path, const SourceError& error);

// What the profile's reader takes from the build's options (--svg-path, --axis-x).
SourceOptions BuildSourceOptions(const BuildOptions& options);

// The modern mesh options of a build: the source's points, or its curves cut into chords, the
// model's spin options, and the net transform after the build's XForm steps, which this applies
// to the model. origin, when given, gets for an SVG the path command of each profile point's
// next chord.
MeshOptions ModernMeshOptions(const BuildOptions& options, const ProfileSource& source,
                              std::vector<int>* origin = nullptr);

struct ShapeBuildOptions;
struct SurfaceShaping;
struct ReliefImage;
// Reads a grey PNG file as a relief image; "" when it was read, else the reason in a few words.
// The one reading of a relief image: the batch's, `gyrolux view`'s, and DAT-Export's, which the
// program registers at start-up (scene/export_relief.h).
std::string ReadReliefPng(const std::string& path, ReliefImage* image);
// Reads the relief image of --relief into the shaping, with its depth and size; the reason it
// cannot be read in the batch's words, or "".
std::string ReadReliefImage(const ShapeBuildOptions& shape, SurfaceShaping* shaping);
