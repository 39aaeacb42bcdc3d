// The paged mouse help shown over the profile editor.
#pragma once

// Shows the MOUSE HELP block of GYROLUX.HLP; on Esc the screen is put back pixel for pixel.
void MouseHelpOverlay();
