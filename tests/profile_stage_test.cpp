// The profile stage as the mesh builder runs it: the segments the tolerance asks for, a spline
// that keeps the given points, walls on a quarter-circle cup and on an S-curve (one thick enough
// that its band would cross itself) that sweep into closed manifold solids of the volume Pappus
// gives, within the chord error, and the refusals.
#include "mesh/profile_stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "mesh/mesh_check.h"

namespace {

using Profile = std::vector<MeshProfilePoint>;

MeshOptions Revolve(const Profile& profile, int segments = 10) {
  MeshOptions o;
  o.profile = profile;
  o.segments = segments;
  return o;
}

TEST(ProfileStage, SegmentsAreTheFewestThatKeepTheRingWithinTheTolerance) {
  struct Case {
    double radius, tolerance;
  } cases[] = {{1, 0.001}, {10, 0.01}, {10, 0.001}, {3.4, 0.0017}, {1, 0.2}, {1, 5}, {100, 1e-6}};
  for (const Case& c : cases) {
    const int n = SegmentsForTolerance(c.radius, c.tolerance);
    SCOPED_TRACE(std::to_string(c.radius) + " " + std::to_string(c.tolerance) + ": " + std::to_string(n));
    ASSERT_GE(n, MinMeshSegments);
    ASSERT_LE(n, MaxMeshSegments);
    if (n < MaxMeshSegments) {
      EXPECT_LE(c.radius * (1 - std::cos(M_PI / n)), c.tolerance);
    }
    if (n > MinMeshSegments) {
      EXPECT_GT(c.radius * (1 - std::cos(M_PI / (n - 1))), c.tolerance);
    }
  }
  EXPECT_EQ(SegmentsForTolerance(100, 1e-6), MaxMeshSegments);
  EXPECT_EQ(SegmentsForTolerance(1, 5), MinMeshSegments);
}

TEST(ProfileStage, TheToleranceIsInTheFilesUnitsAndDefaultsToAShareOfTheSolid) {
  MeshOptions o = Revolve({{0, 0}, {2, 0}, {2, 10}, {0, 10}});
  // The default: 0.05% of the largest dimension, the height 10.
  EXPECT_DOUBLE_EQ(ProfileTolerance(o), 0.005);
  o.shape.tolerance = 0.01;
  EXPECT_DOUBLE_EQ(ProfileTolerance(o), 0.01);
  // Scaled by 4 on the way to the file, the profile's tolerance is a quarter of the file's.
  o.transform[0][0] = o.transform[1][1] = o.transform[2][2] = 4;
  EXPECT_DOUBLE_EQ(ProfileTolerance(o), 0.0025);
  o.shape.segmentsFromTolerance = true;
  MeshOptions shaped;
  MeshErrorDetail detail;
  ASSERT_EQ(ShapeProfile(o, &shaped, &detail), MeshError::None);
  EXPECT_EQ(shaped.segments, SegmentsForTolerance(2, 0.0025));
  EXPECT_EQ(shaped.profile.size(), 4u);  // straight lines stay as they are
}

TEST(ProfileStage, ASplineKeepsTheGivenPointsAndNamesThemInRefusals) {
  const Profile vase = {{0, 0}, {2, 0.2}, {3, 1}, {2.2, 2.5}, {1.5, 3.2}, {1.8, 4}, {0, 4.4}};
  MeshOptions o = Revolve(vase, 64);
  o.shape.spline = true;
  o.shape.tolerance = 0.001;
  // Its sharpest turns (79 and 66 degrees) smoothed too, so that no line is a straight run.
  o.smoothAngle = 120;
  MeshOptions shaped;
  MeshErrorDetail detail;
  ASSERT_EQ(ShapeProfile(o, &shaped, &detail), MeshError::None);
  EXPECT_GT(shaped.profile.size(), 4 * vase.size());
  for (const MeshProfilePoint& p : vase)
    EXPECT_TRUE(std::any_of(shaped.profile.begin(), shaped.profile.end(),
                            [&](const MeshProfilePoint& q) { return q.x == p.x && q.y == p.y; }));
  const MeshBuild build = BuildMesh(o);
  ASSERT_EQ(build.error, MeshError::None);
  EXPECT_TRUE(CheckMesh(build.mesh).Closed());

  // A smoothed bow-tie is refused naming the given points whose curves cross.
  MeshOptions bowtie = Revolve({{1, 0}, {2, 1}, {2, 0}, {1, 1}, {1, 0}});
  bowtie.shape.spline = true;
  EXPECT_EQ(BuildMesh(bowtie).error, MeshError::ProfileCrossesItself);
  const MeshBuild refused = BuildMesh(bowtie);
  EXPECT_EQ(MeshErrorLine(refused.error, refused.detail),
            "the profile crosses itself: its line from point 0 to point 1 meets its line from point 2 to point 3, "
            "so it bounds no solid");
}

// The volume of a revolve of n segments of a profile of area A and centroid distance c: each
// ring is a regular n-gon inscribed in its circle, so Pappus's 2 pi A c shrinks by
// n sin(2 pi / n) / (2 pi).
double InscribedShare(int n) { return n * std::sin(2 * M_PI / n) / (2 * M_PI); }

TEST(ProfileStage, AWallOnAQuarterCircleCupIsAClosedSolidOfPappussVolume) {
  // A bowl of radius R: a quarter circle from the axis at the bottom to its rim at (R, R), as a
  // fine polyline (its chords within 2e-5 of the circle) and as a spline through 13 points.
  const double R = 10;
  auto quarter = [&](int points) {
    Profile bowl;
    for (int k = 0; k < points; ++k) {
      const double a = M_PI / 2 * k / (points - 1);
      bowl.push_back({R * std::sin(a), R - R * std::cos(a)});
    }
    return bowl;
  };
  struct Case {
    int points;
    bool spline;
    double off;  // how far the profile strays from the circle, at most
  } cases[] = {{400, false, 2e-5}, {13, true, 0.003 * R}};
  for (const Case& c : cases) {
    for (double t : {0.5, 1.6, 4.0}) {
      SCOPED_TRACE(std::to_string(c.points) + " points, wall " + std::to_string(t));
      MeshOptions o = Revolve(quarter(c.points));
      o.shape.spline = c.spline;
      o.shape.tolerance = 0.002;
      o.shape.segmentsFromTolerance = true;
      o.shape.wall = t;
      const MeshBuild build = BuildMesh(o);
      ASSERT_EQ(build.error, MeshError::None) << MeshErrorText(build.error);
      const MeshFacts facts = CheckMesh(build.mesh);
      EXPECT_EQ(JudgeSolid(facts), SolidVerdict::Solid);
      EXPECT_EQ(facts.boundaryEdges, 0u);
      EXPECT_EQ(facts.nonManifoldEdges, 0u);
      // A closed triangle mesh has 3/2 edges per triangle, and a ball's V - E + F is 2.
      EXPECT_EQ(static_cast<int64_t>(facts.vertices) - static_cast<int64_t>(facts.triangles * 3 / 2) +
                    static_cast<int64_t>(facts.triangles),
                2);
      // The hemispherical shell: its band of area pi/4 (R^2 - (R-t)^2) has its centroid at
      // 4/(3 pi) (R^3 - (R-t)^3) / (R^2 - (R-t)^2), so Pappus gives 2/3 pi (R^3 - (R - t)^3).
      const double pappus = 2.0 / 3.0 * M_PI * (std::pow(R, 3) - std::pow(R - t, 3));
      // The mesh strays at most the tolerance from the swept profile, which strays at most
      // `off` from the circle; over both surfaces of the shell that bounds the volume.
      const double surface = 2 * M_PI * (R * R + (R - t) * (R - t));
      EXPECT_NEAR(facts.volume, pappus, surface * (0.002 + c.off));
    }
  }
}

// Twice the signed area and the first moment about the axis of a polygon.
void AreaAndMoment(const Profile& p, double* area, double* moment) {
  *area = 0, *moment = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const MeshProfilePoint &a = p[i], &b = p[(i + 1) % p.size()];
    const double cross = a.x * b.y - b.x * a.y;
    *area += cross / 2;
    *moment += cross * (a.x + b.x) / 6;
  }
}

