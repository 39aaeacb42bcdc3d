// Whether a mesh encloses a solid: its triangles' edges, taken between welded positions.
#pragma once
#include <cstdint>
#include "mesh/mesh.h"

struct EdgeTally {
  uint64_t openEdges = 0;       // edges that only one triangle has (the surface's boundary)
  uint64_t unpairedEdges = 0;   // other edges not met once by a triangle running the other way:
                                // three or more triangles, or two that disagree in winding
  uint64_t degenerateTriangles = 0;  // triangles with two corners at one welded position
  double signedVolume = 0.0;    // volume enclosed, positive when the triangles face outward
};

// Tallies the edges of the mesh's triangles by their welded corners. A triangle with two corners
// at one welded position has no area and is left out (its edges cancel each other).
EdgeTally TallyEdges(const Mesh& mesh);

// True when the tally describes a closed, consistently wound surface facing outward.
inline bool EnclosesSolid(const EdgeTally& tally) {
  return tally.openEdges == 0 && tally.unpairedEdges == 0 && tally.signedVolume > 0.0;
}
