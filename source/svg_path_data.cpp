// The path grammar of SVG 1.1 (section 8.3, with the arc conversion of its implementation notes,
// F.6.5), read by hand.
#include "source/svg_path_data.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Turns the text of a d attribute into subpaths of cubic-form pieces in absolute coordinates, in
// one pass from left to right. ParsePathData takes a command letter or carries on with the one in
// force, has Reader take its operands, resolves relative ones against Builder's current point and
// has Builder append the pieces. Builder's current point, command number and letter are shared
// state, so they must be set before a piece is added. The control points kept for S and T count
// only if the command just before was of the same family.
constexpr double Pi = 3.14159265358979323846;
// The widest turn one cubic of an arc covers.
constexpr double ArcPieceAngle = Pi / 8;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// A cursor over the data that never backs up. Number and Flag move past leading spaces even when
// they fail, but past the operand only when they succeed, so Position then points at the offending
// character.
class Reader {
 public:
  explicit Reader(std::string_view data) : data_(data) {}

  std::size_t Position() const { return at_; }
  bool AtEnd() const { return at_ >= data_.size(); }
  // Needs AtEnd to be false, as there is no bounds check here.
  char Peek() const { return data_[at_]; }
  void Skip() { ++at_; }

  void SkipSpace() {
    while (!AtEnd() && IsSpace(data_[at_])) ++at_;
  }
  // Spaces with at most one comma among them, as between two numbers.
  void SkipSeparator() {
    SkipSpace();
    // A second comma is left in place, so "1,,2" fails at the next Number with ExpectedNumber.
    if (!AtEnd() && data_[at_] == ',') {
      ++at_;
      SkipSpace();
    }
  }
  // True when a number starts here (after spaces).
  bool NumberAhead() {
    SkipSpace();
    if (AtEnd()) return false;
    const char c = data_[at_];
    // Only a hint from the first character: a lone "-" or "." passes here and is refused by
    // Number.
    return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  }

  // A number of the grammar: sign, digits with at most one point, an exponent with digits.
  PathDataProblem Number(double* out) {
    SkipSpace();
    const std::size_t begin = at_;
    std::size_t i = at_;
    if (i < data_.size() && (data_[i] == '+' || data_[i] == '-')) ++i;
    // Digits on both sides of the point count together, so "5." and ".5" are numbers while "." and
    // "-" are not. A second point or a sign ends the number: "1.5.5" reads as 1.5 and .5, "10-5"
    // as 10 and -5.
    std::size_t digits = 0;
    while (i < data_.size() && std::isdigit(static_cast<unsigned char>(data_[i]))) ++i, ++digits;
    if (i < data_.size() && data_[i] == '.') {
      ++i;
      while (i < data_.size() && std::isdigit(static_cast<unsigned char>(data_[i]))) ++i, ++digits;
    }
    if (digits == 0) return PathDataProblem::ExpectedNumber;
    if (i < data_.size() && (data_[i] == 'e' || data_[i] == 'E')) {
      std::size_t j = i + 1;
      if (j < data_.size() && (data_[j] == '+' || data_[j] == '-')) ++j;
      std::size_t exponentDigits = 0;
      while (j < data_.size() && std::isdigit(static_cast<unsigned char>(data_[j]))) ++j, ++exponentDigits;
      // An e without digits after it is not part of the number: "1e" reads as 1 and leaves the e
      // to be met as an unknown command.
      if (exponentDigits > 0) i = j;
    }
    // strtod needs a terminated string, which a string_view does not promise. Copying just the
    // scanned span also keeps strtod from taking forms outside the grammar, such as hexadecimal.
    const std::string text(data_.substr(begin, i - begin));
    const double value = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(value)) return PathDataProblem::OutOfRange;
    *out = value;
    at_ = i;
    SkipSeparator();
    return PathDataProblem::None;
  }

  // An arc flag: the single character 0 or 1.
  PathDataProblem Flag(bool* out) {
    SkipSpace();
    if (AtEnd() || (data_[at_] != '0' && data_[at_] != '1')) return PathDataProblem::ExpectedFlag;
    *out = data_[at_] == '1';
    // Just one character is taken, since flags may be run together with what follows: in "0110 5"
    // the flags are 0 and 1 and the end point is 10, 5.
    ++at_;
    SkipSeparator();
    return PathDataProblem::None;
  }

 private:
  std::string_view data_;
  std::size_t at_ = 0;
};

