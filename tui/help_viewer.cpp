// The help viewer: one section of GYROLUX.HLP in a cyan window over the screen.
#include "tui/help_viewer.h"

#include <cstdio>
#include <cstring>

#include "tui/wait_key.h"
#include "pc/platform.h"

namespace {

constexpr int ScreenBytes = 4010;  // the 80 x 25 text screen (4000 bytes) and a little spare
constexpr int LineBytes = 82;      // a read takes at most 81 characters, a line feed included

}  // namespace

// A section starts after the line holding "*** menu item" and runs up to the next line that
// holds "***", or to the end of the file. The file is read afresh on every call, so an edited
// help file counts from the next F1 on.
void ShowHelp(int16_t menu, int16_t item) {
  void* saved = HeapAlloc(ScreenBytes);
  if (!saved) {
    gotoxy(2, 20);
    ttyprintf("Can't allocate memory for Help, Hit key. ");
    WaitForAnyKey();
    return;
  }
  NameMatch match;
  std::FILE* file = OpenDataFile("GYROLUX.HLP", &match);
  if (!file) {
    gotoxy(2, 20);
    if (match == NameMatch::Several) {
      ttyprintf("Several files match GYROLUX.HLP but for case, Hit key. ");
    } else {
      ttyprintf("Can't open help file GYROLUX.HLP, Hit key. ");
    }
    WaitForAnyKey();
    HeapFree(saved);
    return;
  }
  TextInfo state;
  gettextinfo(&state);
  gettext(1, 1, 80, 25, saved);

  window(2, 2, 79, 24);
  textbackground(11);
  textcolor(0);
  clrscr();

  char key[32];
  std::snprintf(key, sizeof key, "*** %d %d", menu, item);
  char line[LineBytes];
  bool found = false;
  while (std::fgets(line, LineBytes, file)) {
    if (std::strstr(line, key)) {
      found = true;
      break;
    }
  }
  if (!found) {
    gotoxy(1, 1);
    cprintf("No help found for this item");
  } else {
    while (std::fgets(line, LineBytes, file) && !std::strstr(line, "***")) {
      // A whole line ends in its line feed and goes down one row, and the carriage return
      // brings the cursor back to the first column. A longer line comes in pieces without a
      // line feed; those pieces run on where the last one stopped, so the line simply wraps.
      const std::size_t length = std::strlen(line);
      if (length > 0 && line[length - 1] == '\n') {
        cprintf("%s\r", line);
      } else {
        cprintf("%s", line);
      }
    }
  }
  std::fclose(file);

  gotoxy(60, 23);
  cprintf("Hit any key");
  WaitForAnyKey();

  puttext(1, 1, 80, 25, saved);
  window(1, 1, 80, 25);
  textattr(state.attribute);
  HeapFree(saved);
  // The caller goes on where it was: put the cursor back where it stood before the help.
  gotoxy(state.winLeft + state.curX - 1, state.winTop + state.curY - 1);
}
