// Context help from GYROLUX.HLP.
#pragma once
#include <cstdint>

// Shows the help section of (menu, item) over the screen, waits for a key, puts the screen back.
void ShowHelp(int16_t menu, int16_t item);
