// The build step of `gyrolux build` for springs: a helix of a closed profile with the spring
// options, or a plain helix whose turns touch, as one closed mesh.
#pragma once
#include "app/build_options.h"
#include "mesh/mesh.h"
#include "mesh/mesh_builder.h"
#include "mesh/mesh_check.h"

// True when the spring stage builds this helix: a spring option was given, or the turns of
// the plain helix touch.
bool BuildsSpring(const BuildOptions& o, const MeshOptions& options);

// Builds the spring of the options into *mesh and *facts, with *joined set when touching turns
// were joined; returns BuildOk, or BuildFailed with the one-line reason printed.
int BuildSpringMesh(const BuildOptions& o, const MeshOptions& options, Mesh* mesh, MeshFacts* facts, bool* joined);
