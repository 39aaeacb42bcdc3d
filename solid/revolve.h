// Spin-Revolve: a surface of revolution about the Y axis.
#pragma once
#include <cstdint>
#include "model/model.h"

// Returns 1 when a new solid was generated, 0 when the command refused with a message.
int16_t SpinRevolve();
// Replaces the solid in the shared arrays with the revolution of the profile.
void RevolveProfile(int16_t numPoints, int16_t segments, const ProfilePoint* points);

// A refusal of a spin command: the lines printed at rows 20, 21, ... from column 2.
struct SpinMessage {
  char lines[5][81];
  int count;
};
// Fills message and returns 1 when Spin-Revolve must refuse with the current model and settings.
int16_t RevolveRefusal(SpinMessage* message);
