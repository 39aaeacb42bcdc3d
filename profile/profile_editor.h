// The graphics-mode profile editor (Profile-Draw and Profile-Edit).
#pragma once
#include <cstdint>

// Runs the editor; returns 1 when a profile of two or more points was accepted, else 0.
int16_t ProfileEditor();
