// PENDING: placeholder until this command is built.
#include "tui/info_screen.h"
void ShowSettings() {}
