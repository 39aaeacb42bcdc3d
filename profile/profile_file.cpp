// Profile-Read and Profile-Save: the profile file with its header line (point count and the two
// pixel scales) and one line per point (index, pixel position, model X and Y).
#include "profile/profile_file.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text/escape_text.h"
#include "pc/platform.h"
#include "tui/wait_key.h"
#include "tui/line_editor.h"

namespace {

// Longest line the reader takes, its line end not counted (the line buffer holds 82 bytes).
constexpr int MaxLineLength = MaxProfileLineLength;

// One line of the file, read without its line end.
struct FileLine {
  char text[MaxLineLength + 2];  // room for one character too many, and the terminator
  bool tooLong;                  // the line held more than MaxLineLength characters
};

// Reads the next line; LF and CR LF both end a line. Returns false at the end of the file
// (a last line without a line end still counts as a line) or on a read error. Reading stops at
// the first character that makes the line too long, so that endless input without a line end
// (a link to /dev/zero) is refused at once instead of being read for ever.
bool ReadLine(ProfileInput& file, FileLine* line) {
  int length = 0;
  int c = 0;
  bool any = false;
  bool overflow = false;
  while ((c = file.Next()) != EOF) {
    any = true;
    if (c == '\n') break;
    // The buffer holds one character past the limit: the CR of a CR LF line end may stand there.
    if (length == MaxLineLength + 1) {
      overflow = true;
      break;
    }
    line->text[length++] = static_cast<char>(c);
  }
  if (file.Failed()) return false;
  // A carriage return that ends the line belongs to a DOS line end, not to the text.
  if (!overflow && length > 0 && line->text[length - 1] == '\r') length--;
  line->text[length] = 0;
  line->tooLong = overflow || length > MaxLineLength;
  return any;
}

// The bytes of a file opened by name.
class FileInput final : public ProfileInput {
 public:
  explicit FileInput(std::FILE* file) : file_(file) {}
  int Next() override { return std::fgetc(file_); }
  bool Failed() const override { return std::ferror(file_) != 0; }

 private:
  std::FILE* file_;
};

bool IsPixel(long value) { return value >= INT16_MIN && value <= INT16_MAX; }

// Prints a message of one or two lines ('\n' between them) from (2, row), a line a row.
void PrintLines(const char* message, int row) {
  const char* start = message;
  for (;;) {
    const char* end = std::strchr(start, '\n');
    int length = end ? static_cast<int>(end - start) : static_cast<int>(std::strlen(start));
    gotoxy(2, row);
    ttyprintf("%.*s", length, start);
    if (!end) break;
    start = end + 1;
    row++;
  }
}

}  // namespace

int FormatHeaderLine(char (&line)[ProfileLineBufferSize], int count, float xSnap, float ySnap) {
  return std::snprintf(line, sizeof line, "%5d  %12.5f  %12.5f\n", count, static_cast<double>(xSnap),
                       static_cast<double>(ySnap));
}

int FormatPointLine(char (&line)[ProfileLineBufferSize], int index, const ProfilePoint& p) {
  return std::snprintf(line, sizeof line, "%5d  %5d  %5d  %12.5f  %12.5f\n", index, p.PixelX, p.PixelY,
                       static_cast<double>(p.X), static_cast<double>(p.Y));
}

namespace {

// True when the number as Profile-Save prints it ("%12.5f") reads back as more than zero.
bool PrintsAboveZero(float value) {
  char text[ProfileLineBufferSize];
  std::snprintf(text, sizeof text, "%12.5f", static_cast<double>(value));
  return std::strtod(text, nullptr) > 0;
}

// The profile as Profile-Save writes it: the header line, then one line per point, each ended by
// a line end.
std::string ProfileText(const ProfileFileData& data) {
  std::string text;
  char line[ProfileLineBufferSize];
  text.append(line, static_cast<std::size_t>(FormatHeaderLine(line, data.count, data.xSnap, data.ySnap)));
  for (int i = 0; i < data.count; i++)
    text.append(line, static_cast<std::size_t>(FormatPointLine(line, i, data.points[i])));
  return text;
}

// True when the line as printed, its line end not counted, fits the reader's line buffer.
bool FitsLine(int printedLength) { return printedLength - 1 <= MaxLineLength; }

}  // namespace

