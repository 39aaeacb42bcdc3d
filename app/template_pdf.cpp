// The template as PDF, drawn with cairo in points (72 to the inch) on pages of the paper and
// saved atomically through the platform. A drawing larger than a page's printable area is tiled:
// the pages overlap by OverlapMm, and each page marks with a dashed line where the next page to
// its right or below is laid (its printable area's edge, which corner marks show). Built only
// into the native program, which registers it (SetTemplatePdfWriter), so cairo is linked into
// nothing else: it is a module of its own, loaded only when a PDF template is written.
#include "app/template_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "pc/platform.h"

namespace {

constexpr double PointsPerMm = 72.0 / 25.4;
constexpr double PageMarginMm = 10;
constexpr double OverlapMm = 10;

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

double Pt(double mm) { return mm * PointsPerMm; }

// The drawing with its origin at (x0, y0) mm on the page.
void DrawOnPage(cairo_t* cr, const TemplateDrawing& d, double x0, double y0) {
  auto X = [&](double x) { return Pt(x0 + x); };
  auto Y = [&](double y) { return Pt(y0 + y); };
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_new_path(cr);
  for (std::size_t k = 0; k < d.profile.size(); ++k)
    (k == 0 ? cairo_move_to : cairo_line_to)(cr, X(d.profile[k].x), Y(d.profile[k].y));
  if (d.closed) cairo_close_path(cr);
  cairo_set_line_width(cr, Pt(0.35));
  cairo_stroke(cr);
  for (const TemplateLine& l : d.lines) {
    const double dashes[] = {Pt(6), Pt(1.5), Pt(1), Pt(1.5)};
    cairo_set_dash(cr, dashes, l.dashed ? 4 : 0, 0);
    cairo_set_line_width(cr, Pt(l.width));
    cairo_move_to(cr, X(l.from.x), Y(l.from.y));
    cairo_line_to(cr, X(l.to.x), Y(l.to.y));
    cairo_stroke(cr);
  }
  cairo_set_dash(cr, nullptr, 0, 0);
  for (const TemplateBox& b : d.boxes) {
    cairo_rectangle(cr, X(b.corner.x), Y(b.corner.y), Pt(b.width), Pt(b.height));
    cairo_fill(cr);
  }
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  for (const TemplateText& t : d.texts) {
    cairo_set_font_size(cr, Pt(t.size));
    cairo_text_extents_t extents;
    cairo_text_extents(cr, t.text.c_str(), &extents);
    const double shift = t.anchor == TemplateText::Middle ? extents.x_advance / 2
                         : t.anchor == TemplateText::End  ? extents.x_advance
                                                          : 0;
    cairo_save(cr);
    cairo_translate(cr, X(t.at.x), Y(t.at.y));
    if (t.upright) cairo_rotate(cr, -M_PI / 2);
    cairo_move_to(cr, -shift, 0);
    cairo_show_text(cr, t.text.c_str());
    cairo_restore(cr);
  }
}

// Corner marks at the printable area's corners, and a page's caption below it.
void PageMarks(cairo_t* cr, const PaperSize& paper, double printW, double printH) {
  cairo_set_line_width(cr, Pt(0.2));
  const double x[2] = {PageMarginMm, PageMarginMm + printW}, y[2] = {PageMarginMm, PageMarginMm + printH};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const double sx = i == 0 ? -1 : 1, sy = j == 0 ? -1 : 1;
      cairo_move_to(cr, Pt(x[i]), Pt(y[j] + sy * 1));
      cairo_line_to(cr, Pt(x[i]), Pt(y[j] + sy * 6));
      cairo_move_to(cr, Pt(x[i] + sx * 1), Pt(y[j]));
      cairo_line_to(cr, Pt(x[i] + sx * 6), Pt(y[j]));
    }
  cairo_stroke(cr);
  (void)paper;
}

}  // namespace

std::string WriteTemplatePdf(const TemplateDrawing& d, const PaperSize& paper, const std::string& path, int* pages) {
  const double printW = paper.width - 2 * PageMarginMm, printH = paper.height - 2 * PageMarginMm;
  const bool fits = d.width <= printW && d.height <= printH;
  const double stepX = printW - OverlapMm, stepY = printH - OverlapMm;
  const int columns = fits ? 1 : std::max(1, static_cast<int>(std::ceil((d.width - OverlapMm) / stepX - 1e-9)));
  const int rows = fits ? 1 : std::max(1, static_cast<int>(std::ceil((d.height - OverlapMm) / stepY - 1e-9)));

  std::string bytes;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Append, &bytes, Pt(paper.width), Pt(paper.height));
  cairo_t* cr = cairo_create(surface);
  int page = 0;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      ++page;
      cairo_save(cr);
      cairo_rectangle(cr, Pt(PageMarginMm), Pt(PageMarginMm), Pt(printW), Pt(printH));
      cairo_clip(cr);
      DrawOnPage(cr, d, PageMarginMm - column * stepX, PageMarginMm - row * stepY);
      // Where the next page's printable edge is laid: the start of the overlap.
      const double dashes[] = {Pt(3), Pt(2)};
      cairo_set_dash(cr, dashes, 2, 0);
      cairo_set_line_width(cr, Pt(0.2));
      if (column + 1 < columns) {
        cairo_move_to(cr, Pt(PageMarginMm + stepX), Pt(PageMarginMm));
        cairo_line_to(cr, Pt(PageMarginMm + stepX), Pt(PageMarginMm + printH));
      }
      if (row + 1 < rows) {
        cairo_move_to(cr, Pt(PageMarginMm), Pt(PageMarginMm + stepY));
        cairo_line_to(cr, Pt(PageMarginMm + printW), Pt(PageMarginMm + stepY));
      }
      cairo_stroke(cr);
      cairo_set_dash(cr, nullptr, 0, 0);
      cairo_restore(cr);
      if (!fits) {
        PageMarks(cr, paper, printW, printH);
        const std::string caption = "page " + std::to_string(page) + " of " + std::to_string(rows * columns) +
                                    ": row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1) +
                                    "; lay the next page's corner marks on the dashed line";
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, Pt(2.5));
        cairo_move_to(cr, Pt(PageMarginMm), Pt(paper.height - PageMarginMm / 2));
        cairo_show_text(cr, caption.c_str());
      }
      cairo_show_page(cr);
    }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return std::string("cannot draw the PDF: ") + cairo_status_to_string(status);

  SaveFile* save = SaveOpen(path.c_str());
  if (save == nullptr) return "cannot create " + path + "; check that its folder exists and may be written";
  SaveWrite(save, bytes.data(), bytes.size());
  if (!SaveCommit(save)) return "error writing " + path + " (is the disk full?); any old file of that name is unchanged";
  *pages = rows * columns;
  return "";
}

// The module's entry, which the program looks up when it writes a PDF template.
extern "C" __attribute__((visibility("default"))) TemplatePdfWriter gyrolux_template_pdf_writer() {
  return WriteTemplatePdf;
}
