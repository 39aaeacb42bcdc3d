// Spin-Revolve: the counts and numbering of the rings and bands, the vertex positions with their
// single-precision angle table, the facet winding, and the command's refusals on the screen.
#include "solid/revolve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/model.h"
#include "pc/machine.h"
#include "pc/platform.h"
#include "tests/support/key_script.h"
#include "tests/support/model_arrays.h"

namespace {

using namespace keyscript;
using modelarrays::FacetInvariantsHold;
using modelarrays::FacetVertices;
using modelarrays::SetProfile;

class RevolveTest : public modelarrays::SpinTest {};

// The normal (V - U) x (W - V) of a facet's first three spun vertices, in double precision.
void FacetNormalOf(int f, double n[3]) {
  const Point3& u = SpunVertices[FacetIndices[FacetFirst[f]]];
  const Point3& v = SpunVertices[FacetIndices[FacetFirst[f] + 1]];
  const Point3& w = SpunVertices[FacetIndices[FacetFirst[f] + 2]];
  double a[3] = {double(v.x) - u.x, double(v.y) - u.y, double(v.z) - u.z};
  double b[3] = {double(w.x) - v.x, double(w.y) - v.y, double(w.z) - v.z};
  n[0] = a[1] * b[2] - b[1] * a[2];
  n[1] = a[2] * b[0] - b[2] * a[0];
  n[2] = a[0] * b[1] - b[0] * a[1];
}

// ---------------------------------------------------------------------------------------------
// Counts: NumVertices = (n - a) s + a, NumFacets = (n - 1 - b) s for s >= 2, indices 4 per
// four-sided and 3 per three-sided facet.

struct CountCase {
  const char* name;
  std::vector<std::pair<float, float>> profile;
  int segments;
  int vertices, facets, quads, triangles;
};

const CountCase CountCases[] = {
    {"three points off the axis", {{1, 0}, {2, 1}, {1, 2}}, 4, 12, 8, 8, 0},
    {"closed outline, poles at both ends", {{0, -1}, {1, -0.5f}, {1, 0.5f}, {0, 1}}, 10, 22, 30,
     10, 20},
    {"two consecutive axis points", {{0, 0}, {0, 1}, {1, 2}}, 5, 7, 5, 0, 5},
    {"only axis points", {{0, 0}, {0, 1}, {0, 2}}, 8, 3, 0, 0, 0},
    {"one point", {{1, 1}}, 10, 10, 0, 0, 0},
    {"one point on the axis", {{0, 1}}, 10, 1, 0, 0, 0},
    {"no points", {}, 10, 0, 0, 0, 0},
    {"one segment: every ring counts as an axis ring", {{1, 0}, {2, 1}, {1, 2}}, 1, 3, 0, 0, 0},
    {"two segments: back-to-back quads", {{1, 0}, {2, 1}}, 2, 4, 2, 2, 0},
    {"100 segments", {{1, 0}, {2, 1}}, 100, 200, 100, 100, 0},
    {"X of 5e-07 is on the axis", {{5e-07f, 0}, {1, 1}}, 6, 7, 6, 0, 6},
    {"X of 2e-06 makes a full ring", {{2e-06f, 0}, {1, 1}}, 6, 12, 6, 6, 0},
};

TEST_F(RevolveTest, CountsFollowTheRingsAndBands) {
  for (const CountCase& c : CountCases) {
    SCOPED_TRACE(c.name);
    NumProfilePoints = 0;
    for (const auto& p : c.profile) {
      ProfilePoints[NumProfilePoints].X = p.first;
      ProfilePoints[NumProfilePoints].Y = p.second;
      ++NumProfilePoints;
    }
    RevolveProfile(NumProfilePoints, static_cast<int16_t>(c.segments), ProfilePoints);
    EXPECT_EQ(NumVertices, c.vertices);
    EXPECT_EQ(NumFacets, c.facets);
    int quads = 0, triangles = 0;
    for (int f = 0; f < NumFacets; ++f) (FacetSides[f] == 4 ? quads : triangles)++;
    EXPECT_EQ(quads, c.quads);
    EXPECT_EQ(triangles, c.triangles);
    EXPECT_EQ(NumFacetIndices, 4 * c.quads + 3 * c.triangles);
    EXPECT_TRUE(FacetInvariantsHold());
  }
}

TEST_F(RevolveTest, ANewRunReplacesThePreviousSolid) {
  SetProfile({{1, 0}, {2, 1}, {1, 2}, {0.5f, 3}});
  RevolveProfile(NumProfilePoints, 20, ProfilePoints);
  ASSERT_EQ(NumFacets, 60);
  SetProfile({{1, 0}, {2, 1}});
  RevolveProfile(NumProfilePoints, 3, ProfilePoints);
  EXPECT_EQ(NumVertices, 6);
  EXPECT_EQ(NumFacets, 3);
  EXPECT_EQ(NumFacetIndices, 12);
}

// ---------------------------------------------------------------------------------------------
// Numbering and facet order.

TEST_F(RevolveTest, BandFacetsListPrevNextCurNextCurPrevAndCloseTheRing) {
  SetProfile({{1, 0}, {2, 1}});
  RevolveProfile(2, 4, ProfilePoints);
  // Ring 0 is vertices 0-3, ring 1 vertices 4-7; the last facet closes onto entry 0.
  EXPECT_EQ(FacetVertices(0), (std::vector<int>{1, 5, 4, 0}));
  EXPECT_EQ(FacetVertices(1), (std::vector<int>{2, 6, 5, 1}));
  EXPECT_EQ(FacetVertices(3), (std::vector<int>{0, 4, 7, 3}));
}

TEST_F(RevolveTest, FansToAndFromAnAxisPointUseTheSharedPoleVertex) {
  SetProfile({{0, 0}, {1, 1}, {0, 2}});
  RevolveProfile(3, 3, ProfilePoints);
  // Vertex 0 is the bottom pole, 1-3 the ring, 4 the top pole.
  ASSERT_EQ(NumVertices, 5);
  EXPECT_EQ(FacetVertices(0), (std::vector<int>{2, 1, 0}));  // CurRing[j+1], CurRing[j], pole
  EXPECT_EQ(FacetVertices(2), (std::vector<int>{1, 3, 0}));
  EXPECT_EQ(FacetVertices(3), (std::vector<int>{2, 4, 1}));  // PrevRing[j+1], pole, PrevRing[j]
  EXPECT_EQ(FacetVertices(5), (std::vector<int>{1, 4, 3}));
}

// ---------------------------------------------------------------------------------------------
// Positions.

TEST_F(RevolveTest, RingVertexJLiesAtXCosThetaYMinusXSinTheta) {
  SetProfile({{2, 0.5f}});
  RevolveProfile(1, 4, ProfilePoints);
  ASSERT_EQ(NumVertices, 4);
  const float expected[4][3] = {{2, 0.5f, -0.0f}, {0, 0.5f, -2}, {-2, 0.5f, 0}, {0, 0.5f, 2}};
  for (int j = 0; j < 4; ++j) {
    SCOPED_TRACE(j);
    EXPECT_NEAR(SpunVertices[j].x, expected[j][0], 1e-6);
    EXPECT_EQ(SpunVertices[j].y, 0.5f);
    EXPECT_NEAR(SpunVertices[j].z, expected[j][2], 1e-6);
  }
  // A right-handed turn about +Y: the second vertex of a ring at positive X has negative z.
  EXPECT_LT(SpunVertices[1].z, 0.0f);
  // Angle 0 gives exactly X: cos 0 is 1.
  EXPECT_EQ(SpunVertices[0].x, 2.0f);
}

TEST_F(RevolveTest, AnglesAreAccumulatedStepByStepInSinglePrecision) {
  // With 100 segments the accumulated angle drifts from j x step; a radius of 1000 makes the
  // difference show in the stored x.
  const int s = 100;
  SetProfile({{1000, 0}});
  RevolveProfile(1, s, ProfilePoints);
  const float step = static_cast<float>(static_cast<long double>(6.283185307) / s);
  float theta = 0.0f;
  int differsFromMultiplied = 0;
  for (int j = 0; j < s; ++j) {
    const float accumulated = static_cast<float>(1000.0L * static_cast<float>(std::cos(static_cast<double>(theta))));
    const float multiplied = static_cast<float>(
        1000.0L * static_cast<float>(std::cos(static_cast<double>(static_cast<float>(j * step)))));
    EXPECT_EQ(SpunVertices[j].x, accumulated) << "vertex " << j;
    if (accumulated != multiplied) ++differsFromMultiplied;
    theta = theta + step;
  }
  EXPECT_GT(differsFromMultiplied, 0) << "the case does not tell the two ways apart";
}

TEST_F(RevolveTest, AxisPointsMakeOneVertexExactlyOnTheAxis) {
  struct Case {
    float x;
    bool onAxis;
  };
  const Case cases[] = {{5e-07f, true}, {-5e-07f, true}, {1e-06f, true},  // 1e-06f is below 1e-06
                        {2e-06f, false}, {-2e-06f, false}, {0.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    SetProfile({{c.x, 3}});
    RevolveProfile(1, 8, ProfilePoints);
    if (c.onAxis) {
      ASSERT_EQ(NumVertices, 1);
      EXPECT_EQ(SpunVertices[0].x, 0.0f);
      EXPECT_FALSE(std::signbit(SpunVertices[0].x));
      EXPECT_EQ(SpunVertices[0].y, 3.0f);
      EXPECT_EQ(SpunVertices[0].z, 0.0f);
      EXPECT_FALSE(std::signbit(SpunVertices[0].z));
    } else {
      EXPECT_EQ(NumVertices, 8);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Winding: for a profile traced upward on the positive-X side every facet faces away from the
// axis; at a pole the fan faces down at the bottom and up at the top. Traced downward, the
// facets face inward.

TEST_F(RevolveTest, FacetsOfAnUpwardProfileFaceAwayFromTheAxis) {
  SetProfile({{0, -1}, {0.7f, -0.7f}, {1, 0}, {0.7f, 0.7f}, {0, 1}});
  RevolveProfile(5, 12, ProfilePoints);
  ASSERT_EQ(NumFacets, 48);
  for (int f = 0; f < NumFacets; ++f) {
    SCOPED_TRACE(f);
    double n[3];
    FacetNormalOf(f, n);
    double c[3] = {0, 0, 0};
    for (int v : FacetVertices(f)) {
      c[0] += SpunVertices[v].x;
      c[1] += SpunVertices[v].y;
      c[2] += SpunVertices[v].z;
    }
    EXPECT_GT(n[0] * c[0] + n[2] * c[2], 0.0) << "faces toward the axis";
    if (f < 12) {
      EXPECT_LT(n[1], 0.0) << "bottom fan faces down";
    }
    if (f >= 36) {
      EXPECT_GT(n[1], 0.0) << "top fan faces up";
    }
  }
}

TEST_F(RevolveTest, ADownwardProfileGivesInwardFacets) {
  SetProfile({{1, 1}, {1, 0}});
  RevolveProfile(2, 6, ProfilePoints);
  for (int f = 0; f < NumFacets; ++f) {
    double n[3];
    FacetNormalOf(f, n);
    const Point3& u = SpunVertices[FacetIndices[FacetFirst[f]]];
    EXPECT_LT(n[0] * u.x + n[2] * u.z, 0.0) << "facet " << f;
  }
}

// ---------------------------------------------------------------------------------------------
// The command.

TEST_F(RevolveTest, SpinRevolveGeneratesAndSetsTheFlags) {
  SetProfile({{1, 0}, {2, 1}, {1, 2}});
  SegmentsPerRev = 4;
  HelicalDone = 1;
  Start({});
  EXPECT_EQ(SpinRevolve(), 1);
  EXPECT_EQ(RevolveDone, 1);
  EXPECT_EQ(HelicalDone, 0);
  EXPECT_EQ(NumFacets, 8);
  EXPECT_EQ(Row(20), "");  // nothing printed on success
}

TEST_F(RevolveTest, ANoPointProfileIsAcceptedAndMakesNoRings) {
  // A profile file with a count of 0 still defines a profile; the estimate is negative.
  SetProfile({});
  NumVertices = 5;
  NumFacets = 3;
  Start({});
  EXPECT_EQ(SpinRevolve(), 1);
  EXPECT_EQ(RevolveDone, 1);
  EXPECT_EQ(NumVertices, 0);
  EXPECT_EQ(NumFacets, 0);
  EXPECT_EQ(NumFacetIndices, 0);
}

struct RefusalCase {
  const char* name;
  int16_t defined;
  int points;
  int16_t segments;
  std::vector<std::string> rows;  // from row 20, each as it stands from column 1
};

std::vector<RefusalCase> RefusalCases() {
  return {
      {"no profile", 0, 3, 10,
       {" Array of X-Y profile points is empty", " Use Profile-Draw or Profile-Read, hit any key"}},
      {"estimate 15 points x 93 segments = 1302", 1, 15, 93,
       {" Warning: Program handles up to 1300 facets and 5200 vertices",
        " Estimated facets after spin:",
        "    = Segments\\revolution * (profile vertices-1)", "    = 1302",
        " Use Spin-Settings and reduce Number_Of_Segments, hit any key"}},
      {"zero segments", 1, 3, 0,
       {" Number_Of_Segments is 0, Spin-Revolve needs 1 to 100 segments",
        " Use Spin-Settings to change Number_Of_Segments, hit any key"}},
      {"negative segments", 1, 3, -5,
       {" Number_Of_Segments is -5, Spin-Revolve needs 1 to 100 segments",
        " Use Spin-Settings to change Number_Of_Segments, hit any key"}},
      {"101 segments", 1, 2, 101,
       {" Number_Of_Segments is 101, Spin-Revolve needs 1 to 100 segments",
        " Use Spin-Settings to change Number_Of_Segments, hit any key"}},
      {"999 segments, also past the estimate", 1, 14, 999,
       {" Number_Of_Segments is 999, Spin-Revolve needs 1 to 100 segments",
        " Use Spin-Settings to change Number_Of_Segments, hit any key"}},
  };
}

TEST_F(RevolveTest, RefusalsShowTheirLinesWaitForAKeyAndChangeNothing) {
  for (const RefusalCase& c : RefusalCases()) {
    SCOPED_TRACE(c.name);
    machine::Reset();
    // An earlier solid that a refusal must leave valid.
    SetProfile({{1, 0}, {2, 1}});
    RevolveProfile(2, 5, ProfilePoints);
    RevolveDone = 1;
    HelicalDone = 0;
    NumProfilePoints = static_cast<int16_t>(c.points);
    for (int k = 0; k < c.points; ++k) ProfilePoints[k] = ProfilePoint{1.0f + k, float(k), 0, 0};
    ProfileDefined = c.defined;
    SegmentsPerRev = c.segments;

    Start(Keys({0x3B00}));  // F1: a key without a character is taken whole
    EXPECT_EQ(SpinRevolve(), 0);
    EXPECT_EQ(Unread(), 0u);
    for (size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(Row(20 + int(i)), c.rows[i]);
    for (int row = 20 + int(c.rows.size()); row <= 25; ++row) EXPECT_EQ(Row(row), "");
    EXPECT_EQ(NumFacets, 5);
    EXPECT_EQ(NumVertices, 10);
    EXPECT_EQ(RevolveDone, 1);
    Stop();
  }
}

TEST_F(RevolveTest, AnEstimateOfExactlyTheCapacityIsAccepted) {
  NumProfilePoints = 14;
  for (int k = 0; k < 14; ++k) ProfilePoints[k] = ProfilePoint{1.0f + k, float(k), 0, 0};
  ProfileDefined = 1;
  SegmentsPerRev = 100;
  SpinMessage message;
  EXPECT_EQ(RevolveRefusal(&message), 0);
  EXPECT_EQ(message.count, 0);
  Start({});
  EXPECT_EQ(SpinRevolve(), 1);
  EXPECT_EQ(NumFacets, 1300);
  EXPECT_EQ(NumVertices, 1400);
  EXPECT_TRUE(FacetInvariantsHold());
}

TEST_F(RevolveTest, RefusalLinesAreFilledWithoutTouchingTheScreen) {
  NumProfilePoints = 15;
  ProfileDefined = 1;
  SegmentsPerRev = 93;
  SpinMessage message;
  const Screen before = CopyScreen();
  EXPECT_EQ(RevolveRefusal(&message), 1);
  ASSERT_EQ(message.count, 5);
  EXPECT_STREQ(message.lines[0], "Warning: Program handles up to 1300 facets and 5200 vertices");
  EXPECT_STREQ(message.lines[1], "Estimated facets after spin: ");
  EXPECT_STREQ(message.lines[3], "   = 1302");
  EXPECT_TRUE(CopyScreen() == before);
}

}  // namespace