ScaleFit CheckPixelScales(float xSnap, float ySnap) {
  if (!PrintsAboveZero(xSnap) || !PrintsAboveZero(ySnap)) return ScaleFit::TooSmall;
  char line[ProfileLineBufferSize];
  if (!FitsLine(FormatHeaderLine(line, MaxProfilePoints, xSnap, ySnap))) return ScaleFit::TooLarge;
  // The widest points the editor can make: its screen's corners, computed as the editor
  // computes a point's X and Y from its pixel.
  const float yLimit = static_cast<float>((ScreenMaxY - 1) * static_cast<double>(ySnap) / 2.0);
  for (int16_t pixelY : {int16_t{0}, static_cast<int16_t>(ScreenMaxY)}) {
    const double x = static_cast<double>(ScreenMaxX) * xSnap;
    const double y = static_cast<double>(yLimit) - static_cast<double>(pixelY) * ySnap;
    if (!std::isfinite(yLimit) || std::fabs(x) > FLT_MAX || std::fabs(y) > FLT_MAX) return ScaleFit::TooLarge;
    const ProfilePoint corner{static_cast<float>(x), static_cast<float>(y), static_cast<int16_t>(ScreenMaxX), pixelY};
    if (!FitsLine(FormatPointLine(line, MaxProfilePoints - 1, corner))) return ScaleFit::TooLarge;
  }
  return ScaleFit::Carried;
}

ProfileReadError SaveProblem(const ProfileFileData& data) {
  char line[ProfileLineBufferSize];
  switch (CheckPixelScales(data.xSnap, data.ySnap)) {
    case ScaleFit::Carried: break;
    case ScaleFit::TooSmall: return {ProfileProblem::ScalesTooSmall, 1, 0};
    case ScaleFit::TooLarge: return {ProfileProblem::ScalesTooLarge, 1, 0};
  }
  for (int i = 0; i < data.count; i++)
    if (!FitsLine(FormatPointLine(line, i, data.points[i]))) return {ProfileProblem::SavedLineTooLong, i + 2, 0};
  return {};
}

std::string ProfileProblemText(const ProfileReadError& e) {
  char text[100] = "";
  switch (e.problem) {
    case ProfileProblem::None:
    case ProfileProblem::CantOpen: break;
    case ProfileProblem::SeveralMatch: return "Several files match that name but for case";
    case ProfileProblem::CantRead: return "The file can't be read";
    case ProfileProblem::IsFolder: return "It is a folder, not a file";
    case ProfileProblem::Empty: return "The file is empty";
    case ProfileProblem::LineTooLong:
      std::snprintf(text, sizeof text, "Line %ld is longer than %d characters", e.line, MaxLineLength);
      break;
    case ProfileProblem::NoHeader: return "Line 1 needs a point count and two scales";
    case ProfileProblem::BadCount:
      std::snprintf(text, sizeof text, "Count %ld is not 0 to %d", e.detail, MaxProfilePoints);
      break;
    case ProfileProblem::NotFinite:
      std::snprintf(text, sizeof text, "Line %ld holds a number that is not finite", e.line);
      break;
    case ProfileProblem::ScalesNotPositive: return "The scales in line 1 must be > 0";
    case ProfileProblem::EndsEarly:
      std::snprintf(text, sizeof text, "The file ends after %ld of %ld points", e.line - 2, e.detail);
      break;
    case ProfileProblem::NotAPoint:
      std::snprintf(text, sizeof text, "Line %ld is not a profile point", e.line);
      break;
    case ProfileProblem::ScalesTooSmall: return "The scales in line 1 must be at least 0.00001";
    case ProfileProblem::ScalesTooLarge: return "The scales in line 1 are too large";
    case ProfileProblem::SavedLineTooLong:
      std::snprintf(text, sizeof text, "Line %ld would be longer than %d characters", e.line, MaxLineLength);
      break;
  }
  return text;
}

