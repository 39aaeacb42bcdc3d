// The screens of a failed save.
#include "scene/write_result.h"

#include "pc/platform.h"
#include "tui/wait_key.h"

// Each failure with a message here breaks out of the switch to one shared key wait.
void ShowSaveFailure(WriteResult result, const char* path, const char* file) {
  switch (result) {
    case WriteResult::OpenFailed:
      gotoxy(2, 20);
      ttyprintf("Can't open %s for some reason, hit any key", path);
      break;
    case WriteResult::WriteFailed:
      // The entry field has put back what it covered, so the name is shown again below.
      gotoxy(2, 20);
      ttyprintf("Error writing the %s named below, nothing was saved", file);
      gotoxy(2, 21);
      // The path is passed through %s, so a percent sign in a file name is printed rather than
      // read as a format.
      ttyprintf("%s", path);
      gotoxy(2, 22);
      ttyprintf("Any old file of that name is unchanged, hit any key");
      break;
    case WriteResult::NotFinite:
      gotoxy(2, 20);
      ttyprintf("The solid is too large to write (numbers not finite), nothing was saved");
      gotoxy(2, 22);
      ttyprintf("Use XForm-Original or a smaller scale, hit any key");
      break;
    case WriteResult::NoTriangles:
      gotoxy(2, 20);
      ttyprintf("No facet of the solid has an area, nothing was saved");
      gotoxy(2, 21);
      ttyprintf("Use Profile-Edit or Spin-Settings, hit any key");
      break;
    // These return instead of breaking, so the user is not held at a key wait with no message on
    // the screen.
    case WriteResult::Written:
    case WriteResult::TooLarge:
    case WriteResult::Refused:
      return;
  }
  // All four messages above end by asking for a key, and this wait keeps them readable until then.
  WaitForAnyKey();
}
