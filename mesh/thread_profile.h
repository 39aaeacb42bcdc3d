// The tooth of a thread: the radius of a bolt's or a nut's thread surface at each point of one
// pitch, and the points of the pitch where the profile turns. Every family of threads is one
// value of ToothForm (ISO 68-1's 60 degree tooth, Whitworth's rounded 55 degrees, the 30 and 29
// degree trapezoids, the 3/30 degree buttress, a bottle's sawtooth), so that the thread band, the
// parts and the threaded revolve take any of them.
//
// The phase u runs over one pitch, 0 <= u < P, along the axis: u = 0 is the tip of the basic
// triangle's tooth (the middle of the bolt's crest and of the nut's root). Both parts share the
// flanks of the basic triangle, so with no clearance a bolt and a nut of one size touch along
// their flanks and nowhere cut into each other.
#pragma once
#include <vector>

// Heights of the ISO 68-1 basic profile, as multiples of the pitch P.
constexpr double FundamentalHeightFactor = 0.8660254037844386;  // H = 0.866025 P
constexpr double PitchDiameterFactor = 0.649519052838329;       // d2 = d - 0.649519 P
constexpr double NutMinorDiameterFactor = 1.082531754730548;    // D1 = d - 1.082532 P
constexpr double MinorDiameterFactor = 1.226869322027955;       // d3 = d - 1.226869 P

// Where one part's surface leaves the basic triangle: it is cut off flat at outer (near the
// triangle's tips) and at inner (near its roots), and its corners at the tip and at the root
// may be rounded by arcs tangent to both flanks. A bolt's crest is its outer, a nut's crest its
// inner. Radii in mm; a radius of 0 is no arc, and an outer above the tip or an inner below the
// root cuts nothing.
struct ToothSide {
  double outer = 1e300, inner = -1e300;
  double tipRound = 0, bottomRound = 0;
};

struct ToothForm {
  double pitch = 1;  // P
  // The flanks' angles to the plane across the axis, in radians: the one below a tooth's tip
  // (facing the low end, where a rod's tip stands) and the one above it. 30 degrees each for a
  // 60 degree thread.
  double lowerFlank = 0.5235987755982988, upperFlank = 0.5235987755982988;
  double tip = 0;  // the radius of the basic triangle's tips (at height 0 for a taper)
  ToothSide external, internal;
  double taper = 0;  // the growth of every radius per unit of height: 1/32 for 1 in 16 on the diameter
};

// The ISO 68-1 tooth of diameter d and pitch P (d and P in mm): the bolt with a flat crest P/8
// wide at d/2 and a root rounded with radius H/6 down to d3/2; the nut with a flat root P/8 wide
// at d/2 and a flat crest P/4 wide at D1/2.
ToothForm IsoToothForm(double diameter, double pitch);

struct ThreadProfile {
  ToothForm form;
  bool internal = false;  // the nut's surface (material outside it) instead of the bolt's
  // Moves the whole surface along the radius: a bolt's inward (negative), a nut's outward
  // (positive), which opens a gap between them.
  double offset = 0;
};

// The radius of the thread surface at phase u (any real number; the profile repeats every P),
// at height 0 (a taper's radius grows by form.taper per unit of height on top of it).
double ThreadRadius(const ThreadProfile& profile, double u);

// The phases within [0, P) where the profile must have a row so that a surface sampled there
// and joined by straight lines keeps every corner of both parts: the crest and root corners,
// the ends of the flanks, and points along each rounded corner, spaced so that the chord
// between two of them stays within sag of the arc (at least two pieces). Bolt and nut of one
// form get the same phases, so their flanks meet exactly. Sorted, each once.
std::vector<double> ThreadRowPhases(const ToothForm& form, double sag);

// The smallest and largest radius of the part's surface at height 0: a bolt's minor and major
// radii, a nut's minor (its crest) and major (its root), each with the offset.
double ThreadMinorRadius(const ThreadProfile& profile);
double ThreadMajorRadius(const ThreadProfile& profile);
