// The graphics-mode profile editor (Profile-Draw and Profile-Edit).
#pragma once
#include <cstdint>

#include "model/model.h"

// Runs the editor; returns 1 when a profile of two or more points was accepted, else 0.
int16_t ProfileEditor();
// Index of the point nearest to pixel (x, y) among points[0..count-1]; ties go to the lowest
// index. count must be at least 1.
int16_t FindNearestPoint(int16_t x, int16_t y, const ProfilePoint* points, int16_t count);
// Redraws the pointer read-out from the last position MouseRead gave the editor, when that
// position differs from the one shown last (graphics mode only).
void ShowPointerCoords();
