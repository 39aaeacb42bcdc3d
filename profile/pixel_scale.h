// The X_Snap and Y_Snap prompts.
#pragma once

void ProfileXSnap();
void ProfileYSnap();

// True when every pixel of the profile editor's screen (0 to ScreenMaxX, 0 to ScreenMaxY) has
// model coordinates within single precision for these scales. A larger finite scale would make
// YLimit or the points' X and Y infinite.
bool PixelScalesFitScreen(float xSnap, float ySnap);
