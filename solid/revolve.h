// Spin-Revolve: a surface of revolution about the Y axis.
#pragma once
#include <cstdint>
#include "model/model.h"

// The most segments a spin takes: the generators' tables hold this many angles.
constexpr int MaxClassicSegments = 100;

// Returns 1 when a new solid was generated, 0 when the command refused with a message.
int16_t SpinRevolve();
// Replaces the solid in the shared arrays with the revolution of the profile.
void RevolveProfile(int16_t numPoints, int16_t segments, const ProfilePoint* points);

// Why a spin command refuses.
enum class SpinProblem {
  None,
  EmptyProfile,        // no profile
  ZeroPitch,           // a helix that does not rise
  SegmentsOutOfRange,  // Number_Of_Segments outside 1 to MaxClassicSegments
  TooManyFacets,       // the facet estimate passes MaxFacets
  TooManyVertices,     // the vertex estimate passes MaxVertices
};

// A refusal of a spin command: the reason, the estimate of a capacity refusal, and the lines
// printed at rows 20, 21, ... from column 2.
struct SpinMessage {
  SpinProblem problem;
  long long estimate;  // TooManyFacets, TooManyVertices: what the spin would make
  char lines[5][81];
  int count;
};
// Fills message and returns 1 when Spin-Revolve must refuse with the current model and settings.
int16_t RevolveRefusal(SpinMessage* message);
