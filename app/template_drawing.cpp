// The template's layout and its SVG. Every length is a millimetre of the printed sheet.
#include "app/template_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double Margin = 12;       // round the sheet
constexpr double LabelGap = 4.0;    // between two labels' baselines
constexpr double TextSize = 3.0;

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  if (s == "-0.0" || s == "-0.000") s.erase(0, 1);
  return s;
}

std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters have no place in XML 1.0 text.
        out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    }
  }
  return out;
}

TemplatePdfWriter pdfWriter = nullptr;

}  // namespace

std::string DiameterLabel(double radius) { return "\xC3\x98 " + Fixed(2 * radius, 1); }

TemplateDrawing LayOutTemplate(const std::vector<ProfileXY>& profile, bool closed,
                               const std::vector<ProfileXY>& labelled, const std::string& title) {
  TemplateDrawing d;
  const ProfileBounds b = BoundsOfProfile(profile);
  const double rMax = std::max(b.maxX, 0.0), length = b.Height();
  // Columns from the left: the length's dimension, the centreline, the part, the labels.
  const double centre = Margin + 16;
  const double labelsAt = centre + rMax + 12;
  const double top = Margin + 20;  // the part's top: the title and the largest diameter above
  auto at = [&](double x, double y) { return TemplatePoint{centre + x, top + (b.maxY - y)}; };

  for (const ProfileXY& p : profile) d.profile.push_back(at(p.x, p.y));
  d.closed = closed;

  // The centreline, past both ends, and the axis's name.
  d.lines.push_back({{centre, top - 6}, {centre, top + length + 6}, 0.18, true});
  d.texts.push_back({{centre - 1, top + length + 9}, "CL", 2.5, TemplateText::Middle});

  // The overall length: a dimension line left of the centreline, the number along it.
  const double dimension = centre - 9;
  d.lines.push_back({{dimension, top}, {dimension, top + length}, 0.18});
  d.lines.push_back({{dimension - 1.5, top}, {dimension + 1.5, top}, 0.18});
  d.lines.push_back({{dimension - 1.5, top + length}, {dimension + 1.5, top + length}, 0.18});
  d.texts.push_back({{dimension - 1.5, top + length / 2}, "length " + Fixed(length, 1), TextSize,
                     TemplateText::Middle, true});

  // The largest diameter: from the centreline to the widest point, above the part.
  const double over = top - 4;
  d.lines.push_back({{centre, over}, {centre + rMax, over}, 0.18});
  d.lines.push_back({{centre + rMax, over - 1.5}, {centre + rMax, over + 1.5}, 0.18});
  d.texts.push_back({{centre, over - 2}, "largest " + DiameterLabel(rMax), TextSize});

  // The diameters, from the top down, each at its height or pushed just below the one above.
  std::vector<ProfileXY> points;
  for (const ProfileXY& p : labelled) {
    if (p.x < 1e-6) continue;
    const bool again = std::any_of(points.begin(), points.end(), [&](const ProfileXY& q) {
      return std::fabs(q.x - p.x) < 0.05 && std::fabs(q.y - p.y) < 0.05;
    });
    if (!again) points.push_back(p);
  }
  std::stable_sort(points.begin(), points.end(), [](const ProfileXY& a, const ProfileXY& c) { return a.y > c.y; });
  double lastLabel = -1e300;
  double widest = 0;
  for (const ProfileXY& p : points) {
    const TemplatePoint q = at(p.x, p.y);
    d.lines.push_back({{q.x - 1.5, q.y}, {q.x + 1.5, q.y}, 0.3});  // the tick
    const double baseline = std::max(q.y + TextSize / 3, lastLabel + LabelGap);
    lastLabel = baseline;
    d.lines.push_back({{q.x + 1.5, q.y}, {labelsAt - 1, baseline - TextSize / 3}, 0.1});
    const std::string label = DiameterLabel(p.x);
    d.texts.push_back({{labelsAt, baseline}, label, TextSize});
    widest = std::max(widest, 0.6 * TextSize * static_cast<double>(label.size()));
  }

  // The scale bar: 50 mm, a tick every 10.
  const double bottom = std::max(top + length + 14, lastLabel + 8);
  d.scaleBarStart = {Margin, bottom};
  d.boxes.push_back({{Margin, bottom}, ScaleBarLength, 1.5});
  for (int k = 0; k <= 5; ++k)
    d.lines.push_back({{Margin + 10.0 * k, bottom - 1.5}, {Margin + 10.0 * k, bottom + 1.5}, 0.25});
  d.texts.push_back({{Margin + ScaleBarLength + 3, bottom + 1.5}, "50 mm", TextSize});
  d.texts.push_back({{Margin, bottom + 7}, "Print at 100% (actual size): the bar measures 50 mm.", 2.5});

  d.texts.push_back({{Margin, Margin + 2}, title, 3.5});
  d.width = std::max({labelsAt + widest + Margin, Margin + ScaleBarLength + 80, Margin * 2 + 90});
  d.height = bottom + 7 + Margin;
  return d;
}

