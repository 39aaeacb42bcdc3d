// The basic profile of ISO 68-1 metric threads: the radius of the bolt's or the nut's thread
// surface at each point of one pitch, and the points of the pitch where the profile turns.
//
// The phase u runs over one pitch, 0 <= u < P, along the axis: u = 0 is the middle of the
// bolt's crest (and of the nut's root), u = P/2 the middle of the bolt's root (and of the
// nut's crest). Both parts share the flanks of the basic profile, so with no clearance a bolt
// and a nut of one size touch along their flanks and nowhere cut into each other.
#pragma once
#include <vector>

// Heights of the basic profile, as multiples of the pitch P.
constexpr double FundamentalHeightFactor = 0.8660254037844386;  // H = 0.866025 P
constexpr double PitchDiameterFactor = 0.649519052838329;       // d2 = d - 0.649519 P
constexpr double NutMinorDiameterFactor = 1.082531754730548;    // D1 = d - 1.082532 P
constexpr double MinorDiameterFactor = 1.226869322027955;       // d3 = d - 1.226869 P

struct ThreadProfile {
  double diameter = 0;  // nominal (major) diameter d
  double pitch = 0;     // P
  bool internal = false;  // the nut's surface (material outside it) instead of the bolt's
  // Moves the whole surface along the radius: a bolt's inward (negative), a nut's outward
  // (positive), which opens a gap between them.
  double offset = 0;
};

// The radius of the thread surface at phase u (any real number; the profile repeats every P).
// The bolt has a flat crest P/8 wide at d/2 and a root rounded with radius H/6 down to d3/2;
// the nut a flat root P/8 wide at d/2 and a flat crest P/4 wide at D1/2.
double ThreadRadius(const ThreadProfile& profile, double u);

// The phases within [0, P) where the profile must have a row so that a surface sampled there
// and joined by straight lines keeps every corner: the crest corners, the ends of the flanks,
// and points along the bolt's rounded root, spaced so that the chord between two of them
// stays within sag of the arc (at least two pieces). Bolt and nut of one pitch get the same
// phases, so their flanks meet exactly. Sorted, starting above 0.
std::vector<double> ThreadRowPhases(double pitch, double sag);

// The radius of the bolt's core at the end faces of a chamfered thread: the minor diameter.
double ThreadMinorRadius(const ThreadProfile& profile);