TEST(ProfileStage, AWallOnAnSCurveIsAClosedSolidOfPappussVolume) {
  // An S from the axis: a floor, then a side that swings out and in by 2, bending tighter than
  // the thick walls are thick.
  Profile s = {{0, 0}, {6, 0}};
  for (int k = 1; k <= 40; ++k) {
    const double a = M_PI * k / 40;
    s.push_back({6 + 2 * std::sin(2 * a), 10 * a / M_PI});
  }
  for (WallSide side : {WallSide::Inside, WallSide::Outside, WallSide::Centre}) {
    for (double t : {0.4, 2.5}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(side)) + " wall " + std::to_string(t));
      MeshOptions o = Revolve(s, 720);
      o.shape.tolerance = 1e-3;
      o.shape.wall = t;
      o.shape.wallSide = side;
      MeshOptions shaped;
      MeshErrorDetail detail;
      ASSERT_EQ(ShapeProfile(o, &shaped, &detail), MeshError::None);
      const MeshBuild build = BuildMesh(o);
      ASSERT_EQ(build.error, MeshError::None) << MeshErrorText(build.error);
      const MeshFacts facts = CheckMesh(build.mesh);
      EXPECT_EQ(JudgeSolid(facts), SolidVerdict::Solid);
      EXPECT_EQ(facts.boundaryEdges, 0u);
      EXPECT_EQ(facts.nonManifoldEdges, 0u);
      // Pappus over the band: 2 pi A c is 2 pi times the first moment about the axis.
      double area = 0, moment = 0;
      shaped.profile.pop_back();
      AreaAndMoment(shaped.profile, &area, &moment);
      const double pappus = 2 * M_PI * std::fabs(moment);
      EXPECT_NEAR(facts.volume, pappus * InscribedShare(720), 1e-6 * pappus);
      // The band itself is checked against its definition in the wall band's tests; here its
      // area is the thickness times the line's length within what corners add or bends fold.
      double length = 0;
      for (std::size_t k = 0; k + 1 < s.size(); ++k) length += std::hypot(s[k + 1].x - s[k].x, s[k + 1].y - s[k].y);
      EXPECT_NEAR(std::fabs(area), t * length, t * length * (t > 1 ? 0.2 : 0.03));
    }
  }
}

