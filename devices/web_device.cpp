#include "devices/web_device.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/pc_keys.h"
#include "pc/platform.h"
#include "devices/live_screen.h"
#include "devices/panel_source.h"
#include "devices/snapshot.h"

// The page's side (web/page.js keeps the event queue and the canvas in Module.page).

// Takes the oldest page event into out[0], out[1]; returns its kind, 0 when none is queued.
EM_JS(int, PageTakeEvent, (int* out), {
  var event = Module.page.takeEvent();
  if (!event) return 0;
  HEAP32[out >> 2] = event[1];
  HEAP32[(out >> 2) + 1] = event[2];
  return event[0];
});
// Resolves at the next page event, or after timeoutMs (never when negative).
EM_ASYNC_JS(void, PageWaitForEvent, (int timeoutMs), { await Module.page.nextEvent(timeoutMs); });
// Puts a picture of width x height RGBA pixels on the canvas, of which only the rectangle at
// (x, y) of w x h pixels changed; graphics is 1 on the graphics screen.
EM_JS(void, PageShow, (const uint8_t* rgba, int width, int height, int x, int y, int w, int h,
                       int graphics), {
  Module.page.show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                   [x, y, w, h], graphics);
});
// The 3D panel's canvas: its size in device pixels into out[0], out[1]; 0 while it is hidden.
EM_JS(int, PagePanelSize, (int* out), {
  var size = Module.page.panelSize();
  HEAP32[out >> 2] = size[0];
  HEAP32[(out >> 2) + 1] = size[1];
  return size[0] > 0 && size[1] > 0 ? 1 : 0;
});
// Puts the panel's picture of width x height RGBA pixels on its canvas.
EM_JS(void, PagePanelShow, (const uint8_t* rgba, int width, int height), {
  Module.page.panelShow(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
// Offers a saved file as a download.
EM_JS(void, PageFileSaved, (const char* path), { Module.page.fileSaved(UTF8ToString(path)); });
// Tells the page that the program has ended.
EM_JS(void, PageEnded, (int status), { Module.page.ended(status); });

namespace webdevice {

namespace {

// The kinds of page event, as page.js numbers them.
enum EventKind : int {
  NoEvent = 0,
  KeyCode = 1,     // a: a PC key code (special keys, from page.js's table)
  Character = 2,   // a: a Unicode character typed
  CtrlLetter = 3,  // a: 'a' to 'z' typed with Ctrl
  PointerMove = 4, // a, b: the pointer's pixel on the PC screen
  Button = 5,      // a: 0 left, 1 right; b: 1 down, 0 up
  Panel = 6,       // the panel's camera or canvas changed: no input, a wake-up to draw it
};

// The cursor blinks for this long after the last page event and then stays on, as the cursor of
// a desktop text field does, so that a page left alone does no work at all.
constexpr double CursorBlinksForMs = 10000;
// Input requests in a row that find nothing new before the device yields to the browser. A poll
// loop makes several requests a round (pointer, buttons, keyboard), and an event may take a few
// rounds to settle; only after that does the device wait for the next event.
constexpr int RequestsBeforeWait = 64;

struct Device {
  bool (*hasWork)() = nullptr;
  livescreen::ScreenCache screen;
  std::vector<uint32_t> rgba; // the picture on the canvas
  // What the canvas shows, to present only on a change.
  bool shownBlink = false;
  snapshot::Rect shownOverlay;  // where the cursor or the pointer is drawn on the canvas
  int shownPointerX = -1, shownPointerY = -1;
  bool shownPointer = false;
  bool presented = false;
  livescreen::FramePacer pacer;  // at most one picture a display frame while the program is busy
  int quietRequests = 0;
  double lastEventMs = 0;       // when the page last gave input
  // The 3D panel as its canvas shows it: the panel's revision and the canvas size drawn.
  std::vector<uint32_t> panelPixels;
  uint64_t panelRevision = 0;
  int panelWidth = 0, panelHeight = 0;
  livescreen::FramePacer panelPacer;
};
Device device;

bool CursorBlinking(double now) { return now - device.lastEventMs < CursorBlinksForMs; }

bool CursorBlinkOn() {
  double now = emscripten_get_now();
  return !CursorBlinking(now) || livescreen::BlinkOn(now);
}

// How long to wait for a page event: in text mode until the cursor blink next changes (or
// stops), else for as long as it takes (-1).
int WaitTimeoutMs() {
  double now = emscripten_get_now();
  if (machine::GraphicsMode || !CursorBlinking(now)) return -1;
  double wait = std::min(livescreen::UntilBlinkChange(now),
                         device.lastEventMs + CursorBlinksForMs - now);
  return static_cast<int>(wait) + 1;
}

uint32_t Rgba(int colour) {
  const uint8_t* rgb = snapshot::Palette[colour & 0x0F];
  return 0xFF000000u | (uint32_t{rgb[2]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[0];
}

// The smallest rectangle holding both.
snapshot::Rect Union(const snapshot::Rect& a, const snapshot::Rect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  int right = std::max(a.x + a.width, b.x + b.width);
  int bottom = std::max(a.y + a.height, b.y + b.height);
  return snapshot::Rect{left, top, right - left, bottom - top};
}

// Puts the screen with its cursor or pointer on the canvas. While the screen itself has not
// changed only the cursor's or the pointer's old and new places are redrawn, so that a cursor
// blink costs one cell.
void Present() {
  bool whole = !device.presented || device.screen.Stale();
  snapshot::Image picture = device.screen.Current();
  bool blink = CursorBlinkOn();
  snapshot::Rect overlay = snapshot::DrawOverlay(&picture, blink);
  if (device.rgba.size() != picture.pixels.size()) {
    device.rgba.resize(picture.pixels.size());
    whole = true;
  }
  snapshot::Rect changed = whole ? snapshot::Rect{0, 0, picture.width, picture.height}
                                 : Union(device.shownOverlay, overlay);
  for (int y = changed.y; y < changed.y + changed.height; ++y) {
    for (int x = changed.x; x < changed.x + changed.width; ++x) {
      size_t i = static_cast<size_t>(y) * picture.width + x;
      device.rgba[i] = Rgba(picture.pixels[i]);
    }
  }
  if (!changed.Empty()) {
    PageShow(reinterpret_cast<const uint8_t*>(device.rgba.data()), picture.width, picture.height,
             changed.x, changed.y, changed.width, changed.height, machine::GraphicsMode ? 1 : 0);
  }
  device.shownOverlay = overlay;
  device.shownBlink = blink;
  device.shownPointer = machine::GraphicsMode && machine::MousePointerShown();
  device.shownPointerX = machine::MouseX();
  device.shownPointerY = machine::MouseY();
  device.presented = true;
  device.pacer.Presented(emscripten_get_now());
}

// Whether the canvas is out of date.
bool Changed() {
  if (!device.presented || device.screen.Stale()) return true;
  if (!machine::GraphicsMode) return CursorBlinkOn() != device.shownBlink;
  bool pointer = machine::MousePointerShown();
  return pointer != device.shownPointer ||
         (pointer && (machine::MouseX() != device.shownPointerX ||
                      machine::MouseY() != device.shownPointerY));
}

// Draws the 3D panel on its canvas when its picture changed (a new revision or canvas size),
// at most once a display frame; a hidden panel costs nothing.
void ShowPanelIfChanged() {
  const panel::Source* source = panel::Installed();
  if (source == nullptr) return;
  const double now = emscripten_get_now();
  if (!device.panelPacer.Due(now)) return;
  int size[2] = {0, 0};
  if (PagePanelSize(size) == 0) return;
  const int width = std::min(size[0], 4096), height = std::min(size[1], 4096);
  const uint64_t revision = source->revision();
  if (revision == device.panelRevision && width == device.panelWidth && height == device.panelHeight) return;
  source->draw(width, height, &device.panelPixels);
  PagePanelShow(reinterpret_cast<const uint8_t*>(device.panelPixels.data()), width, height);
  device.panelRevision = revision;
  device.panelWidth = width;
  device.panelHeight = height;
  device.panelPacer.Presented(now);
}

// Moves every queued page event into the machine; true when one of them was input.
bool PumpEvents() {
  bool input = false;
  int args[2];
  // Events wait in the page's queue while the keyboard buffer is full, so keys typed ahead
  // while the program was busy are not lost.
  while (!machine::KeyBufferFull()) {
    int kind = PageTakeEvent(args);
    if (kind == NoEvent) break;
    switch (kind) {
      case KeyCode:
        machine::PushKey(static_cast<uint16_t>(args[0]));
        break;
      case Character: {
        uint16_t code = 0;
        if (pckeys::ForUnicode(static_cast<char32_t>(args[0]), &code)) machine::PushKey(code);
        break;
      }
      case CtrlLetter:
        if (uint16_t code = livescreen::CtrlLetterCode(static_cast<char32_t>(args[0]))) {
          machine::PushKey(code);
        }
        break;
      case PointerMove:
        machine::MouseMoveTo(args[0], args[1]);
        break;
      case Button:
        machine::MouseButton(args[0], args[1] != 0);
        break;
      default:
        continue;
    }
    input = true;
  }
  if (input) device.lastEventMs = emscripten_get_now();
  return input;
}

void OnInputRequest() {
  if (PumpEvents()) {
    device.quietRequests = 0;
  } else if (++device.quietRequests >= RequestsBeforeWait) {
    // Nothing has happened for a while: show the screen as it stands and give the processor
    // back to the browser until something can change it.
    if (Changed()) Present();
    device.panelPacer = livescreen::FramePacer{};  // a change seen now is drawn before the wait
    ShowPanelIfChanged();
    PageWaitForEvent(WaitTimeoutMs());
    if (PumpEvents()) device.quietRequests = 0;
  }
  if (Changed() && device.pacer.Due(emscripten_get_now())) Present();
  ShowPanelIfChanged();
}

void OnFileSaved(const char* path) { PageFileSaved(path); }

void OnShutdown(int status) {
  Present();
  PageEnded(status);
}

}  // namespace

void Open(bool (*hasWork)()) {
  // emscripten starts with a mask of 0777, which would save every file with mode 0000, unreadable
  // when read back; a file the program saves is an ordinary file.
  umask(022);
  device = Device{};
  device.hasWork = hasWork;
  device.lastEventMs = emscripten_get_now();
  machine::SetInputRequestHandler(OnInputRequest);
  machine::SetFileSavedHandler(OnFileSaved);
  machine::SetShutdownHandler(OnShutdown);
  Present();
}

}  // namespace webdevice

// For the page: whether leaving it would lose a profile or a solid.
extern "C" EMSCRIPTEN_KEEPALIVE int gyrolux_has_work() {
  return webdevice::device.hasWork != nullptr && webdevice::device.hasWork() ? 1 : 0;
}

// For the page and its tests: the text screen as 25 lines of UTF-8, as replay snapshots give it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gyrolux_text_lines() {
  static std::string lines;
  lines = snapshot::TextLines();
  return lines.c_str();
}

// For the page: the panel's camera. Each change shows once the program next takes its events
// (the page queues a Panel event to wake it).
extern "C" EMSCRIPTEN_KEEPALIVE void gyrolux_panel_orbit(double yawDegrees, double pitchDegrees) {
  if (const panel::Source* source = panel::Installed()) source->orbit(yawDegrees, pitchDegrees);
}
extern "C" EMSCRIPTEN_KEEPALIVE void gyrolux_panel_zoom(double factor) {
  if (const panel::Source* source = panel::Installed(); source != nullptr && factor > 0) source->zoom(factor);
}
extern "C" EMSCRIPTEN_KEEPALIVE void gyrolux_panel_reset() {
  if (const panel::Source* source = panel::Installed()) source->reset();
}
// For the page: writes the panel's solid to path (its extension names the format) and returns
// "1" and the mesh report, or "0" and why not.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gyrolux_panel_save(const char* path) {
  static std::string result;
  const panel::Source* source = panel::Installed();
  std::string line = "this program has no solid to download";
  const bool saved = source != nullptr && source->save != nullptr && source->save(path, &line);
  result = (saved ? "1" : "0") + line;
  return result.c_str();
}
// For the page: the name that the panel's solid is downloaded by, before the format's extension.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gyrolux_panel_name() {
  static std::string name;
  const panel::Source* source = panel::Installed();
  name = source != nullptr && source->name != nullptr ? source->name() : "solid";
  return name.c_str();
}
// For the tests: the panel's revision as last drawn on its canvas (0 before the first).
extern "C" EMSCRIPTEN_KEEPALIVE double gyrolux_panel_drawn() {
  return static_cast<double>(webdevice::device.panelRevision);
}

// For the tests: whether the canvas shows the cursor or the pointer over the screen's pixels.
extern "C" EMSCRIPTEN_KEEPALIVE int gyrolux_overlay_shown() {
  return webdevice::device.shownOverlay.Empty() ? 0 : 1;
}
