// A hexagonal prism as a radial grid: columns at even steps round each side, so that every
// corner is a column and the flat faces stay flat between columns; each column runs from the
// low face, up the chamfer to the flat, to the high face.
#include "mesh/hex_band.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

}  // namespace

double HexRadius(double flats, double angle) {
  const double side = Pi / 3;
  double off = std::fmod(angle, side);
  if (off < 0) off += side;
  return flats / 2 / std::cos(off - side / 2);
}

RadialSurface MakeHexBand(const HexBandOptions& o) {
  RadialSurface surface;
  const int count = 6 * o.columnsPerSide;
  surface.columns.resize(count);
  // The chamfer rises 30 degrees from the face: its height is the radius it climbs times tan 30.
  const double slope = std::tan(Pi / 6);
  for (int c = 0; c < count; ++c) {
    RadialColumn& column = surface.columns[c];
    column.angle = 2 * Pi * c / count;
    const double r = HexRadius(o.flats, column.angle);
    const double rise = (r - o.faceRadius) * slope;
    double key = 0;
    if (o.chamferLow) {
      column.points.push_back({o.low, o.faceRadius, key++});
      column.points.push_back({o.low + rise, r, key++});
    } else {
      column.points.push_back({o.low, r, key++});
    }
    if (o.chamferHigh) {
      column.points.push_back({o.high - rise, r, key++});
      column.points.push_back({o.high, o.faceRadius, key++});
    } else {
      column.points.push_back({o.high, r, key++});
    }
  }
  return surface;
}
