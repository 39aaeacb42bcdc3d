// The keyboard buffer of 16 key codes and the program's ways of reading it.
#include <cstdint>

#include "pc/machine.h"
#include "pc/machine_internal.h"
#include "pc/platform.h"

namespace {

constexpr int BufferSize = 16;
constinit uint16_t buffer[BufferSize] = {};
constinit int head = 0, count = 0;
// The scan code that getch hands out after the 0 of a key without a character.
constinit int pendingScan = -1;

uint16_t Take() {
  uint16_t code = buffer[head];
  head = (head + 1) % BufferSize;
  --count;
  return code;
}

}  // namespace

namespace machine {

void PushKey(uint16_t code) {
  if (count == BufferSize) return;
  buffer[(head + count) % BufferSize] = code;
  ++count;
}

bool KeyWaiting() { return count > 0; }

bool KeyBufferFull() { return count == BufferSize; }

namespace internal {
void ResetKeyboard() {
  head = 0;
  count = 0;
  pendingScan = -1;
}
}  // namespace internal

}  // namespace machine

int bioskey(int command) {
  if (command == 1) {
    machine::RequestInput();
    return count > 0 ? buffer[head] : 0;
  }
  if (command != 0) return 0;  // the shift state is not modelled
  for (;;) {
    if (count > 0) return Take();
    machine::RequestInput();
  }
}

int getch() {
  if (pendingScan >= 0) {
    int scan = pendingScan;
    pendingScan = -1;
    return scan;
  }
  int code = bioskey(0);
  if ((code & 0xFF) == 0) {
    pendingScan = (code >> 8) & 0xFF;
    return 0;
  }
  return code & 0xFF;
}
