// The mesh options of the model's current settings: its profile, the kind of the Spin command
// last chosen, Spin-Settings' pitch and revolutions, the net transform, and DAT-Export's own
// settings (segments, angle, smooth angle). DAT-Export and the 3D panel build from these.
#pragma once
#include "mesh/mesh_builder.h"

MeshOptions MeshOptionsFromModel();
