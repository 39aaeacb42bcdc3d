// Spin-Helical: vertex numbering across rings and revolutions, heights, counts, winding, and the
// command's refusals including the vertex check of a one-point profile.
#include "solid/helical.h"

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

class HelicalTest : public modelarrays::SpinTest {};

// The numbering runs by revolution, then profile point, then segment. With 11 vertices to a ring
// and 2 rings to a revolution, vertex j of point k in revolution r is 22r + 11k + j.
TEST_F(HelicalTest, TwoPointsTenSegmentsThreeRevolutionsNumberTheirVerticesInOrder) {
  SetProfile({{1, 0}, {2, 1}});
  HelicalSweep(2, 10, ProfilePoints, 0.5f, 3);
  EXPECT_EQ(NumVertices, 66);  // 3 x 2 x 11
  // 3 revolutions x 1 band between the two points x 10 segments.
  EXPECT_EQ(NumFacets, 30);
  for (int f = 0; f < NumFacets; ++f) EXPECT_EQ(FacetSides[f], 4);
  EXPECT_TRUE(FacetInvariantsHold());

  // Vertex 11 opens the second ring: point 1 of revolution 0, angle 0.
  EXPECT_EQ(SpunVertices[11].x, 2.0f);
  EXPECT_EQ(SpunVertices[11].y, 1.0f);
  EXPECT_EQ(SpunVertices[11].z, 0.0f);
  // Vertex 22 starts revolution 1: point 0 at angle 0, one rise per revolution higher.
  EXPECT_EQ(SpunVertices[22].x, 1.0f);
  EXPECT_EQ(SpunVertices[22].y, 0.5f);
  EXPECT_EQ(SpunVertices[22].z, 0.0f);
  EXPECT_EQ(SpunVertices[44].y, 1.0f);

  // Vertex 10 closes the first ring a full turn round and a rise higher, as a vertex of its own.
  EXPECT_NEAR(SpunVertices[10].x, 1.0f, 1e-5);
  EXPECT_NEAR(SpunVertices[10].z, 0.0f, 1e-5);
  // The rise per segment, 0.5f / 10, is rounded to single precision first; the product and sum are
  // then formed wide and rounded once when stored.
  EXPECT_EQ(SpunVertices[10].y, static_cast<float>(0.0L + 10.0L * (0.5f / 10)));
  // Within a ring each segment rises by d / s.
  for (int j = 0; j <= 10; ++j)
    EXPECT_EQ(SpunVertices[j].y, static_cast<float>(static_cast<long double>(j) * 0.05f)) << j;

  // Facets of revolution 0 use only its own vertices: the revolutions are not joined.
  EXPECT_EQ(FacetVertices(0), (std::vector<int>{1, 12, 11, 0}));
  // The last segment ends on vertex 10, the ring's own closing vertex, and does not wrap round to
  // vertex 0, which lies one rise lower.
  EXPECT_EQ(FacetVertices(9), (std::vector<int>{10, 21, 20, 9}));
  // Facet 10 opens revolution 1 and is facet 0 with 22 added to each vertex.
  EXPECT_EQ(FacetVertices(10), (std::vector<int>{23, 34, 33, 22}));
}

TEST_F(HelicalTest, HeightsOfLaterRevolutionsAccumulateInSinglePrecision) {
  // 0.1 is not exact in binary: adding it five times to 0.3 is not 0.3 + 5 x 0.1 in general,
  // and the sweep adds it step by step.
  SetProfile({{1, 0.3f}, {2, 1}});
  // Two points with one segment make 2 x 2 = 4 vertices a revolution, so vertex 4r is the first
  // point of revolution r at angle 0.
  HelicalSweep(2, 1, ProfilePoints, 0.1f, 6);
  float y = 0.3f;
  for (int r = 0; r < 6; ++r) {
    EXPECT_EQ(SpunVertices[r * 4].y, y) << "revolution " << r;
    // Each sum is rounded to a float before the next is made, as in the sweep; computing 0.3f + r
    // * 0.1f instead could differ in the last bit.
    y = y + 0.1f;
  }
}

