// The basic triangle of a thread with its flanks at any two angles (ISO 68-1's 60 degrees, ISO
// 2904's 30, ASME B1.5's 29, DIN 513's 3 and 30, Whitworth's 55), cut off flat or rounded with
// arcs tangent to both flanks as each standard draws its crests and roots.
#include "mesh/thread_profile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// An arc tangent to both flanks at a tooth's tip (r = rc + sqrt) or at a root (r = rc - sqrt),
// between the phases where it meets them, and the angles of its normal there (from the radial
// direction towards +u).
struct Arc {
  double uc = 0, rc = 0, rho = 0;
  double from = 0, to = 0;
  double angleFrom = 0, angleTo = 0;
};

double Depth(const ToothForm& f) { return f.pitch / (std::tan(f.lowerFlank) + std::tan(f.upperFlank)); }
// The phase of the basic triangle's root.
double BottomPhase(const ToothForm& f) { return Depth(f) * std::tan(f.upperFlank); }

// The basic triangle at phase u in [0, P).
double Triangle(const ToothForm& f, double u) {
  return f.tip - std::min(u / std::tan(f.upperFlank), (f.pitch - u) / std::tan(f.lowerFlank));
}

Arc TipArc(const ToothForm& f, double rho) {
  const double aL = f.lowerFlank, aU = f.upperFlank, s = std::sin(aL + aU);
  Arc a;
  a.rho = rho;
  a.uc = rho * (std::sin(aU) - std::sin(aL)) / s;
  a.rc = f.tip - rho * (std::cos(aL) + std::cos(aU)) / s;
  a.from = a.uc - rho * std::cos(aL);
  a.to = a.uc + rho * std::cos(aU);
  a.angleFrom = -(Pi / 2 - aL);
  a.angleTo = Pi / 2 - aU;
  return a;
}

Arc BottomArc(const ToothForm& f, double rho) {
  const double aL = f.lowerFlank, aU = f.upperFlank, s = std::sin(aL + aU);
  Arc a;
  a.rho = rho;
  a.uc = BottomPhase(f) + rho * (std::sin(aL) - std::sin(aU)) / s;
  a.rc = f.tip - Depth(f) + rho * (std::cos(aL) + std::cos(aU)) / s;
  a.from = a.uc - rho * std::cos(aU);
  a.to = a.uc + rho * std::cos(aL);
  a.angleFrom = -(Pi / 2 - aU);
  a.angleTo = Pi / 2 - aL;
  return a;
}

double SideRadius(const ToothForm& f, const ToothSide& side, double u) {
  double r = Triangle(f, u);
  if (side.tipRound > 0) {
    const Arc a = TipArc(f, side.tipRound);
    const double w = u > f.pitch / 2 ? u - f.pitch : u;
    if (w >= a.from && w <= a.to) r = a.rc + std::sqrt(std::max(0.0, a.rho * a.rho - (w - a.uc) * (w - a.uc)));
  }
  if (side.bottomRound > 0) {
    const Arc a = BottomArc(f, side.bottomRound);
    if (u >= a.from && u <= a.to) r = a.rc - std::sqrt(std::max(0.0, a.rho * a.rho - (u - a.uc) * (u - a.uc)));
  }
  return std::max(std::min(r, side.outer), side.inner);
}

double SideTop(const ToothForm& f, const ToothSide& side) {
  const double top = side.tipRound > 0 ? TipArc(f, side.tipRound).rc + side.tipRound : f.tip;
  return std::min(top, side.outer);
}

double SideBottom(const ToothForm& f, const ToothSide& side) {
  const double bottom = side.bottomRound > 0 ? BottomArc(f, side.bottomRound).rc - side.bottomRound : f.tip - Depth(f);
  return std::max(bottom, side.inner);
}

