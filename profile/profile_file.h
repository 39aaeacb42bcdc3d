// Profile-Read and Profile-Save.
#pragma once

void ProfileRead();
void ProfileSave();