TEST_F(HelicalTest, RingsUseAnAccumulatedAngleTableOfSPlusOneEntriesAndWideHeights) {
  // A large radius shows the angle in the stored x; a profile height that is not a multiple of
  // the rise shows whether Y + j x rise is formed wide and rounded once.
  const int s = 100;
  // A single point makes one ring of s + 1 = 101 vertices and no facets, which leaves just the
  // angles and heights to compare.
  SetProfile({{1000, 0.3f}});
  HelicalSweep(1, s, ProfilePoints, 0.7f, 1);
  ASSERT_EQ(NumVertices, s + 1);
  // The angle step and the rise are divided in long double and then stored as floats, so their
  // rounding is part of the expected result.
  const float step = static_cast<float>(static_cast<long double>(6.283185307) / s);
  const float rise = static_cast<float>(static_cast<long double>(0.7f) / s);
  float theta = 0.0f;
  int xDiffersFromMultiplied = 0, yDiffersFromSingle = 0;
  for (int j = 0; j <= s; ++j) {
    SCOPED_TRACE(j);
    // The cosine is taken in double, rounded to a float, and multiplied by the radius in long
    // double before the final rounding. The order of these roundings decides the last bit, which
    // the equality checks below compare.
    const float x = static_cast<float>(1000.0L * static_cast<float>(std::cos(double(theta))));
    const float z = static_cast<float>(-1000.0L * static_cast<float>(std::sin(double(theta))));
    const float y = static_cast<float>(0.3f + static_cast<long double>(j) * rise);
    EXPECT_EQ(SpunVertices[j].x, x);
    EXPECT_EQ(SpunVertices[j].y, y);
    EXPECT_EQ(SpunVertices[j].z, z);
    // The alternatives the sweep must not use: an angle formed as j * step, rounded once instead
    // of accumulated, and a height summed in single precision. The counters record how often each
    // gives another value.
    const float multiplied = static_cast<float>(
        1000.0L * static_cast<float>(std::cos(double(static_cast<float>(j * step)))));
    if (x != multiplied) ++xDiffersFromMultiplied;
    if (y != 0.3f + static_cast<float>(j) * rise) ++yDiffersFromSingle;
    theta = theta + step;
  }
  // If the alternatives agreed with the expected values at every j, the equality checks above
  // would pass for either method and prove nothing.
  EXPECT_GT(xDiffersFromMultiplied, 0) << "the case does not tell the two angle tables apart";
  EXPECT_GT(yDiffersFromSingle, 0) << "the case does not tell the two height sums apart";
  // The last vertex belongs to the accumulated full turn, not a copy of angle 0.
  EXPECT_NE(SpunVertices[s].z, 0.0f);
}

// One profile with its sweep settings, and the vertices, four-sided facets and triangles it must
// give.
struct CountCase {
  const char* name;
  std::vector<std::pair<float, float>> profile;
  int segments, revolutions;
  int vertices, quads, triangles;
};

// A point off the axis gives s + 1 vertices a revolution and a point on it gives one. In the fan
// case that is 1 + 7 + 7 = 15 vertices, twice, and each revolution has 6 triangles next to the
// axis and 6 quads in the outer band. The last case leaves its profile empty because the test
// fills it in.
const CountCase CountCases[] = {
    {"two points", {{1, 0}, {2, 1}}, 10, 3, 66, 30, 0},
    {"first point on the axis: a fan per revolution", {{0, 0}, {1, 1}, {1, 2}}, 6, 2, 2 * (1 + 14),
     12, 12},
    {"two axis points: that band has no facets", {{0, 0}, {0, 1}, {1, 2}}, 4, 2, 2 * (2 + 5), 0, 8},
    {"one segment: one flat quad per band and revolution", {{1, 0}, {2, 1}, {1, 2}}, 1, 3, 18, 6, 0},
    {"zero revolutions", {{1, 0}, {2, 1}}, 10, 0, 0, 0, 0},
    {"negative revolutions", {{1, 0}, {2, 1}}, 10, -2, 0, 0, 0},
    {"one point", {{1, 0}}, 10, 4, 44, 0, 0},
    {"no points", {}, 10, 4, 0, 0, 0},
    {"estimate of exactly 1300", {}, 10, 10, 14 * 11 * 10, 1300, 0},
};

