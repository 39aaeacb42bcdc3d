/*
 * Blocks until a key arrives, then discards it.
 */
#include "tui/wait_key.h"

#include "pc/platform.h"

void WaitForAnyKey() {
  // After a 0, the key's second code is already waiting.
  if (getch() == 0) getch();
}
