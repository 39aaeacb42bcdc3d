// Spin-Helical: a helical sheet that rises a fixed height per revolution.
#pragma once
#include <cstdint>
#include "core/model.h"

// Returns 1 when a new solid was generated, 0 when the command refused with a message.
int16_t SpinHelical();
// Replaces the solid in the shared arrays with the helical sweep of the profile.
void HelicalSweep(int16_t numPoints, int16_t segments, const ProfilePoint* points,
                  float deltaYPerRev, int16_t revolutions);
