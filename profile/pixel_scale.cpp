// The X_Snap and Y_Snap prompts: model units per pixel of the profile editor.
#include "profile/pixel_scale.h"

#include <cmath>
#include <cstdio>

#include "model/model.h"
#include "tui/wait_key.h"
#include "pc/platform.h"
#include "profile/profile_file.h"
#include "tui/line_editor.h"

namespace {

// Asks for one pixel scale and stores it. A text without a number keeps the old value
// silently; a number of 0 or below, or one that is not finite, would make the editor's
// mapping from pixels to model units useless, and a scale that the profile file cannot carry
// (it prints as 0.00000, or makes a line too long to read back) would be lost on saving, so
// these are refused with a message.
void PromptPixelScale(const char* question, const char* name, float* scale) {
  char text[82];
  gotoxy(2, 19);
  ttyprintf("%s", question);
  gotoxy(2, 20);
  ttyprintf(" Current value: %f", static_cast<double>(*scale));
  if (!EditLine(2, 22, 10, 7, 0, text)) return;
  float value = 0;
  if (std::sscanf(text, "%f", &value) == 1) {
    const bool isX = scale == &XSnap;
    const ScaleFit fit = std::isfinite(value) && value > 0
                             ? CheckPixelScales(isX ? value : XSnap, isX ? YSnap : value)
                             : ScaleFit::TooSmall;
    if (fit == ScaleFit::Carried) {
      *scale = value;
    } else {
      gotoxy(2, 23);
      if (!std::isfinite(value) || value <= 0)
        ttyprintf("%s must be a number greater than 0, value not changed, hit any key", name);
      else if (fit == ScaleFit::TooSmall)
        ttyprintf("%s must be at least 0.00001, value not changed, hit any key", name);
      else
        ttyprintf("%s is too large for the screen, value not changed, hit any key", name);
      WaitForAnyKey();
    }
  }
  YLimit = static_cast<float>((ScreenMaxY - 1) * static_cast<double>(YSnap) / 2.0);
}

}  // namespace

void ProfileXSnap() { PromptPixelScale("Enter value of X per pixel (must be > 0 )", "X snap", &XSnap); }

void ProfileYSnap() { PromptPixelScale("Enter value of Y per pixel (must be > 0 )", "Y snap", &YSnap); }
