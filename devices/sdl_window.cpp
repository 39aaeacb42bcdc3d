#include "devices/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "pc/machine.h"
#include "pc/pc_keys.h"
#include "pc/platform.h"
#include "devices/live_screen.h"
#include "devices/panel_source.h"
#include "devices/sdl_panel.h"
#include "devices/sdl_x11_errors.h"
#include "devices/session_recorder.h"
#include "devices/snapshot.h"

namespace sdlwindow {

namespace {

using snapshot::CellHeight;
using snapshot::CellWidth;
using snapshot::CursorFirstRow;
using snapshot::CursorLastRow;
// The screen the window is sized for; text (640 x 400) and EGA (640 x 350) sit in it centred.
constexpr int ScreenWidth = machine::GraphicsWidth, SizingHeight = machine::GraphicsMaxHeight;
// Input requests in a row that find nothing new before the device sleeps until the next event:
// enough for the program's poll loop (a key test and a mouse read are four requests) to take
// what came and draw it. A poll that finds nothing then costs no processor time.
constexpr int QuietRequestsBeforeWait = 16;
// The longest sleep; nothing needs it shorter, it only bounds the wait.
constexpr double LongestWaitMs = 1000;
// How long a new window waits for the window manager's frame (a few milliseconds where there
// is one; with no window manager there is no frame to wait for).
constexpr Uint32 FrameWaitMs = 100;

// What a picture shows: the screen memory at one version, and what the device draws on top.
struct View {
  uint64_t screenVersion = ~uint64_t{0};
  int screenHeight = 0;
  bool cursor = false;  // the text cursor is drawn (on screen, visible, blink phase on)
  int cursorColumn = 0, cursorRow = 0;
  bool pointer = false;  // the mouse pointer is drawn
  int pointerX = 0, pointerY = 0;
  bool operator==(const View&) const = default;
};

struct Device {
  SDL_Window* window = nullptr;
  Options options;
  // The screen as last rendered.
  livescreen::ScreenCache screen;
  // The picture being put together (colour numbers, 640 wide), and the one the window holds.
  std::vector<uint8_t> frame, shown;
  View shownView;
  // The window surface as last painted; a different one (resize, full screen) is painted whole.
  SDL_Surface* shownSurface = nullptr;
  int shownSurfaceWidth = 0, shownSurfaceHeight = 0;
  Placement shownPlacement;
  bool paintWhole = true;
  // The source column of each window column and the source row of each window row.
  std::vector<int> sourceColumn, sourceRow;
  uint32_t colours[16] = {};  // the PC colours as the surface's pixel values
  std::vector<uint32_t> row;  // one window row being painted
  livescreen::FramePacer pacer;
  bool presentHeldBack = false;
  // The text cursor would be seen when its blink phase is on.
  bool cursorShows = false;
  // Input requests in a row that found nothing new, and the screen version the last one saw.
  int quietRequests = 0;
  uint64_t requestVersion = 0;
  // The mouse captured in relative mode (graphics mode with MouseMode::Relative).
  bool captured = false;
  bool hostPointerHidden = false;
  // The PC pointer's position as the window last set it or last saw it.
  int knownPointerX = -1, knownPointerY = -1;
  // The 3D panel beside the screen: whether it is wanted (F12 switches), and where the last
  // picture put it (empty while it is hidden or there is no room).
  bool panelShown = false;
  sdlpanel::Panel panel;
  Placement shownPanel;
};
Device device;

// The device's clock in milliseconds.
double Now() { return static_cast<double>(SDL_GetTicks64()); }

int ScreenHeight() { return machine::GraphicsMode ? machine::GraphicsHeight() : 400; }

// The screen as it stands, rendered again only when the screen memory changed.
const snapshot::Image& Screen() { return device.screen.Current(); }

// What the window should show now. Also notes whether the text cursor can be seen at all: on a
// cell whose underline rows already have the cursor's colour, its blink changes nothing.
View CurrentView() {
  const snapshot::Image& screen = Screen();
  View view;
  view.screenVersion = device.screen.Version();
  view.screenHeight = screen.height;
  device.cursorShows = false;
  if (!machine::GraphicsMode) {
    int column = machine::CursorX - 1, row = machine::CursorY - 1;
    if (column >= 0 && column < machine::TextColumns && row >= 0 && row < machine::TextRows) {
      uint8_t colour = machine::Text[row][column].attr & 0x0F;
      for (int gy = CursorFirstRow; gy <= CursorLastRow; ++gy) {
        for (int gx = 0; gx < CellWidth; ++gx) {
          size_t at = static_cast<size_t>(row * CellHeight + gy) * ScreenWidth + column * CellWidth;
          device.cursorShows = device.cursorShows || screen.pixels[at + gx] != colour;
        }
      }
      view.cursor = device.cursorShows && livescreen::BlinkOn(Now());
      view.cursorColumn = column;
      view.cursorRow = row;
    }
  } else if (machine::MousePointerShown()) {
    view.pointer = true;
    view.pointerX = machine::MouseX();
    view.pointerY = machine::MouseY();
  }
  return view;
}

// Puts the picture of a view together in device.frame: the screen, then the cursor or the
// pointer on top.
void BuildFrame(const View& view) {
  snapshot::Image frame = Screen();
  snapshot::DrawOverlay(&frame, view.cursor);
  device.frame = std::move(frame.pixels);
}

// The part of the screen where the new frame differs from the one the window shows, as
// [left, right) x [top, bottom); empty (left == right) when nothing differs.
SDL_Rect ChangedPart(int height) {
  int top = height, bottom = 0, left = ScreenWidth, right = 0;
  for (int y = 0; y < height; ++y) {
    const uint8_t* now = &device.frame[static_cast<size_t>(y) * ScreenWidth];
    const uint8_t* was = &device.shown[static_cast<size_t>(y) * ScreenWidth];
    if (std::memcmp(now, was, ScreenWidth) == 0) continue;
    top = std::min(top, y);
    bottom = y + 1;
    int first = 0, last = ScreenWidth - 1;
    while (now[first] == was[first]) ++first;
    while (now[last] == was[last]) --last;
    left = std::min(left, first);
    right = std::max(right, last + 1);
  }
  if (bottom == 0) return SDL_Rect{0, 0, 0, 0};
  return SDL_Rect{left, top, right - left, bottom - top};
}

// The panel is shown beside the screen: wanted, and there is a panel to show.
bool PanelWanted() { return device.panelShown && panel::Installed() != nullptr; }

// The panel's picture is out of date.
bool PanelStale() { return device.shownPanel.width > 0 && device.panel.Stale(device.shownPanel); }

// Takes a new window surface (or a new picture height) into use: its colours, where the
// picture goes, and which source pixel each window pixel shows.
void Prepare(SDL_Surface* surface, int screenHeight) {
  for (int c = 0; c < 16; ++c) {
    const uint8_t* rgb = snapshot::Palette[c];
    device.colours[c] = surface->format->BytesPerPixel == 4
                            ? SDL_MapRGB(surface->format, rgb[0], rgb[1], rgb[2])
                            : 0xFF000000u | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
  }
  const Layout layout = LayOut(surface->w, surface->h, screenHeight, PanelWanted());
  const Placement& placement = layout.screen;
  device.shownPanel = layout.panel;
  device.sourceColumn.resize(static_cast<size_t>(placement.width));
  for (int x = 0; x < placement.width; ++x) device.sourceColumn[x] = x * ScreenWidth / placement.width;
  device.sourceRow.resize(static_cast<size_t>(placement.height));
  for (int y = 0; y < placement.height; ++y) device.sourceRow[y] = y * screenHeight / placement.height;
  device.row.resize(static_cast<size_t>(placement.width));
  device.shownPlacement = placement;
  device.shownSurface = surface;
  device.shownSurfaceWidth = surface->w;
  device.shownSurfaceHeight = surface->h;
}

// Paints the window pixels that show the screen part [left, right) x [top, bottom) of the
// frame; returns the window rectangle painted.
SDL_Rect Paint(SDL_Surface* surface, const SDL_Rect& part) {
  const Placement& p = device.shownPlacement;
  int screenHeight = device.shownView.screenHeight;
  // The window columns and rows whose source pixel lies in the part.
  auto firstShowing = [](int source, int picture, int screen) {
    return (source * picture + screen - 1) / screen;
  };
  int x0 = firstShowing(part.x, p.width, ScreenWidth);
  int x1 = firstShowing(part.x + part.w, p.width, ScreenWidth);
  int y0 = firstShowing(part.y, p.height, screenHeight);
  int y1 = firstShowing(part.y + part.h, p.height, screenHeight);
  int bytes = surface->format->BytesPerPixel;
  uint8_t* pixels = static_cast<uint8_t*>(surface->pixels);
  int painted = -1;  // the source row of the window row painted last
  for (int y = y0; y < y1; ++y) {
    uint8_t* dest = pixels + static_cast<size_t>(p.y + y) * surface->pitch +
                    static_cast<size_t>(p.x + x0) * bytes;
    int source = device.sourceRow[y];
    if (source == painted) {
      // A window row showing the same screen row as the one above: a copy of it.
      std::memcpy(dest, dest - surface->pitch, static_cast<size_t>(x1 - x0) * bytes);
      continue;
    }
    const uint8_t* from = &device.frame[static_cast<size_t>(source) * ScreenWidth];
    for (int x = x0; x < x1; ++x) device.row[x - x0] = device.colours[from[device.sourceColumn[x]]];
    if (bytes == 4) {
      std::memcpy(dest, device.row.data(), static_cast<size_t>(x1 - x0) * 4);
    } else {
      SDL_ConvertPixels(x1 - x0, 1, SDL_PIXELFORMAT_ARGB8888, device.row.data(), (x1 - x0) * 4,
                        surface->format->format, dest, surface->pitch);
    }
    painted = source;
  }
  return SDL_Rect{p.x + x0, p.y + y0, x1 - x0, y1 - y0};
}

// Paints what changed since the last picture into the window surface and shows it.
void Present(const View& view) {
  device.presentHeldBack = false;
  SDL_Surface* surface = SDL_GetWindowSurface(device.window);
  if (surface == nullptr) return;
  BuildFrame(view);
  bool whole = device.paintWhole || surface != device.shownSurface ||
               surface->w != device.shownSurfaceWidth || surface->h != device.shownSurfaceHeight ||
               view.screenHeight != device.shownView.screenHeight;
  SDL_Rect part{0, 0, ScreenWidth, view.screenHeight};
  if (whole) {
    Prepare(surface, view.screenHeight);
  } else {
    part = ChangedPart(view.screenHeight);
  }
  device.shownView = view;
  device.shown = device.frame;
  // The panel is drawn only when its picture changed (or the window is painted whole): while
  // nothing changes, it costs nothing.
  const Placement panel = device.shownPanel;
  const bool panelDue = panel.width > 0 && (whole || device.panel.Stale(panel));
  if (part.w == 0 && !panelDue) return;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_Rect painted[2];
  int rects = 0;
  if (part.w != 0) painted[rects++] = Paint(surface, part);
  if (panelDue && device.panel.Paint(surface, panel))
    painted[rects++] = SDL_Rect{panel.x, panel.y, panel.width, panel.height};
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    SDL_UpdateWindowSurface(device.window);
  } else if (rects > 0) {
    SDL_UpdateWindowSurfaceRects(device.window, painted, rects);
  }
  device.paintWhole = false;
  device.pacer.Presented(Now());
}

// Presents when what the window shows is out of date, but not twice within a frame: a change
// within the frame is held back until the frame is over.
void PresentIfDue() {
  View view = CurrentView();
  if (!device.paintWhole && view == device.shownView && !PanelStale()) return;
  if (!device.pacer.Due(Now())) {
    device.presentHeldBack = true;
    return;
  }
  Present(view);
}

// How long the device may sleep: until a held-back picture is due, or the visible cursor blinks.
int WaitMs() {
  double now = Now();
  double wait = LongestWaitMs;
  if (device.presentHeldBack) wait = std::min(wait, device.pacer.UntilDue(now));
  if (device.cursorShows) wait = std::min(wait, livescreen::UntilBlinkChange(now));
  return static_cast<int>(wait);
}

// Where the screen and the panel stand in the window now, in window coordinates.
Layout CurrentLayout() {
  int width = 0, height = 0;
  SDL_GetWindowSize(device.window, &width, &height);
  return LayOut(width, height, ScreenHeight(), PanelWanted());
}

Placement CurrentPlacement() { return CurrentLayout().screen; }

// The host pointer shows except over the graphics screen, where the PC draws its own arrow.
void ShowHostPointer(bool show) {
  if (device.hostPointerHidden != show) return;
  device.hostPointerHidden = !show;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

// The host pointer moved to (x, y) in the window: in graphics mode the PC pointer goes to the
// screen pixel under it, kept within the driver's ranges.
void FollowHostPointer(int x, int y) {
  Placement p = CurrentPlacement();
  bool over = x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
  ShowHostPointer(!(machine::GraphicsMode && over));
  if (!machine::GraphicsMode) return;
  int px = 0, py = 0;
  ScreenPixelAt(p, ScreenHeight(), x, y, &px, &py);
  machine::MouseMoveTo(px, py);
  recorder::PointerMoved();
  device.knownPointerX = machine::MouseX();
  device.knownPointerY = machine::MouseY();
}

// When the program moved the PC pointer itself (set its position, or a range that pushed it),
// the host pointer goes there too, if the window has the focus and the host lets programs move
// its pointer (native Wayland does not: there only the PC pointer moves).
void FollowProgramPointer() {
  if (!machine::GraphicsMode || device.captured) return;
  int x = machine::MouseX(), y = machine::MouseY();
  if (x == device.knownPointerX && y == device.knownPointerY) return;
  device.knownPointerX = x;
  device.knownPointerY = y;
  if ((SDL_GetWindowFlags(device.window) & SDL_WINDOW_INPUT_FOCUS) == 0) return;
  Placement p = CurrentPlacement();
  // The middle of the pixel's square in the window.
  int windowX = p.x + ((2 * x + 1) * p.width) / (2 * ScreenWidth);
  int windowY = p.y + ((2 * y + 1) * p.height) / (2 * ScreenHeight());
  SDL_WarpMouseInWindow(device.window, windowX, windowY);
}

// Follows a change of screen mode: the mouse is captured in graphics mode when it moves by
// mickeys; otherwise the host pointer shows outside the graphics screen.
void FollowScreenMode() {
  bool capture = machine::GraphicsMode && device.options.mouse == MouseMode::Relative;
  if (capture != device.captured) {
    device.captured = capture;
    SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE);
  }
  if (capture) return;
  if (!machine::GraphicsMode) {
    ShowHostPointer(true);
  } else if (SDL_GetMouseFocus() == device.window && device.hostPointerHidden == false) {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    Placement p = CurrentPlacement();
    ShowHostPointer(!(x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height));
  }
}

// The usable area of the window's display, or false.
bool DisplayArea(SDL_Rect* area) {
  int display = std::max(0, SDL_GetWindowDisplayIndex(device.window));
  return SDL_GetDisplayUsableBounds(display, area) == 0 || SDL_GetDisplayBounds(display, area) == 0;
}

// F12: shows or hides the panel. A window that is neither full screen nor maximized grows by
// the panel's width, as far as the display has room, or shrinks back to the screen's, so that
// the PC screen keeps its scale.
void TogglePanel() {
  if (panel::Installed() == nullptr) return;
  const Layout before = CurrentLayout();
  device.panelShown = !device.panelShown;
  device.panel.EndDrag();
  device.paintWhole = true;
  if ((SDL_GetWindowFlags(device.window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) != 0) return;
  int width = 0, height = 0, x = 0, y = 0;
  SDL_GetWindowSize(device.window, &width, &height);
  SDL_GetWindowPosition(device.window, &x, &y);
  if (!device.panelShown) {
    if (before.panel.width > 0) SDL_SetWindowSize(device.window, width - before.panel.width, height);
    return;
  }
  SDL_Rect area;
  if (!DisplayArea(&area)) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(device.window, &top, &left, &bottom, &right) != 0) left = right = 0;
  // As wide as the screen is high at most, and no narrower than the narrowest panel: without
  // that much room the window stays, and the panel takes its room from the screen if it can.
  const int scale = std::max(1, before.screen.width / ScreenWidth);
  const int added = std::min(area.w - left - right - width, SizingHeight * scale);
  if (added < MinPanelWidth) return;
  SDL_SetWindowSize(device.window, width + added, height);
  // Kept on the display: moved left as far as it grew past the display's right edge.
  const int over = x + width + added + right - (area.x + area.w);
  if (over > 0) SDL_SetWindowPosition(device.window, std::max(area.x + left, x - over), y);
}

// The panel's keys and mouse: F12 shows or hides it; a press or the wheel over it, and a drag
// begun there, turn its solid. True when the event was the panel's (it never reaches the
// program). A captured mouse is the program's alone.
bool PanelTakes(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN && IsPanelKey(event.key.keysym.sym)) {
    if (event.key.repeat == 0) TogglePanel();
    return true;
  }
  const bool mouse = event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN ||
                     event.type == SDL_MOUSEBUTTONUP || event.type == SDL_MOUSEWHEEL;
  if (!mouse || device.captured || device.shownPanel.width == 0) return false;
  if (!device.panel.HandleEvent(event, CurrentLayout().panel)) return false;
  ShowHostPointer(true);
  return true;
}

