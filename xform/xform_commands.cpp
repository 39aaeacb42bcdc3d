// PENDING: placeholder until this command is built.
#include "xform/xform_commands.h"
void XFormScale() {}
void XFormTranslate() {}
void XFormRotate() {}
void XFormOriginal() {}
