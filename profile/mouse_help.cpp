// PENDING: placeholder until this command is built.
#include "profile/mouse_help.h"
void MouseHelpOverlay() {}
