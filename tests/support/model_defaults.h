// The model as start-up leaves it on a VGA screen, for unit tests that call a command without
// running the whole start-up (no memory report, no key wait, no graphics probe).
#pragma once

#include <cstring>

#include "model/model.h"

namespace modeldefaults {

// Three texture buffers of 81 bytes, as start-up allocates them.
inline char TextureBuffers[4][81];

inline void Set(int screenMaxY = 479) {
  ScreenMaxX = 639;
  ScreenMaxY = static_cast<int16_t>(screenMaxY);
  SetStartUpDefaults();
  // State that start-up finds at zero, put back for the next test in the same process.
  YLimit = 0.0f;
  std::memset(ProfilePoints, 0, sizeof ProfilePoints);
  CurrentMenu = 0;
  CurrentItem = 0;
  for (int k = 1; k <= 3; ++k) {
    TextureBuffers[k][0] = 0;
    TextureString[k] = TextureBuffers[k];
  }
}

}  // namespace modeldefaults
