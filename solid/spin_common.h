// What Spin-Revolve and Spin-Helical share: the axis test, vertex and facet emission, and the
// refusal messages.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "model/profile_geometry.h"
#include "solid/revolve.h"


// Appends p to SpunVertices and returns its vertex number.
int16_t AppendSpunVertex(const Point3& p);

// Emits the band of facets between two rings of s + 1 vertex numbers (entry j + 1 follows entry
// j around the ring). A ring whose entries 0 and 1 are equal is an axis ring: four-sided facets
// between two full rings, triangles toward an axis ring, nothing between two axis rings.
void EmitBand(const int16_t* prevRing, const int16_t* curRing, int16_t s);

// Appends one formatted line (at most 80 characters) to a refusal.
void AddLine(SpinMessage* message, const char* format, ...) __attribute__((format(printf, 2, 3)));
// "Array of X-Y profile points is empty" and its instruction.
void AddEmptyProfileLines(SpinMessage* message);
// A segment count outside 1 ... 100, for the named command.
void AddSegmentRangeLines(SpinMessage* message, const char* command);
// The five-line capacity warning: the limits of MaxFacets and MaxVertices, what was estimated,
// the formula, "   = estimate", and the advice.
void AddCapacityWarning(SpinMessage* message, SpinProblem problem, const char* estimated, const char* formula,
                        long long estimate, const char* advice);

// Prints the refusal's lines from (2, 20) downward and waits for a key.
void ShowSpinRefusal(const SpinMessage& message);
