// The one-line entry field behind every prompt.
#pragma once
#include <cstdint>

// Edits a field of width cells at (x, y); buffer holds at least width + 1 bytes. Returns 1 on
// Enter (buffer = the text without trailing blanks) or 0 on Esc (buffer = the empty text).
int16_t EditLine(int16_t x, int16_t y, int16_t width, int16_t background, int16_t foreground,
                 char* buffer);
