// Where `gyrolux build` takes its profile from: the profile file that Profile-Save writes, a
// plain list of points, or a path or basic shape of an SVG drawing. Each reader checks the whole input and
// refuses it as a value that names the line or the element and what is wrong; nothing reaches
// the model (a profile file is taken into it by the caller, as Profile-Read takes it).
//
// In every source x is the distance from the axis and y the height, in model units; an SVG's
// lengths are millimetres.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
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
  Svg,          // a path or basic shape of an SVG document (.svg)
};

// What the readers take beside the file.
struct SourceOptions {
  std::string svgPath;     // the id of the SVG path or shape to read; empty: the first drawn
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
  NoPath,           // no <path> or basic shape is drawn
  NoSuchId,         // --svg-path names no element (text: the id)
  NotAPath,         // --svg-path names an element that is neither a <path> nor a basic shape
  NoPathData,       // the element draws nothing: a path without d or with only movetos, a shape
                    // of no size or too few points (text: why, for a shape)
  BadAttribute,     // a basic shape's attribute cannot be taken (text: attribute="value" and why)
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

// The name that stands for standard input.
constexpr const char* StandardInputName = "-";

// A profile source opened once and read once from its start, so that standard input, a pipe or
// /dev/stdin is read as a file is: the first bytes read to tell its kind are kept and read
// again by the kind's reader, and the file is never opened a second time.
class OpenedSource final : public ProfileInput {
 public:
  OpenedSource() = default;
  OpenedSource(const OpenedSource&) = delete;
  OpenedSource& operator=(const OpenedSource&) = delete;
  ~OpenedSource() override;

  SourceKind kind = SourceKind::ProfileFile;

  // The next byte: first those kept, then the file's.
  int Next() override;
  bool Failed() const override;

 private:
  friend SourceError OpenProfileSource(const char* path, OpenedSource* opened);
  std::FILE* file_ = nullptr;
  bool ownsFile_ = false;  // false for standard input, which stays open
  std::string start_;      // the bytes read to tell the kind
  std::size_t at_ = 0;     // the next of them to hand on
};

// Opens the source at path ("-": standard input) and tells its kind. The name decides first:
// .svg is SVG, .txt or .csv a point list and .prf a profile file, in any letter case. Any other
// name, and standard input, is told by the content: SVG when it begins with '<'; a profile file
// when its first line reads as Profile-Read's header (a count and two scales) or its second as
// a profile point (index, two pixels, x and y), so that a profile file with a damaged header is
// still refused as one; a point list when its first line that is neither blank nor a comment
// holds two numbers; otherwise a profile file. On a refusal (CantOpen, SeveralMatch, CantRead)
// the kind is still the one the name gives, or a profile file.
SourceError OpenProfileSource(const char* path, OpenedSource* opened);
// The kind of the source at path, as OpenProfileSource tells it; a profile file when it does not
// open. Standard input or a pipe is read in doing so.
SourceKind SourceKindOf(const char* path);

// Reads the opened source as its kind says. On a refusal *source is left unused.
SourceError ReadProfileSource(OpenedSource& opened, const SourceOptions& options, ProfileSource* source);
// Opens the source at path and reads it.
SourceError ReadProfileSource(const char* path, const SourceOptions& options, ProfileSource* source);

// The source stage of a recipe: what its reader takes from the recipe's source, and the profile
// it hands on to the pipeline.
SourceOptions SourceOptionsOf(const RecipeSource& source);
SolidProfile ProfileOfSource(const ProfileSource& source);

// The reason as a phrase without the file's name ("line 4: \"1;2\" is not a point: give x y
// or x,y"). Not for CantOpen.
std::string SourceErrorText(const SourceError& error);
