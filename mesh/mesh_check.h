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
  double area = 0.0;               // the triangles' surface area
  double min[3] = {0, 0, 0};       // bounds of the positions (all 0 for an empty mesh)
  double max[3] = {0, 0, 0};
  // A manifold solid: see JudgeSolid.
  bool Closed() const;
};

// What a mesh is, as printers take it. A solid has triangles; every welded edge is in exactly
// two of them, running it opposite ways; no two welded vertices share one position; and its
// volume is positive and more than NegligibleVolume. The first rule a mesh breaks, in this
// order, is its verdict.
enum class SolidVerdict {
  Solid,
  Empty,          // no triangles
  Open,           // boundary edges
  BadEdges,       // non-manifold edges, or edges between triangles facing opposite ways
  Flat,           // edges matched, but no volume to speak of: no thicker than rounding
  Inward,         // edges matched, but the volume is negative: the shell faces inward
  TouchesItself,  // edges matched, but welded vertices share positions
};
SolidVerdict JudgeSolid(const MeshFacts& facts);

// Flatness is judged by thickness, not by size: a mesh whose volume over its surface area (half
// the thickness of a thin slab) is at most FlatThicknessSteps steps of single precision at its
// largest coordinate is flat. Rounding the positions of an exactly flat mesh (all points in one
// plane, or a sheet folded onto itself) to floats moves each by at most a step, which changes
// the volume by at most about area times a step; a real solid, however thin, that a float
// position can hold is thicker than that. A long thin part keeps its volume against its own
// thickness, where a share of the bounds' cube would call it flat.
constexpr double FlatThicknessSteps = 8.0;
// The volume at or below which a mesh of these facts is flat.
double NegligibleVolume(const MeshFacts& facts);

MeshFacts CheckMesh(const Mesh& mesh);

// The bounds of the positions into min and max (all 0 for an empty mesh).
void MeshBounds(const Mesh& mesh, double min[3], double max[3]);

// The welded vertices that share their position with another welded vertex.
uint64_t CountCoincidentVertices(const Mesh& mesh);

// Recounts the edges of a mesh whose welded vertices share positions (CountCoincidentVertices
// above 0), into boundaryEdges, nonManifoldEdges and misorientedEdges. Edges are counted by
// their weld as CheckMesh counts them, but a welded edge of one triangle at the place of other
// triangles' edges is no boundary: the place is one non-manifold edge of three or more triangles
// (a tail of the profile that meets the solid on a ring of its own). Two welded edges at one
// place with a triangle each stay two boundary edges, as a writer that numbers the vertices by
// their weld leaves them open; and a sheet folded onto itself, whose welded edges are matched,
// stays matched (and flat).
void CountEdgesByPosition(const Mesh& mesh, MeshFacts* facts);

// The sum of the triangles' areas.
double MeshArea(const Mesh& mesh);

// True when weldedIndex is honest: render vertices with one welded index have one position, and
// different welded indices have different positions.
bool WeldMatchesPositions(const Mesh& mesh);

// "closed, volume 12.3456"; "open (N boundary edges)" with any non-manifold edges and edges
// between triangles that face opposite ways; "not one consistent shell (N non-manifold edges)"
// (or the edges between triangles facing opposite ways) when no edge is a boundary; "flat,
// volume 2.9e-07"; or "touching itself (N vertices share a position)".
std::string MeshState(const MeshFacts& facts);

// "2400 triangles, 1202 vertices, closed, volume 12.3456, X -1.5 1.5 Y -1.6 1.6 Z -1.5 1.5";
// the state as MeshState gives it, and turnsOverlap adds that the turns overlap.
std::string MeshSummary(const MeshFacts& facts, bool turnsOverlap);
