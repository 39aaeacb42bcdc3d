// The main loop: menu choices become commands, with the guards that refuse a command while
// the model is not ready.
#pragma once
#include <cstdint>

// Runs the menus and commands until Quit; returns 0.
int16_t CommandLoop();
// Draws the frame of the main screen and clears its inside.
void DrawMainScreen();