TEST(ProfileStage, Refusals) {
  const Profile ring = {{2, 0}, {3, 0}, {3, 1}, {2, 1}, {2, 0}};
  const Profile hook = {{10, 0}, {10, 10}, {6, 10}, {6, 2}, {9.5, 2}};
  struct Case {
    const char* name;
    Profile profile;
    double tolerance, wall;
    MeshError error;
  } cases[] = {
      {"a wall on a closed profile", ring, 0, 1, MeshError::WallOnSolidProfile},
      {"a wall round a hole", hook, 0, 1.2, MeshError::WallHole},
      {"a negative tolerance", hook, -1, 0, MeshError::ToleranceOutOfRange},
      {"a tolerance not a number", hook, NAN, 0, MeshError::ToleranceOutOfRange},
      {"a negative wall", hook, 0, -1, MeshError::WallOutOfRange},
  };
  for (const Case& c : cases) {
    MeshOptions o = Revolve(c.profile);
    o.shape.tolerance = c.tolerance;
    o.shape.wall = c.wall;
    o.shape.wallSide = WallSide::Centre;
    o.shape.segmentsFromTolerance = true;
    EXPECT_EQ(BuildMesh(o).error, c.error) << c.name;
    MeshSize size;
    EXPECT_EQ(EstimateMeshSize(o, &size), c.error) << c.name;
  }
}

}  // namespace