// The file name is quoted with its control characters escaped, so that each line of the message
// stays one line.
std::string ProfileReadMessage(const ProfileReadError& error, const char* path) {
  const std::string name = EscapeControlCharacters(path);
  if (error.problem == ProfileProblem::CantOpen)
    return "Can't open " + name + " for input\nUse Profile-Draw, then Profile-Save, hit any key";
  return "Can't read a profile from " + name + "\n" + ProfileProblemText(error) +
         ", profile unchanged, hit any key";
}

// The whole file is read and checked before the caller takes any of it, so that a damaged or
// foreign file can never leave the model half replaced.
ProfileReadError ReadProfileFile(const char* path, ProfileFileData* data) {
  // A name typed in other letter cases than the file's finds it, as on the PC.
  NameMatch match;
  InputProblem why = InputProblem::None;
  std::FILE* opened = OpenInputFile(path, &match, &why);
  if (!opened && match == NameMatch::Several) return {ProfileProblem::SeveralMatch, 0, 0};
  if (!opened && why == InputProblem::Folder) return {ProfileProblem::IsFolder, 0, 0};
  if (!opened) return {ProfileProblem::CantOpen, 0, 0};
  FileInput input(opened);
  const ProfileReadError error = ReadProfileFrom(input, data);
  std::fclose(opened);
  return error;
}

ProfileReadError ReadProfileFrom(ProfileInput& file, ProfileFileData* data) {
  ProfileReadError error;
  FileLine line;
  long count = 0;
  float xSnap = 0, ySnap = 0;
  if (!ReadLine(file, &line)) {
    error = {file.Failed() ? ProfileProblem::CantRead : ProfileProblem::Empty, 0, 0};
  } else if (line.tooLong) {
    error = {ProfileProblem::LineTooLong, 1, 0};
  } else if (std::sscanf(line.text, "%ld %f %f", &count, &xSnap, &ySnap) != 3) {
    error = {ProfileProblem::NoHeader, 1, 0};
  } else if (count < 0 || count > MaxProfilePoints) {
    error = {ProfileProblem::BadCount, 1, count};
  } else if (!std::isfinite(xSnap) || !std::isfinite(ySnap)) {
    error = {ProfileProblem::NotFinite, 1, 0};
  } else if (xSnap <= 0 || ySnap <= 0) {
    error = {ProfileProblem::ScalesNotPositive, 1, 0};
  } else {
    for (long i = 0; i < count && !error; i++) {
      const long lineNumber = i + 2;
      long index = 0, pixelX = 0, pixelY = 0;
      float x = 0, y = 0;
      if (!ReadLine(file, &line)) {
        if (file.Failed()) {
          error = {ProfileProblem::CantRead, lineNumber, 0};
        } else {
          error = {ProfileProblem::EndsEarly, lineNumber, count};
        }
      } else if (line.tooLong) {
        error = {ProfileProblem::LineTooLong, lineNumber, 0};
      } else if (std::sscanf(line.text, "%ld %ld %ld %f %f", &index, &pixelX, &pixelY, &x, &y) != 5 ||
                 !IsPixel(pixelX) || !IsPixel(pixelY)) {
        error = {ProfileProblem::NotAPoint, lineNumber, 0};
      } else if (!std::isfinite(x) || !std::isfinite(y)) {
        error = {ProfileProblem::NotFinite, lineNumber, 0};
      } else {
        // The index field is not used: points are taken in the order of their lines.
        data->points[i].PixelX = static_cast<int16_t>(pixelX);
        data->points[i].PixelY = static_cast<int16_t>(pixelY);
        data->points[i].X = x;
        data->points[i].Y = y;
      }
    }
  }
  if (error) return error;
  data->count = static_cast<int16_t>(count);
  data->xSnap = xSnap;
  data->ySnap = ySnap;
  // A file is taken only when saving it again writes a file that reads back.
  return SaveProblem(*data);
}

