// PENDING: placeholder until this command is built.
#include "profile/mouse.h"
int16_t MouseReset() { return 0; }
void MouseShowCursor() {}
void MouseHideCursor() {}
void MouseRead(int16_t* button, int16_t* x, int16_t* y) { *button = 0; *x = 0; *y = 0; }
void MouseSetPosition(int16_t, int16_t) {}
void MouseSetXRange(int16_t, int16_t) {}
void MouseSetYRange(int16_t, int16_t) {}
void MouseSetSpeed(float) {}
