// PENDING: placeholder until this command is built.
#include "xform/wireframe.h"
void ViewSolid() {}
