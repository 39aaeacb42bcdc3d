// `gyrolux template`'s drawing: a woodturner's 1:1 template of a profile, laid out once in
// millimetres (x right, y down, as on paper) and written as SVG here or as PDF by the writer
// that the native program registers (app/template_pdf).
#pragma once

#include <string>
#include <vector>

#include "model/profile_geometry.h"

struct TemplatePoint {
  double x, y;
};

struct TemplateLine {
  TemplatePoint from, to;
  double width = 0.25;
  bool dashed = false;  // the centreline's dash and dot
};

struct TemplateText {
  TemplatePoint at;       // the baseline's start (anchor Start), middle or end
  std::string text;       // UTF-8
  double size = 3.0;      // the letters' height, mm
  enum Anchor { Start, Middle, End } anchor = Start;
  bool upright = false;   // turned a quarter turn anticlockwise, read from below
};

struct TemplateBox {
  TemplatePoint corner;  // top left
  double width, height;  // filled black
};

struct TemplateDrawing {
  double width = 0, height = 0;       // the sheet, mm
  std::vector<TemplatePoint> profile;  // the half profile at full size, one path
  bool closed = false;
  TemplatePoint scaleBarStart;  // the 50 mm bar's left end, on its top edge
  std::vector<TemplateLine> lines;
  std::vector<TemplateText> texts;
  std::vector<TemplateBox> boxes;
};

constexpr double ScaleBarLength = 50.0;  // mm

// The template of a profile in millimetres (x the distance from the axis, y the height): the
// half profile right of a dash-dotted centreline, each labelled point's diameter at its height
// with a tick, the overall length beside it, the largest diameter above it and a 50 mm scale bar
// below it. labelled are the points whose diameters are written; points on the axis get none,
// and a point of the same diameter and height as one before it no second one.
TemplateDrawing LayOutTemplate(const std::vector<ProfileXY>& profile, bool closed,
                               const std::vector<ProfileXY>& labelled, const std::string& title);

// The diameter as the template writes it: "Ø 24.0".
std::string DiameterLabel(double radius);

// The drawing as an SVG document of its size in millimetres, a viewBox unit a millimetre.
std::string TemplateSvg(const TemplateDrawing& drawing);

// The paper sizes of --paper, upright, mm.
struct PaperSize {
  const char* name;
  double width, height;
};
const PaperSize* PaperByName(const std::string& name);  // null for none

// Writes the drawing as PDF on pages of the paper, tiled with overlap marks where it is larger
// than a page; "" or the one-line reason. The native program registers cairo's writer; without
// one (the browser build) there is none.
using TemplatePdfWriter = std::string (*)(const TemplateDrawing& drawing, const PaperSize& paper,
                                          const std::string& path, int* pages);
void SetTemplatePdfWriter(TemplatePdfWriter writer);
TemplatePdfWriter RegisteredTemplatePdfWriter();
