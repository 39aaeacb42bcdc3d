// PENDING: placeholder until this command is built.
#include "profile/profile_file.h"
void ProfileRead() {}
void ProfileSave() {}
