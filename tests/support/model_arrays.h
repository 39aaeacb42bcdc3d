// The model set up for unit tests that run the generators, the transform, the normals or the
// scene writer without the start-up: the solid arrays, the transform, a profile, the checks
// every spin must pass, and a fixture for the spins.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/model.h"
#include "pc/machine.h"
#include "tests/support/key_script.h"
#include "tests/support/model_defaults.h"
#include "tests/support/solid_arrays.h"

namespace modelarrays {

// The identity in all four transform matrices and NetScale (1, 1, 1), as start-up leaves them.
inline void SetIdentityTransform() {
  for (Matrix4* m : {&ScaleMatrix, &RotateMatrix, &TranslateMatrix, &NetMatrix}) {
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) m->m[i][j] = (i == j && i > 0) ? 1.0 : 0.0;
  }
  for (float& s : NetScale) s = 1.0f;
}

// Puts a profile of the given (X, Y) points into the model and marks it defined.
inline void SetProfile(std::initializer_list<std::pair<float, float>> points) {
  NumProfilePoints = 0;
  for (const auto& p : points) {
    ProfilePoints[NumProfilePoints].X = p.first;
    ProfilePoints[NumProfilePoints].Y = p.second;
    ProfilePoints[NumProfilePoints].PixelX = 0;
    ProfilePoints[NumProfilePoints].PixelY = 0;
    ++NumProfilePoints;
  }
  ProfileDefined = 1;
}

// The invariants every spin leaves: facets of 3 or 4 sides stored without gaps, each facet its
// own draw-list entry, every vertex number below NumVertices, counts within the capacities.
inline ::testing::AssertionResult FacetInvariantsHold() {
  if (NumFacets > MaxFacets || NumVertices > MaxVertices || NumFacetIndices > MaxFacetIndices)
    return ::testing::AssertionFailure() << "a count exceeds its capacity";
  int sum = 0;
  for (int f = 0; f < NumFacets; ++f) {
    if (FacetSides[f] != 3 && FacetSides[f] != 4)
      return ::testing::AssertionFailure() << "facet " << f << " has " << FacetSides[f] << " sides";
    if (FacetFirst[f] != sum)
      return ::testing::AssertionFailure() << "facet " << f << " starts at " << FacetFirst[f]
                                           << ", expected " << sum;
    if (FacetDrawList[f] != f)
      return ::testing::AssertionFailure() << "draw list entry " << f << " is " << FacetDrawList[f];
    for (int k = 0; k < FacetSides[f]; ++k) {
      int v = FacetIndices[sum + k];
      if (v < 0 || v >= NumVertices)
        return ::testing::AssertionFailure() << "facet " << f << " uses vertex " << v;
    }
    sum += FacetSides[f];
  }
  if (sum != NumFacetIndices)
    return ::testing::AssertionFailure() << "NumFacetIndices " << NumFacetIndices << ", sides add to "
                                         << sum;
  return ::testing::AssertionSuccess();
}

// The vertex numbers of facet f, in order.
inline std::vector<int> FacetVertices(int f) {
  std::vector<int> out;
  for (int k = 0; k < FacetSides[f]; ++k) out.push_back(FacetIndices[FacetFirst[f] + k]);
  return out;
}

// A fixture for the spins: the model as start-up leaves it, a reset machine and the solid arrays
// at the start-up capacities; a key script the test started is stopped afterwards.
class SpinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    modeldefaults::Set();
    machine::Reset();
  }
  void TearDown() override { keyscript::Stop(); }
  Arrays arrays;
};

}  // namespace modelarrays
