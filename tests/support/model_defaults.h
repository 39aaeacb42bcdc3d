// The model as start-up leaves it on a VGA screen, for unit tests that call a command without
// running the whole start-up (no memory report, no key wait, no graphics probe).
#pragma once

#include <cstdio>
#include <cstring>

#include "core/model.h"

namespace modeldefaults {

// Three texture buffers of 81 bytes, as start-up allocates them.
inline char TextureBuffers[4][81];

inline void Set(int screenMaxY = 479) {
  ScreenMaxX = 639;
  ScreenMaxY = static_cast<int16_t>(screenMaxY);
  XSnap = 0.01f;
  YSnap = 0.01f;
  YLimit = 0.0f;
  DeltaYPerRev = 0.0f;
  NumRevolutions = 1;
  SegmentsPerRev = 10;
  BoundingClearance = 0.1f;
  std::snprintf(ProfileSaveName, FileNameSize, "GYROLUX.PRF");
  std::snprintf(ProfileReadName, FileNameSize, "GYROLUX.PRF");
  std::snprintf(SceneFileName, FileNameSize, "GYROLUX.DAT");
  for (float& s : NetScale) s = 1.0f;
  for (double& e : Extents) e = 0.0;
  std::memset(ProfilePoints, 0, sizeof ProfilePoints);
  NumProfilePoints = 0;
  ProfileDefined = 0;
  RevolveDone = 0;
  HelicalDone = 0;
  CurrentMenu = 0;
  CurrentItem = 0;
  for (int k = 1; k <= 3; ++k) {
    TextureBuffers[k][0] = 0;
    TextureString[k] = TextureBuffers[k];
  }
}

}  // namespace modeldefaults
