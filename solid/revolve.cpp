// PENDING: placeholder until this command is built.
#include "solid/revolve.h"
int16_t SpinRevolve() { return 0; }
void RevolveProfile(int16_t, int16_t, const ProfilePoint*) {}
int16_t RevolveRefusal(SpinMessage* message) { message->count = 0; return 0; }
