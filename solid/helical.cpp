// Spin-Helical: the profile turns about the Y axis while it climbs DeltaYPerRev per turn, for
// NumRevolutions turns. Each revolution makes its own vertices; revolutions are not joined.
#include "solid/helical.h"

#include <cmath>
#include <cstdint>

#include "pc/platform.h"
#include "text/single_precision.h"
#include "solid/spin.h"
#include "solid/spin_common.h"

namespace {

// The ring lists hold MaxSegments + 1 vertex numbers.
constexpr int MaxSegments = MaxClassicSegments;
constexpr int TableSize = 500;

constexpr double TwoPi = 6.283185307;

const char* const ReduceAdvice =
    "Use Spin-Settings to reduce Number_Of_Segments or Revolutions, hit any key";

float RingCos[TableSize];
float RingSin[TableSize];
int16_t PrevRing[MaxSegments + 1];
int16_t CurRing[MaxSegments + 1];
float WorkX[MaxProfilePoints];
float WorkY[MaxProfilePoints];

// The vertices a sweep makes: R x ((n - a) x (s + 1) + a), a being the axis points.
long long HelicalVertexCount(int16_t n, int16_t s, int16_t r, const ProfilePoint* points) {
  if (n < 1 || r < 1) return 0;
  long long perRevolution = 0;
  for (int k = 0; k < n; ++k)
    perRevolution += std::fabs(static_cast<double>(points[k].X)) < AxisTolerance ? 1 : s + 1;
  return perRevolution * r;
}

// Appends the helical ring of working point (x, y): s + 1 vertices rising by rise per segment,
// the last one a full turn above the first and a vertex of its own.
void MakeHelicalRing(float x, float y, int16_t s, float rise, float deltaY, int16_t* ring) {
  if (std::fabs(static_cast<double>(x)) < AxisTolerance) {
    // One vertex stands for the ring that would rise from y to y + deltaY over the turn; it
    // sits halfway up, so the fan to the neighbouring ring leans neither way.
    const float hub = RoundToSingle(static_cast<long double>(y) + deltaY / 2.0L);
    const int16_t v = AppendSpunVertex(Point3{0.0f, hub, 0.0f});
    for (int j = 0; j <= s; ++j) ring[j] = v;
    return;
  }
  const long double negX = static_cast<long double>(x) * -1.0L;
  for (int j = 0; j <= s; ++j) {
    const float height = RoundToSingle(static_cast<long double>(y) +
                                        static_cast<long double>(j) * rise);
    ring[j] = AppendSpunVertex(Point3{RoundToSingle(static_cast<long double>(x) * RingCos[j]),
                                      height, RoundToSingle(negX * RingSin[j])});
  }
}

}  // namespace

int16_t HelicalRefusal(SpinMessage* message) {
  *message = SpinMessage{};
  if (ProfileDefined == 0) {
    AddEmptyProfileLines(message);
    return 1;
  }
  if (DeltaYPerRev == 0.0f) {
    message->problem = SpinProblem::ZeroPitch;
    AddLine(message, "Delta Y per revolution is 0.0");
    AddLine(message, "Use Spin-Settings, hit any key");
    return 1;
  }
  if (SegmentsPerRev < 1 || SegmentsPerRev > MaxSegments) {
    AddSegmentRangeLines(message, "Spin-Helical");
    return 1;
  }
  const long long estimate = (static_cast<long long>(NumProfilePoints) - 1) *
                             static_cast<long long>(SegmentsPerRev) *
                             static_cast<long long>(NumRevolutions);
  if (estimate > MaxFacets) {
    AddCapacityWarning(message, SpinProblem::TooManyFacets, "Estimated facets after spin: ",
                       "   = Segments\\revolution * (profile vertices-1) * Number Revolutions",
                       estimate, ReduceAdvice);
    return 1;
  }
  // Only a one-point profile can pass the facet estimate with too many vertices.
  const long long vertices =
      HelicalVertexCount(NumProfilePoints, SegmentsPerRev, NumRevolutions, ProfilePoints);
  if (vertices > MaxVertices) {
    AddCapacityWarning(message, SpinProblem::TooManyVertices, "Estimated vertices after spin: ",
                       "   = Number Revolutions * vertices per revolution", vertices,
                       ReduceAdvice);
    return 1;
  }
  return 0;
}

int16_t SpinHelical() {
  // The kind is the user's choice even when the classic arrays cannot hold this spin: the
  // modern mesh of DAT-Export sweeps it without them.
  LastSpinHelical = 1;
  SpinMessage message;
  if (HelicalRefusal(&message) != 0) {
    ShowSpinRefusal(message);
    return 0;
  }
  SpinModelProfile(SpinKind::Helical);
  return 1;
}

void HelicalSweep(int16_t numPoints, int16_t segments, const ProfilePoint* points,
                  float deltaYPerRev, int16_t revolutions) {
  const int16_t n = numPoints;
  const int16_t s = segments;
  const float d = deltaYPerRev;
  for (int k = 0; k < n; ++k) {
    WorkX[k] = points[k].X;
    WorkY[k] = points[k].Y;
  }

  NumFacetIndices = 0;
  NumVertices = 0;
  NumFacets = 0;

  // Both quotients are formed in extended precision and stored in single precision.
  const float rise = RoundToSingle(static_cast<long double>(d) / s);
  const float angleStep = RoundToSingle(static_cast<long double>(TwoPi) / s);

  // s + 1 angles accumulated step by step; the last is a full turn up to rounding and is not
  // forced to equal the first.
  float theta = 0.0f;
  for (int j = 0; j <= s; ++j) {
    RingCos[j] = RoundToSingle(std::cos(static_cast<double>(theta)));
    RingSin[j] = RoundToSingle(std::sin(static_cast<double>(theta)));
    theta = RoundToSingle(static_cast<double>(theta) + angleStep);
  }

  if (n < 1) return;  // nothing to sweep
  for (int r = 0; r < revolutions; ++r) {
    MakeHelicalRing(WorkX[0], WorkY[0], s, rise, d, PrevRing);
    for (int k = 1; k < n; ++k) {
      MakeHelicalRing(WorkX[k], WorkY[k], s, rise, d, CurRing);
      EmitBand(PrevRing, CurRing, s);
      for (int j = 0; j <= s; ++j) PrevRing[j] = CurRing[j];
    }
    // Single-precision sums: later revolutions accumulate the rounding of their heights.
    for (int k = 0; k < n; ++k) WorkY[k] = WorkY[k] + d;
  }
}
