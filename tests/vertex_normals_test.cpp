// Vertex normals: facet normals from the first three vertices, area-weighted sums, poles, seams,
// cancelling back-to-back facets, and the transform's effect.
#include "scene/vertex_normals.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/model.h"
#include "solid/helical.h"
#include "solid/revolve.h"
#include "tests/support/model_arrays.h"
#include "tests/support/model_defaults.h"
#include "xform/matrix.h"

namespace {

using modelarrays::SetIdentityTransform;
using modelarrays::SetProfile;

class VertexNormalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    modeldefaults::Set();
    SetIdentityTransform();
  }
  modelarrays::Arrays arrays;

  // Revolves the profile, transforms it with NetMatrix and computes the normals.
  void Revolve(int16_t segments) {
    RevolveProfile(NumProfilePoints, segments, ProfilePoints);
    RevolveDone = 1;
    ApplyNetTransform();
    ComputeVertexNormals();
  }

  // Facets of the given vertex numbers over hand-placed vertices, as a spin leaves them.
  void SetFacets(std::initializer_list<std::initializer_list<int16_t>> facets) {
    modelarrays::SetFacets(facets);
    RevolveDone = 1;
  }
};

double Length(const Point3& p) { return std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z); }

TEST_F(VertexNormalsTest, AFacetNormalIsVMinusUCrossWMinusVAndIgnoresTheFourthVertex) {
  NumVertices = 4;
  Vertices[0] = Point3{0, 0, 0};
  Vertices[1] = Point3{2, 0, 0};
  Vertices[2] = Point3{2, 3, 0};
  Vertices[3] = Point3{100, -50, 7};  // a fourth vertex far off the plane
  SetFacets({{0, 1, 2, 3}});
  Point3 n = FacetNormal(0, Vertices);
  EXPECT_EQ(n.x, 0.0f);
  EXPECT_EQ(n.y, 0.0f);
  EXPECT_EQ(n.z, 6.0f);  // twice the area of the triangle 0, 1, 2
  SetFacets({{2, 1, 0}});
  EXPECT_EQ(FacetNormal(0, Vertices).z, -6.0f);  // the other winding
}

TEST_F(VertexNormalsTest, AFacetNormalComponentIsFormedWideAndRoundedOnce) {
  // a = (1 + 2^-12, 1, 0), b = (1, 1 + 2^-12, 0): N.z = (1 + 2^-12)^2 - 1 = 2^-11 + 2^-24. In
  // single precision the square would round to 1 + 2^-11 first and leave 2^-11.
  const float e = std::ldexp(1.0f, -12);
  NumVertices = 3;
  Vertices[0] = Point3{0, 0, 0};
  Vertices[1] = Point3{1 + e, 1, 0};
  Vertices[2] = Point3{2 + e, 2 + e, 0};
  SetFacets({{0, 1, 2}});
  EXPECT_EQ(FacetNormal(0, Vertices).z, std::ldexp(1.0f, -11) + std::ldexp(1.0f, -24));
}

TEST_F(VertexNormalsTest, EveryVertexOfAFacetGetsItsNormalAndSumsAreNotNormalised) {
  NumVertices = 6;
  Vertices[0] = Point3{0, 0, 0};
  Vertices[1] = Point3{1, 0, 0};
  Vertices[2] = Point3{1, 1, 0};
  Vertices[3] = Point3{0, 1, 0};
  Vertices[4] = Point3{0, 0, 1};
  Vertices[5] = Point3{5, 5, 5};  // used by no facet
  for (int i = 0; i < MaxVertices; ++i) VertexNormals[i] = Point3{9, 9, 9};
  SetFacets({{0, 1, 2, 3}, {0, 3, 4}});
  ComputeVertexNormals();
  // Facet 0 gives (0, 0, 1) to all four vertices, facet 1 gives (1, 0, 0) to 0, 3 and 4.
  EXPECT_EQ(VertexNormals[0].x, 1.0f);
  EXPECT_EQ(VertexNormals[0].z, 1.0f);
  EXPECT_EQ(VertexNormals[1].x, 0.0f);
  EXPECT_EQ(VertexNormals[1].z, 1.0f);
  EXPECT_EQ(VertexNormals[3].x, 1.0f);
  EXPECT_EQ(VertexNormals[3].z, 1.0f);
  EXPECT_EQ(VertexNormals[4].x, 1.0f);
  EXPECT_EQ(VertexNormals[4].z, 0.0f);
  EXPECT_EQ(VertexNormals[5].x, 0.0f);  // unused vertices come out zero
  EXPECT_EQ(VertexNormals[5].y, 0.0f);
  EXPECT_EQ(VertexNormals[6].x, 9.0f);  // entries beyond NumVertices are not touched
}