void ToggleFullScreen() {
  bool full = (SDL_GetWindowFlags(device.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
              SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(device.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  device.paintWhole = true;
}

// Handles one SDL event; true when it was input for the program.
bool HandleEvent(const SDL_Event& event) {
  if (PanelTakes(event)) return false;
  switch (event.type) {
    case SDL_QUIT:
      EndProgram(0);
    case SDL_KEYDOWN: {
      if (IsFullScreenKey(event.key.keysym.sym, event.key.keysym.mod)) {
        if (event.key.repeat == 0) ToggleFullScreen();
        return false;
      }
      uint16_t code = KeyDownCode(event.key.keysym.sym, event.key.keysym.mod);
      if (code == 0) return false;
      machine::PushKey(code);
      recorder::KeyPushed(code);
      return true;
    }
    case SDL_TEXTINPUT: {
      bool any = false;
      for (uint16_t code : TextInputCodes(event.text.text)) {
        machine::PushKey(code);
        recorder::KeyPushed(code);
        any = true;
      }
      return any;
    }
    case SDL_MOUSEMOTION:
      if (device.captured) {
        if (event.motion.xrel == 0 && event.motion.yrel == 0) return false;
        machine::MouseMickeys(event.motion.xrel, event.motion.yrel);
        recorder::PointerMoved();
        return true;
      }
      FollowHostPointer(event.motion.x, event.motion.y);
      return machine::GraphicsMode;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_RIGHT) {
        return false;
      }
      // The press counts where the host pointer was, even when no motion came before it.
      if (!device.captured) FollowHostPointer(event.button.x, event.button.y);
      if (event.type == SDL_MOUSEBUTTONDOWN)
        recorder::ButtonPressing(event.button.button == SDL_BUTTON_LEFT ? 0 : 1);
      machine::MouseButton(event.button.button == SDL_BUTTON_LEFT ? 0 : 1,
                           event.type == SDL_MOUSEBUTTONDOWN);
      return true;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        device.paintWhole = true;
      } else if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
        ShowHostPointer(true);
      }
      return false;
    default:
      return false;
  }
}