ProfileXY Add(ProfileXY a, ProfileXY b) { return {a.x + b.x, a.y + b.y}; }
ProfileXY Lerp(ProfileXY a, ProfileXY b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// The signed angle from u to v.
double AngleBetween(double ux, double uy, double vx, double vy) {
  // The cross product over the dot product, so the vectors need not have unit length. The result
  // lies within -Pi to Pi: from (0, -1) to (1, 0) it is atan2(1, 0), a quarter turn.
  return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
}

struct Builder {
  std::vector<SvgSubpath>* subpaths;
  ProfileXY current = {0, 0};
  int command = 0;
  char letter = 0;

  SvgSubpath& Open() { return subpaths->back(); }
  void Line(ProfileXY to) {
    CurvePiece piece;
    piece.p[0] = current;
    piece.p[1] = current;
    piece.p[2] = to;
    piece.p[3] = to;
    Push(piece);
  }
  void Cubic(ProfileXY c1, ProfileXY c2, ProfileXY to, const ProfileXY* circleCentre = nullptr) {
    CurvePiece piece;
    piece.cubic = true;
    if (circleCentre != nullptr) {
      piece.circular = true;
      piece.centre = *circleCentre;
    }
    piece.p[0] = current;
    piece.p[1] = c1;
    piece.p[2] = c2;
    piece.p[3] = to;
    Push(piece);
  }
  // A piece is a corner where its direction leaves off from the piece before's.
  void Push(CurvePiece piece) {
    SvgSubpath& s = Open();
    const ProfileXY out = Leaving(piece);
    piece.corner = true;
    if (!s.curve.pieces.empty()) {
      const ProfileXY in = Arriving(s.curve.pieces.back());
      const double cross = in.x * out.y - in.y * out.x, dot = in.x * out.x + in.y * out.y;
      piece.corner = !(dot > 0 && std::fabs(cross) <= 1e-9 * dot);
    }
    piece.from = piece.to = command;
    s.curve.pieces.push_back(piece);
    s.letter.push_back(letter);
    s.command.push_back(command);
    current = piece.p[3];
  }
  // The directions in which a piece leaves its start and arrives at its end.
  static ProfileXY Leaving(const CurvePiece& piece) {
    for (int k = 1; k < 4; ++k)
      if (piece.p[k].x != piece.p[0].x || piece.p[k].y != piece.p[0].y)
        return {piece.p[k].x - piece.p[0].x, piece.p[k].y - piece.p[0].y};
    return {0, 0};
  }
  static ProfileXY Arriving(const CurvePiece& piece) {
    for (int k = 2; k >= 0; --k)
      if (piece.p[k].x != piece.p[3].x || piece.p[k].y != piece.p[3].y)
        return {piece.p[3].x - piece.p[k].x, piece.p[3].y - piece.p[k].y};
    return {0, 0};
  }

  // The elliptical arc from the current point to `to` (SVG 1.1 F.6.5 and F.6.6).
  void Arc(double rx, double ry, double degrees, bool large, bool sweep, ProfileXY to) {
    const ProfileXY from = current;
    if (from.x == to.x && from.y == to.y) return;  // an arc to its own start is left out
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0 || ry == 0) {
      Line(to);
      return;
    }
    const double phi = std::fmod(degrees, 360.0) * Pi / 180.0;
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    const double hx = (from.x - to.x) / 2, hy = (from.y - to.y) / 2;
    const double x1 = cosPhi * hx + sinPhi * hy, y1 = -sinPhi * hx + cosPhi * hy;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
      rx *= std::sqrt(lambda);
      ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // Radii whose squares overflow: the arc cannot be told from its chord.
    if (!std::isfinite(num) || !std::isfinite(den)) {
      Line(to);
      return;
    }
    double root = den > 0 ? std::sqrt(std::fmax(0.0, num / den)) : 0.0;
    if (large == sweep) root = -root;
    const double cx1 = root * rx * y1 / ry, cy1 = -root * ry * x1 / rx;
    const double cx = cosPhi * cx1 - sinPhi * cy1 + (from.x + to.x) / 2;
    const double cy = sinPhi * cx1 + cosPhi * cy1 + (from.y + to.y) / 2;
    const double ux = (x1 - cx1) / rx, uy = (y1 - cy1) / ry;
    const double vx = (-x1 - cx1) / rx, vy = (-y1 - cy1) / ry;
    const double theta = AngleBetween(1, 0, ux, uy);
    double delta = AngleBetween(ux, uy, vx, vy);
    if (!sweep && delta > 0) delta -= 2 * Pi;
    if (sweep && delta < 0) delta += 2 * Pi;
    // Coordinates so large that the centre or the angles overflow: the chord, as above.
    if (!std::isfinite(delta) || !std::isfinite(theta) || !std::isfinite(cx) || !std::isfinite(cy)) {
      Line(to);
      return;
    }
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / ArcPieceAngle - 1e-9)));
    const double step = delta / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    auto onEllipse = [&](double ex, double ey) {
      return ProfileXY{cx + rx * cosPhi * ex - ry * sinPhi * ey, cy + rx * sinPhi * ex + ry * cosPhi * ey};
    };
    // Equal radii draw a circle, which the pieces remember.
    const ProfileXY centre = {cx, cy};
    const ProfileXY* circle = rx == ry ? &centre : nullptr;
    for (int i = 0; i < pieces; ++i) {
      const double a = theta + step * i, b = a + step;
      const ProfileXY c1 = onEllipse(std::cos(a) - k * std::sin(a), std::sin(a) + k * std::cos(a));
      const ProfileXY c2 = onEllipse(std::cos(b) + k * std::sin(b), std::sin(b) - k * std::cos(b));
      Cubic(c1, c2, i + 1 == pieces ? to : onEllipse(std::cos(b), std::sin(b)), circle);
    }
  }
};

}  // namespace

