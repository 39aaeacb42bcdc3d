// PENDING: placeholder until this command is built.
#include "tui/line_editor.h"
int16_t EditLine(int16_t, int16_t, int16_t, int16_t, int16_t, char* buffer) { buffer[0] = 0; return 0; }