// Handles every waiting SDL event; true when one of them was input for the program.
bool PumpEvents() {
  bool input = false;
  SDL_Event event;
  // Events wait in SDL's queue while the keyboard buffer is full, so that keys typed ahead
  // while the program was busy are not lost when they all arrive at once.
  while (!machine::KeyBufferFull() && SDL_PollEvent(&event)) input = HandleEvent(event) || input;
  return input;
}

void OnInputRequest() {
  recorder::BeforeInput();
  FollowScreenMode();
  bool input = PumpEvents();
  FollowProgramPointer();
  PresentIfDue();
  if (input || machine::KeyWaiting() || machine::ScreenVersion != device.requestVersion) {
    device.quietRequests = 0;
    device.requestVersion = machine::ScreenVersion;
    return;
  }
  if (++device.quietRequests < QuietRequestsBeforeWait) return;
  // The program has taken everything and drawn it: sleep until something happens.
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, WaitMs()) == 1 && HandleEvent(event)) {
    device.quietRequests = 0;
  }
  PresentIfDue();
}

void OnShutdown(int) { Close(); }

// Waits until the window manager has framed the shown window, so that the frame's size is
// known; returns at once where the video driver reports no frames.
void AwaitFrame() {
  Uint32 start = SDL_GetTicks();
  while (SDL_GetTicks() - start < FrameWaitMs) {
    SDL_PumpEvents();
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(device.window, &top, &left, &bottom, &right) != 0) return;
    if (top != 0 || left != 0 || bottom != 0 || right != 0) return;
    SDL_Delay(5);
  }
}

