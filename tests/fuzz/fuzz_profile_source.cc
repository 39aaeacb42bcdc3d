// libFuzzer harness for the point list and SVG readers: any bytes, read as a point list and as
// an SVG document, are taken or refused in one line, without a crash, a sanitizer report or a
// hang; what is taken is finite and right of the axis.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "mesh/curve_bounds.h"
#include "source/point_list.h"
#include "source/svg_profile.h"

namespace {

// A refusal says why, in one line.
void CheckRefusal(const SourceError& error) {
  const std::string text = SourceErrorText(error);
  if (text.empty() || text.find('\n') != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::vector<ProfileXY> points;
  if (const SourceError error = ParsePointList(text, &points)) {
    CheckRefusal(error);
  } else {
    if (points.size() < 2) std::abort();
    for (const ProfileXY& p : points)
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.x <= -AxisTolerance) std::abort();
  }

  ProfileCurve curve;
  SourceOptions options;
  if (const SourceError error = ParseSvgProfile(text, options, &curve)) {
    CheckRefusal(error);
  } else {
    if (curve.pieces.empty()) std::abort();
    for (const CurvePiece& piece : curve.pieces) {
      for (const ProfileXY& p : piece.p)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();
      if (BoundsOfPiece(piece).minX <= -AxisTolerance) std::abort();
    }
  }
  return 0;
}
