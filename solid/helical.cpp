// PENDING: placeholder until this command is built.
#include "solid/helical.h"
int16_t SpinHelical() { return 0; }
void HelicalSweep(int16_t, int16_t, const ProfilePoint*, float, int16_t) {}
int16_t HelicalRefusal(SpinMessage* message) { message->count = 0; return 0; }
