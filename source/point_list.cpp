/*
 * Turns the text of a point list into profile points, one line at a time. Each line is stripped of
 * its comment and blanks, split into two fields, and both fields are read as strict decimal
 * numbers before the point is appended to the caller's vector. The reader carries the line number
 * and the permission for a heading from line to line, so lines must be given in file order, with
 * Finish called after the last. ParsePointList drives the reader over text in memory and stops at
 * the first refusal.
 */
#include "source/point_list.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string Lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A decimal number as scripts and spreadsheets write it: sign, digits with at most one point,
// an exponent. What it is not, when it is not one.
enum class Field { Number, NotANumber, NotFinite };

// Checks the spelling by hand before strtod sees it, because strtod would also take forms such as
// 0x10 or stop quietly at trailing characters. *out is written only when the result is Number.
Field ReadField(std::string_view text, double* out) {
  const std::string lower = Lowered(text);
  std::string_view bare = lower;
  if (!bare.empty() && (bare[0] == '+' || bare[0] == '-')) bare.remove_prefix(1);
  if (bare == "nan" || bare == "inf" || bare == "infinity") return Field::NotFinite;
  std::size_t i = 0, digits = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
  // "-" do not.
  if (digits == 0) return Field::NotANumber;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++exponent;
    if (exponent == 0) return Field::NotANumber;
  }
  if (i != text.size()) return Field::NotANumber;
  const double value = std::strtod(std::string(text).c_str(), nullptr);
  // A well-spelled number can still overflow: 1e999 becomes infinity and is refused here.
  if (!std::isfinite(value)) return Field::NotFinite;
  *out = value;
  return Field::Number;
}

// The line's two fields: split at its one comma, or at the blanks between two words.
bool SplitFields(std::string_view line, std::string_view* a, std::string_view* b) {
  const std::size_t comma = line.find(',');
  if (comma != std::string_view::npos) {
    if (line.find(',', comma + 1) != std::string_view::npos) return false;
    *a = Trimmed(line.substr(0, comma));
    *b = Trimmed(line.substr(comma + 1));
    return !a->empty() && !b->empty();
  }
  std::size_t end = 0;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  *a = line.substr(0, end);
  *b = Trimmed(line.substr(end));
  if (b->empty()) return false;
  // A third word is refused: "1 2 3" leaves "2 3" in b, which still holds a blank.
  for (char c : *b)
    if (IsBlank(c)) return false;
  return true;
}

}  // namespace

SourceError PointListReader::LineTooLong() {
  ++lineNumber_;
  SourceError e;
  e.problem = SourceProblem::LineTooLong;
  e.line = lineNumber_;
  return e;
}

SourceError PointListReader::Line(std::string_view line) {
  ++lineNumber_;
  // A byte order mark, as spreadsheets write at the start of UTF-8 text.
  if (lineNumber_ == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() > static_cast<std::size_t>(MaxPointLineLength)) {
    // LineTooLong counts the line itself, because a caller may use it in place of Line, so the
    // count made above is taken back first.
    --lineNumber_;
    return LineTooLong();
  }
  const std::size_t hash = line.find('#');
  if (hash != std::string_view::npos) line = line.substr(0, hash);
  line = Trimmed(line);
  if (line.empty()) return {};

  SourceError e;
  e.line = lineNumber_;
  e.text = std::string(line);
  std::string_view fieldX, fieldY;
  if (!SplitFields(line, &fieldX, &fieldY)) {
    e.problem = SourceProblem::NotAPoint;
    return e;
  }
  double x = 0, y = 0;
  const Field readX = ReadField(fieldX, &x), readY = ReadField(fieldY, &y);
  // This comes before the heading test, since "nan,inf" starts both fields with letters and would
  // otherwise be skipped as a heading.
  if (readX == Field::NotFinite || readY == Field::NotFinite) {
    e.problem = SourceProblem::NotFinite;
    e.text = std::string(readX == Field::NotFinite ? fieldX : fieldY);
    return e;
  }
  if (readX != Field::Number || readY != Field::Number) {
    const auto word = [](std::string_view f) {
      return !f.empty() && !std::isdigit(static_cast<unsigned char>(f[0])) && f[0] != '+' && f[0] != '-' &&
             f[0] != '.';
    };
    // One heading at most is skipped, and only before the first pair of numbers. "x,y" qualifies;
    // "x,1" does not, because both fields must start like words.
    if (headingAllowed_ && word(fieldX) && word(fieldY)) {
      headingAllowed_ = false;
      return {};
    }
    e.problem = SourceProblem::NotAPoint;
    return e;
  }
  headingAllowed_ = false;
  // An x just left of zero but within AxisTolerance is accepted and stored unchanged.
  if (x <= -AxisTolerance) {
    e.problem = SourceProblem::LeftOfAxis;
    e.x = x;
    e.y = y;
    return e;
  }
  if (points_->size() >= MaxSourcePoints) {
    e.problem = SourceProblem::TooManyPoints;
    e.count = MaxSourcePoints;
    return e;
  }
  points_->push_back({x, y});
  // Pushed together with the point, so entry i of both vectors describes the same point.
  if (lines_) lines_->push_back(lineNumber_);
  return {};
}

SourceError PointListReader::Finish() const {
  SourceError e;
  if (points_->empty()) e.problem = SourceProblem::NoPoints;
  else if (points_->size() == 1) e.problem = SourceProblem::OnePoint;
  return e;
}

SourceError ParsePointList(std::string_view text, std::vector<ProfileXY>* points) {
  PointListReader reader(points);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    if (SourceError e = reader.Line(text.substr(at, end - at))) return e;
    // Steps past the newline, so text that ends in one yields no extra empty line.
    at = end + 1;
  }
  return reader.Finish();
}
