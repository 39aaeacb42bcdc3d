// PENDING: placeholder until this command is built.
#include "profile/profile_editor.h"
int16_t ProfileEditor() { return 0; }