// The phases of an arc's corners and of points along it, each chord within sag of the arc.
void ArcPhases(const Arc& a, double sag, std::vector<double>* phases) {
  const double span = a.angleTo - a.angleFrom;
  // Each piece turns by at most the angle whose chord sags by half of sag, so that the error
  // along the radius, larger than the sag where the arc meets a steep flank, stays within sag.
  const double step = sag < 2 * a.rho ? 2 * std::acos(1 - sag / (2 * a.rho)) : Pi;
  const int pieces = std::max(2, static_cast<int>(std::ceil(span / step - 1e-9)));
  phases->push_back(a.from);
  for (int k = 1; k < pieces; ++k) phases->push_back(a.uc + a.rho * std::sin(a.angleFrom + span * k / pieces));
  phases->push_back(a.to);
}

void SidePhases(const ToothForm& f, const ToothSide& side, double sag, std::vector<double>* phases) {
  const double P = f.pitch, tanL = std::tan(f.lowerFlank), tanU = std::tan(f.upperFlank);
  const double eps = 1e-12 * std::max(1.0, std::fabs(f.tip));
  // The tip: cut off flat, rounded, or sharp.
  const double top = side.tipRound > 0 ? TipArc(f, side.tipRound).rc + side.tipRound : f.tip;
  if (side.outer < top - eps) {
    phases->push_back((f.tip - side.outer) * tanU);
    phases->push_back(P - (f.tip - side.outer) * tanL);
  } else if (side.tipRound > 0) {
    ArcPhases(TipArc(f, side.tipRound), sag, phases);
  } else {
    phases->push_back(0);
  }
  // The root, likewise.
  const double bottom = side.bottomRound > 0 ? BottomArc(f, side.bottomRound).rc - side.bottomRound : f.tip - Depth(f);
  if (side.inner > bottom + eps) {
    phases->push_back((f.tip - side.inner) * tanU);
    phases->push_back(P - (f.tip - side.inner) * tanL);
  } else if (side.bottomRound > 0) {
    ArcPhases(BottomArc(f, side.bottomRound), sag, phases);
  } else {
    phases->push_back(BottomPhase(f));
  }
}

}  // namespace

ToothForm IsoToothForm(double diameter, double pitch) {
  const double H = FundamentalHeightFactor * pitch, major = diameter / 2;
  ToothForm f;
  f.pitch = pitch;
  f.tip = major + H / 8;
  f.external.outer = major;
  f.external.bottomRound = H / 6;
  f.internal.outer = major;
  f.internal.inner = major - 5 * H / 8;
  return f;
}

double ThreadRadius(const ThreadProfile& p, double u) {
  const double P = p.form.pitch;
  // A phase already within one pitch is its own remainder (most rows ask at such a phase), and
  // fmod's result is exact, so the shortcut gives the very same phase.
  double phase = u >= 0 && u < P ? u : std::fmod(u, P);
  if (phase < 0) phase += P;
  if (phase >= P) phase = 0;
  return SideRadius(p.form, p.internal ? p.form.internal : p.form.external, phase) + p.offset;
}

std::vector<double> ThreadRowPhases(const ToothForm& f, double sag) {
  std::vector<double> phases;
  SidePhases(f, f.external, sag, &phases);
  SidePhases(f, f.internal, sag, &phases);
  const double P = f.pitch;
  for (double& u : phases) {
    u = std::fmod(u, P);
    if (u < 0) u += P;
    if (u >= P) u = 0;
  }
  std::sort(phases.begin(), phases.end());
  // Corners of the two parts that (nearly) coincide are one row: rows closer than a millionth of
  // the pitch would give vertices that single precision cannot tell apart. A phase a hair below
  // P is the tip's, at 0.
  std::vector<double> once;
  for (double u : phases)
    if (once.empty() || u - once.back() > 1e-6 * P) once.push_back(u);
  if (once.size() > 1 && P - once.back() <= 1e-6 * P) once.pop_back();
  return once;
}

double ThreadMinorRadius(const ThreadProfile& p) {
  return SideBottom(p.form, p.internal ? p.form.internal : p.form.external) + p.offset;
}

double ThreadMajorRadius(const ThreadProfile& p) {
  return SideTop(p.form, p.internal ? p.form.internal : p.form.external) + p.offset;
}
