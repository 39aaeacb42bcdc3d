// The SVG document is parsed by xml_document; the path data, the transforms and the lengths
// are read here, following SVG 1.1 (sections 7 and 8).
#include "source/svg_profile.h"

#include "mesh/curve_bounds.h"
#include "source/xml_document.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double MmPerPx = 25.4 / 96.0;

// An affine map of the plane: x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  ProfileXY operator()(ProfileXY p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  // Whether the map keeps circles circles: a turn, a mirror and one scale.
  bool Similarity() const {
    const double scale = a * a + b * b;
    return std::fabs(a * c + b * d) <= 1e-12 * scale && std::fabs(c * c + d * d - scale) <= 1e-12 * scale;
  }
};

// The map that applies next after first.
Affine Then(const Affine& first, const Affine& next) {
  Affine r;
  r.a = next.a * first.a + next.c * first.b;
  r.b = next.b * first.a + next.d * first.b;
  r.c = next.a * first.c + next.c * first.d;
  r.d = next.b * first.c + next.d * first.d;
  r.e = next.a * first.e + next.c * first.f + next.e;
  r.f = next.b * first.e + next.d * first.f + next.f;
  return r;
}

// The element's name without a namespace prefix ("svg:path" is a path).
std::string LocalName(const XmlElement* element) { return std::string(element->LocalName()); }

// An attribute's value as a one-line message quotes it: line ends and other control
// characters as blanks, and a long value cut short.
std::string Quotable(const char* value) {
  constexpr std::size_t Longest = 60;
  std::string text;
  for (const char* p = value; *p != '\0' && text.size() < Longest; ++p)
    text += static_cast<unsigned char>(*p) < 0x20 || *p == 0x7f ? ' ' : *p;
  if (std::strlen(value) > Longest) text += "...";
  return text;
}

// The element as a message names it: <path id="body">, or <path> without an id.
std::string Shown(const XmlElement* element) {
  std::string shown = "<" + LocalName(element);
  if (const char* id = element->Attribute("id")) shown += " id=\"" + Quotable(id) + "\"";
  return shown + ">";
}

