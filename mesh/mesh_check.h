// Facts about a mesh that printers and renderers care about: is it closed, which way does it
// face, how big is it. The mesh is welded by its weldedIndex: two corners are one vertex when
// their welded index is the same.
#pragma once
#include <cstdint>
#include <string>

#include "mesh/mesh.h"

struct MeshFacts {
  uint64_t triangles = 0;
  uint32_t vertices = 0;           // distinct welded positions used by triangles
  uint64_t boundaryEdges = 0;      // edges with one triangle
  uint64_t nonManifoldEdges = 0;   // edges with more than two triangles
  uint64_t misorientedEdges = 0;   // edges with two triangles that run them the same way
  uint64_t coincidentVertices = 0; // welded vertices that share their position with another
  double volume = 0.0;             // signed: positive when a closed mesh faces outward
  double min[3] = {0, 0, 0};       // bounds of the positions (all 0 for an empty mesh)
  double max[3] = {0, 0, 0};
  // A manifold solid: see JudgeSolid.
  bool Closed() const;
};

// What a mesh is, as printers take it. A solid has triangles; every welded edge is in exactly
// two of them, running it opposite ways; no two welded vertices share one position; and its
// volume is positive and more than NegligibleVolumeShare of the cube on the bounds' longest
// side. The first rule a mesh breaks, in this order, is its verdict.
enum class SolidVerdict {
  Solid,
  Empty,          // no triangles
  Open,           // boundary edges
  BadEdges,       // non-manifold edges, or edges between triangles facing opposite ways
  Flat,           // edges matched, but no volume to speak of
  Inward,         // edges matched, but the volume is negative: the shell faces inward
  TouchesItself,  // edges matched, but welded vertices share positions
};
SolidVerdict JudgeSolid(const MeshFacts& facts);

// A volume at most this share of the cube on the bounds' longest side is none: float positions
// of an exactly flat sweep leave a volume near 1e-7 of it, and a real solid that thin is below
// what a float position can hold.
constexpr double NegligibleVolumeShare = 1e-6;
double NegligibleVolume(const MeshFacts& facts);

MeshFacts CheckMesh(const Mesh& mesh);

// The bounds of the positions into min and max (all 0 for an empty mesh).
void MeshBounds(const Mesh& mesh, double min[3], double max[3]);

// The welded vertices that share their position with another welded vertex.
uint64_t CountCoincidentVertices(const Mesh& mesh);

// True when weldedIndex is honest: render vertices with one welded index have one position, and
// different welded indices have different positions.
bool WeldMatchesPositions(const Mesh& mesh);

// "closed, volume 12.3456"; "open (N boundary edges)" with any non-manifold edges and edges
// between triangles that face opposite ways; "flat, volume 2.9e-07"; or "touching itself (N
// vertices share a position)".
std::string MeshState(const MeshFacts& facts);

// "2400 triangles, 1202 vertices, closed, volume 12.3456, X -1.5 1.5 Y -1.6 1.6 Z -1.5 1.5";
// the state as MeshState gives it, and turnsOverlap adds that the turns overlap.
std::string MeshSummary(const MeshFacts& facts, bool turnsOverlap);
