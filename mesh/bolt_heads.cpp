// Head sizes from ISO 4762 (socket head cap screws), ISO 7380-1 (button heads) and ISO 10642
// (countersunk heads): the largest head diameter and height, the socket's key and its least
// depth; plain washers from ISO 7089 (the least hole, the largest outside, the nominal thickness).
#include "mesh/bolt_heads.h"

#include <algorithm>
#include <cmath>

#include "mesh/hex_band.h"
#include "mesh/relief_field.h"
#include "mesh/shaping_plan.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

struct HeadRow {
  double d;
  HeadSize size;
};

const HeadRow SocketHeads[] = {
    {1.6, {3, 1.6, 1.5, 0.7}}, {2, {3.8, 2, 1.5, 1}},    {2.5, {4.5, 2.5, 2, 1.1}}, {3, {5.5, 3, 2.5, 1.3}},
    {4, {7, 4, 3, 2}},         {5, {8.5, 5, 4, 2.5}},    {6, {10, 6, 5, 3}},        {8, {13, 8, 6, 4}},
    {10, {16, 10, 8, 5}},      {12, {18, 12, 10, 6}},    {16, {24, 16, 14, 8}},     {20, {30, 20, 17, 10}},
    {24, {36, 24, 19, 12}},    {30, {45, 30, 22, 15.5}}, {36, {54, 36, 27, 19}},
};
const HeadRow ButtonHeads[] = {
    {3, {5.7, 1.65, 2, 1.04}},  {4, {7.6, 2.2, 2.5, 1.3}}, {5, {9.5, 2.75, 3, 1.56}}, {6, {10.5, 3.3, 4, 2.08}},
    {8, {14, 4.4, 5, 2.6}},     {10, {17.5, 5.5, 6, 3.12}}, {12, {21, 6.6, 8, 4.16}}, {16, {28, 8.8, 10, 5.2}},
};
const HeadRow CountersunkHeads[] = {
    {3, {6.72, 1.86, 2, 1.1}},    {4, {8.96, 2.48, 2.5, 1.5}},  {5, {11.2, 3.1, 3, 1.9}},   {6, {13.44, 3.72, 4, 2.2}},
    {8, {17.92, 4.96, 5, 3}},     {10, {22.4, 6.2, 6, 3.6}},    {12, {26.88, 7.44, 8, 4.3}}, {16, {33.6, 8.8, 10, 5.6}},
    {20, {40.32, 10.16, 12, 6.3}},
};
const WasherSize Washers[][1] = {{{1.7, 4, 0.3}},  {{2.2, 5, 0.3}},  {{2.7, 6, 0.5}}, {{3.2, 7, 0.5}},
                                 {{4.3, 9, 0.8}},  {{5.3, 10, 1}},   {{6.4, 12, 1.6}}, {{8.4, 16, 1.6}},
                                 {{10.5, 20, 2}},  {{13, 24, 2.5}},  {{17, 30, 3}},   {{21, 37, 3}},
                                 {{25, 44, 4}},    {{31, 56, 4}},    {{37, 66, 5}}};
const double WasherDiameters[] = {1.6, 2, 2.5, 3, 4, 5, 6, 8, 10, 12, 16, 20, 24, 30, 36};

template <std::size_t N>
bool Find(const HeadRow (&rows)[N], double d, HeadSize* size) {
  for (const HeadRow& row : rows)
    if (std::fabs(row.d - d) < 1e-9) {
      *size = row.size;
      return true;
    }
  return false;
}

// The columns of a head: a whole number a side of the socket's hexagon, so its corners are
// columns, and at least segments a turn.
int HeadColumns(int segments) { return 6 * std::max(2, (segments + 5) / 6); }

}  // namespace

bool HeadSizeOf(HeadKind kind, const ThreadSpec& spec, HeadSize* size) {
  if (spec.family != ThreadFamily::Metric) return false;
  const double d = spec.diameter;
  switch (kind) {
    case HeadKind::Socket: return Find(SocketHeads, d, size);
    case HeadKind::Button: return Find(ButtonHeads, d, size);
    case HeadKind::Countersunk: return Find(CountersunkHeads, d, size);
    case HeadKind::Knurled:
      if (d < 2) return false;
      *size = {3.5 * d + 2, 1.5 * d + 3, 0, 0};
      return true;
    case HeadKind::Hex: return false;
  }
  return false;
}

