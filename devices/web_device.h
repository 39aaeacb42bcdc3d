// The web device of the browser build: the page's canvas shows the machine's screen, and the
// page's keys, pointer and on-screen keys feed the keyboard and the mouse. The page's side is
// web/page.js.
//
// Implemented:
//  [X] Text screen with the 8 x 16 glyphs and the underline cursor, blinking 250 ms on, 250 ms
//      off for 10 s after the last page event, then steady on (a page left alone does no work).
//  [X] Graphics screen (640 x 480 VGA, 640 x 350 EGA) pixel for pixel, with the PC pointer.
//  [X] The canvas at the screen's own resolution; the page sizes it to the room it has, never
//      smoothed (web/page.js).
//  [X] Mouse, absolute: the PC pointer stands where the page's pointer (mouse, pen or touch) is
//      over the canvas; left and right buttons.
//  [X] Keyboard: characters as typed, in code page 437; Enter, Esc, Backspace, Tab and
//      Shift+Tab, Insert, Delete, the cursor keys, Home, End, PgUp, PgDn, F1 to F10, Ctrl with
//      a letter; the page's on-screen keys and the system's soft keyboard where there is no
//      keyboard.
//  [X] Type-ahead: events wait in the page's queue while the PC's 16-key buffer is full.
//  [X] Downloads: each file the program saves is handed to the page, which offers it as a
//      download; files picked or dropped on the page go into the program's folder.
//  [X] Leaving the page with a profile or a solid: the page asks first.
//  [X] The 3D panel (devices/panel_source.h) on a canvas of its own in the room the screen
//      leaves (beside it, or under it in portrait), drawn when its picture or its canvas size
//      changed; the page turns it by drag, zooms it by pinch and wheel, resets it by a double
//      click, and downloads its solid as STL, 3MF or GLB (web/page.js).
//  [X] Idle: after 64 input requests in a row that find nothing new the device yields to the
//      browser until the next page event or the next change of the cursor blink.
// Not implemented:
//  [ ] Full screen: F11 is the browser's.
//  [ ] Relative mouse: no pointer lock, the pointer is always absolute.
//  [ ] Alt combinations (the browser's and the system's); Shift, Ctrl or Alt with a function,
//      cursor or editing key give the plain key's code.
// Limits: at most one picture every 16 ms while the program is busy; a cursor blink redraws
// only the cursor's cell.
#pragma once

namespace webdevice {

// Installs the device (input requests, saved files, the shutdown) and sets the file mode mask
// that saved files get. hasWork says whether a profile or a solid exists, so that the page can
// ask before it is left.
void Open(bool (*hasWork)());

}  // namespace webdevice
