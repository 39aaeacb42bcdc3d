#include "source/profile_source.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "pc/platform.h"
#include "source/point_list.h"
#include "source/svg_profile.h"

namespace {

bool EndsWith(const std::string& name, const char* ending) {
  const std::string end = ending;
  if (name.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[name.size() - end.size() + i])) != end[i]) return false;
  return true;
}

// How many bytes are read to tell a source's kind by its content.
constexpr std::size_t KindSniffBytes = 4096;

// The whole rest of the source, or its first limit bytes when longer (*whole then says so).
SourceProblem ReadAll(OpenedSource& input, std::size_t limit, std::string* text, bool* whole) {
  text->clear();
  int c = 0;
  while (text->size() <= limit && (c = input.Next()) != EOF) text->push_back(static_cast<char>(c));
  *whole = text->size() <= limit;
  if (!*whole) text->resize(limit);
  return input.Failed() ? SourceProblem::CantRead : SourceProblem::None;
}

// Streams the source's lines into the point list reader.
SourceError ReadPointList(OpenedSource& input, std::vector<ProfileXY>* points, std::vector<long>* lines) {
  SourceError error;
  PointListReader reader(points, lines);
  std::string line;
  bool tooLong = false;
  int c = 0;
  while (!error && (c = input.Next()) != EOF) {
    if (c != '\n') {
      if (line.size() <= static_cast<std::size_t>(MaxPointLineLength) + 1) line += static_cast<char>(c);
      else tooLong = true;
      if (!tooLong) continue;
      error = reader.LineTooLong();
      break;
    }
    error = reader.Line(line);
    line.clear();
  }
  if (!error && input.Failed()) error.problem = SourceProblem::CantRead;
  if (!error && !line.empty()) error = reader.Line(line);
  if (!error) error = reader.Finish();
  return error;
}

// The kind the name gives, or false when the name does not tell.
bool KindOfName(const std::string& name, SourceKind* kind) {
  if (EndsWith(name, ".svg")) *kind = SourceKind::Svg;
  else if (EndsWith(name, ".txt") || EndsWith(name, ".csv")) *kind = SourceKind::PointList;
  else if (EndsWith(name, ".prf")) *kind = SourceKind::ProfileFile;
  else return false;
  return true;
}

// The text's line number (1 up) without its line end; empty when the text has fewer lines.
std::string LineOf(const std::string& text, int number) {
  std::size_t at = 0;
  for (int k = 1; k < number; ++k) {
    at = text.find('\n', at);
    if (at == std::string::npos) return "";
    ++at;
  }
  const std::size_t end = text.find('\n', at);
  return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Line 1 reads as Profile-Read's header, or line 2 as one of its point lines: the fields that
// reader scans for, whatever their values.
bool LooksLikeProfileFile(const std::string& text) {
  long count = 0, index = 0, pixelX = 0, pixelY = 0;
  float xSnap = 0, ySnap = 0, x = 0, y = 0;
  if (std::sscanf(LineOf(text, 1).c_str(), "%ld %f %f", &count, &xSnap, &ySnap) == 3) return true;
  return std::sscanf(LineOf(text, 2).c_str(), "%ld %ld %ld %f %f", &index, &pixelX, &pixelY, &x, &y) == 5;
}

// The text's first point, as the point list reader takes lines (blank lines, comments and a
// heading such as "x,y" before it), reads as a point.
bool LooksLikePointList(const std::string& text) {
  std::vector<ProfileXY> points;
  PointListReader reader(&points);
  std::size_t at = 0;
  while (at < text.size() && points.empty()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (reader.Line(std::string_view(text).substr(at, end - at))) return false;
    at = end + 1;
  }
  return !points.empty();
}

std::string Number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

}  // namespace

OpenedSource::~OpenedSource() {
  if (ownsFile_) std::fclose(file_);
}

