// PENDING: placeholder until this command is built.
#include "core/command_loop.h"
int16_t CommandLoop() { return 0; }
void DrawMainScreen() {}
