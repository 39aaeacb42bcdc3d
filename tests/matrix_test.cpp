// The matrix kit and the net transform: the single-precision running sum of a product, the
// rotation's single-precision sine and cosine, the order of the steps, and the extents.
#include "xform/matrix.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/model.h"
#include "tests/support/model_arrays.h"
#include "tests/support/model_defaults.h"

namespace {

using modelarrays::SetIdentityTransform;

Matrix4 Identity() {
  Matrix4 m = {};
  for (int i = 1; i <= 4; ++i) m.m[i][i] = 1.0;
  return m;
}

Point3 Apply(const Matrix4& m, Point3 p) {
  Point3 q;
  TransformPoint(p, m, q);
  return q;
}

class MatrixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    modeldefaults::Set();
    SetIdentityTransform();
  }
  modelarrays::Arrays arrays;

  // A small solid in SpunVertices, made valid as a revolve.
  void SetSolid(std::initializer_list<Point3> points) {
    NumVertices = 0;
    for (const Point3& p : points) SpunVertices[NumVertices++] = p;
    RevolveDone = 1;
  }
};

TEST_F(MatrixTest, AProductCarriesOnlySinglePrecision) {
  Matrix4 third = Identity();
  third.m[1][1] = 1.0 / 3.0;
  Matrix4 p;
  MatrixProduct(Identity(), third, p);
  EXPECT_EQ(p.m[1][1], 0.3333333432674408);
  EXPECT_EQ(p.m[1][1], static_cast<double>(1.0f / 3.0f));
  EXPECT_EQ(p.m[2][2], 1.0);

  // The running sum is single precision at every step: 1 + 1e-8 stays 1.
  Matrix4 a = Identity();
  a.m[1][2] = 1e-8;
  Matrix4 b = Identity();
  b.m[2][1] = 1.0;
  MatrixProduct(a, b, p);
  EXPECT_EQ(p.m[1][1], 1.0);

  // Rounded after every term, not once at the end: 1 + 2^-24 rounds back to 1 each time, where
  // a wide sum 1 + 2^-24 + 2^-24 would keep 1 + 2^-23.
  a = Identity();
  a.m[1][2] = std::ldexp(1.0, -24);
  a.m[1][3] = std::ldexp(1.0, -24);
  b = Identity();
  b.m[2][1] = 1.0;
  b.m[3][1] = 1.0;
  MatrixProduct(a, b, p);
  EXPECT_EQ(p.m[1][1], 1.0);
}

TEST_F(MatrixTest, AProductAppliesItsRightFactorFirst) {
  Matrix4 scale, move, p;
  BuildScale(2, 2, 2, scale);
  BuildTranslation(-1, 0, 0, move);  // moves by +1 in x
  MatrixProduct(move, scale, p);     // scale, then move
  Point3 q = Apply(p, {1, 1, 1});
  EXPECT_EQ(q.x, 3.0f);
  EXPECT_EQ(q.y, 2.0f);
  MatrixProduct(scale, move, p);  // move, then scale: the offset is scaled too
  q = Apply(p, {1, 1, 1});
  EXPECT_EQ(q.x, 4.0f);
}

TEST_F(MatrixTest, ARightAngleAboutZHasTheSinglePrecisionCosine) {
  Matrix4 m;
  const float angle = 1.5707963705062866f;  // 90 degrees as XForm-Rotate forms it
  BuildRotation(3, angle, m);
  EXPECT_EQ(m.m[1][1], static_cast<double>(-4.371139e-08f));
  EXPECT_EQ(m.m[2][1], 1.0);
  EXPECT_EQ(m.m[1][2], -1.0);
  Point3 q = Apply(m, {1, 0, 0});
  EXPECT_EQ(q.x, -4.371139e-08f);
  EXPECT_EQ(q.y, 1.0f);
  EXPECT_EQ(q.z, 0.0f);
}

TEST_F(MatrixTest, RotationsTurnInTheirFixedSense) {
  struct Case {
    int16_t axis;
    Point3 from, to;
  };
  // A positive quarter turn: +Y to +Z about X, +Z to +X about Y, +X to +Y about Z.
  const Case cases[] = {{1, {0, 1, 0}, {0, 0, 1}}, {2, {0, 0, 1}, {1, 0, 0}},
                        {3, {1, 0, 0}, {0, 1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    Matrix4 m;
    BuildRotation(c.axis, 1.5707963705062866f, m);
    Point3 q = Apply(m, c.from);
    EXPECT_NEAR(q.x, c.to.x, 1e-7);
    EXPECT_NEAR(q.y, c.to.y, 1e-7);
    EXPECT_NEAR(q.z, c.to.z, 1e-7);
    EXPECT_EQ(m.m[c.axis][c.axis], 1.0);
    EXPECT_EQ(m.m[4][4], 1.0);
  }
}

TEST_F(MatrixTest, BuildersClearEveryOtherElement) {
  Matrix4 m;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) m.m[i][j] = 7.0;
  BuildScale(2, 3, 4, m);
  const double expected[5][5] = {
      {7, 7, 7, 7, 7}, {7, 2, 0, 0, 0}, {7, 0, 3, 0, 0}, {7, 0, 0, 4, 0}, {7, 0, 0, 0, 1}};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) EXPECT_EQ(m.m[i][j], expected[i][j]) << i << "," << j;
}