std::string TemplateSvg(const TemplateDrawing& d) {
  std::string out;
  const std::string w = Fixed(d.width, 3), h = Fixed(d.height, 3);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "mm\" height=\"" + h + "mm\" viewBox=\"0 0 " +
         w + " " + h + "\">\n";
  out += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"white\"/>\n";
  std::string path;
  for (std::size_t k = 0; k < d.profile.size(); ++k)
    path += (k == 0 ? "M " : " L ") + Fixed(d.profile[k].x, 3) + " " + Fixed(d.profile[k].y, 3);
  if (d.closed) path += " Z";
  out += "<path id=\"profile\" d=\"" + path + "\" fill=\"none\" stroke=\"black\" stroke-width=\"0.35\" "
         "stroke-linejoin=\"round\"/>\n";
  for (const TemplateLine& l : d.lines) {
    out += "<line x1=\"" + Fixed(l.from.x, 3) + "\" y1=\"" + Fixed(l.from.y, 3) + "\" x2=\"" + Fixed(l.to.x, 3) +
           "\" y2=\"" + Fixed(l.to.y, 3) + "\" stroke=\"black\" stroke-width=\"" + Fixed(l.width, 2) + "\"" +
           (l.dashed ? " stroke-dasharray=\"6 1.5 1 1.5\"" : "") + "/>\n";
  }
  for (const TemplateBox& b : d.boxes)
    out += "<rect id=\"scale-bar\" x=\"" + Fixed(b.corner.x, 3) + "\" y=\"" + Fixed(b.corner.y, 3) + "\" width=\"" +
           Fixed(b.width, 3) + "\" height=\"" + Fixed(b.height, 3) + "\" fill=\"black\"/>\n";
  for (const TemplateText& t : d.texts) {
    const char* anchor = t.anchor == TemplateText::Middle ? "middle" : t.anchor == TemplateText::End ? "end" : "start";
    const std::string x = Fixed(t.at.x, 3), y = Fixed(t.at.y, 3);
    out += "<text x=\"" + x + "\" y=\"" + y + "\" font-family=\"sans-serif\" font-size=\"" + Fixed(t.size, 2) +
           "\" text-anchor=\"" + anchor + "\"" + (t.upright ? " transform=\"rotate(-90 " + x + " " + y + ")\"" : "") +
           ">" + XmlEscaped(t.text) + "</text>\n";
  }
  out += "</svg>\n";
  return out;
}

const PaperSize* PaperByName(const std::string& name) {
  static const PaperSize papers[] = {{"a4", 210, 297}, {"letter", 215.9, 279.4}, {"a3", 297, 420}};
  for (const PaperSize& p : papers)
    if (name == p.name) return &p;
  return nullptr;
}

void SetTemplatePdfWriter(TemplatePdfWriter writer) { pdfWriter = writer; }

TemplatePdfWriter RegisteredTemplatePdfWriter() { return pdfWriter; }
