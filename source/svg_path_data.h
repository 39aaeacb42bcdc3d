// SVG path data (the d attribute): every command of SVG 1.1's path grammar, absolute and
// relative (M L H V C S Q T A Z), read into subpaths of straight and cubic pieces in the path's
// own user coordinates. Quadratic Beziers become the cubics that are the same curve; elliptical
// arcs become cubics of at most 22.5 degrees each, which stray from the ellipse by less than
// 1e-7 of its radius.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "mesh/profile_curve.h"

// One subpath: from a moveto to the next moveto, or to the end of the data.
struct SvgSubpath {
  ProfileXY start = {0, 0};  // where the moveto put it
  ProfileCurve curve;        // closed when ended by Z
  // Per piece of the curve, the command it came from: its letter as written and its place
  // among the data's commands, 1 up (a repeated command counts once per set of numbers).
  std::vector<char> letter;
  std::vector<int> command;
};

enum class PathDataProblem {
  None,
  NoMoveFirst,     // the data does not begin with M or m
  UnknownCommand,  // a character that is no command where a command belongs
  ExpectedNumber,  // a command's numbers end early or are malformed
  ExpectedFlag,    // an arc's flag is not 0 or 1
  OutOfRange,      // a number too large for a double
};

struct PathDataError {
  PathDataProblem problem = PathDataProblem::None;
  std::size_t position = 0;  // 1-based character of the data where it went wrong
  char command = 0;          // the command being read, 0 before the first
  explicit operator bool() const { return problem != PathDataProblem::None; }
};

// Reads the data into *subpaths (cleared first), leaving out subpaths that only move. On an
// error *subpaths holds what came before it.
PathDataError ParsePathData(std::string_view data, std::vector<SvgSubpath>* subpaths);

// The reason, as a phrase ("expected a number after C").
const char* PathDataProblemText(PathDataProblem problem);
