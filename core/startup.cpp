// PENDING: placeholder until this command is built.
#include "core/model.h"
void StartUp() {}
void AllocateModelArrays() {}
void FreeModelArrays() {}