namespace {

// What the commands before leave for the next: the command in force (a moveto's further pairs
// are linetos), the upper-case letter of the one before and its controls, for S and T.
struct PathState {
  char command = 0;
  char previous = 0;
  ProfileXY lastCubicControl = {0, 0}, lastQuadControl = {0, 0};
};

// Reads the numbers of one command of the kind upper and draws it.
PathDataProblem DrawCommand(char upper, bool relative, Reader& in, Builder& b, PathState& st,
                            std::vector<SvgSubpath>* subpaths) {
  const ProfileXY base = relative ? b.current : ProfileXY{0, 0};
  double v[7] = {};
  auto numbers = [&](int count) {
    for (int i = 0; i < count; ++i)
      if (PathDataProblem p = in.Number(&v[i]); p != PathDataProblem::None) return p;
    return PathDataProblem::None;
  };
  PathDataProblem problem = PathDataProblem::None;
  switch (upper) {
    case 'M':
      if ((problem = numbers(2)) != PathDataProblem::None) return problem;
      // A subpath that only moved gives way to this one.
      if (subpaths->empty() || !b.Open().curve.pieces.empty()) subpaths->push_back({});
      b.current = Add(base, {v[0], v[1]});
      b.Open().start = b.current;
      // Further pairs after a moveto are linetos of the same kind.
      st.command = relative ? 'l' : 'L';
      return PathDataProblem::None;
    case 'L':
      if ((problem = numbers(2)) != PathDataProblem::None) return problem;
      b.Line(Add(base, {v[0], v[1]}));
      return PathDataProblem::None;
    case 'H':
      if ((problem = numbers(1)) != PathDataProblem::None) return problem;
      b.Line({relative ? b.current.x + v[0] : v[0], b.current.y});
      return PathDataProblem::None;
    case 'V':
      if ((problem = numbers(1)) != PathDataProblem::None) return problem;
      b.Line({b.current.x, relative ? b.current.y + v[0] : v[0]});
      return PathDataProblem::None;
    case 'C':
      if ((problem = numbers(6)) != PathDataProblem::None) return problem;
      st.lastCubicControl = Add(base, {v[2], v[3]});
      b.Cubic(Add(base, {v[0], v[1]}), st.lastCubicControl, Add(base, {v[4], v[5]}));
      return PathDataProblem::None;
    case 'S': {
      if ((problem = numbers(4)) != PathDataProblem::None) return problem;
      const ProfileXY first =
          st.previous == 'C' || st.previous == 'S'
              ? ProfileXY{2 * b.current.x - st.lastCubicControl.x, 2 * b.current.y - st.lastCubicControl.y}
              : b.current;
      st.lastCubicControl = Add(base, {v[0], v[1]});
      b.Cubic(first, st.lastCubicControl, Add(base, {v[2], v[3]}));
      return PathDataProblem::None;
    }
    case 'Q':
    case 'T': {
      ProfileXY control, to;
      if (upper == 'Q') {
        if ((problem = numbers(4)) != PathDataProblem::None) return problem;
        control = Add(base, {v[0], v[1]});
        to = Add(base, {v[2], v[3]});
      } else {
        if ((problem = numbers(2)) != PathDataProblem::None) return problem;
        control = st.previous == 'Q' || st.previous == 'T'
                      ? ProfileXY{2 * b.current.x - st.lastQuadControl.x, 2 * b.current.y - st.lastQuadControl.y}
                      : b.current;
        to = Add(base, {v[0], v[1]});
      }
      st.lastQuadControl = control;
      // The quadratic with control q is the cubic with controls 2/3 of the way to q.
      b.Cubic(Lerp(b.current, control, 2.0 / 3.0), Lerp(to, control, 2.0 / 3.0), to);
      return PathDataProblem::None;
    }
    case 'A': {
      bool large = false, sweep = false;
      if ((problem = numbers(3)) != PathDataProblem::None) return problem;
      if ((problem = in.Flag(&large)) != PathDataProblem::None) return problem;
      if ((problem = in.Flag(&sweep)) != PathDataProblem::None) return problem;
      double end[2] = {};
      for (double& e : end)
        if ((problem = in.Number(&e)) != PathDataProblem::None) return problem;
      b.Arc(v[0], v[1], v[2], large, sweep, Add(base, {end[0], end[1]}));
      return PathDataProblem::None;
    }
    case 'Z': {
      SvgSubpath& s = b.Open();
      const ProfileXY start = s.start;
      if (b.current.x != start.x || b.current.y != start.y) b.Line(start);
      s.curve.closed = true;
      b.current = start;
      // What follows a closepath starts a new subpath where this one started.
      subpaths->push_back({});
      b.Open().start = start;
      in.SkipSpace();
      return PathDataProblem::None;
    }
  }
  return PathDataProblem::None;
}

}  // namespace

