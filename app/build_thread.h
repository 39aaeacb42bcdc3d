// The build step of `gyrolux build --thread`: the model's profile revolved whole with a thread
// on part of it, as one closed mesh.
#pragma once
#include "app/build_options.h"
#include "mesh/mesh.h"
#include "mesh/mesh_builder.h"
#include "mesh/mesh_check.h"

// Builds the threaded revolve of the profile in options (with its transform) into *mesh and
// *facts; returns BuildOk, or BuildFailed with the one-line reason printed.
int BuildThreadedMesh(const BuildOptions& o, const MeshOptions& options, Mesh* mesh, MeshFacts* facts);
