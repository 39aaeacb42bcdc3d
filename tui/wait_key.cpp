#include "tui/wait_key.h"

#include "platform/platform.h"

void WaitForAnyKey() {
  if (getch() == 0) getch();
}
