// The basic profile of ISO 68-1 (60 degree flanks, H = 0.866025 P), with the bolt's root
// rounded to radius H/6 as the standard's minor diameter d3 = d - 1.226869 P asks.
#include "mesh/thread_profile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

}  // namespace

double ThreadRadius(const ThreadProfile& p, double u) {
  const double P = p.pitch, H = FundamentalHeightFactor * P;
  // A phase already within one pitch is its own remainder (most rows ask at such a phase), and
  // fmod's result is exact, so the shortcut gives the very same phase.
  double phase = u >= 0 && u < P ? u : std::fmod(u, P);
  if (phase < 0) phase += P;
  const double w = std::min(phase, P - phase);  // distance from the middle of the bolt's crest
  const double major = p.diameter / 2;
  double r;
  if (w <= P / 16) {
    r = major;
  } else if (w <= 3 * P / 8) {
    // The flank: the sharp V's tip lies H/8 above the crest, and the flank falls 2H per pitch.
    r = major + H / 8 - 2 * H * w / P;
  } else if (p.internal) {
    r = major - 5 * H / 8;  // the nut's flat crest at D1/2
  } else {
    // The root arc of radius H/6, tangent to both flanks, centred H/3 above the sharp root.
    const double rho = H / 6, centre = major - 7 * H / 8 + H / 3, along = P / 2 - w;
    r = centre - std::sqrt(std::max(0.0, rho * rho - along * along));
  }
  return r + p.offset;
}

std::vector<double> ThreadRowPhases(double pitch, double sag) {
  const double P = pitch, rho = FundamentalHeightFactor * P / 6;
  // The arc spans 120 degrees between the flanks; each piece turns by at most the angle whose
  // chord sags by half of sag, so that the error along the radius, up to twice the sag where
  // the arc meets the 60 degree flanks, stays within sag.
  double step = sag < 2 * rho ? 2 * std::acos(1 - sag / (2 * rho)) : Pi;
  int pieces = std::max(2, static_cast<int>(std::ceil((2 * Pi / 3) / step - 1e-9)));
  std::vector<double> phases = {P / 16};
  for (int k = 0; k <= pieces; ++k) {
    const double angle = -Pi / 3 + (2 * Pi / 3) * k / pieces;
    phases.push_back(P / 2 + rho * std::sin(angle));
  }
  phases.push_back(P - P / 16);
  // The arc's end points are the flanks' ends, 3P/8 and 5P/8, exactly.
  phases[1] = 3 * P / 8;
  phases[pieces + 1] = 5 * P / 8;
  return phases;
}

double ThreadMinorRadius(const ThreadProfile& p) {
  return p.diameter / 2 - MinorDiameterFactor * p.pitch / 2 + p.offset;
}
