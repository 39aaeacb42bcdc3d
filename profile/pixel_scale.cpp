// PENDING: placeholder until this command is built.
#include "profile/pixel_scale.h"
void ProfileXSnap() {}
void ProfileYSnap() {}
