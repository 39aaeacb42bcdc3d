// The model as start-up leaves it on a VGA screen, for unit tests that call a command without
// running the whole start-up (no memory report, no key wait, no graphics probe).
#pragma once

#include "model/model.h"

namespace modeldefaults {

// Three texture buffers of 81 bytes, as start-up allocates them.
inline char TextureBuffers[4][81];

inline void Set(int screenMaxY = 479) {
  ScreenMaxX = 639;
  ScreenMaxY = static_cast<int16_t>(screenMaxY);
  for (int k = 1; k <= 3; ++k) TextureString[k] = TextureBuffers[k];
  ResetModel();
}

}  // namespace modeldefaults
