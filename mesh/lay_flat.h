// Laying a solid down for printing: the largest flat face that it can stand on (a plane that
// has the whole solid on one side) is turned to face down and put on y = 0, the height of the
// build plate once Y is turned up.
#pragma once

#include "mesh/mesh.h"

// Turns the mesh (its positions and normals) so that its largest face it can stand on faces -Y
// and lies on y = 0, the solid above it; the other axes keep their origin. A mesh with no flat
// face it can stand on is only moved up onto y = 0.
void LayFlat(Mesh* mesh);