TEST_F(HelicalTest, CountsFollowRevolutionsRingsAndBands) {
  for (const CountCase& c : CountCases) {
    SCOPED_TRACE(c.name);
    NumProfilePoints = 0;
    for (const auto& p : c.profile) {
      ProfilePoints[NumProfilePoints] = ProfilePoint{p.first, p.second, 0, 0};
      ++NumProfilePoints;
    }
    // The case is recognised by its name, so the two strings must stay the same. Its 14 points
    // have 13 bands, and 13 x 10 x 10 makes the 1300 facets.
    if (std::string(c.name) == "estimate of exactly 1300") {
      NumProfilePoints = 14;
      for (int k = 0; k < 14; ++k) ProfilePoints[k] = ProfilePoint{1.0f + k, float(k), 0, 0};
    }
    // The sweep is called directly, without the command's refusals, so zero and negative
    // revolutions reach it and must leave both counts at 0.
    HelicalSweep(NumProfilePoints, static_cast<int16_t>(c.segments), ProfilePoints, 0.25f,
                 static_cast<int16_t>(c.revolutions));
    EXPECT_EQ(NumVertices, c.vertices);
    int quads = 0, triangles = 0;
    // The conditional yields the counter itself, which is then incremented; a facet without four
    // sides counts as a triangle.
    for (int f = 0; f < NumFacets; ++f) (FacetSides[f] == 4 ? quads : triangles)++;
    EXPECT_EQ(quads, c.quads);
    EXPECT_EQ(triangles, c.triangles);
    EXPECT_TRUE(FacetInvariantsHold());
  }
}

// This is the worst case for two or more points. Vertices per facet come to n / (n - 1) times (s +
// 1) / s, each at most 2, so 1300 facets cannot need more than 4 x 1300 = 5200 vertices. A
// one-point profile has no facets to limit it, which is why the command also estimates vertices.
TEST_F(HelicalTest, TheLargestVertexCountFitsTheArrays) {
  // Two points, one segment, 1300 revolutions: 1300 facets and exactly MaxVertices vertices.
  SetProfile({{1, 0}, {2, 1}});
  HelicalSweep(2, 1, ProfilePoints, 1.0f, 1300);
  EXPECT_EQ(NumFacets, 1300);
  EXPECT_EQ(NumVertices, 5200);
  EXPECT_TRUE(FacetInvariantsHold());
}

