// Real meshes for the writers' tests, as the mesh builder makes them: a revolve of the sphere
// profile (closed on the axis at both ends) and a capped three-turn helix of a 12-sided circle.
#pragma once

#include <cmath>
#include <vector>

#include "mesh/mesh_builder.h"

namespace sweptmeshes {

inline MeshOptions Revolve() {
  MeshOptions options;
  options.profile = {{0, 0}, {0.7, 0.7}, {1, 1.7}, {0.7, 2.7}, {0, 3.4}};
  options.segments = 24;
  return options;
}

inline MeshOptions Helix() {
  MeshOptions options;
  for (int k = 0; k <= 12; ++k)
    options.profile.push_back({2 + 0.4 * std::cos(k * M_PI / 6), 0.4 * std::sin(k * M_PI / 6)});
  options.helical = true;
  options.pitch = 1;
  options.revolutions = 3;
  options.segments = 32;
  return options;
}

// Both, for the tests that go through them in turn.
inline std::vector<MeshOptions> RevolveAndHelix() { return {Revolve(), Helix()}; }

}  // namespace sweptmeshes

namespace sweptmeshes {

// A spring of a few million triangles: the 12-sided circle of Helix() at the builder's finest
// segments, turns times (30 turns: 2.95 million triangles).
inline MeshOptions LongSpring(int turns = 30, bool shading = true) {
  MeshOptions options = Helix();
  options.segments = MaxMeshSegments;
  options.revolutions = turns;
  options.shading = shading;
  return options;
}

}  // namespace sweptmeshes