// Sizes the window for the largest whole-number scale that fits the usable area of its
// display, frame included, and centres it there.
void FitToDisplay() {
  int display = std::max(0, SDL_GetWindowDisplayIndex(device.window));
  SDL_Rect area;
  if (SDL_GetDisplayUsableBounds(display, &area) != 0 && SDL_GetDisplayBounds(display, &area) != 0) {
    return;
  }
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(device.window, &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;
  }
  int innerWidth = area.w - left - right, innerHeight = area.h - top - bottom;
  int scale = OpeningScale(innerWidth, innerHeight);
  // The panel opens beside the screen where the display has room for it at the screen's scale.
  const int panel = panel::Installed() == nullptr ? 0 : StartingPanelWidth(innerWidth - ScreenWidth * scale, scale);
  device.panelShown = panel > 0;
  int width = ScreenWidth * scale + panel, height = SizingHeight * scale;
  SDL_SetWindowSize(device.window, width, height);
  SDL_SetWindowPosition(device.window, area.x + left + std::max(0, (innerWidth - width) / 2),
                        area.y + top + std::max(0, (innerHeight - height) / 2));
}

}  // namespace

bool Open(const Options& options, std::string* error) {
  // Before SDL starts, so that SDL keeps the handler and puts it back when it quits.
  sdlx11::PassOverEventsToDestroyedWindows();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = SDL_GetError();
    SDL_Quit();
    return false;
  }
  // Without a display SDL falls back to a driver that shows nothing and takes no input; the
  // program would then wait unseen for keys nobody can type. Only a driver asked for by name
  // (as the tests do) may be one of those.
  const char* videoDriver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (videoDriver != nullptr && (asked == nullptr || *asked == '\0') &&
      (SDL_strcmp(videoDriver, "offscreen") == 0 || SDL_strcmp(videoDriver, "dummy") == 0)) {
    *error = "no display found (set DISPLAY or WAYLAND_DISPLAY)";
    SDL_Quit();
    return false;
  }
  // The device paints the window's pixels itself. Where the video driver has a window surface
  // of its own (X11 shared memory, offscreen), SDL would still put a GL texture behind it by
  // default: about 90 MB of GL driver and milliseconds of processor time a picture, for nothing.
  if (videoDriver != nullptr &&
      (SDL_strcmp(videoDriver, "x11") == 0 || SDL_strcmp(videoDriver, "offscreen") == 0)) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  device = Device{};
  device.options = options;
  bool fit = options.width <= 0 || options.height <= 0;
  // A window of a given size shows the panel where the size leaves room for it.
  device.panelShown = panel::Installed() != nullptr;
  device.window = SDL_CreateWindow("GYROLUX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   fit ? ScreenWidth : options.width,
                                   fit ? SizingHeight : options.height,
                                   SDL_WINDOW_RESIZABLE | (fit ? SDL_WINDOW_HIDDEN : 0));
  if (device.window != nullptr && fit) {
    // Fitted before it shows, and again once the window manager has framed it: the frame's
    // size is known only then, and may ask for a smaller scale.
    FitToDisplay();
    SDL_ShowWindow(device.window);
    AwaitFrame();
    FitToDisplay();
  }
  if (device.window == nullptr || SDL_GetWindowSurface(device.window) == nullptr) {
    *error = SDL_GetError();
    if (device.window != nullptr) {
      sdlx11::WindowGoing(device.window);
      SDL_DestroyWindow(device.window);
    }
    device = Device{};
    SDL_Quit();
    return false;
  }
  SDL_StartTextInput();
  machine::SetInputRequestHandler(OnInputRequest);
  machine::SetShutdownHandler(OnShutdown);
  PresentNow();
  return true;
}

