// PENDING: placeholder until this command is built.
#include "profile/profile_file.h"
void ProfileRead() {}
void ProfileSave() {}
bool ReadProfileFile(const char*, ProfileFileData*, char* message, int) { message[0] = 0; return false; }
