// The points of a profile curve that the sweep grid takes as its rows: every straight piece's
// end, and each cubic cut into chords that stray from it by no more than a tolerance.
#pragma once

#include <vector>

#include "model/profile_curve.h"
#include "model/profile_geometry.h"

// The most chords one cubic is cut into, whatever the tolerance asks.
constexpr int MaxChordsPerCubic = 65536;

// The tolerance a curve is sampled with when none is given: 0.05% of the largest dimension of
// the solid it sweeps (its diameter or its height).
double DefaultCurveTolerance(const ProfileCurve& curve);

// The curve as a polyline: its start, then for each piece its end, a cubic first cut into n
// chords of equal parameter steps, n the least for which every chord lies within tolerance of
// the cubic (a chord of parameter length h strays at most h^2/8 times the cubic's largest
// second derivative) and at most MaxChordsPerCubic. Straight pieces pass unchanged, so a
// polyline curve gives back exactly its points.
std::vector<ProfileXY> SampleCurve(const ProfileCurve& curve, double tolerance);
