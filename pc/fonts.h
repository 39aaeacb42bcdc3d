// Console glyphs for code page 437, taken from the Debian console fonts (console-setup-linux):
// 8 x 16 cells for the text screen and 8 x 8 for text on the graphics screen.
#pragma once

#include <cstdint>

// Null when the fonts and the code page conversion are available, else a message saying what
// is missing. The glyph functions below end the program with that message on stderr.
const char* FontError();

// The Unicode character that a code page 437 byte shows; the control codes 0x00-0x1F and 0x7F
// have no glyph here and come out as U+0020.
char32_t Cp437ToUnicode(uint8_t cp437);

// 16 rows of the 8 x 16 glyph of a code page 437 byte, one byte a row, most significant bit
// left.
const uint8_t* Glyph8x16(uint8_t cp437);

// 8 rows of the 8 x 8 glyph, as Glyph8x16.
const uint8_t* Glyph8x8(uint8_t cp437);