int OpenedSource::Next() {
  if (at_ < start_.size()) return static_cast<unsigned char>(start_[at_++]);
  return file_ == nullptr ? EOF : std::fgetc(file_);
}

bool OpenedSource::Failed() const { return file_ != nullptr && std::ferror(file_) != 0; }

SourceError OpenProfileSource(const char* path, OpenedSource* opened) {
  SourceError error;
  const std::string name = path;
  const bool named = KindOfName(name, &opened->kind);
  if (!named) opened->kind = SourceKind::ProfileFile;
  if (name == StandardInputName) {
    opened->file_ = StandardInput();
    opened->ownsFile_ = false;
  } else {
    NameMatch match = NameMatch::None;
    opened->file_ = OpenInputFile(path, &match);
    if (opened->file_ == nullptr) {
      error.problem = match == NameMatch::Several ? SourceProblem::SeveralMatch : SourceProblem::CantOpen;
      return error;
    }
    opened->ownsFile_ = true;
  }
  if (named) return error;
  // The start is read once and kept for the reader, so that a pipe loses none of it.
  std::string& text = opened->start_;
  int c = 0;
  while (text.size() < KindSniffBytes && (c = std::fgetc(opened->file_)) != EOF) text.push_back(static_cast<char>(c));
  if (std::ferror(opened->file_)) {
    error.problem = SourceProblem::CantRead;
    return error;
  }
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if ((first != std::string::npos && text[first] == '<') || text.rfind("\xEF\xBB\xBF<", 0) == 0)
    opened->kind = SourceKind::Svg;
  else if (LooksLikeProfileFile(text))
    opened->kind = SourceKind::ProfileFile;
  else if (LooksLikePointList(text))
    opened->kind = SourceKind::PointList;
  return error;
}

SourceKind SourceKindOf(const char* path) {
  OpenedSource opened;
  OpenProfileSource(path, &opened);
  return opened.kind;
}

SourceError ReadProfileSource(const char* path, const SourceOptions& options, ProfileSource* source) {
  OpenedSource opened;
  if (const SourceError error = OpenProfileSource(path, &opened)) return error;
  return ReadProfileSource(opened, options, source);
}

SourceError ReadProfileSource(OpenedSource& opened, const SourceOptions& options, ProfileSource* source) {
  SourceError error;
  const SourceKind kind = opened.kind;
  if (kind == SourceKind::ProfileFile) {
    static ProfileFileData data;
    if (const ProfileReadError profile = ReadProfileFrom(opened, &data)) {
      error.problem = SourceProblem::ProfileFile;
      error.profileError = profile;
      return error;
    }
    std::vector<ProfileXY> points;
    for (int i = 0; i < data.count; ++i) points.push_back({data.points[i].X, data.points[i].Y});
    source->kind = kind;
    source->profileFile = data;
    source->curve = PolylineCurve(points, false);
    source->points = std::move(points);
    source->lines.clear();
    return error;
  }

  ProfileCurve curve;
  if (kind == SourceKind::PointList) {
    std::vector<ProfileXY> points;
    if ((error = ReadPointList(opened, &points, &source->lines))) return error;
    curve = PolylineCurve(points, false);
    source->points = std::move(points);
  } else {
    std::string text;
    bool whole = false;
    if ((error.problem = ReadAll(opened, MaxSvgBytes, &text, &whole)) != SourceProblem::None) return error;
    if (!whole) {
      error.problem = SourceProblem::TooLarge;
      error.count = MaxSvgBytes;
      return error;
    }
    if ((error = ParseSvgProfile(text, options, &curve))) return error;
  }
  if (kind == SourceKind::Svg) {
    source->points.clear();
    source->lines.clear();
  }
  source->kind = kind;
  source->curve = std::move(curve);
  return error;
}

