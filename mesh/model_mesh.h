// The mesh options of the model's current settings: its profile, Spin-Settings, the kind of
// the last spin and the net transform; a full turn and the default smooth angle.
#pragma once
#include "mesh/mesh_builder.h"

MeshOptions MeshOptionsFromModel();
