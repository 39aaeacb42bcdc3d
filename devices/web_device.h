// The web device of the browser build: the page's canvas shows the machine's screen at its own
// resolution (text with the 8 x 16 glyphs and a blinking cursor, graphics pixel for pixel with
// the mouse pointer), and the page's keys, pointer and on-screen keys feed the keyboard and the
// mouse. While the program finds nothing new to do, the device yields to the browser until the
// next page event or the next change of the cursor blink. Files the program saves are handed to
// the page, which offers each as a download. The page's side is web/page.js.
#pragma once

namespace webdevice {

// Installs the device (input requests, saved files, the shutdown) and sets the file mode mask
// that saved files get. hasWork says whether a profile or a solid exists, so that the page can
// ask before it is left.
void Open(bool (*hasWork)());

}  // namespace webdevice