std::string SourceErrorText(const SourceError& e) {
  const std::string line = "line " + std::to_string(e.line);
  const std::string element = e.element + " on " + line;
  // A piece of a path is named by its command; a basic shape by itself.
  const std::string piece =
      e.command == 0 ? element
                     : element + ": command " + std::to_string(e.command) + " (" + std::string(1, e.letter) + ")";
  switch (e.problem) {
    case SourceProblem::None:
    case SourceProblem::CantOpen: return "";
    case SourceProblem::SeveralMatch: return "several files match that name but for case";
    case SourceProblem::CantRead: return "the file cannot be read";
    case SourceProblem::ProfileFile: {
      std::string reason = ProfileProblemText(e.profileError);
      if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
      return reason;
    }
    case SourceProblem::LineTooLong:
      return line + " is longer than " + std::to_string(MaxPointLineLength) + " characters";
    case SourceProblem::NotAPoint: return line + ": \"" + e.text + "\" is not a point: give x y or x,y";
    case SourceProblem::NotFinite:
      if (!e.element.empty()) return piece + " gives a point that is not a finite number";
      return line + ": " + e.text + " is not a finite number";
    case SourceProblem::LeftOfAxis:
      if (!e.element.empty())
        return piece + " reaches x " + Number(e.x) + " mm, left of the axis; move the drawing or give --axis-x";
      return line + ": the point (" + Number(e.x) + ", " + Number(e.y) +
             ") lies left of the axis; x must be 0 or more";
    case SourceProblem::NoPoints: return "it holds no points (lines of x y or x,y)";
    case SourceProblem::OnePoint: return "it holds one point; a profile needs two or more";
    case SourceProblem::TooManyPoints:
      return line + ": a point list holds at most " + std::to_string(e.count) + " points";
    case SourceProblem::TooLarge:
      return "the file is larger than " + std::to_string(e.count >> 20) + " MB, more than a drawing of one profile needs";
    case SourceProblem::NotXml: return line + " is not well-formed XML (" + e.text + ")";
    case SourceProblem::NotSvg: return "its root element is <" + e.text + ">, not <svg>";
    case SourceProblem::NoPath:
      return "it has no <path>, <rect>, <circle>, <ellipse>, <polygon>, <polyline> or <line> element to take the "
             "profile from";
    case SourceProblem::NoSuchId: return "no element has id=\"" + e.text + "\" (--svg-path)";
    case SourceProblem::NotAPath:
      return element + " is not a <path>, <rect>, <circle>, <ellipse>, <polygon>, <polyline> or <line>; --svg-path "
                       "names one of them";
    case SourceProblem::NoPathData:
      return element + " draws nothing (" + (e.text.empty() ? "no d attribute, or only movetos" : e.text) + ")";
    case SourceProblem::BadAttribute: return element + ": " + e.text;
    case SourceProblem::PathData:
      return element + ": the path data at character " + std::to_string(e.pathData.position) +
             (e.pathData.command ? std::string(" (in ") + e.pathData.command + ")" : std::string()) + ": " +
             PathDataProblemText(e.pathData.problem);
    case SourceProblem::SeveralSubpaths:
      return element + " has " + std::to_string(e.count) +
             " subpaths (a moveto after drawing, or drawing after Z); a profile is one line";
    case SourceProblem::BadLength:
      return element + ": " + e.text + " is not a length in mm, cm, in, pt, pc or px";
    case SourceProblem::BadViewBox:
      return element + ": viewBox=\"" + e.text + "\" is not four numbers with a width and height above 0";
    case SourceProblem::BadTransform: return element + ": transform=\"" + e.text + "\" cannot be read";
    case SourceProblem::NestedSvg: return element + " lies in an inner <svg>, which is not read";
  }
  return "";
}

SourceOptions SourceOptionsOf(const RecipeSource& source) {
  SourceOptions options;
  options.svgPath = source.svgPath;
  options.axisGiven = source.axisGiven;
  options.axisX = source.axisX;
  return options;
}

SolidProfile ProfileOfSource(const ProfileSource& source) { return {source.points, source.curve}; }
