// Pieces of the machine model that the platform's own files share with each other: the
// power-on resets of each part and the shutdown hook. Nothing outside pc/ includes this.
#pragma once

#include <string>

namespace machine::internal {

// Each part of the machine back to its power-on state (called by machine::Reset). The graphics
// memory is left as it is when clearPixels is false, for the reset at start, when it holds zeros.
void ResetConsole();
void ResetKeyboard();
void ResetGraphics(bool clearPixels);
void ResetMouse();
void ResetHeap();

// Clears the text screen to blanks in attribute 0x07 with the cursor at the top left; the
// text window and the current attribute stay (the return from graphics mode).
void ClearTextScreen();

// Takes the mouse pointer off the screen (the driver's show/hide counter back to -1), as a
// change of screen mode does.
void HideMousePointer();

// Runs the installed shutdown handler once, if there is one.
void RunShutdownHandler(int status);

// Runs the installed file-saved handler, if there is one.
void ReportFileSaved(const char* path);

// Marks the display as changed.
void Touch();

}  // namespace machine::internal