void Close() {
  if (device.window == nullptr) return;
  machine::SetInputRequestHandler(nullptr);
  machine::SetShutdownHandler(nullptr);
  if (device.captured) SDL_SetRelativeMouseMode(SDL_FALSE);
  // Text input ends before the window goes, so that the input method is no longer focused on
  // it. An event SDL sent the window to wake it may still reach the X server after the window
  // is gone; its error ends nothing (devices/sdl_x11_errors.h).
  SDL_StopTextInput();
  sdlx11::WindowGoing(device.window);
  SDL_DestroyWindow(device.window);
  device = Device{};
  SDL_Quit();
}

void PresentNow() {
  if (device.window != nullptr) Present(CurrentView());
}

bool ReadPixels(std::vector<uint8_t>* rgb, int* width, int* height) {
  if (device.window == nullptr) return false;
  PresentNow();
  SDL_Surface* surface = SDL_GetWindowSurface(device.window);
  if (surface == nullptr) return false;
  *width = surface->w;
  *height = surface->h;
  rgb->assign(static_cast<size_t>(*width) * *height * 3, 0);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  int result = SDL_ConvertPixels(*width, *height, surface->format->format, surface->pixels,
                                 surface->pitch, SDL_PIXELFORMAT_RGB24, rgb->data(), *width * 3);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return result == 0;
}