// Replaces the profile and its scales; the solid no longer matches, so both build flags clear.
void TakeProfileIntoModel(const ProfileFileData& data) {
  for (int i = 0; i < data.count; i++) ProfilePoints[i] = data.points[i];
  NumProfilePoints = data.count;
  XSnap = data.xSnap;
  YSnap = data.ySnap;
  YLimit = static_cast<float>((ScreenMaxY - 1) * static_cast<double>(YSnap) / 2.0);
  ProfileDefined = 1;
  RevolveDone = 0;
  HelicalDone = 0;
}

// Profile-Read: asks for a file name, and takes the file into the model only when the whole
// file is sound; otherwise the model stays as it was and only the remembered name changes.
void ProfileRead() {
  char name[82];
  gotoxy(2, 20);
  ttyprintf("Enter filename (with extenstion) to read profile data from:");
  if (!EditLine(2, 21, 70, 7, 0, name)) return;
  std::snprintf(ProfileReadName, sizeof ProfileReadName, "%s", name);

  static ProfileFileData data;  // about 1.2 KB; kept out of the stack of a modal command
  if (const ProfileReadError error = ReadProfileFile(ProfileReadName, &data)) {
    PrintLines(ProfileReadMessage(error, ProfileReadName).c_str(), 21);
    WaitForAnyKey();
    return;
  }
  TakeProfileIntoModel(data);
  std::snprintf(ProfileName, sizeof ProfileName, "%s", ProfileReadName);
}

// Profile-Save: writes the profile beside the target first and replaces the old file only when
// every line reached the disk, so a failed save never costs the user the file they had.
void ProfileSave() {
  if (ProfileDefined == 0) {
    gotoxy(2, 20);
    ttyprintf("Array of X-Y profile points is empty");
    gotoxy(2, 21);
    ttyprintf("Use Profile-Draw or Profile-Read, hit any key");
    WaitForAnyKey();
    return;
  }
  char name[82];
  gotoxy(2, 20);
  ttyprintf("Enter filename (with extenstion) to save profile data to:");
  if (!EditLine(2, 21, 70, 7, 0, name)) return;
  std::snprintf(ProfileSaveName, sizeof ProfileSaveName, "%s", name);

  // The file is checked as it would be read back before anything is written: a profile that
  // Profile-Read would refuse is not saved, and any old file stays.
  static ProfileFileData data;  // about 1.2 KB; kept out of the stack of a modal command
  data.count = NumProfilePoints;
  data.xSnap = XSnap;
  data.ySnap = YSnap;
  for (int i = 0; i < NumProfilePoints; i++) data.points[i] = ProfilePoints[i];
  if (const ProfileReadError problem = SaveProblem(data)) {
    gotoxy(2, 21);
    ttyprintf("Can't save %s so that Profile-Read reads it back", ProfileSaveName);
    gotoxy(2, 22);
    ttyprintf("%s", ProfileProblemText(problem).c_str());
    gotoxy(2, 23);
    ttyprintf("Profile not saved, any old file is left as it was, hit any key");
    WaitForAnyKey();
    return;
  }
  SaveFile* file = SaveOpen(ProfileSaveName);
  if (!file) {
    gotoxy(2, 21);
    ttyprintf("Can't open %s for output, hit any key", ProfileSaveName);
    WaitForAnyKey();
    return;
  }
  const std::string text = ProfileText(data);
  SaveWrite(file, text.data(), text.size());
  if (!SaveCommit(file)) {
    gotoxy(2, 21);
    ttyprintf("Can't write %s", ProfileSaveName);
    gotoxy(2, 22);
    ttyprintf("Profile not saved, any old file is left as it was, hit any key");
    WaitForAnyKey();
    return;
  }
  std::snprintf(ProfileName, sizeof ProfileName, "%s", ProfileSaveName);
}