TEST_F(MatrixTest, ATranslationMovesByItsNegatedArguments) {
  Matrix4 m;
  BuildTranslation(1, 2, 3, m);
  Point3 q = Apply(m, {0, 0, 0});
  EXPECT_EQ(q.x, -1.0f);
  EXPECT_EQ(q.y, -2.0f);
  EXPECT_EQ(q.z, -3.0f);
}

TEST_F(MatrixTest, APointIsSummedWideAndRoundedOnce) {
  // In single precision 1 + 1e-8 - 1 would be 0.
  Matrix4 m = Identity();
  m.m[1][2] = 1.0;
  m.m[1][4] = -1.0;
  Point3 q = Apply(m, {1.0f, 1e-8f, 0.0f});
  EXPECT_EQ(q.x, 1e-8f);
}

TEST_F(MatrixTest, TheStartUpTransformIsTheExactIdentityAndClearsNegativeZeros) {
  // Composed from the three base matrices as XForm-Original builds them.
  BuildScale(1, 1, 1, ScaleMatrix);
  BuildRotation(1, 0.0f, RotateMatrix);
  BuildTranslation(0, 0, 0, TranslateMatrix);
  ComposeNetMatrix();
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) {
      EXPECT_EQ(NetMatrix.m[i][j], i == j ? 1.0 : 0.0);
      EXPECT_FALSE(std::signbit(NetMatrix.m[i][j])) << i << "," << j;
    }
  SetSolid({{1.5f, -2.25f, -0.0f}, {-0.0f, 0.1f, 3e-30f}});
  ApplyNetTransform();
  EXPECT_EQ(Vertices[0].x, 1.5f);
  EXPECT_EQ(Vertices[0].y, -2.25f);
  EXPECT_EQ(Vertices[0].z, 0.0f);
  EXPECT_FALSE(std::signbit(Vertices[0].z));
  EXPECT_FALSE(std::signbit(Vertices[1].x));
  EXPECT_EQ(Vertices[1].y, 0.1f);
  EXPECT_EQ(Vertices[1].z, 3e-30f);
}

TEST_F(MatrixTest, PremultiplyingAppendsAStepAfterTheEarlierOnes) {
  SetSolid({{1, 0, 0}});
  Matrix4 step;
  BuildScale(2, 2, 2, step);
  PremultiplyNetMatrix(step);
  BuildTranslation(-1, 0, 0, step);
  PremultiplyNetMatrix(step);
  ApplyNetTransform();
  EXPECT_EQ(Vertices[0].x, 3.0f);  // scaled about the origin, then moved
  EXPECT_EQ(SpunVertices[0].x, 1.0f);  // the spun solid is never changed

  SetIdentityTransform();
  BuildTranslation(-1, 0, 0, step);
  PremultiplyNetMatrix(step);
  BuildScale(2, 2, 2, step);
  PremultiplyNetMatrix(step);
  ApplyNetTransform();
  EXPECT_EQ(Vertices[0].x, 4.0f);  // moved, then the offset scaled too
}

TEST_F(MatrixTest, ExtentsFollowTheTransformedVertices) {
  SetSolid({{1, -2, 3}, {-4, 5, -6}, {0.5f, 0.5f, 0.5f}});
  Matrix4 move;
  BuildTranslation(-1, 0, 0, move);
  PremultiplyNetMatrix(move);
  ApplyNetTransform();
  EXPECT_EQ(Extents[ExtMaxX], 2.0);
  EXPECT_EQ(Extents[ExtMinX], -3.0);
  EXPECT_EQ(Extents[ExtMaxY], 5.0);
  EXPECT_EQ(Extents[ExtMinY], -2.0);
  EXPECT_EQ(Extents[ExtMaxZ], 3.0);
  EXPECT_EQ(Extents[ExtMinZ], -6.0);
}

TEST_F(MatrixTest, ExtentsStartFromPlusMinusAMillion) {
  struct Case {
    const char* name;
    float x;  // of every vertex
    int vertices;
    double maxX, minX;
  };
  const Case cases[] = {
      {"all X above a million", 2e6f, 2, 2e6, 1e6},
      {"all X below minus a million", -2e6f, 2, -1e6, -2e6},
      {"no vertices", 0, 0, -1e6, 1e6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NumVertices = static_cast<int16_t>(c.vertices);
    for (int i = 0; i < c.vertices; ++i) Vertices[i] = Point3{c.x, 0, 0};
    RevolveDone = 1;
    ComputeExtents();
    EXPECT_EQ(Extents[ExtMaxX], c.maxX);
    EXPECT_EQ(Extents[ExtMinX], c.minX);
  }
}

TEST_F(MatrixTest, WithoutASolidNothingIsTransformedOrMeasured) {
  SetSolid({{1, 2, 3}});
  RevolveDone = 0;
  HelicalDone = 0;
  Vertices[0] = Point3{9, 9, 9};
  for (double& e : Extents) e = 42.0;
  ApplyNetTransform();
  ComputeExtents();
  EXPECT_EQ(Vertices[0].x, 9.0f);
  for (double e : Extents) EXPECT_EQ(e, 42.0);

  HelicalDone = 1;  // either flag makes a solid
  ApplyNetTransform();
  EXPECT_EQ(Vertices[0].x, 1.0f);
  EXPECT_EQ(Extents[ExtMaxZ], 3.0);
}

}  // namespace
