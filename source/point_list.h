// A plain list of profile points, as a script or a spreadsheet writes it: one point a line,
// "x y" (spaces or tabs between) or "x,y"; blank lines, and everything from a # to the end of
// its line, are skipped; a first line of two words that are not numbers (a heading such as
// "x,y") is skipped too.
#pragma once

#include <string_view>
#include <vector>

#include "model/profile_geometry.h"
#include "source/profile_source.h"

// Takes a point list line by line, so that a file is read without holding it whole.
class PointListReader {
 public:
  // lines, when given, gets each point's line number.
  explicit PointListReader(std::vector<ProfileXY>* points, std::vector<long>* lines = nullptr)
      : points_(points), lines_(lines) {
    points->clear();
    if (lines) lines->clear();
  }
  // Takes the next line, its line end removed; a refusal stops the list.
  SourceError Line(std::string_view line);
  // The line just taken was longer than MaxPointLineLength (its text is not kept).
  SourceError LineTooLong();
  // After the last line: refuses a list of fewer than two points.
  SourceError Finish() const;

 private:
  std::vector<ProfileXY>* points_;
  std::vector<long>* lines_;
  long lineNumber_ = 0;
  bool headingAllowed_ = true;
};

// Reads the list's text; on a refusal *points holds what came before it.
SourceError ParsePointList(std::string_view text, std::vector<ProfileXY>* points);
