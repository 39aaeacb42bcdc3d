// The Spin-Settings and DAT prompts that change one setting of the model.
#include "tui/settings_prompts.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/model.h"
#include "tui/wait_key.h"
#include "pc/platform.h"
#include "tui/line_editor.h"

namespace {

// Prints the question at (2, 19); the caller prints the current value below it.
void Ask(const char* question) {
  gotoxy(2, 19);
  ttyprintf("%s", question);
}

// Reads a whole number from the start of the text; false when it starts with none.
bool ScanInteger(const char* text, int16_t* setting) {
  int value = 0;
  if (std::sscanf(text, "%d", &value) != 1) return false;
  *setting = static_cast<int16_t>(value);
  return true;
}

// Reads a number from the start of the text. "%f" also accepts nan and inf; such a value is
// no setting at all and is taken like a text without a number.
bool ScanFloat(const char* text, float* setting) {
  float value = 0;
  if (std::sscanf(text, "%f", &value) != 1 || !std::isfinite(value)) return false;
  *setting = value;
  return true;
}

}  // namespace

void PromptRevolutions() {
  char text[82];
  Ask("Enter integer number of complete revolutions for helix");
  gotoxy(2, 20);
  ttyprintf(" Current value: %d", NumRevolutions);
  if (!EditLine(2, 22, 3, 7, 0, text)) return;
  ScanInteger(text, &NumRevolutions);
  HelicalDone = 0;
}

void PromptPitch() {
  char text[82];
  Ask("Enter height of helix per revolution");
  gotoxy(2, 20);
  ttyprintf(" Current value: %f", static_cast<double>(DeltaYPerRev));
  if (!EditLine(2, 22, 15, 7, 0, text)) return;
  ScanFloat(text, &DeltaYPerRev);
  HelicalDone = 0;
}

void PromptSegments() {
  char text[82];
  Ask("Enter integer number of segments (snapshots) per revolution");
  gotoxy(2, 20);
  ttyprintf(" Current value: %d", SegmentsPerRev);
  if (!EditLine(2, 22, 3, 7, 0, text)) return;
  ScanInteger(text, &SegmentsPerRev);
  RevolveDone = 0;
  HelicalDone = 0;
}

void PromptBoundingClearance() {
  char text[82];
  Ask("Enter clearance between bounding cube and actual XYZ dimenstions");
  gotoxy(2, 20);
  ttyprintf(" Current value: %f", static_cast<double>(BoundingClearance));
  if (!EditLine(2, 22, 15, 7, 0, text)) return;
  ScanFloat(text, &BoundingClearance);
}

// Shows the three texture lines and lets the user replace each; Enter on an untouched line
// or Esc keeps that line.
void PromptTexture() {
  gotoxy(2, 13);
  ttyprintf("Current Texture:");
  for (int k = 1; k <= 3; k++) {
    gotoxy(2, 13 + k);
    ttyprintf("%d: %s", k, TextureString[k]);
  }
  gotoxy(2, 18);
  ttyprintf("Text to be inserted between TEXTURE END_TEXTURE keywords");
  gotoxy(2, 19);
  ttyprintf("Enter up to three lines (Enter on blank line leaves unchanged))");
  for (int k = 1; k <= 3; k++) {
    gotoxy(2, 19 + k);
    ttyprintf("%d:", k);
  }
  for (int k = 1; k <= 3; k++) {
    const int16_t row = static_cast<int16_t>(19 + k);
    char text[71];  // the field's 70 characters and the terminator
    if (EditLine(4, row, 70, 7, 0, text) && text[0] != 0) {
      std::snprintf(TextureString[k], 81, "%s", text);
    }
    gotoxy(4, row);
    ttyprintf("%s", TextureString[k]);
  }
  gotoxy(60, 24);
  ttyprintf("Hit any key");
  WaitForAnyKey();
}

void ClearTexture() {
  for (int k = 1; k <= 3; k++) TextureString[k][0] = 0;
}
