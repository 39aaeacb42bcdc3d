// The Info panel: the settings and the state of the model on one blue screen.
#include "tui/info_screen.h"

#include "model/model.h"
#include "tui/wait_key.h"
#include "pc/platform.h"

namespace {

constexpr int ScreenBytes = 4010;  // the 80 x 25 text screen (4000 bytes) and a little spare

// Writes a text at (x, y) of the window in the given colour.
void PanelText(int x, int y, int color, const char* text) {
  gotoxy(x, y);
  textcolor(color);
  cprintf("%s", text);
}

// The note beside the version and the date. It is kept scrambled, so that it does not stand in
// the program image as plain text: character i is BaseText[i] + Offset[i] and goes to column
// 50 + Column[i] of row 3. The characters are stored out of their reading order.
void WriteNote() {
  static const char BaseText[] = "ao$$lb3abXQq){$";
  static const signed char Offset[] = {7, 9, -4, -4, -3, 3, -7, 4, 6, 9, -5, -5, -3, -7, -4};
  static const signed char Column[] = {3, 12, 14, 7, 11, 4, 13, 9, 8, 1, 0, 10, 6, 2, 5};
  TextInfo state;
  gettextinfo(&state);
  textcolor(11);
  textbackground(1);
  for (int i = 0; i < 15; i++) {
    gotoxy(50 + Column[i], 3);
    cprintf("%c", BaseText[i] + Offset[i]);
  }
  textattr(state.attribute);
}

}  // namespace

void ShowSettings() {
  void* saved = HeapAlloc(ScreenBytes);
  if (!saved) {
    gotoxy(2, 20);
    ttyprintf("Can't allocate memory for ShowSettings(), Hit key. ");
    WaitForAnyKey();
    return;
  }
  TextInfo state;
  gettextinfo(&state);
  gettext(1, 1, 80, 25, saved);

  window(2, 2, 79, 24);
  textbackground(1);
  clrscr();

  PanelText(1, 1, 15, "PROFILE");
  textcolor(14);
  gotoxy(2, 2);
  cprintf("X snap:   %10.6f", static_cast<double>(XSnap));
  gotoxy(2, 3);
  cprintf("Y snap:   %10.6f", static_cast<double>(YSnap));
  gotoxy(2, 4);
  cprintf("X limits: %10.6f to %10.6f", 0.0, ScreenMaxX * static_cast<double>(XSnap));
  const double halfHeight = (ScreenMaxY - 1) * static_cast<double>(YSnap) / 2.0f;
  gotoxy(2, 5);
  cprintf("Y limits: %10.6f to %10.6f", -halfHeight, halfHeight);

  PanelText(1, 7, 15, "SPIN");
  textcolor(14);
  gotoxy(2, 8);
  cprintf("Segments/Revolution: %10d", SegmentsPerRev);
  gotoxy(2, 9);
  cprintf("Delta Y/Revolution:  %10.6f", static_cast<double>(DeltaYPerRev));
  gotoxy(2, 10);
  cprintf("Number revolutions:  %10d", NumRevolutions);

  PanelText(1, 12, 15, "XFORM");
  textcolor(14);
  gotoxy(2, 13);
  cprintf("Net scale       <%6.3f %6.3f %6.3f>", static_cast<double>(NetScale[0]),
          static_cast<double>(NetScale[1]), static_cast<double>(NetScale[2]));

  PanelText(50, 2, 11, "GYROLUX V1.0");

  PanelText(1, 18, 15, "DAT");
  textcolor(14);
  gotoxy(2, 19);
  cprintf("Bounding clearance: %10.6f", static_cast<double>(BoundingClearance));

  PanelText(64, 3, 11, "  6 May 1992");

  PanelText(2, 20, 15, "Text to be inserted between TEXTURE END_TEXTURE for each triangle ");
  for (int k = 1; k <= 3; k++) {
    gotoxy(2, 20 + k);
    textcolor(15);
    cprintf("%d: ", k);
    textcolor(14);
    cprintf("%s", TextureString[k]);
  }

  PanelText(36, 7, 15, "DIMENSIONS");
  textcolor(14);
  gotoxy(37, 8);
  cprintf("   X: %6.2f to %6.2f", Extents[ExtMinX], Extents[ExtMaxX]);
  gotoxy(37, 9);
  cprintf("   Y: %6.2f to %6.2f", Extents[ExtMinY], Extents[ExtMaxY]);
  gotoxy(37, 10);
  cprintf("   Z: %6.2f to %6.2f", Extents[ExtMinZ], Extents[ExtMaxZ]);

  PanelText(50, 5, 12, "Hit any key");

  WriteNote();

  gotoxy(50, 5);
  WaitForAnyKey();

  puttext(1, 1, 80, 25, saved);
  window(1, 1, 80, 25);
  textattr(state.attribute);
  HeapFree(saved);
  // Setting the window homes the cursor; leave it on "Hit any key" as it stood during the wait.
  gotoxy(2 + 50 - 1, 2 + 5 - 1);
}