bool WasherSizeOf(const ThreadSpec& spec, WasherSize* size) {
  if (spec.family != ThreadFamily::Metric) return false;
  for (std::size_t k = 0; k < sizeof WasherDiameters / sizeof WasherDiameters[0]; ++k)
    if (std::fabs(WasherDiameters[k] - spec.diameter) < 1e-9) {
      *size = Washers[k][0];
      return true;
    }
  return false;
}

RadialSurface MakeHeadSurface(HeadKind kind, const HeadSize& size, const ThreadSpec& spec, double y0, int segments) {
  RadialSurface surface;
  const double R = size.diameter / 2, top = y0 + size.height;
  const int count = HeadColumns(segments);
  // The knurl: the shaping stage's diamond knurl on the wall, fading out towards its ends.
  SurfaceShaping knurl;
  ShapingPlan plan;
  double chamfer = 0.04 * size.diameter;
  int knurlRows = 0;
  double fade = 0;
  if (kind == HeadKind::Knurled) {
    knurl.knurlPitch = std::clamp(size.diameter / 20, 0.6, 1.6);
    knurl.knurlDepth = 0.3 * knurl.knurlPitch;
    knurl.knurlAngle = 30;
    const double slant = knurl.knurlAngle * Pi / 180;
    plan.knurlAround = std::max(1, static_cast<int>(std::lround(2 * Pi * R * std::cos(slant) / knurl.knurlPitch)));
    chamfer = 0.08 * size.diameter;
    // Eight rows a groove along, as the shaping stage samples a knurl.
    const double wall = size.height - 2 * chamfer;
    knurlRows = std::max(2, static_cast<int>(std::ceil(wall / (knurl.knurlPitch / (8 * std::sin(slant))))));
    fade = knurl.knurlPitch;
  }
  const int columns = kind == HeadKind::Knurled ? std::max(count, 8 * plan.knurlAround) : count;
  ReliefField field(knurl, plan);
  surface.columns.resize(columns);
  const double plateau = size.key / std::sqrt(3.0) + 0.08 * size.diameter;  // a button's flat top
  for (int c = 0; c < columns; ++c) {
    RadialColumn& column = surface.columns[c];
    column.angle = 2 * Pi * c / columns;
    double key = 0;
    auto add = [&](double y, double r) { column.points.push_back({y, r, key++}); };
    switch (kind) {
      case HeadKind::Socket:
        add(y0, R);
        add(top - chamfer, R);
        add(top, R - chamfer);
        break;
      case HeadKind::Button: {
        // A quarter ellipse from the rim up to the flat top.
        const int steps = std::max(4, segments / 8);
        for (int k = 0; k <= steps; ++k) {
          const double t = Pi / 2 * k / steps;
          add(y0 + size.height * std::sin(t), plateau + (R - plateau) * std::cos(t));
        }
        break;
      }
      case HeadKind::Countersunk:
        // A 90 degree cone from a shoulder of 0.05 d beside the thread up to dk at the top.
        add(y0, 0.55 * spec.diameter);
        add(top, R);
        break;
      case HeadKind::Knurled: {
        add(y0, R - chamfer);
        const double low = y0 + chamfer, wall = size.height - 2 * chamfer;
        for (int k = 0; k <= knurlRows; ++k) {
          const double along = wall * k / knurlRows;
          const double share = std::clamp(std::min(along, wall - along) / fade, 0.0, 1.0);
          const double ease = share * share * (3 - 2 * share);
          add(low + along, R + ease * field.Pattern(column.angle, along));
        }
        add(top, R - chamfer);
        break;
      }
      case HeadKind::Hex: break;
    }
    if (size.key > 0) {
      // The hex socket: across the top to its wall, and down to its flat floor.
      const double socket = HexRadius(size.key, column.angle);
      add(top, socket);
      add(top - size.depth, socket);
    }
  }
  return surface;
}
