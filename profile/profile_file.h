// Profile-Read and Profile-Save.
#pragma once

void ProfileRead();
void ProfileSave();

#include <cstdint>
#include "model/model.h"

// A profile file as read, before it is taken into the model.
struct ProfileFileData {
  int16_t count;
  float xSnap, ySnap;
  ProfilePoint points[MaxProfilePoints];
};

// Reads and checks a whole profile file without touching the model. On success returns true.
// On failure returns false with the message that Profile-Read shows, its two screen lines
// separated by '\n' (the batch command prints them as one line).
bool ReadProfileFile(const char* path, ProfileFileData* data, char* message, int messageSize);

// Takes a checked profile file into the model as a successful Profile-Read does.
void TakeProfileIntoModel(const ProfileFileData& data);
