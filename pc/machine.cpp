// The machine's memory (screens, flags), the adapter choice and the hooks that connect the
// platform to a device.
#include "pc/machine.h"

#include <cstdio>

#include "pc/machine_internal.h"
#include "pc/platform.h"

namespace machine {

Cell Text[TextRows][TextColumns];
int CursorX = 1, CursorY = 1;
uint8_t Pixels[GraphicsMaxHeight][GraphicsWidth];
bool GraphicsMode = false;
uint64_t ScreenVersion = 0;

namespace {
Adapter currentAdapter = Adapter::Vga;
InputRequestHandler inputHandler = nullptr;
ShutdownHandler shutdownHandler = nullptr;
FileSavedHandler fileSavedHandler = nullptr;
bool shutdownRunning = false;

// Every part of the machine back to its power-on state. The graphics memory is cleared unless it
// is known to hold zeros already.
void ResetParts(bool clearPixels) {
  internal::ResetConsole();
  internal::ResetKeyboard();
  internal::ResetGraphics(clearPixels);
  internal::ResetMouse();
  internal::ResetHeap();
  GraphicsMode = false;
  internal::Touch();
}

// The console starts from its power-on state even before the first Reset. The graphics memory
// is static, so it starts as zeros: clearing it here would cost every run, a batch run that never
// draws included, a page fault for each of its 75 pages and a pass over 300 KB.
struct PowerOn {
  PowerOn() { ResetParts(false); }
} powerOn;
}  // namespace

void SetAdapter(Adapter adapter) { currentAdapter = adapter; }

Adapter CurrentAdapter() { return currentAdapter; }

int GraphicsHeight() { return currentAdapter == Adapter::Ega ? 350 : 480; }

void SetInputRequestHandler(InputRequestHandler handler) { inputHandler = handler; }

void RequestInput() {
  if (inputHandler != nullptr) {
    inputHandler();
    return;
  }
  // Without a device nothing will ever arrive: end instead of waiting forever.
  if (!KeyWaiting()) {
    std::fprintf(stderr, "gyrolux: no more input\n");
    EndProgram(3);
  }
}

void SetShutdownHandler(ShutdownHandler handler) { shutdownHandler = handler; }

void SetFileSavedHandler(FileSavedHandler handler) { fileSavedHandler = handler; }

void Reset() { ResetParts(true); }

namespace internal {

void RunShutdownHandler(int status) {
  // A handler that itself ends the program must not run twice.
  if (shutdownHandler == nullptr || shutdownRunning) return;
  shutdownRunning = true;
  shutdownHandler(status);
}

void ReportFileSaved(const char* path) {
  if (fileSavedHandler != nullptr) fileSavedHandler(path);
}

void Touch() { ++ScreenVersion; }

}  // namespace internal
}  // namespace machine
