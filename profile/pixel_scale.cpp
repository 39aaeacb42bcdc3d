// The X_Snap and Y_Snap prompts: model units per pixel of the profile editor.
#include "profile/pixel_scale.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "model/model.h"
#include "tui/wait_key.h"
#include "platform/platform.h"
#include "tui/line_editor.h"

namespace {

// Asks for one pixel scale and stores it. A text without a number keeps the old value
// silently; a number of 0 or below, or one that is not finite, would make the editor's
// mapping from pixels to model units useless, so it is refused with a message.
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
    if (std::isfinite(value) && value > 0 && !PixelScalesFitScreen(isX ? value : XSnap, isX ? YSnap : value)) {
      gotoxy(2, 23);
      ttyprintf("%s is too large for the screen, value not changed, hit any key", name);
      WaitForAnyKey();
    } else if (std::isfinite(value) && value > 0) {
      *scale = value;
    } else {
      gotoxy(2, 23);
      ttyprintf("%s must be a number greater than 0, value not changed, hit any key", name);
      WaitForAnyKey();
    }
  }
  YLimit = static_cast<float>((ScreenMaxY - 1) * static_cast<double>(YSnap) / 2.0);
}

}  // namespace

bool PixelScalesFitScreen(float xSnap, float ySnap) {
  const double right = ScreenMaxX * static_cast<double>(xSnap);
  const double top = (ScreenMaxY - 1) * static_cast<double>(ySnap) / 2.0;
  const double bottom = top - ScreenMaxY * static_cast<double>(ySnap);
  return std::fabs(right) <= FLT_MAX && std::fabs(top) <= FLT_MAX && std::fabs(bottom) <= FLT_MAX;
}

void ProfileXSnap() { PromptPixelScale("Enter value of X per pixel (must be > 0 )", "X snap", &XSnap); }

void ProfileYSnap() { PromptPixelScale("Enter value of Y per pixel (must be > 0 )", "Y snap", &YSnap); }