SourceError ElementError(SourceProblem problem, const XmlElement* element) {
  SourceError e;
  e.problem = problem;
  e.element = Shown(element);
  e.line = element->line;
  return e;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Numbers separated by spaces or commas, as viewBox and transform arguments have them; false
// when something else stands between them.
bool ReadNumbers(std::string_view text, std::vector<double>* out) {
  out->clear();
  std::string s(text);
  const char* p = s.c_str();
  while (true) {
    while (IsSpace(*p) || *p == ',') ++p;
    if (*p == '\0') return true;
    char* end = nullptr;
    const double value = std::strtod(p, &end);
    if (end == p || !std::isfinite(value)) return false;
    // strtod also takes hexadecimal numbers, infinities and NaN, which SVG does not.
    for (const char* q = p; q < end; ++q)
      if (std::isalpha(static_cast<unsigned char>(*q)) && *q != 'e' && *q != 'E') return false;
    out->push_back(value);
    p = end;
  }
}

// A transform list: matrix, translate, scale, rotate, skewX and skewY, applied right to left.
bool ReadTransform(std::string_view text, Affine* out) {
  Affine total;
  std::size_t at = 0;
  while (true) {
    while (at < text.size() && (IsSpace(text[at]) || text[at] == ',')) ++at;
    if (at == text.size()) break;
    std::size_t open = text.find('(', at);
    if (open == std::string_view::npos) return false;
    std::size_t close = text.find(')', open);
    if (close == std::string_view::npos) return false;
    std::string_view name = text.substr(at, open - at);
    while (!name.empty() && IsSpace(name.back())) name.remove_suffix(1);
    std::vector<double> v;
    if (!ReadNumbers(text.substr(open + 1, close - open - 1), &v)) return false;
    Affine m;
    const std::size_t n = v.size();
    if (name == "matrix" && n == 6) {
      m = {v[0], v[1], v[2], v[3], v[4], v[5]};
    } else if (name == "translate" && (n == 1 || n == 2)) {
      m.e = v[0];
      m.f = n == 2 ? v[1] : 0;
    } else if (name == "scale" && (n == 1 || n == 2)) {
      m.a = v[0];
      m.d = n == 2 ? v[1] : v[0];
    } else if (name == "rotate" && (n == 1 || n == 3)) {
      const double t = v[0] * Pi / 180.0, cx = n == 3 ? v[1] : 0, cy = n == 3 ? v[2] : 0;
      m.a = std::cos(t);
      m.b = std::sin(t);
      m.c = -std::sin(t);
      m.d = std::cos(t);
      m.e = cx - m.a * cx - m.c * cy;
      m.f = cy - m.b * cx - m.d * cy;
    } else if (name == "skewX" && n == 1) {
      m.c = std::tan(v[0] * Pi / 180.0);
    } else if (name == "skewY" && n == 1) {
      m.b = std::tan(v[0] * Pi / 180.0);
    } else {
      return false;
    }
    // Each listed transform applies to what follows it, so the list's last applies first.
    total = Then(m, total);
    at = close + 1;
  }
  *out = total;
  return true;
}

// A length in millimetres: a number and an absolute unit (none is px).
bool ReadLength(const char* text, double* mm) {
  std::string s(text);
  while (!s.empty() && IsSpace(s.back())) s.pop_back();
  const char* p = s.c_str();
  while (IsSpace(*p)) ++p;
  char* end = nullptr;
  const double value = std::strtod(p, &end);
  if (end == p || !std::isfinite(value) || !(value > 0)) return false;
  for (const char* q = p; q < end; ++q)
    if (std::isalpha(static_cast<unsigned char>(*q)) && *q != 'e' && *q != 'E') return false;
  const std::string unit = end;
  static const struct {
    const char* name;
    double mm;
  } units[] = {{"", MmPerPx}, {"px", MmPerPx}, {"mm", 1.0}, {"cm", 10.0}, {"in", 25.4},
               {"pt", 25.4 / 72.0}, {"pc", 25.4 / 6.0}, {"Q", 0.25}};
  for (const auto& u : units)
    if (unit == u.name) {
      *mm = value * u.mm;
      return true;
    }
  return false;
}

// A coordinate or size of a shape in user units: a number, with no unit or an absolute one
// (px is one user unit; mm, cm, in, pt, pc and Q are taken at 96 px to the inch).
bool ReadUserLength(const char* text, double* value) {
  std::string s(text);
  while (!s.empty() && IsSpace(s.back())) s.pop_back();
  const char* p = s.c_str();
  while (IsSpace(*p)) ++p;
  char* end = nullptr;
  const double number = std::strtod(p, &end);
  if (end == p || !std::isfinite(number)) return false;
  for (const char* q = p; q < end; ++q)
    if (std::isalpha(static_cast<unsigned char>(*q)) && *q != 'e' && *q != 'E') return false;
  if (*end == '\0') {
    *value = number;
    return true;
  }
  double mm = 0;
  if (std::strcmp(end, "px") != 0 && !ReadLength(("1" + std::string(end)).c_str(), &mm)) return false;
  *value = std::strcmp(end, "px") == 0 ? number : number * mm / MmPerPx;
  return std::isfinite(*value);
}

// The shapes a profile is taken from: a path, and the basic shapes, each read as the path that
// SVG gives as its equivalent.
bool IsShape(const std::string& name) {
  return name == "path" || name == "rect" || name == "circle" || name == "ellipse" || name == "polygon" ||
         name == "polyline" || name == "line";
}

// A shape's length attribute: *value gets it, or fallback when it is not given. Refuses a value
// that is no length, and one below 0 where it is a size.
SourceError ShapeLength(const XmlElement* element, const char* name, double fallback, bool size, double* value,
                        bool* given = nullptr) {
  const char* text = element->Attribute(name);
  if (given != nullptr) *given = text != nullptr && std::strcmp(text, "auto") != 0;
  *value = fallback;
  if (text == nullptr || (given != nullptr && !*given)) return {};
  SourceError e;
  if (!ReadUserLength(text, value)) {
    e = ElementError(SourceProblem::BadAttribute, element);
    e.text = std::string(name) + "=\"" + Quotable(text) + "\" is not a number, in user units or mm, cm, in, pt, pc or px";
  } else if (size && *value < 0) {
    e = ElementError(SourceProblem::BadAttribute, element);
    e.text = std::string(name) + "=\"" + Quotable(text) + "\" is below 0";
  }
  return e;
}

// A number as path data writes it, exactly.
std::string PathNumber(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// The path data equivalent to a basic shape (SVG 2, chapter 10): a rectangle clockwise from
// the end of its top left corner with elliptical arcs for rounded corners, a circle or ellipse
// as four arcs from its rightmost point, a polygon closed, a polyline and a line open. Empty
// data, with *why saying why, when the shape draws nothing.
SourceError ShapePathData(const XmlElement* element, std::string* data, std::string* why) {
  const std::string name = LocalName(element);
  data->clear();
  auto n = PathNumber;
  SourceError e;
  if (name == "rect") {
    double x, y, width, height, rx, ry;
    bool rxGiven = false, ryGiven = false;
    if ((e = ShapeLength(element, "x", 0, false, &x)) || (e = ShapeLength(element, "y", 0, false, &y)) ||
        (e = ShapeLength(element, "width", 0, true, &width)) || (e = ShapeLength(element, "height", 0, true, &height)) ||
        (e = ShapeLength(element, "rx", 0, true, &rx, &rxGiven)) ||
        (e = ShapeLength(element, "ry", 0, true, &ry, &ryGiven)))
      return e;
    if (!(width > 0) || !(height > 0)) {
      *why = "its width or height is not above 0";
      return e;
    }
    // One radius given stands for both; each is at most half the side it rounds.
    if (rxGiven && !ryGiven) ry = rx;
    if (ryGiven && !rxGiven) rx = ry;
    rx = std::min(rx, width / 2);
    ry = std::min(ry, height / 2);
    if (!(rx > 0) || !(ry > 0)) rx = ry = 0;
    const std::string arc = rx > 0 ? "A" + n(rx) + " " + n(ry) + " 0 0 1 " : "";
    *data = "M" + n(x + rx) + " " + n(y);
    if (width > 2 * rx) *data += "H" + n(x + width - rx);
    if (rx > 0) *data += arc + n(x + width) + " " + n(y + ry);
    if (height > 2 * ry) *data += "V" + n(y + height - ry);
    if (rx > 0) *data += arc + n(x + width - rx) + " " + n(y + height);
    if (width > 2 * rx) *data += "H" + n(x + rx);
    if (rx > 0) *data += arc + n(x) + " " + n(y + height - ry);
    if (height > 2 * ry) *data += "V" + n(y + ry);
    if (rx > 0) *data += arc + n(x + rx) + " " + n(y);
    *data += "Z";
  } else if (name == "circle" || name == "ellipse") {
    double cx, cy, rx, ry;
    bool rxGiven = false, ryGiven = false;
    if ((e = ShapeLength(element, "cx", 0, false, &cx)) || (e = ShapeLength(element, "cy", 0, false, &cy)))
      return e;
    if (name == "circle") {
      if ((e = ShapeLength(element, "r", 0, true, &rx))) return e;
      ry = rx;
    } else {
      if ((e = ShapeLength(element, "rx", 0, true, &rx, &rxGiven)) ||
          (e = ShapeLength(element, "ry", 0, true, &ry, &ryGiven)))
        return e;
      // A radius not given (or auto) is the other one.
      if (rxGiven && !ryGiven) ry = rx;
      if (ryGiven && !rxGiven) rx = ry;
    }
    if (!(rx > 0) || !(ry > 0)) {
      *why = name == "circle" ? "its r is not above 0" : "its rx or ry is not above 0";
      return e;
    }
    const std::string arc = "A" + n(rx) + " " + n(ry) + " 0 0 1 ";
    *data = "M" + n(cx + rx) + " " + n(cy) + arc + n(cx) + " " + n(cy + ry) + arc + n(cx - rx) + " " + n(cy) + arc +
            n(cx) + " " + n(cy - ry) + arc + n(cx + rx) + " " + n(cy) + "Z";
  } else if (name == "line") {
    double x1, y1, x2, y2;
    if ((e = ShapeLength(element, "x1", 0, false, &x1)) || (e = ShapeLength(element, "y1", 0, false, &y1)) ||
        (e = ShapeLength(element, "x2", 0, false, &x2)) || (e = ShapeLength(element, "y2", 0, false, &y2)))
      return e;
    *data = "M" + n(x1) + " " + n(y1) + "L" + n(x2) + " " + n(y2);
  } else {  // polygon, polyline
    const char* points = element->Attribute("points");
    std::vector<double> v;
    if (points != nullptr && !ReadNumbers(points, &v)) {
      e = ElementError(SourceProblem::BadAttribute, element);
      e.text = "points=\"" + Quotable(points) + "\" is not a list of numbers";
      return e;
    }
    if (v.size() % 2 != 0) {
      e = ElementError(SourceProblem::BadAttribute, element);
      e.text = "points=\"" + Quotable(points) + "\" has an odd count of numbers; give x,y pairs";
      return e;
    }
    if (v.size() < 4) {
      *why = "its points attribute gives fewer than two points";
      return e;
    }
    for (std::size_t k = 0; k < v.size(); k += 2) *data += (k == 0 ? "M" : "L") + n(v[k]) + " " + n(v[k + 1]);
    if (name == "polygon") *data += "Z";
  }
  return e;
}

// Elements whose content is not drawn where it stands, so their paths are not the first drawn.
bool HoldsUndrawn(const std::string& name) {
  return name == "defs" || name == "symbol" || name == "clipPath" || name == "mask" ||
         name == "marker" || name == "pattern";
}

// The first shape in document order below element that is drawn. This walk and the next
// recurse once a level, which the XML reader bounds at MaxXmlDepth.
const XmlElement* FirstDrawnShape(const XmlElement* element) {
  for (const XmlElement* child = element->firstChild; child; child = child->nextSibling) {
    const std::string name = LocalName(child);
    if (IsShape(name)) return child;
    if (HoldsUndrawn(name)) continue;
    if (const XmlElement* found = FirstDrawnShape(child)) return found;
  }
  return nullptr;
}

const XmlElement* ElementWithId(const XmlElement* element, const std::string& id) {
  for (const XmlElement* child = element->firstChild; child; child = child->nextSibling) {
    const char* own = child->Attribute("id");
    if (own != nullptr && id == own) return child;
    if (const XmlElement* found = ElementWithId(child, id)) return found;
  }
  return nullptr;
}

}  // namespace

namespace {

// The element the profile is taken from: the one of --svg-path's id, or the first shape drawn.
SourceError FindProfileElement(const XmlElement* root, const SourceOptions& options, const XmlElement** found) {
  if (!options.svgPath.empty()) {
    const XmlElement* path = ElementWithId(root, options.svgPath);
    if (path == nullptr) {
      SourceError e;
      e.problem = SourceProblem::NoSuchId;
      e.text = Quotable(options.svgPath.c_str());
      return e;
    }
    if (!IsShape(LocalName(path))) return ElementError(SourceProblem::NotAPath, path);
    *found = path;
    return {};
  }
  *found = FirstDrawnShape(root);
  if (*found == nullptr) {
    SourceError e;
    e.problem = SourceProblem::NoPath;
    return e;
  }
  return {};
}

// The element's own transform and its ancestors', up to the root.
SourceError PlaceOfElement(const XmlElement* path, const XmlElement* root, Affine* place) {
  for (const XmlElement* at = path; at != nullptr; at = at->parent) {
    if (at != root && LocalName(at) == "svg") return ElementError(SourceProblem::NestedSvg, path);
    if (const char* transform = at->Attribute("transform")) {
      Affine own;
      if (!ReadTransform(transform, &own)) {
        SourceError e = ElementError(SourceProblem::BadTransform, at);
        e.text = Quotable(transform);
        return e;
      }
      *place = Then(*place, own);
    }
  }
  return {};
}

// The root's size and viewBox: user units to millimetres, y turned up from the viewBox's bottom
// edge and x measured from the axis.
SourceError DocumentToModel(const XmlElement* root, const SourceOptions& options, Affine* toModel) {
  double widthMm = 0, heightMm = 0;
  for (const char* attribute : {"width", "height"}) {
    const char* value = root->Attribute(attribute);
    if (value == nullptr) continue;
    if (!ReadLength(value, attribute[0] == 'w' ? &widthMm : &heightMm)) {
      SourceError e = ElementError(SourceProblem::BadLength, root);
      e.text = std::string(attribute) + "=\"" + Quotable(value) + "\"";
      return e;
    }
  }
  double scaleX = MmPerPx, scaleY = MmPerPx, bottom = heightMm > 0 ? heightMm / MmPerPx : 0;
  if (const char* viewBox = root->Attribute("viewBox")) {
    std::vector<double> v;
    if (!ReadNumbers(viewBox, &v) || v.size() != 4 || !(v[2] > 0) || !(v[3] > 0)) {
      SourceError e = ElementError(SourceProblem::BadViewBox, root);
      e.text = Quotable(viewBox);
      return e;
    }
    bottom = v[1] + v[3];
    const double sx = widthMm > 0 ? widthMm / v[2] : 0, sy = heightMm > 0 ? heightMm / v[3] : 0;
    const char* aspect = root->Attribute("preserveAspectRatio");
    const bool stretch = aspect != nullptr && std::string(aspect).find("none") != std::string::npos;
    if (sx > 0 && sy > 0) {
      scaleX = stretch ? sx : std::min(sx, sy);
      scaleY = stretch ? sy : std::min(sx, sy);
    } else if (sx > 0 || sy > 0) {
      scaleX = scaleY = std::max(sx, sy);
    }
  }
  toModel->a = scaleX;
  toModel->d = -scaleY;
  toModel->e = -options.axisX * scaleX;
  toModel->f = bottom * scaleY;
  return {};
}

// The element's one subpath: a path's own data, or the data of the path a basic shape stands for.
SourceError ElementSubpath(const XmlElement* path, SvgSubpath* drawn) {
  const bool isPath = LocalName(path) == "path";
  std::string shapeData, nothingDrawn;
  if (!isPath)
    if (SourceError e = ShapePathData(path, &shapeData, &nothingDrawn)) return e;
  const char* data = isPath ? path->Attribute("d") : shapeData.c_str();
  std::vector<SvgSubpath> subpaths;
  if (data != nullptr) {
    if (const PathDataError error = ParsePathData(data, &subpaths)) {
      SourceError e = ElementError(SourceProblem::PathData, path);
      e.pathData = error;
      return e;
    }
  }
  if (subpaths.empty()) {
    SourceError e = ElementError(SourceProblem::NoPathData, path);
    e.text = nothingDrawn;
    return e;
  }
  if (subpaths.size() > 1) {
    SourceError e = ElementError(SourceProblem::SeveralSubpaths, path);
    e.count = subpaths.size();
    return e;
  }
  *drawn = subpaths[0];
  return {};
}

// The subpath's curve placed in the model, every point finite and none left of the axis.
SourceError PlacedCurve(const SvgSubpath& drawn, const XmlElement* path, const Affine& map, ProfileCurve* curve) {
  const bool isPath = LocalName(path) == "path";
  ProfileCurve out = drawn.curve;
  for (std::size_t k = 0; k < out.pieces.size(); ++k) {
    CurvePiece& piece = out.pieces[k];
    for (ProfileXY& p : piece.p) p = map(p);
    piece.circular = piece.circular && map.Similarity();
    if (piece.circular) piece.centre = map(piece.centre);
    // A basic shape's pieces are named by the shape alone: its path was not written by the user.
    SourceError e = ElementError(SourceProblem::None, path);
    e.command = isPath ? drawn.command[k] : 0;
    e.letter = isPath ? drawn.letter[k] : 0;
    for (const ProfileXY& p : piece.p)
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        e.problem = SourceProblem::NotFinite;
        return e;
      }
    const double x = BoundsOfPiece(piece).minX;
    if (x <= -AxisTolerance) {
      e.problem = SourceProblem::LeftOfAxis;
      e.x = x;
      return e;
    }
  }
  *curve = out;
  return {};
}

}  // namespace

SourceError ParseSvgProfile(std::string_view text, const SourceOptions& options, ProfileCurve* curve) {
  XmlDocument doc;
  if (const XmlError error = ParseXml(text, &doc)) {
    SourceError e;
    e.problem = SourceProblem::NotXml;
    e.line = error.line;
    e.text = error.reason;
    return e;
  }
  const XmlElement* root = doc.Root();
  if (LocalName(root) != "svg") {
    SourceError e;
    e.problem = SourceProblem::NotSvg;
    e.text = Quotable(LocalName(root).c_str());
    e.line = root->line;
    return e;
  }
  const XmlElement* path = nullptr;
  if (SourceError e = FindProfileElement(root, options, &path)) return e;
  Affine place, toModel;
  if (SourceError e = PlaceOfElement(path, root, &place)) return e;
  if (SourceError e = DocumentToModel(root, options, &toModel)) return e;
  SvgSubpath drawn;
  if (SourceError e = ElementSubpath(path, &drawn)) return e;
  return PlacedCurve(drawn, path, Then(place, toModel), curve);
}
