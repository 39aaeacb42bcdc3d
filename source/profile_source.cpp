#include "source/profile_source.h"

#include <cctype>
#include <cstdio>
#include <string>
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

// Opens the file as the PC's file system found names.
SourceProblem OpenSource(const char* path, std::FILE** file) {
  NameMatch match = NameMatch::None;
  *file = OpenInputFile(path, &match);
  if (*file == nullptr) return match == NameMatch::Several ? SourceProblem::SeveralMatch : SourceProblem::CantOpen;
  return SourceProblem::None;
}

// The file's first limit bytes, or all of it when shorter (*whole then says so).
SourceProblem ReadStart(const char* path, std::size_t limit, std::string* text, bool* whole) {
  std::FILE* file = nullptr;
  if (const SourceProblem problem = OpenSource(path, &file); problem != SourceProblem::None) return problem;
  text->clear();
  char buffer[65536];
  std::size_t n = 0;
  while (text->size() <= limit && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text->append(buffer, n);
  const bool failed = std::ferror(file) != 0;
  *whole = text->size() <= limit;
  if (!*whole) text->resize(limit);
  std::fclose(file);
  return failed ? SourceProblem::CantRead : SourceProblem::None;
}

// Streams the file's lines into the point list reader.
SourceError ReadPointListFile(const char* path, std::vector<ProfileXY>* points, std::vector<long>* lines) {
  SourceError error;
  std::FILE* file = nullptr;
  if ((error.problem = OpenSource(path, &file)) != SourceProblem::None) return error;
  PointListReader reader(points, lines);
  std::string line;
  bool tooLong = false;
  int c = 0;
  while (!error && (c = std::getc(file)) != EOF) {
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
  if (!error && std::ferror(file)) error.problem = SourceProblem::CantRead;
  if (!error && !line.empty()) error = reader.Line(line);
  if (!error) error = reader.Finish();
  std::fclose(file);
  return error;
}

// The first line of the text that is neither blank nor a comment holds two numbers.
bool LooksLikePointList(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    const std::size_t hash = line.find('#');
    if (hash == 0) continue;
    if (hash != std::string::npos) line.resize(hash);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::vector<ProfileXY> points;
    ParsePointList(line, &points);
    return points.size() == 1;
  }
  return false;
}

std::string Number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

}  // namespace

SourceKind SourceKindOf(const char* path) {
  const std::string name = path;
  if (EndsWith(name, ".svg")) return SourceKind::Svg;
  if (EndsWith(name, ".txt") || EndsWith(name, ".csv")) return SourceKind::PointList;
  std::string text;
  bool whole = false;
  if (ReadStart(path, 4096, &text, &whole) != SourceProblem::None) return SourceKind::ProfileFile;
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && text[first] == '<') return SourceKind::Svg;
  if (text.rfind("\xEF\xBB\xBF<", 0) == 0) return SourceKind::Svg;
  return LooksLikePointList(text) ? SourceKind::PointList : SourceKind::ProfileFile;
}

SourceError ReadProfileSource(const char* path, const SourceOptions& options, ProfileSource* source) {
  SourceError error;
  const SourceKind kind = SourceKindOf(path);
  if (kind == SourceKind::ProfileFile) {
    static ProfileFileData data;
    if (const ProfileReadError profile = ReadProfileFile(path, &data)) {
      error.problem = profile.problem == ProfileProblem::CantOpen ? SourceProblem::CantOpen
                      : profile.problem == ProfileProblem::SeveralMatch ? SourceProblem::SeveralMatch
                                                                        : SourceProblem::ProfileFile;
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
    if ((error = ReadPointListFile(path, &points, &source->lines))) return error;
    curve = PolylineCurve(points, false);
    source->points = std::move(points);
  } else {
    std::string text;
    bool whole = false;
    if ((error.problem = ReadStart(path, MaxSvgBytes, &text, &whole)) != SourceProblem::None) return error;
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
  const std::string piece =
      element + ": command " + std::to_string(e.command) + " (" + std::string(1, e.letter) + ")";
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
    case SourceProblem::NoPath: return "it has no <path> element to take the profile from";
    case SourceProblem::NoSuchId: return "no element has id=\"" + e.text + "\" (--svg-path)";
    case SourceProblem::NotAPath: return element + " is not a <path>; --svg-path names a path";
    case SourceProblem::NoPathData: return element + " draws nothing (no d attribute, or only movetos)";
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
