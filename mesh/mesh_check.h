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
  double volume = 0.0;             // signed: positive when a closed mesh faces outward
  double min[3] = {0, 0, 0};       // bounds of the positions (all 0 for an empty mesh)
  double max[3] = {0, 0, 0};
  bool Closed() const {
    return triangles > 0 && boundaryEdges == 0 && nonManifoldEdges == 0 && misorientedEdges == 0;
  }
};

MeshFacts CheckMesh(const Mesh& mesh);

// The bounds of the positions into min and max (all 0 for an empty mesh).
void MeshBounds(const Mesh& mesh, double min[3], double max[3]);

// True when weldedIndex is honest: render vertices with one welded index have one position, and
// different welded indices have different positions.
bool WeldMatchesPositions(const Mesh& mesh);

// "closed, volume 12.3456", or "open (N boundary edges)" with any non-manifold edges and edges
// between triangles that face opposite ways.
std::string MeshState(const MeshFacts& facts);

// "2400 triangles, 1202 vertices, closed, volume 12.3456, X -1.5 1.5 Y -1.6 1.6 Z -1.5 1.5";
// the state as MeshState gives it, and turnsOverlap adds that the turns overlap.
std::string MeshSummary(const MeshFacts& facts, bool turnsOverlap);
