// The profile editor: the user places and moves the points of the X-Y profile with the mouse
// on a graphics screen whose left edge is the Y axis. Everything is drawn with exclusive-or
// lines, so drawing a segment a second time erases it; the editor never redraws the whole
// profile, it erases and redraws only the segments that change.
#include "profile/profile_editor.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "model/model.h"
#include "tui/wait_key.h"
#include "pc/platform.h"
#include "profile/mouse.h"
#include "profile/mouse_help.h"

namespace {

constexpr int16_t DrawMode = 1;  // points are being added
constexpr int16_t EditMode = 2;  // points are being moved

// The read-out's full width, used to place it at the bottom right.
constexpr const char* ReadoutTemplate = "X:000000000000  Y:000000000000";

// Working state of one run of the editor.
ProfilePoint WorkPoints[MaxProfilePoints];  // the working copy; only PixelX, PixelY are used
int16_t n = 0;                              // points in the working copy
int16_t EditorMode = DrawMode;
int16_t Dragging = 0;         // Draw: a rubber band follows the pointer; Edit: a point does
float AnchorX = 0.0f, AnchorY = 0.0f;    // start of the rubber band: the last point placed
float BandEndX = 0.0f, BandEndY = 0.0f;  // where the band, or the dragged point, was drawn last
int16_t Picked = 0;           // the point being moved in Edit mode
int16_t ClosureAnswered = 0;  // the closure question was answered with A or M
int16_t MaxX = 0, MaxY = 0;   // right column and bottom row of the drawing area
bool FullNoticeShown = false; // the notice that the profile is full is on the screen

// The pointer read-out, kept from one run of the editor to the next.
int16_t ReadX = 0, ReadY = 0;    // the position MouseRead gave last
int16_t ShownX = 0, ShownY = 0;  // the position the read-out shows
char ShownText[128] = "";        // the text the read-out shows
int ReadoutX = 0, ReadoutY = 0;  // where the read-out is written

// Stores a wide value in single precision; values beyond the float range become infinities
// instead of going through an out-of-range conversion.
float StoreFloat(double v) {
  constexpr double largest = std::numeric_limits<float>::max();
  if (v > largest) return std::numeric_limits<float>::infinity();
  if (v < -largest) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

bool IsLetter(int key, char upper) {
  int c = key & 0xFF;
  return c == upper || c == upper - 'A' + 'a';
}

// The last point lies on the first.
bool IsClosed() {
  return n > 0 && WorkPoints[n - 1].PixelX == WorkPoints[0].PixelX &&
         WorkPoints[n - 1].PixelY == WorkPoints[0].PixelY;
}

// The first and the last point both lie in pixel column 0, the Y axis.
bool EndsOnYAxis() { return n > 0 && WorkPoints[0].PixelX == 0 && WorkPoints[n - 1].PixelX == 0; }

// Inverts the segment between points a and b.
void Segment(int a, int b) {
  line(WorkPoints[a].PixelX, WorkPoints[a].PixelY, WorkPoints[b].PixelX, WorkPoints[b].PixelY);
}

// Inverts the rubber band from Anchor to BandEnd.
void Band() {
  line(static_cast<int>(AnchorX), static_cast<int>(AnchorY), static_cast<int>(BandEndX),
       static_cast<int>(BandEndY));
}

void SetPoint(int k, int16_t x, int16_t y) {
  WorkPoints[k].PixelX = x;
  WorkPoints[k].PixelY = y;
}

bool AtBandEnd(int16_t x, int16_t y) {
  return static_cast<float>(x) == BandEndX && static_cast<float>(y) == BandEndY;
}

// Writes a text in the drawing colour with the pointer out of the way.
void WriteText(int x, int y, const char* text) {
  MouseHideCursor();
  outtextxy(x, y, text);
  MouseShowCursor();
}

// A profile holds at most MaxProfilePoints points. An addition beyond that is refused; the
// first refusal of a run says so once, in yellow, above the help hint.
void ShowFullNotice() {
  if (FullNoticeShown) return;
  FullNoticeShown = true;
  setcolor(14);
  WriteText(50, ScreenMaxY - 60, "Profile is full: no more than 101 points");
  setcolor(15);
}

// Moves point k to (x, y), erasing and redrawing the one or two segments at it. The closed test
// is made anew at every move, so an end dragged exactly onto the other end closes the profile
// and from then on both ends travel together.
void MovePoint(int k, int16_t x, int16_t y) {
  MouseHideCursor();
  if (IsClosed() && (k == 0 || k == n - 1)) {
    if (n >= 3) {
      Segment(n - 2, 0);
      Segment(0, 1);
      SetPoint(0, x, y);
      SetPoint(n - 1, x, y);
      Segment(n - 2, 0);
      Segment(0, 1);
    } else {
      // Two points on one pixel: their only segment is 0-1, erased and drawn once.
      Segment(0, 1);
      SetPoint(0, x, y);
      SetPoint(1, x, y);
      Segment(0, 1);
    }
  } else if (k == 0) {
    Segment(0, 1);
    SetPoint(0, x, y);
    Segment(0, 1);
  } else if (k == n - 1) {
    Segment(n - 2, n - 1);
    SetPoint(n - 1, x, y);
    Segment(n - 2, n - 1);
  } else {
    Segment(k - 1, k);
    Segment(k, k + 1);
    SetPoint(k, x, y);
    Segment(k - 1, k);
    Segment(k, k + 1);
  }
  MouseShowCursor();
}

// After A or M has closed the profile: once the closure question was answered, the editor
// ends through "Hit any key" (true); otherwise it goes on in Edit mode (false).
bool AfterClosing() {
  if (ClosureAnswered == 1) {
    WriteText(ScreenMaxX - textwidth("Hit any key") - 20, 20, "Hit any key");
    WaitForAnyKey();
    return true;
  }
  EditorMode = EditMode;
  Dragging = 0;
  return false;
}

// Key A: closes the profile with a copy of its first point. True when the editor is to finish.
bool CloseAction() {
  if (IsClosed() || EndsOnYAxis()) return false;
  if (n >= MaxProfilePoints) {
    ShowFullNotice();
    return false;
  }
  MouseHideCursor();
  if (EditorMode == DrawMode && Dragging == 1) Band();
  Segment(n - 1, 0);
  MouseShowCursor();
  SetPoint(n, WorkPoints[0].PixelX, WorkPoints[0].PixelY);
  ++n;
  return AfterClosing();
}

// Key M: puts the last point onto the first; the count stays. True when the editor is to finish.
bool MoveLastAction() {
  if (IsClosed()) return false;
  MouseHideCursor();
  if (EditorMode == DrawMode && Dragging == 1) Band();
  Segment(n - 2, n - 1);
  Segment(n - 2, 0);
  MouseShowCursor();
  SetPoint(n - 1, WorkPoints[0].PixelX, WorkPoints[0].PixelY);
  return AfterClosing();
}

// Leaves graphics mode, stores the working copy in model units and lists it.
void Accept() {
  closegraph();
  for (int i = 0; i < n; ++i) {
    ProfilePoint& p = ProfilePoints[i];
    p.PixelX = WorkPoints[i].PixelX;
    p.PixelY = WorkPoints[i].PixelY;
    p.X = StoreFloat(static_cast<double>(p.PixelX) * XSnap);
    p.Y = StoreFloat(static_cast<double>(YLimit) - static_cast<double>(p.PixelY) * YSnap);
    ttyprintf("Point: %5d  X:%12.5f  Y:%12.5f\n", i + 1, static_cast<double>(p.X),
              static_cast<double>(p.Y));
  }
  ttyprintf("Hit any key");
  WaitForAnyKey();
  NumProfilePoints = n;
}

// The closure check. Returns true when the profile was accepted, false when the editor goes on
// (M at the question with only three points, or an A the capacity refused).
bool Finish() {
  if (IsClosed() || EndsOnYAxis() || n == 2) {
    Accept();
    return true;
  }
  MouseHideCursor();
  outtextxy(50, ScreenMaxY - 50, "Profile does not begin and end on Y axis and is not closed");
  outtextxy(50, ScreenMaxY - 40, "Hit A or M if desired, or any other key to leave as is");
  MouseShowCursor();
  for (;;) {
    int key = bioskey(0);
    if (key == pckeys::F1) {
      MouseHelpOverlay();
      continue;
    }
    if (IsLetter(key, 'A')) {
      ClosureAnswered = 1;
      return CloseAction() ? Finish() : false;
    }
    if (IsLetter(key, 'M')) {
      ClosureAnswered = 1;
      return (n > 3 && MoveLastAction()) ? Finish() : false;
    }
    Accept();
    return true;
  }
}

// What one pass of the main loop decided.
enum class Pass { GoOn, Cancelled, Accepted };

Pass DrawStep(int16_t button, int16_t x, int16_t y) {
  if (button == 1) {
    if (n == 0) {
      SetPoint(0, x, y);
      n = 1;
      AnchorX = BandEndX = x;
      AnchorY = BandEndY = y;
      MouseHideCursor();
      Band();
      MouseShowCursor();
      Dragging = 1;
    } else if (Dragging == 1) {
      if (n >= MaxProfilePoints) {
        ShowFullNotice();
        return Pass::GoOn;
      }
      MouseHideCursor();
      // The band on the screen becomes the segment to the new point. A press made where the
      // band was not drawn last (the pointer moved between two reads) first brings the band
      // there, so that the segment on the screen is exactly the one later moves erase.
      if (!AtBandEnd(x, y)) {
        Band();
        BandEndX = x;
        BandEndY = y;
        Band();
      }
      SetPoint(n, x, y);
      ++n;
      AnchorX = BandEndX = x;
      AnchorY = BandEndY = y;
      Band();
      MouseShowCursor();
    }
  } else if (button == 2) {
    if (n < 2) {
      closegraph();
      return Pass::Cancelled;
    }
    MouseHideCursor();
    Band();
    MouseShowCursor();
    BandEndX = x;
    BandEndY = y;
    EditorMode = EditMode;
    Dragging = 0;
  } else if (Dragging == 1 && !AtBandEnd(x, y)) {
    MouseHideCursor();
    Band();
    BandEndX = x;
    BandEndY = y;
    Band();
    MouseShowCursor();
  }
  return Pass::GoOn;
}

Pass EditStep(int16_t button, int16_t x, int16_t y) {
  if (button == 1) {
    // A profile of one point (only a file can give one) has nothing to move.
    if (n < 2) return Pass::GoOn;
    if (Dragging == 0) {
      Picked = FindNearestPoint(x, y, WorkPoints, n);
      MovePoint(Picked, x, y);
      BandEndX = x;
      BandEndY = y;
      Dragging = 1;
    } else {
      Dragging = 0;
    }
  } else if (button == 2) {
    if (n < 2) {
      closegraph();
      return Pass::Cancelled;
    }
    return Finish() ? Pass::Accepted : Pass::GoOn;
  } else if (Dragging == 1 && !AtBandEnd(x, y)) {
    MovePoint(Picked, x, y);
    BandEndX = x;
    BandEndY = y;
  }
  return Pass::GoOn;
}

}  // namespace

int16_t FindNearestPoint(int16_t x, int16_t y, const ProfilePoint* points, int16_t count) {
  double best = 1000000.0;
  int16_t result = 0;
  for (int16_t i = 0; i < count; ++i) {
    double dx = static_cast<double>(points[i].PixelX) - x;
    double dy = static_cast<double>(points[i].PixelY) - y;
    double d = std::sqrt(dx * dx + dy * dy);
    if (d < best) {
      best = d;
      result = i;
    }
  }
  return result;
}

void ShowPointerCoords() {
  if (ReadX == ShownX && ReadY == ShownY) return;
  MouseHideCursor();
  setcolor(0);
  outtextxy(ReadoutX, ReadoutY, ShownText);
  float x = StoreFloat(static_cast<double>(ReadX) * XSnap);
  float y = StoreFloat(static_cast<double>(YLimit) - static_cast<double>(ReadY) * YSnap);
  std::snprintf(ShownText, sizeof ShownText, "X:%12.5f  Y:%12.5f", static_cast<double>(x),
                static_cast<double>(y));
  setcolor(15);
  outtextxy(ReadoutX, ReadoutY, ShownText);
  MouseShowCursor();
  ShownX = ReadX;
  ShownY = ReadY;
}

int16_t ProfileEditor() {
  if (MouseReset() == 0) {
    gotoxy(2, 20);
    ttyprintf("No mouse installed, please remedy and restart this program.");
    gotoxy(2, 21);
    ttyprintf("Hit any key");
    WaitForAnyKey();
    return 0;
  }
  int driver = 0, mode = 0;
  initgraph(&driver, &mode, "");
  int result = graphresult();
  if (result != grOk) {
    ttyprintf("Graphics error: %s\n", grapherrormsg(result));
    ttyprintf("Hit any key\n");
    WaitForAnyKey();
    return 0;
  }
  setwritemode(XOR_PUT);

  MaxX = ScreenMaxX;
  MaxY = static_cast<int16_t>(ScreenMaxY - 1);
  YLimit = StoreFloat(static_cast<double>(MaxY) * YSnap / 2.0);
  MouseSetXRange(0, MaxX);
  MouseSetYRange(0, MaxY);
  MouseSetSpeed(0.2f);

  // The axes, in the start-up colour; both are exclusive-or lines like everything else.
  line(0, MaxY / 2, MaxX, MaxY / 2);
  line(0, 0, 0, MaxY);
  setcolor(14);
  outtextxy(50, ScreenMaxY - textheight("X") - 5, "Hit F1 for Help");
  setcolor(15);
  ReadoutX = MaxX - textwidth(ReadoutTemplate) - 5;
  ReadoutY = MaxY - textheight(ReadoutTemplate) - 5;

  MouseSetPosition(50, 50);
  MouseShowCursor();
  ShowPointerCoords();

  n = 0;
  EditorMode = DrawMode;
  Dragging = 0;
  Picked = 0;
  ClosureAnswered = 0;
  AnchorX = AnchorY = BandEndX = BandEndY = 0.0f;
  FullNoticeShown = false;
  if (ProfileDrawMode == 1) {
    for (ProfilePoint& p : WorkPoints) p = ProfilePoint{};
  }
  if (ProfileEditMode == 1) {
    MouseHideCursor();
    n = NumProfilePoints < 0 ? 0 : NumProfilePoints;
    if (n > MaxProfilePoints) n = MaxProfilePoints;
    for (int i = 0; i < n; ++i) WorkPoints[i] = ProfilePoints[i];
    for (int i = 0; i + 1 < n; ++i) Segment(i, i + 1);
    MouseShowCursor();
    EditorMode = EditMode;
  }

  for (;;) {
    if (bioskey(1) != 0) {
      int key = bioskey(0);
      if (key == pckeys::F1) {
        MouseHelpOverlay();
        continue;
      }
      if (IsLetter(key, 'A') && n > 2) {
        if (CloseAction() && Finish()) return 1;
        continue;
      }
      if (IsLetter(key, 'M') && n > 3) {
        if (MoveLastAction() && Finish()) return 1;
        continue;
      }
    }
    int16_t button = 0, x = 0, y = 0;
    MouseRead(&button, &x, &y);
    ReadX = x;
    ReadY = y;
    ShowPointerCoords();
    Pass pass = EditorMode == DrawMode ? DrawStep(button, x, y) : EditStep(button, x, y);
    if (pass == Pass::Cancelled) return 0;
    if (pass == Pass::Accepted) return 1;
  }
}