TEST_F(HelicalTest, AnAxisPointMakesOneVertexPerRevolutionHalfwayUpItsTurn) {
  SetProfile({{0, 1}, {1, 1}});
  HelicalSweep(2, 4, ProfilePoints, 2.0f, 2);
  ASSERT_EQ(NumVertices, 2 * (1 + 5));
  EXPECT_EQ(SpunVertices[0].x, 0.0f);
  EXPECT_EQ(SpunVertices[0].z, 0.0f);
  EXPECT_EQ(SpunVertices[0].y, 2.0f);   // 1 + 2 / 2
  EXPECT_EQ(SpunVertices[6].y, 4.0f);   // the next revolution, 2 higher
  // The fan's triangles share the axis vertex 0 and run along the ring's vertices 1 to 5; the last
  // one ends on vertex 5 and does not return to vertex 1.
  EXPECT_EQ(FacetVertices(0), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(FacetVertices(3), (std::vector<int>{5, 4, 0}));
}

TEST_F(HelicalTest, FacetsOfAnUpwardProfileFaceAwayFromTheAxis) {
  for (float d : {0.3f, -1.0f}) {  // climbing and descending
    SCOPED_TRACE(d);
    SetProfile({{1, 0}, {1.2f, 0.5f}, {1, 1}});
    HelicalSweep(3, 12, ProfilePoints, d, 2);
    for (int f = 0; f < NumFacets; ++f) {
      // The first three corners are enough to give the facet's normal, as the cross product of the
      // edges u to v and v to w.
      const Point3& u = SpunVertices[FacetIndices[FacetFirst[f]]];
      const Point3& v = SpunVertices[FacetIndices[FacetFirst[f] + 1]];
      const Point3& w = SpunVertices[FacetIndices[FacetFirst[f] + 2]];
      double a[3] = {double(v.x) - u.x, double(v.y) - u.y, double(v.z) - u.z};
      double b[3] = {double(w.x) - v.x, double(w.y) - v.y, double(w.z) - v.z};
      double nx = a[1] * b[2] - b[1] * a[2], nz = a[0] * b[1] - b[0] * a[1];
      // In a quad u and w are opposite corners, so their sum points from the axis through the
      // facet's middle. A positive product of the horizontal parts means the normal points
      // outward; the height is left out.
      EXPECT_GT(nx * (u.x + w.x) + nz * (u.z + w.z), 0.0) << "facet " << f;
    }
  }
}

TEST_F(HelicalTest, SpinHelicalGeneratesAndSetsTheFlags) {
  SetProfile({{1, 0}, {2, 1}});
  DeltaYPerRev = -1.0f;  // a descending helix passes
  SegmentsPerRev = 10;
  NumRevolutions = 3;
  // Set beforehand so that the check below shows the command clearing the other sweep's flag.
  RevolveDone = 1;
  Start({});
  EXPECT_EQ(SpinHelical(), 1);
  EXPECT_EQ(HelicalDone, 1);
  EXPECT_EQ(RevolveDone, 0);
  EXPECT_EQ(NumVertices, 66);
  EXPECT_EQ(SpunVertices[22].y, -1.0f);
}

TEST_F(HelicalTest, ZeroRevolutionsAndNoPointsAreAcceptedAndMakeNothing) {
  struct Case {
    int points;
    int16_t revolutions;
  };
  // The second case has no points but ProfileDefined is 1, so the flag and not the count decides
  // whether a profile is there.
  for (Case c : {Case{2, 0}, Case{0, 5}}) {
    NumProfilePoints = static_cast<int16_t>(c.points);
    for (int k = 0; k < c.points; ++k) ProfilePoints[k] = ProfilePoint{1.0f + k, float(k), 0, 0};
    ProfileDefined = 1;
    DeltaYPerRev = 1.0f;
    NumRevolutions = c.revolutions;
    // Stale counts, so the zeros below can come only from the command having set them.
    NumVertices = 9;
    NumFacets = 9;
    Start({});
    EXPECT_EQ(SpinHelical(), 1);
    EXPECT_EQ(HelicalDone, 1);
    EXPECT_EQ(NumVertices, 0);
    EXPECT_EQ(NumFacets, 0);
    Stop();
  }
}

// One state the command must refuse, with the screen lines it must show.
struct RefusalCase {
  const char* name;
  int16_t defined;
  int points;
  bool onAxis;  // the points lie on the axis
  float pitch;
  int16_t segments, revolutions;
  std::vector<std::string> rows;  // from row 20, as they stand from column 1
};

std::vector<RefusalCase> RefusalCases() {
  const std::string capacity = " Warning: Program handles up to 1300 facets and 5200 vertices";
  const std::string reduce =
      " Use Spin-Settings to reduce Number_Of_Segments or Revolutions, hit any key";
  // The facet estimate uses the points less one: 13 x 10 x 11 = 1430. One point estimates no
  // facets, so the vertex estimate refuses it: 52 revolutions x 101 = 5252, or one vertex a
  // revolution on the axis, 5201. The first case does hold two points; its cleared flag is what
  // refuses it.
  return {
      {"no profile", 0, 2, false, 1.0f, 10, 1,
       {" Array of X-Y profile points is empty", " Use Profile-Draw or Profile-Read, hit any key"}},
      {"zero pitch", 1, 2, false, 0.0f, 10, 1,
       {" Delta Y per revolution is 0.0", " Use Spin-Settings, hit any key"}},
      {"negative zero pitch", 1, 2, false, -0.0f, 10, 1,
       {" Delta Y per revolution is 0.0", " Use Spin-Settings, hit any key"}},
      {"estimate 14 points x 10 segments x 11 revolutions = 1430", 1, 14, false, 1.0f, 10, 11,
       {capacity, " Estimated facets after spin:",
        "    = Segments\\revolution * (profile vertices-1) * Number Revolutions", "    = 1430",
        reduce}},
      {"zero segments", 1, 2, false, 1.0f, 0, 1,
       {" Number_Of_Segments is 0, Spin-Helical needs 1 to 100 segments",
        " Use Spin-Settings to change Number_Of_Segments, hit any key"}},
      {"101 segments", 1, 2, false, 1.0f, 101, 1,
       {" Number_Of_Segments is 101, Spin-Helical needs 1 to 100 segments",
        " Use Spin-Settings to change Number_Of_Segments, hit any key"}},
      {"one point, 100 segments, 52 revolutions: 5252 vertices", 1, 1, false, 1.0f, 100, 52,
       {capacity, " Estimated vertices after spin:",
        "    = Number Revolutions * vertices per revolution", "    = 5252", reduce}},
      {"one axis point, 5201 revolutions", 1, 1, true, 1.0f, 10, 5201,
       {capacity, " Estimated vertices after spin:",
        "    = Number Revolutions * vertices per revolution", "    = 5201", reduce}},
  };
}

TEST_F(HelicalTest, RefusalsShowTheirLinesWaitForAKeyAndChangeNothing) {
  for (const RefusalCase& c : RefusalCases()) {
    SCOPED_TRACE(c.name);
    machine::Reset();
    SetProfile({{1, 0}, {2, 1}});
    // Leaves a known model of 2 x 6 = 12 vertices and 5 facets, which must still be there after
    // the refusal. The refused settings are put in place after this sweep.
    HelicalSweep(2, 5, ProfilePoints, 1.0f, 1);
    HelicalDone = 1;
    RevolveDone = 0;
    NumProfilePoints = static_cast<int16_t>(c.points);
    for (int k = 0; k < c.points; ++k)
      ProfilePoints[k] = ProfilePoint{c.onAxis ? 0.0f : 1.0f + k, float(k), 0, 0};
    ProfileDefined = c.defined;
    DeltaYPerRev = c.pitch;
    SegmentsPerRev = c.segments;
    NumRevolutions = c.revolutions;

    // The script holds one key, so the unread count of 0 shows that the refusal took it.
    Start(Keys({'q'}));
    EXPECT_EQ(SpinHelical(), 0);
    EXPECT_EQ(Unread(), 0u);
    for (size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(Row(20 + int(i)), c.rows[i]);
    EXPECT_EQ(NumVertices, 12);
    EXPECT_EQ(NumFacets, 5);
    EXPECT_EQ(HelicalDone, 1);
    Stop();
  }
}

TEST_F(HelicalTest, BoundaryEstimatesAndVertexCountsAreAccepted) {
  struct Case {
    const char* name;
    int points;
    bool onAxis;
    int16_t segments, revolutions;
  };
  // Both limits are inclusive. 13 x 10 x 10 and 1 x 100 x 13 each give exactly 1300 facets, the
  // axis point gives exactly 5200 vertices, and 51 is the most revolutions one point allows at 100
  // segments, since 52 would make 5252.
  const Case cases[] = {
      {"14 points x 10 segments x 10 revolutions = 1300", 14, false, 10, 10},
      {"one point: 51 x 101 = 5151 vertices", 1, false, 100, 51},
      {"one axis point, 5200 revolutions", 1, true, 10, 5200},
      {"100 segments", 2, false, 100, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NumProfilePoints = static_cast<int16_t>(c.points);
    for (int k = 0; k < c.points; ++k)
      ProfilePoints[k] = ProfilePoint{c.onAxis ? 0.0f : 1.0f + k, float(k), 0, 0};
    ProfileDefined = 1;
    DeltaYPerRev = 0.5f;
    SegmentsPerRev = c.segments;
    NumRevolutions = c.revolutions;
    SpinMessage message;
    // The check is also asked by itself, where 0 means no refusal, so a failure here is told apart
    // from one in the sweep that follows.
    EXPECT_EQ(HelicalRefusal(&message), 0);
    Start({});
    EXPECT_EQ(SpinHelical(), 1);
    EXPECT_LE(NumVertices, MaxVertices);
    EXPECT_TRUE(FacetInvariantsHold());
    Stop();
  }
}

}  // namespace