TEST_F(VertexNormalsTest, ADegenerateFacetContributesNothing) {
  NumVertices = 4;
  Vertices[0] = Point3{0, 0, 0};
  Vertices[1] = Point3{1, 0, 0};
  Vertices[2] = Point3{2, 0, 0};  // on the line through 0 and 1
  Vertices[3] = Point3{1, 1, 0};
  SetFacets({{0, 1, 2, 3}, {0, 1, 3}});
  ComputeVertexNormals();
  EXPECT_EQ(VertexNormals[2].x, 0.0f);
  EXPECT_EQ(VertexNormals[2].y, 0.0f);
  EXPECT_EQ(VertexNormals[2].z, 0.0f);
  EXPECT_EQ(VertexNormals[3].z, 1.0f);  // only the second facet
}

TEST_F(VertexNormalsTest, APoleNormalPointsAlongY) {
  SetProfile({{0, -1}, {0.7f, -0.7f}, {1, 0}, {0.7f, 0.7f}, {0, 1}});
  Revolve(16);
  const Point3 bottom = VertexNormals[0];
  const Point3 top = VertexNormals[NumVertices - 1];
  EXPECT_LT(bottom.y, 0.0f);
  EXPECT_GT(top.y, 0.0f);
  EXPECT_LT(std::fabs(bottom.x) + std::fabs(bottom.z), 1e-5 * Length(bottom));
  EXPECT_LT(std::fabs(top.x) + std::fabs(top.z), 1e-5 * Length(top));
}

TEST_F(VertexNormalsTest, RingNormalsPointOutwardAndShowNoSeam) {
  // A cylinder: every ring vertex's normal is radial, the seam vertex 0 like the others.
  SetProfile({{1, 0}, {1, 1}, {1, 2}});
  Revolve(12);
  for (int v = 12; v < 24; ++v) {  // the middle ring, between two bands
    SCOPED_TRACE(v);
    const Point3& p = Vertices[v];
    const Point3& n = VertexNormals[v];
    const double radial = (n.x * p.x + n.z * p.z) / Length(n);
    EXPECT_NEAR(radial, 1.0, 1e-5);
    EXPECT_NEAR(n.y / Length(n), 0.0, 1e-5);
    EXPECT_NEAR(Length(n), Length(VertexNormals[12]), 1e-5);
  }
}

TEST_F(VertexNormalsTest, AProfileTracedDownwardGivesInwardNormals) {
  SetProfile({{1, 2}, {1, 1}, {1, 0}});
  Revolve(12);
  const Point3& p = Vertices[12];
  const Point3& n = VertexNormals[12];
  EXPECT_LT(n.x * p.x + n.z * p.z, 0.0f);
}

TEST_F(VertexNormalsTest, TwoSegmentsCancelToNearlyZero) {
  SetProfile({{1, 0}, {2, 1}, {1.5f, 2}});
  Revolve(2);
  ASSERT_EQ(NumFacets, 4);
  // Each band's two facets coincide with opposite windings; only the rounding of sin(pi) is left.
  for (int v = 0; v < NumVertices; ++v) {
    SCOPED_TRACE(v);
    EXPECT_LT(Length(VertexNormals[v]), 1e-5);
  }
}

TEST_F(VertexNormalsTest, NormalsFollowANonUniformScale) {
  // A cone side at 45 degrees; scaling Y by 2 makes it steeper, so its normal tilts toward the
  // horizontal: n.y / radial halves.
  SetProfile({{2, 0}, {1, 1}});
  Revolve(8);
  const double before = VertexNormals[0].y / VertexNormals[0].x;
  Matrix4 scale;
  BuildScale(1, 2, 1, scale);
  PremultiplyNetMatrix(scale);
  ApplyNetTransform();
  ComputeVertexNormals();
  const double after = VertexNormals[0].y / VertexNormals[0].x;
  EXPECT_NEAR(after, before / 2.0, 1e-5);
}

TEST_F(VertexNormalsTest, HelicalRevolutionsAreNotBlendedAcrossTheirSeam) {
  SetProfile({{1, 0}, {1, 1}});
  HelicalSweep(2, 8, ProfilePoints, 1.0f, 2);
  HelicalDone = 1;
  ApplyNetTransform();
  ComputeVertexNormals();
  // Vertex 8 ends ring 0 of revolution 0 a full turn round: only the last facet of that band
  // touches it, where a revolve's ring would close onto vertex 0 and share both sides.
  const Point3 last = FacetNormal(7, Vertices);
  EXPECT_EQ(VertexNormals[8].x, last.x);
  EXPECT_EQ(VertexNormals[8].y, last.y);
  EXPECT_EQ(VertexNormals[8].z, last.z);
  const Point3 first = FacetNormal(0, Vertices);
  EXPECT_EQ(VertexNormals[0].x, first.x);
  EXPECT_EQ(VertexNormals[0].z, first.z);
}

TEST_F(VertexNormalsTest, WithoutASolidNothingChanges) {
  NumVertices = 3;
  Vertices[0] = Point3{0, 0, 0};
  Vertices[1] = Point3{1, 0, 0};
  Vertices[2] = Point3{1, 1, 0};
  SetFacets({{0, 1, 2}});
  RevolveDone = 0;
  for (int i = 0; i < 3; ++i) VertexNormals[i] = Point3{4, 4, 4};
  ComputeVertexNormals();
  EXPECT_EQ(VertexNormals[0].x, 4.0f);
}

}  // namespace
