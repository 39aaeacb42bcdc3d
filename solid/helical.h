// Spin-Helical: a helical sheet that rises a fixed height per revolution.
#pragma once
#include <cstdint>
#include "model/model.h"
#include "solid/revolve.h"

// Returns 1 when a new solid was generated, 0 when the command refused with a message.
int16_t SpinHelical();
// Replaces the solid in the shared arrays with the helical sweep of the profile.
void HelicalSweep(int16_t numPoints, int16_t segments, const ProfilePoint* points,
                  float deltaYPerRev, int16_t revolutions);

// Fills message and returns 1 when Spin-Helical must refuse with the current model and settings.
int16_t HelicalRefusal(SpinMessage* message);
