// Profile-Read and Profile-Save.
#pragma once

void ProfileRead();
void ProfileSave();

#include <cstdint>
#include <string>

#include "model/model.h"

// A profile file as read, before it is taken into the model.
struct ProfileFileData {
  int16_t count;
  float xSnap, ySnap;
  ProfilePoint points[MaxProfilePoints];
};

// Why a profile file is refused.
enum class ProfileProblem {
  None,
  CantOpen,            // the file does not open
  SeveralMatch,        // no file has the name as typed, and several match it but for case
  CantRead,            // reading failed
  IsFolder,            // the name is a folder's
  Empty,               // no line at all
  LineTooLong,         // a line of more than MaxProfileLineLength characters
  NoHeader,            // line 1 is not a point count and two scales
  BadCount,            // the count (detail) is not 0 to MaxProfilePoints
  NotFinite,           // a number of the line is not finite
  ScalesNotPositive,   // a scale of line 1 is 0 or below
  EndsEarly,           // the file ends before point line (line), of detail points
  NotAPoint,           // the line is not a profile point
  ScalesTooSmall,      // a scale prints as zero with five decimals, so a save would not read back
  ScalesTooLarge,      // the scales make lines too long to read back
  SavedLineTooLong,    // the point's line as Profile-Save prints it would be too long
};

// A refusal as a value: what is wrong, the line it is on (1 is the header; 0 for the whole file)
// and a number it concerns (the count of BadCount and EndsEarly).
struct ProfileReadError {
  ProfileProblem problem = ProfileProblem::None;
  long line = 0;
  long detail = 0;
  explicit operator bool() const { return problem != ProfileProblem::None; }
};

// The longest line the reader takes, its line end not counted.
constexpr int MaxProfileLineLength = 81;

// Where the reader takes a profile file's bytes from: a file opened by name, or what a caller
// has already opened (standard input, a pipe, bytes it has read to tell the file's kind).
class ProfileInput {
 public:
  virtual ~ProfileInput() = default;
  // The next byte as an unsigned char, or EOF at the end or on a read error.
  virtual int Next() = 0;
  // True once reading has failed (not at a plain end).
  virtual bool Failed() const = 0;
};

// Reads and checks a whole profile file without touching the model; a problem leaves *data
// unused.
ProfileReadError ReadProfileFile(const char* path, ProfileFileData* data);
// The same from bytes already opened: the reader takes the header and the lines it counts, and
// reads no further.
ProfileReadError ReadProfileFrom(ProfileInput& input, ProfileFileData* data);

// The reason as Profile-Read words it, a sentence without its full stop ("Line 3 is not a
// profile point"). Not for CantOpen, which names the file.
std::string ProfileProblemText(const ProfileReadError& error);
// Profile-Read's two screen lines, '\n' between them: the file and the reason, then what to do.
std::string ProfileReadMessage(const ProfileReadError& error, const char* path);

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

// Profile-Read's reason for refusing the profile as Profile-Save would write it, when it could
// not be read back: its scales fail CheckPixelScales or a point line would be longer than
// MaxProfileLineLength characters. No problem when it reads back.
ProfileReadError SaveProblem(const ProfileFileData& data);
