// A thin layer over the mouse driver.
#pragma once
#include <cstdint>

// 0 when no mouse can be used, anything else when one is present.
int16_t MouseReset();
void MouseShowCursor();
void MouseHideCursor();
// Button code 1 (a left press since the last read), 2 (a right press, no left) or 0, with the
// position of that press or the current position.
void MouseRead(int16_t* button, int16_t* x, int16_t* y);
void MouseSetPosition(int16_t x, int16_t y);
void MouseSetXRange(int16_t minimum, int16_t maximum);
void MouseSetYRange(int16_t minimum, int16_t maximum);
// Pointer speed relative to the standard; values outside 0.126 .. 8.0 are ignored.
void MouseSetSpeed(float factor);
