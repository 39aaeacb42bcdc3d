// The X_Snap and Y_Snap prompts.
#pragma once

void ProfileXSnap();
void ProfileYSnap();
