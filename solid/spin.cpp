// The spin and its done flags, in one place.
#include "solid/spin.h"

#include "model/model.h"
#include "solid/helical.h"
#include "solid/revolve.h"

// The kind is recorded here as well as in the two commands, so a direct caller also leaves
// LastSpinHelical in step with the done flags.
void SpinModelProfile(SpinKind kind) {
  LastSpinHelical = kind == SpinKind::Helical ? 1 : 0;
  if (kind == SpinKind::Helical) {
    HelicalSweep(NumProfilePoints, SegmentsPerRev, ProfilePoints, DeltaYPerRev, NumRevolutions);
    HelicalDone = 1;
    RevolveDone = 0;
  } else {
    RevolveProfile(NumProfilePoints, SegmentsPerRev, ProfilePoints);
    RevolveDone = 1;
    HelicalDone = 0;
  }
}
