#include "scene/pov_lathe.h"

#include <cmath>
#include <string>

#include "mesh/curve_bounds.h"
#include "scene/pov_writer.h"
#include "text/number_text.h"

namespace {

ProfileXY Snapped(ProfileXY p) { return {std::fabs(p.x) < AxisTolerance ? 0.0 : p.x, p.y}; }

std::string Decimal(double value) {
  std::string text;
  AppendGeneral9(&text, value);
  return text;
}

bool IsIdentity(const double (&t)[3][4]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      if (t[r][c] != (r == c ? 1.0 : 0.0)) return false;
  return true;
}

void WriteLathe(SaveFile* f, const PovLathe& lathe) {
  std::string text = "lathe {\n  " + std::string(LatheSplineName(lathe)) + "\n  " +
                     std::to_string(lathe.points.size());
  for (const ProfileXY& p : lathe.points) text += ",\n  <" + Decimal(p.x) + ", " + Decimal(p.y) + ">";
  text += "\n";
  // The cubic pieces meet a ray where a polynomial of degree six vanishes; POV-Ray's own
  // solver misses roots of it (speckles, a straight piece that does not show), Sturm's
  // sequences find them all.
  if (lathe.bezier) text += "  sturm\n";
  if (!IsIdentity(lathe.transform)) {
    // POV-Ray's matrix takes row vectors: its four rows are our transform's columns.
    text += "  matrix <";
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 3; ++r) text += Decimal(lathe.transform[r][c]) + (c == 3 && r == 2 ? ">\n" : ", ");
  }
  text += "}\n";
  SaveWrite(f, text.data(), text.size());
}

void WriteComment(SaveFile* f, const PovLathe& lathe) {
  SavePrintf(f, "// GYROLUX solid: a POV-Ray lathe, %s of %zu points\n", LatheSplineName(lathe),
             lathe.points.size());
  SavePrintf(f, "// X %.6f to %.6f, Y %.6f to %.6f, Z %.6f to %.6f\n", lathe.min[0], lathe.max[0],
             lathe.min[1], lathe.max[1], lathe.min[2], lathe.max[2]);
}

}  // namespace

const char* LatheSplineName(const PovLathe& lathe) { return lathe.bezier ? "bezier_spline" : "linear_spline"; }

PovLathe LatheOfCurve(const ProfileCurve& curve, const double (&transform)[3][4], UpAxis up) {
  PovLathe lathe;
  for (const CurvePiece& piece : curve.pieces) lathe.bezier = lathe.bezier || piece.cubic;
  for (const CurvePiece& piece : curve.pieces) {
    const ProfileXY a = Snapped(piece.p[0]), b = Snapped(piece.p[3]);
    if (!piece.cubic && a.x == b.x && a.y == b.y) continue;
    if (lathe.bezier) {
      if (piece.cubic) {
        lathe.points.insert(lathe.points.end(), {a, piece.p[1], piece.p[2], b});
      } else {
        lathe.points.insert(lathe.points.end(), {a,
                                                 {a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3},
                                                 {a.x + (b.x - a.x) * 2 / 3, a.y + (b.y - a.y) * 2 / 3},
                                                 b});
      }
    } else {
      if (lathe.points.empty()) lathe.points.push_back(a);
      lathe.points.push_back(b);
    }
  }

  // Model to file: the net transform, then (x, y, z) to (x, -z, y) for Z up.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) lathe.transform[r][c] = transform[r][c];
  if (up == UpAxis::Z)
    for (int c = 0; c < 4; ++c) {
      const double y = transform[1][c], z = transform[2][c];
      lathe.transform[1][c] = -z;
      lathe.transform[2][c] = y;
    }

  // A point (r cos t, y, -r sin t) of the solid gives file coordinate a r cos t + b y - c r sin t
  // + d on a row (a, b, c, d), which over a turn runs between b y - k r and b y + k r, k the
  // length of (a, c). Over the curve each is linear or cubic in a piece's parameter, so the
  // bounds of the curve mapped to (b y + k r, b y - k r) are the solid's.
  for (int r = 0; r < 3; ++r) {
    const double* row = lathe.transform[r];
    const double k = std::hypot(row[0], row[2]);
    auto mapped = [&](ProfileXY p) { return ProfileXY{row[1] * p.y + k * p.x, row[1] * p.y - k * p.x}; };
    ProfileCurve moved = curve;
    for (CurvePiece& piece : moved.pieces)
      for (ProfileXY& p : piece.p) p = mapped(p);
    const ProfileBounds b = BoundsOfCurve(moved);
    lathe.min[r] = b.minY + row[3];
    lathe.max[r] = b.maxX + row[3];
  }
  return lathe;
}

ExportResult WritePovLathe(ExportFormat format, const char* path, const PovLathe& lathe,
                           const ExportOptions& options) {
  for (const ProfileXY& p : lathe.points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return ExportResult::NotFinite;
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(lathe.min[k]) || !std::isfinite(lathe.max[k])) return ExportResult::NotFinite;
  SaveFile* f = SaveOpen(path);
  if (f == nullptr) return ExportResult::OpenFailed;
  WriteComment(f, lathe);
  if (format == ExportFormat::PovScene) {
    SavePrintf(f, "#version 3.7;\n\n");
    SavePrintf(f, "global_settings { assumed_gamma 1.0 }\n\n");
  } else {
    SavePrintf(f, "// Use it as: object { %s texture { ... } }\n\n", SolidName);
  }
  SavePrintf(f, "#declare %s =\n", SolidName);
  WriteLathe(f, lathe);
  if (format == ExportFormat::PovScene) WritePovStage(f, lathe.min, lathe.max, options);
  if (!SaveCommit(f)) return ExportResult::WriteFailed;
  return ExportResult::Written;
}
