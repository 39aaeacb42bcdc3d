// The eight solid arrays of the model, at the start-up capacities unless told otherwise, for code
// that runs the generators, the transform, the normals, the viewer or the writers without the
// start-up (tests and benchmarks alike, so no test framework here). Each array is its own heap
// block of exactly its capacity, so the sanitizer catches any write past its end.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "model/model.h"

namespace modelarrays {

// Sets the capacities (the given facets, four vertices and four indices a facet) and points the
// model's arrays at blocks of those sizes, zero-filled, with no solid in them; puts the pointers
// back to null when it goes.
struct Arrays {
  std::vector<Point3> spun, vertices, view, normals;
  std::vector<int16_t> first, sides, drawList, indices;

  explicit Arrays(int16_t facets = 1300) {
    MaxFacets = facets;
    MaxVertices = 4 * MaxFacets;
    MaxFacetIndices = MaxVertices;
    spun.assign(MaxVertices, Point3{0, 0, 0});
    vertices.assign(MaxVertices, Point3{0, 0, 0});
    view.assign(MaxVertices, Point3{0, 0, 0});
    normals.assign(MaxVertices, Point3{0, 0, 0});
    first.assign(MaxFacets, 0);
    sides.assign(MaxFacets, 0);
    drawList.assign(MaxFacets, 0);
    indices.assign(MaxFacetIndices, 0);
    SpunVertices = spun.data();
    Vertices = vertices.data();
    ViewVertices = view.data();
    VertexNormals = normals.data();
    FacetFirst = first.data();
    FacetSides = sides.data();
    FacetDrawList = drawList.data();
    FacetIndices = indices.data();
    NumVertices = NumFacets = NumFacetIndices = 0;
  }
  ~Arrays() {
    SpunVertices = Vertices = ViewVertices = VertexNormals = nullptr;
    FacetFirst = FacetSides = FacetDrawList = FacetIndices = nullptr;
  }
  Arrays(const Arrays&) = delete;
  Arrays& operator=(const Arrays&) = delete;
};

// Appends a facet of the vertex numbers to the facet arrays, stored after the facets there and
// as its own draw-list entry, as every spin leaves them; the vertices are the caller's.
inline void AddFacet(const std::vector<int16_t>& numbers) {
  FacetFirst[NumFacets] = NumFacetIndices;
  FacetSides[NumFacets] = static_cast<int16_t>(numbers.size());
  FacetDrawList[NumFacets] = NumFacets;
  for (int16_t v : numbers) FacetIndices[NumFacetIndices++] = v;
  ++NumFacets;
}

// Puts the facets, each a list of vertex numbers, into the facet arrays in place of any there.
inline void SetFacets(std::initializer_list<std::initializer_list<int16_t>> facets) {
  NumFacets = 0;
  NumFacetIndices = 0;
  for (const auto& facet : facets) AddFacet(facet);
}

}  // namespace modelarrays
