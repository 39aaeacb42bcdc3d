// Spin-Revolve: every profile point becomes a ring of SegmentsPerRev vertices about the Y axis
// (one vertex on the axis), every pair of neighbouring points a band of facets.
#include "solid/revolve.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "pc/platform.h"
#include "text/single_precision.h"
#include "solid/spin.h"
#include "solid/spin_common.h"

namespace {

constexpr int MaxSegments = MaxClassicSegments;

// 2 pi as the program has always written it: the decimal constant stored as a double.
constexpr double TwoPi = 6.283185307;

float RingCos[MaxSegments];
float RingSin[MaxSegments];
int16_t PrevRing[MaxSegments + 1];
int16_t CurRing[MaxSegments + 1];

// Appends the ring of profile point (x, y) to SpunVertices and lists its vertex numbers in ring;
// entry s repeats entry 0 so that the last segment of a band closes onto the first.
void MakeRing(float x, float y, int16_t s, int16_t* ring) {
  if (std::fabs(static_cast<double>(x)) < AxisTolerance) {
    int16_t v = AppendSpunVertex(Point3{0.0f, y, 0.0f});
    for (int j = 0; j <= s; ++j) ring[j] = v;
    return;
  }
  const long double negX = static_cast<long double>(x) * -1.0L;
  for (int j = 0; j < s; ++j) {
    // Each product is formed wide and stored once in single precision.
    ring[j] = AppendSpunVertex(Point3{RoundToSingle(static_cast<long double>(x) * RingCos[j]),
                                      y, RoundToSingle(RingSin[j] * negX)});
  }
  ring[s] = ring[0];
}

}  // namespace

int16_t RevolveRefusal(SpinMessage* message) {
  *message = SpinMessage{};
  if (ProfileDefined == 0) {
    AddEmptyProfileLines(message);
    return 1;
  }
  if (SegmentsPerRev < 1 || SegmentsPerRev > MaxSegments) {
    AddSegmentRangeLines(message, "Spin-Revolve");
    return 1;
  }
  // The estimate counts facets only; a ring never has more vertices than a band has facets.
  const long long estimate =
      (static_cast<long long>(NumProfilePoints) - 1) * static_cast<long long>(SegmentsPerRev);
  if (estimate > MaxFacets) {
    AddCapacityWarning(message, SpinProblem::TooManyFacets, "Estimated facets after spin: ",
                       "   = Segments\\revolution * (profile vertices-1)", estimate,
                       "Use Spin-Settings and reduce Number_Of_Segments, hit any key");
    return 1;
  }
  return 0;
}

int16_t SpinRevolve() {
  // The kind is the user's choice even when the classic arrays cannot hold this spin: the
  // modern mesh of DAT-Export sweeps it without them.
  LastSpinHelical = 0;
  SpinMessage message;
  if (RevolveRefusal(&message) != 0) {
    ShowSpinRefusal(message);
    return 0;
  }
  SpinModelProfile(SpinKind::Revolve);
  return 1;
}

void RevolveProfile(int16_t numPoints, int16_t segments, const ProfilePoint* points) {
  const int16_t s = segments;
  // The quotient is formed in extended precision and stored once in single precision.
  const float angleStep = RoundToSingle(static_cast<long double>(TwoPi) / s);

  NumFacetIndices = 0;
  NumVertices = 0;
  NumFacets = 0;

  // The angles are accumulated step by step in single precision, as the solid has always been
  // built, not computed as j x angleStep.
  float theta = 0.0f;
  for (int j = 0; j < s; ++j) {
    RingCos[j] = RoundToSingle(std::cos(static_cast<double>(theta)));
    RingSin[j] = RoundToSingle(std::sin(static_cast<double>(theta)));
    theta = RoundToSingle(static_cast<double>(theta) + angleStep);
  }

  if (numPoints < 1) return;  // no point, no ring
  MakeRing(points[0].X, points[0].Y, s, PrevRing);
  for (int k = 1; k < numPoints; ++k) {
    MakeRing(points[k].X, points[k].Y, s, CurRing);
    EmitBand(PrevRing, CurRing, s);
    for (int j = 0; j <= s; ++j) PrevRing[j] = CurRing[j];
  }
}
