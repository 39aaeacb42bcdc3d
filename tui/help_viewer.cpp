// PENDING: placeholder until this command is built.
#include "tui/help_viewer.h"
void ShowHelp(int16_t, int16_t) {}
