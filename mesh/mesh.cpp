// The modern mesh's storage type has no behaviour of its own yet; the builder fills it.
#include "mesh/mesh.h"
