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

// Room for any header or point line as Profile-Save prints it, however wide its numbers.
constexpr int ProfileLineBufferSize = 160;
// The header line and a point line exactly as Profile-Save writes them, line end included;
// each returns the number of characters.
int FormatHeaderLine(char (&line)[ProfileLineBufferSize], int count, float xSnap, float ySnap);
int FormatPointLine(char (&line)[ProfileLineBufferSize], int index, const ProfilePoint& p);

// How a pair of pixel scales fares in a profile file.
enum class ScaleFit {
  Carried,   // saved and read back
  TooSmall,  // a scale prints as zero (or below) with five decimals
  TooLarge,  // the header, or the line of a point on the editor's screen, passes 81 characters
};
// Whether Profile-Save can write these scales so that Profile-Read takes them back, judged by
// the text Profile-Save prints: each scale's "%12.5f" reads as more than zero, and neither the
// header nor the line of any point the profile editor can make on this screen (its pixels 0
// to ScreenMaxX, 0 to ScreenMaxY) is longer than 81 characters.
ScaleFit CheckPixelScales(float xSnap, float ySnap);

// True, with Profile-Read's reason for refusing it, when the profile as Profile-Save would
// write it could not be read back: its scales fail CheckPixelScales or a point line would be
// longer than 81 characters.
bool SaveProblem(const ProfileFileData& data, char* reason, int reasonSize);