PathDataError ParsePathData(std::string_view data, std::vector<SvgSubpath>* subpaths) {
  subpaths->clear();
  Reader in(data);
  Builder b{subpaths};
  PathState st;
  in.SkipSpace();
  if (in.AtEnd()) return {};
  auto fail = [&](PathDataProblem problem) { return PathDataError{problem, in.Position() + 1, st.command}; };

  while (true) {
    in.SkipSpace();
    if (in.AtEnd()) break;
    const char c = in.Peek();
    if (std::isalpha(static_cast<unsigned char>(c))) {
      if (std::string_view("MmLlHhVvCcSsQqTtAaZz").find(c) == std::string_view::npos)
        return fail(PathDataProblem::UnknownCommand);
      if (st.command == 0 && c != 'M' && c != 'm') return fail(PathDataProblem::NoMoveFirst);
      st.command = c;
      in.Skip();
    } else if (st.command == 0) {
      return fail(PathDataProblem::NoMoveFirst);
    } else if (st.command == 'Z' || st.command == 'z' || !in.NumberAhead()) {
      // Numbers after Z, or something that is neither a command nor a number.
      return fail(PathDataProblem::UnknownCommand);
    }
    const bool relative = std::islower(static_cast<unsigned char>(st.command)) != 0;
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(st.command)));
    b.letter = st.command;
    ++b.command;
    // The error names the command as it was read, before a moveto turns into linetos.
    const char read = st.command;
    if (const PathDataProblem problem = DrawCommand(upper, relative, in, b, st, subpaths);
        problem != PathDataProblem::None) {
      st.command = read;
      return fail(problem);
    }
    st.previous = upper;
  }
  // A subpath that only moves draws nothing.
  std::erase_if(*subpaths, [](const SvgSubpath& s) { return s.curve.pieces.empty(); });
  return {};
}

const char* PathDataProblemText(PathDataProblem problem) {
  switch (problem) {
    case PathDataProblem::None: return "";
    case PathDataProblem::NoMoveFirst: return "the data must begin with a moveto (M or m)";
    case PathDataProblem::UnknownCommand: return "expected a path command";
    case PathDataProblem::ExpectedNumber: return "expected a number";
    case PathDataProblem::ExpectedFlag: return "expected an arc flag, 0 or 1";
    case PathDataProblem::OutOfRange: return "a number is out of range";
  }
  // Reached only by a value outside the enumeration. The texts are literals, so callers need not
  // free or copy them.
  return "";
}
