// Where `gyrolux build` takes its profile from: the profile file that Profile-Save writes, a
// plain list of points, or a path of an SVG drawing. Each reader checks the whole input and
// refuses it as a value that names the line or the element and what is wrong; nothing reaches
// the model (a profile file is taken into it by the caller, as Profile-Read takes it).
//
// In every source x is the distance from the axis and y the height, in model units; an SVG's
// lengths are millimetres.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mesh/profile_curve.h"
#include "mesh/recipe.h"
#include "mesh/solid_pipeline.h"
#include "profile/profile_file.h"
#include "source/svg_path_data.h"

enum class SourceKind {
  ProfileFile,  // Profile-Save's file: a header line, then a line per point with its pixels
  PointList,    // x y or x,y per line (.txt, .csv)
  Svg,          // a path of an SVG document (.svg)
};

// What the readers take beside the file.
struct SourceOptions {
  std::string svgPath;     // the id of the SVG path to read; empty: the first path drawn
  bool axisGiven = false;  // axisX was given
  double axisX = 0;        // the axis's x in the SVG document's coordinates
};

// The most points a point list may hold: each point makes a row of the mesh, and no mesh of
// more rows fits the largest mesh at the fewest segments.
constexpr uint64_t MaxSourcePoints = 8000000;
// The largest SVG file read, in bytes.
constexpr uint64_t MaxSvgBytes = 64ull << 20;
// The longest line of a point list, its line end not counted.
constexpr int MaxPointLineLength = 4096;

enum class SourceProblem {
  None,
  CantOpen,         // the file does not open
  SeveralMatch,     // no file has the name as typed, and several match it but for case
  CantRead,         // reading failed
  ProfileFile,      // the profile file's reader refused it (profileError)
  LineTooLong,      // a line longer than MaxPointLineLength
  NotAPoint,        // a line that is neither x y nor x,y (text: the line)
  NotFinite,        // a coordinate that is not a finite number (text: as written)
  LeftOfAxis,       // a point, or a piece of the path, reaches x below 0 (x, y)
  NoPoints,         // no point at all
  OnePoint,         // a single point
  TooManyPoints,    // more than MaxSourcePoints
  TooLarge,         // the SVG is larger than MaxSvgBytes
  NotXml,           // the SVG is not well-formed XML (text: the XML reader's reason)
  NotSvg,           // its root element is not <svg> (text: the root's name)
  NoPath,           // no <path> is drawn
  NoSuchId,         // --svg-path names no element (text: the id)
  NotAPath,         // --svg-path names an element that is not a <path>
  NoPathData,       // the path draws nothing: no d, or only movetos
  PathData,         // the path data is malformed (pathData)
  SeveralSubpaths,  // the path has more than one subpath (count)
  BadLength,        // width or height is not an absolute length (text: attribute="value")
  BadViewBox,       // viewBox is not four numbers with positive size (text: its value)
  BadTransform,     // a transform attribute cannot be read (text: its value)
  NestedSvg,        // the path sits in an inner <svg>, whose viewport is not placed
};

// A refusal: what is wrong and where. A point list names its line; an SVG names the element
// (element, as "<path id=\"body\">") and its line, and for a piece of the path the command it
// came from (command, 1 up, and its letter).
struct SourceError {
  SourceProblem problem = SourceProblem::None;
  long line = 0;
  std::string element;
  int command = 0;
  char letter = 0;
  double x = 0, y = 0;
  uint64_t count = 0;
  std::string text;
  ProfileReadError profileError;
  PathDataError pathData;
  explicit operator bool() const { return problem != SourceProblem::None; }
};

// A profile as read from its source.
struct ProfileSource {
  SourceKind kind = SourceKind::ProfileFile;
  ProfileFileData profileFile = {};  // ProfileFile: the file, for the model
  // ProfileFile and PointList: the points as given, numbered as the source numbers them; empty
  // for an SVG.
  std::vector<ProfileXY> points;
  std::vector<long> lines;           // PointList: the line of each point
  ProfileCurve curve;                // every kind: the profile as a curve; an SVG's pieces have
                                     // their command's number as from and to
};

// The kind of a file: .svg is SVG and .txt or .csv a point list, in any letter case; any other
// name is told by its content: SVG when it begins with '<', a point list when its first line
// that is neither blank nor a comment holds two numbers, otherwise a profile file.
SourceKind SourceKindOf(const char* path);

// Reads the profile at path as its kind says. On a refusal *source is left unused.
SourceError ReadProfileSource(const char* path, const SourceOptions& options, ProfileSource* source);

// The source stage of a recipe: what its reader takes from the recipe's source, and the profile
// it hands on to the pipeline.
SourceOptions SourceOptionsOf(const RecipeSource& source);
SolidProfile ProfileOfSource(const ProfileSource& source);

// The reason as a phrase without the file's name ("line 4: \"1;2\" is not a point: give x y
// or x,y"). Not for CantOpen.
std::string SourceErrorText(const SourceError& error);