Layout LayOut(int windowWidth, int windowHeight, int screenHeight, bool panel) {
  Layout layout;
  if (!panel || windowWidth < ScreenWidth + MinPanelWidth) {
    layout.screen = PlacePicture(windowWidth, windowHeight, screenHeight);
    return layout;
  }
  // The screen at its scale in the room the narrowest panel leaves, at the left; the panel
  // takes the rest of the window.
  layout.screen = PlacePicture(windowWidth - MinPanelWidth, windowHeight, screenHeight);
  layout.screen.x = 0;
  layout.panel = Placement{layout.screen.width, 0, windowWidth - layout.screen.width, windowHeight};
  return layout;
}

int OpeningPanelWidth(int room, int scale) {
  const int width = std::min(room, SizingHeight * scale);
  return width >= PanelOpeningWidth ? width : 0;
}

int StartingPanelWidth(int room, int scale) { return scale >= PanelStartingScale ? OpeningPanelWidth(room, scale) : 0; }

bool IsPanelKey(int32_t keycode) { return keycode == SDLK_F12; }

Placement PlacePicture(int windowWidth, int windowHeight, int screenHeight) {
  Placement p;
  if (windowWidth >= ScreenWidth && windowHeight >= SizingHeight) {
    int scale = std::min(windowWidth / ScreenWidth, windowHeight / SizingHeight);
    p.width = ScreenWidth * scale;
    p.height = screenHeight * scale;
  } else {
    // Below 1x: one factor for both directions, the largest that fits.
    double factor = std::min(static_cast<double>(windowWidth) / ScreenWidth,
                             static_cast<double>(windowHeight) / SizingHeight);
    p.width = std::max(1, static_cast<int>(ScreenWidth * factor));
    p.height = std::max(1, static_cast<int>(screenHeight * factor));
  }
  p.x = (windowWidth - p.width) / 2;
  p.y = (windowHeight - p.height) / 2;
  return p;
}

