// Spin-Revolve: a surface of revolution about the Y axis.
#pragma once
#include <cstdint>
#include "core/model.h"

// Returns 1 when a new solid was generated, 0 when the command refused with a message.
int16_t SpinRevolve();
// Replaces the solid in the shared arrays with the revolution of the profile.
void RevolveProfile(int16_t numPoints, int16_t segments, const ProfilePoint* points);
