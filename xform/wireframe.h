// The wireframe viewer.
#pragma once
#include <cstdint>

// Shows the solid as a white wireframe in graphics mode until a key is pressed.
void ViewSolid();