int OpeningScale(int areaWidth, int areaHeight) {
  return std::max(1, std::min(areaWidth / ScreenWidth, areaHeight / SizingHeight));
}

void ScreenPixelAt(const Placement& placement, int screenHeight, int windowX, int windowY,
                   int* x, int* y) {
  // Floor division, so that a position left of or above the picture gives a negative pixel.
  auto floorDiv = [](long a, long b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); };
  *x = floorDiv(static_cast<long>(windowX - placement.x) * ScreenWidth, placement.width);
  *y = floorDiv(static_cast<long>(windowY - placement.y) * screenHeight, placement.height);
}

bool IsFullScreenKey(int32_t keycode, uint16_t modifiers) {
  if (keycode == SDLK_F11) return true;
  return (keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0;
}

uint16_t KeyDownCode(int32_t keycode, uint16_t modifiers) {
  bool shift = (modifiers & KMOD_SHIFT) != 0;
  bool ctrl = (modifiers & KMOD_CTRL) != 0;
  // Keypad keys with Num Lock off are the cursor keys; with it on they type digits (text input).
  bool keypadMoves = (modifiers & KMOD_NUM) == 0;
  switch (keycode) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return pckeys::Enter;
    case SDLK_ESCAPE:
      return pckeys::Esc;
    case SDLK_BACKSPACE:
      return pckeys::Backspace;
    case SDLK_TAB:
      return shift ? pckeys::ShiftTab : pckeys::Tab;
    case SDLK_DELETE:
      return pckeys::Del;
    case SDLK_INSERT:
      return pckeys::Ins;
    case SDLK_UP:
      return pckeys::Up;
    case SDLK_DOWN:
      return pckeys::Down;
    case SDLK_LEFT:
      return pckeys::Left;
    case SDLK_RIGHT:
      return pckeys::Right;
    case SDLK_HOME:
      return pckeys::Home;
    case SDLK_END:
      return pckeys::End;
    case SDLK_PAGEUP:
      return pckeys::PgUp;
    case SDLK_PAGEDOWN:
      return pckeys::PgDn;
    case SDLK_KP_8:
      return keypadMoves ? pckeys::Up : 0;
    case SDLK_KP_2:
      return keypadMoves ? pckeys::Down : 0;
    case SDLK_KP_4:
      return keypadMoves ? pckeys::Left : 0;
    case SDLK_KP_6:
      return keypadMoves ? pckeys::Right : 0;
    case SDLK_KP_7:
      return keypadMoves ? pckeys::Home : 0;
    case SDLK_KP_1:
      return keypadMoves ? pckeys::End : 0;
    case SDLK_KP_9:
      return keypadMoves ? pckeys::PgUp : 0;
    case SDLK_KP_3:
      return keypadMoves ? pckeys::PgDn : 0;
    case SDLK_KP_PERIOD:
      return keypadMoves ? pckeys::Del : 0;
    case SDLK_KP_0:
      return keypadMoves ? pckeys::Ins : 0;
    default:
      break;
  }
  if (keycode >= SDLK_F1 && keycode <= SDLK_F10) {
    return pckeys::FunctionKey(1 + static_cast<int>(keycode - SDLK_F1));
  }
  // Ctrl with a letter brings no text input; the PC gives the control character.
  if (ctrl && keycode >= SDLK_a && keycode <= SDLK_z) {
    return livescreen::CtrlLetterCode(static_cast<char32_t>(keycode));
  }
  return 0;
}

std::vector<uint16_t> TextInputCodes(const char* utf8) {
  std::vector<uint16_t> codes;
  std::string text = utf8 == nullptr ? "" : utf8;
  size_t at = 0;
  while (at < text.size()) {
    char32_t c = 0;
    uint16_t code = 0;
    if (!pckeys::DecodeUtf8(text, &at, &c)) {
      ++at;
      continue;
    }
    if (pckeys::ForUnicode(c, &code)) codes.push_back(code);
  }
  return codes;
}

}  // namespace sdlwindow
