// Rods, bolts and nuts as built: one closed solid each, and the thread measured on the mesh
// (the diameters, the pitch along one column of vertices, the hand) against ISO 68-1.
#include "mesh/thread_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mesh/mesh_check.h"
#include "mesh/thread_profile.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// Fills in the thread's size from its name and leaves starts, hand, segments and shading at their
// defaults. A name that does not parse fails the test but still returns the options. Nuts pass a
// length of 0, since their height comes from the size table.
ThreadPartOptions Part(const char* name, ThreadPartKind kind, double length, double clearance = DefaultThreadClearance) {
  ThreadPartOptions o;
  std::string reason;
  EXPECT_TRUE(ParseThreadSpec(name, &o.spec, &reason)) << reason;
  o.kind = kind;
  o.length = length;
  o.clearance = clearance;
  return o;
}

TEST(ThreadParts, EveryPartIsOneClosedOutwardSolid) {
  struct Case {
    const char* what;
    ThreadPartOptions options;
  };
  std::vector<Case> cases = {
      {"M8 rod", Part("M8", ThreadPartKind::Rod, 20)},
      {"M8 bolt", Part("M8", ThreadPartKind::Bolt, 20)},
      {"M8 nut", Part("M8", ThreadPartKind::Nut, 0)},
      {"M3 bolt", Part("M3", ThreadPartKind::Bolt, 10)},
      {"M20 nut", Part("M20", ThreadPartKind::Nut, 0)},
      {"M8x1 rod, no clearance", Part("M8x1", ThreadPartKind::Rod, 12, 0)},
      {"M1 rod", Part("M1", ThreadPartKind::Rod, 3, 0.05)},
      {"M64 nut", Part("M64", ThreadPartKind::Nut, 0)},
  };
  for (HeadKind head : {HeadKind::Socket, HeadKind::Button, HeadKind::Countersunk, HeadKind::Knurled}) {
    Case bolt = {"M8 bolt, a head of its own", Part("M8", ThreadPartKind::Bolt, 16)};
    bolt.options.head = head;
    cases.push_back(bolt);
  }
  cases.push_back({"M3 washer", Part("M3", ThreadPartKind::Washer, 0)});
  cases.push_back({"M20 washer", Part("M20", ThreadPartKind::Washer, 0)});
  Case twoStarts = {"M8 bolt, two starts", Part("M8", ThreadPartKind::Bolt, 16)};
  twoStarts.options.starts = 2;
  Case left = {"M8 nut, left-hand", Part("M8", ThreadPartKind::Nut, 0)};
  left.options.leftHand = true;
  Case coarse = {"M8 bolt, 12 segments", Part("M8", ThreadPartKind::Bolt, 20)};
  coarse.options.segments = 12;
  Case fine = {"M8 rod, 1000 segments, three starts, left", Part("M8", ThreadPartKind::Rod, 6)};
  fine.options.segments = 1000;
  fine.options.starts = 3;
  fine.options.leftHand = true;
  cases.insert(cases.end(), {twoStarts, left, coarse, fine});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool shading : {false, true}) {
      ThreadPartOptions o = c.options;
      o.shading = shading;
      ThreadPart part = BuildThreadPart(o);
      ASSERT_EQ(part.error, ThreadPartError::None);
      MeshFacts facts = CheckMesh(part.mesh);
      EXPECT_TRUE(facts.Closed()) << MeshState(facts);
      EXPECT_EQ(facts.nonManifoldEdges, 0u);
      EXPECT_EQ(facts.misorientedEdges, 0u);
      EXPECT_GT(facts.volume, 0);
      EXPECT_TRUE(WeldMatchesPositions(part.mesh));
      EXPECT_EQ(facts.triangles, part.facts.triangles);
      EXPECT_LE(facts.triangles, EstimateThreadTriangles(o));
      if (shading) {
        ASSERT_EQ(part.mesh.normals.size(), part.mesh.positions.size());
        ASSERT_EQ(part.mesh.uvs.size(), part.mesh.positions.size());
      }
    }
  }
}

TEST(ThreadParts, RefusesWhatItCannotMake) {
  ThreadPartOptions noHex = Part("M7", ThreadPartKind::Nut, 0);
  EXPECT_EQ(BuildThreadPart(noHex).error, ThreadPartError::NoHexSize);
  ThreadPartOptions noHead = Part("M42", ThreadPartKind::Bolt, 50);
  EXPECT_EQ(BuildThreadPart(noHead).error, ThreadPartError::NoHeadSize);
  // Just under two pitches of M8, 2 * 1.25 = 2.5 mm.
  ThreadPartOptions shortRod = Part("M8", ThreadPartKind::Rod, 2.4);
  EXPECT_EQ(BuildThreadPart(shortRod).error, ThreadPartError::LengthOutOfRange);
  // Just over half the pitch, 0.625 mm.
  ThreadPartOptions wide = Part("M8", ThreadPartKind::Rod, 20, 0.7);
  EXPECT_EQ(BuildThreadPart(wide).error, ThreadPartError::ClearanceOutOfRange);
  ThreadPartOptions few = Part("M8", ThreadPartKind::Rod, 20);
  few.segments = 11;
  EXPECT_EQ(BuildThreadPart(few).error, ThreadPartError::SegmentsOutOfRange);
  // Length and segments are each at the largest value allowed, so only the size of the whole mesh
  // is left to refuse it.
  ThreadPartOptions huge = Part("M64", ThreadPartKind::Rod, 10000);
  huge.segments = 4096;
  EXPECT_EQ(BuildThreadPart(huge).error, ThreadPartError::TooLarge);
}

// One column of the thread surface: the radius along the height at one angle, from the mesh's
// vertices, between two heights and within a radius.
struct Column {
  // Two parallel lists, sorted by height; the methods below rely on that order.
  std::vector<double> y, r;

  // The radius at height at, joining the vertices by straight lines.
  double At(double at) const {
    // k is the first vertex above the height, so y[k - 1] <= at < y[k] and the division is never
    // by zero, even where two vertices share a height. Outside the column the end radius is used.
    // The column must not be empty. With heights 0 and 1 and radii 3 and 4, a height of 0.25 gives
    // 3.25.
    std::size_t k = std::upper_bound(y.begin(), y.end(), at) - y.begin();
    if (k == 0) return r.front();
    if (k == y.size()) return r.back();
    const double t = (at - y[k - 1]) / (y[k] - y[k - 1]);
    return r[k - 1] + t * (r[k] - r[k - 1]);
  }
  // The share of [low, high] where the radius is above level.
  double ShareAbove(double level, double low, double high) const {
    const int steps = 20000;
    int above = 0;
    // Samples sit in the middle of equal steps, so neither end of the range is counted twice when
    // it covers whole pitches.
    for (int s = 0; s < steps; ++s) above += At(low + (high - low) * (s + 0.5) / steps) > level;
    return static_cast<double>(above) / steps;
  }
  // The heights in [low, high] where the radius rises through level.
  std::vector<double> RisingThrough(double level, double low, double high) const {
    std::vector<double> at;
    for (std::size_t k = 1; k < y.size(); ++k) {
      if (y[k - 1] < low || y[k] > high) continue;
      // Below on one side and at or above on the other: a vertex exactly on the level is counted
      // once, and the radius difference is above zero. From height 1 to 2 with the radius going
      // from 3 to 5, level 4 is crossed at 1.5.
      if (r[k - 1] < level && r[k] >= level) at.push_back(y[k - 1] + (level - r[k - 1]) / (r[k] - r[k - 1]) * (y[k] - y[k - 1]));
    }
    return at;
  }
};

Column ColumnAt(const Mesh& mesh, double angle, double low, double high, double within) {
  // For a point at this angle x * s + z * c cancels to 0 and x * c - z * s comes to r. The point
  // straight across the axis also gives 0 for the first but -r for the second, which is why both
  // are tested.
  const double c = std::cos(angle), s = std::sin(angle);
  std::vector<std::pair<double, double>> points;
  for (const Vec3f& p : WeldedPositions(mesh)) {
    const double r = std::hypot(p.x, p.z);
    // On the half-plane of the angle: (r cos a, y, -r sin a).
    if (std::fabs(p.x * s + p.z * c) > 1e-4 || p.x * c - p.z * s <= 0) continue;
    // The radius limit keeps a nut's outer hexagon out of the column: 0.6 * 8 = 4.8 mm holds the
    // whole M8 thread, while the flats are 6.5 mm from the axis.
    if (p.y < low || p.y > high || r > within) continue;
    points.push_back({p.y, r});
  }
  std::sort(points.begin(), points.end());
  Column column;
  for (auto& [y, r] : points) {
    column.y.push_back(y);
    column.r.push_back(r);
  }
  return column;
}

// The pitch values are NaN when too few rises are found, so comparing them fails. worstPitch stays
// 0 then, so it has to be read together with pitch.
struct Measured {
  double major, pitchDiameter, minor, pitch, worstPitch, firstRise;
};

// The diameters and the pitch of a column over whole pitches from low.
Measured Measure(const Column& column, double low, int pitches, double P) {
  Measured m;
  const double high = low + pitches * P;
  double top = 0, bottom = 1e9;
  for (std::size_t k = 0; k < column.y.size(); ++k) {
    if (column.y[k] < low || column.y[k] > high) continue;
    top = std::max(top, column.r[k]);
    bottom = std::min(bottom, column.r[k]);
  }
  m.major = 2 * top;
  m.minor = 2 * bottom;
  // The pitch diameter: the cylinder on which tooth and groove are equally wide.
  double lo = bottom, hi = top;
  // Bisection on the radius: if more than half of the height lies above mid, the level is too low
  // and lo moves up. Fifty halvings leave a gap far smaller than any tolerance used here.
  for (int step = 0; step < 50; ++step) {
    const double mid = (lo + hi) / 2;
    (column.ShareAbove(mid, low, high) > 0.5 ? lo : hi) = mid;
  }
  // lo and hi are now nearly the same radius, so their sum is the diameter.
  m.pitchDiameter = lo + hi;
  std::vector<double> rises = column.RisingThrough(lo, low, high);
  m.firstRise = rises.empty() ? NAN : rises.front();
  // n rises enclose n - 1 pitches, so this is the mean; the loop below finds single gaps whose
  // errors would cancel out in it.
  m.pitch = rises.size() < 2 ? NAN : (rises.back() - rises.front()) / (rises.size() - 1);
  m.worstPitch = 0;
  for (std::size_t k = 1; k < rises.size(); ++k) m.worstPitch = std::max(m.worstPitch, std::fabs(rises[k] - rises[k - 1] - P));
  return m;
}

TEST(ThreadParts, DiametersAndPitchMeasuredOnTheMeshAreTheStandards) {
  struct Case {
    const char* name;
    double clearance;
  };
  const Case cases[] = {{"M3", 0}, {"M8", 0}, {"M20", 0}, {"M8x1", 0}, {"M8", DefaultThreadClearance}, {"M3", 0.2}};
  for (const Case& c : cases) {
    for (ThreadPartKind kind : {ThreadPartKind::Bolt, ThreadPartKind::Nut}) {
      const bool nut = kind == ThreadPartKind::Nut;
      SCOPED_TRACE(std::string(c.name) + (nut ? " nut" : " bolt") + ", clearance " + std::to_string(c.clearance));
      ThreadPartOptions o = Part(c.name, kind, 0, c.clearance);
      o.length = 12 * o.spec.pitch;
      ThreadPart part = BuildThreadPart(o);
      ASSERT_EQ(part.error, ThreadPartError::None);
      const double d = o.spec.diameter, P = o.spec.pitch, shift = nut ? c.clearance / 2 : -c.clearance / 2;
      const double height = nut ? o.spec.nutHeight : o.length;
      // Three of the 64 columns.
      for (double angle : {0.0, Pi / 2, 2 * Pi * 41 / 64}) {
        // Clear of the chamfers, over whole pitches from the first vertex.
        Column column = ColumnAt(part.mesh, angle, 0.75 * P, height - 0.75 * P, 0.6 * d);
        ASSERT_GT(column.y.size(), 10u) << angle;
        const int pitches = static_cast<int>(std::floor((column.y.back() - column.y.front()) / P));
        ASSERT_GE(pitches, 2);
        Measured m = Measure(column, column.y.front(), pitches, P);
        // The columns' chords cut the corners between the vertices of a column: the tolerance.
        const double tolerance = 0.02 + ThreadRowSag(o);
        EXPECT_NEAR(m.major, d + 2 * shift, tolerance) << angle;
        EXPECT_NEAR(m.pitchDiameter, d - PitchDiameterFactor * P + 2 * shift, tolerance) << angle;
        EXPECT_NEAR(m.minor, d - (nut ? NutMinorDiameterFactor : MinorDiameterFactor) * P + 2 * shift, tolerance) << angle;
        EXPECT_NEAR(m.pitch, P, 1e-4) << angle;
        EXPECT_LT(m.worstPitch, 1e-4) << angle;
      }
    }
  }
}

// One size of every family against its standard's published figures (taper sizes at the small
// end): the rod and the nut closed, and the major and minor diameters and the pitch measured on
// their meshes.
TEST(ThreadParts, EveryFamilyMeasuresAsItsTable) {
  struct Case {
    const char* name;
    double major, minor, nutMinor, pitch, taper;
  };
  const Case cases[] = {
      {"M8", 8, 6.466, 6.647, 1.25, 0},                         // ISO 724
      {"1/4-20UNC", 6.35, 4.792, 0.1959 * 25.4, 1.27, 0},      // ASME B1.1, ISO 68-1's bolt root
      {"#10-32UNF", 0.19 * 25.4, 3.852, 0.1561 * 25.4, 0.79375, 0},
      {"G1/2", 20.955, 18.631, 18.631, 25.4 / 14, 0},           // ISO 228-1
      {"R1/2", 20.955 - 8.2 / 16, 18.631 - 8.2 / 16, 18.631 - 8.2 / 16, 25.4 / 14, 1.0 / 32},  // ISO 7-1
      // ASME B1.20.1: E0 = 0.75843 in, the thread 0.8 P deep.
      {"1/2-14NPT", 0.75843 * 25.4 + 0.8 * 25.4 / 14, 0.75843 * 25.4 - 0.8 * 25.4 / 14,
       0.75843 * 25.4 - 0.8 * 25.4 / 14, 25.4 / 14, 1.0 / 32},
      {"Tr20x4", 20, 15.5, 16, 4, 0},            // ISO 2904
      {"Tr8x1.5", 8, 6.2, 6.5, 1.5, 0},
      {"1/2-10ACME", 12.7, 0.38 * 25.4, 0.4 * 25.4, 2.54, 0},  // ASME B1.5
      {"S20x4", 20, 13.058, 14, 4, 0},           // DIN 513
      {"28-400", 1.078 * 25.4, 0.984 * 25.4, 0.984 * 25.4, 25.4 / 6, 0},  // SPI: T and E
      {"PCO1881", 27.4, 24.94, 24.94, 2.7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThreadPartOptions rodOptions = Part(c.name, ThreadPartKind::Rod, 0);
    const double P = rodOptions.spec.pitch, clearance = DefaultThreadClearance;
    EXPECT_NEAR(P, c.pitch, 1e-4);
    rodOptions.length = std::ceil(12 * P);
    ThreadPart rod = BuildThreadPart(rodOptions), nut = BuildThreadPart(Part(c.name, ThreadPartKind::Nut, 0));
    ASSERT_EQ(rod.error, ThreadPartError::None);
    ASSERT_EQ(nut.error, ThreadPartError::None);
    for (const ThreadPart* part : {&rod, &nut}) {
      EXPECT_TRUE(part->facts.Closed()) << MeshState(part->facts);
      EXPECT_EQ(part->facts.nonManifoldEdges, 0u);
      EXPECT_GT(part->facts.volume, 0);
    }
    const double tolerance = 0.02 + ThreadRowSag(rodOptions);
    for (double angle : {0.0, 2 * Pi * 41 / 64}) {
      Column column = ColumnAt(rod.mesh, angle, 1.25 * P, rodOptions.length - 1.25 * P, 0.6 * c.major);
      ASSERT_GT(column.y.size(), 10u) << angle;
      if (c.taper > 0) {
        // The crest grows by the taper along the rod: 1/32 on the radius per unit of length.
        const double a = column.y.front(), b = a + 6 * P;
        const double growth = (Measure(column, b, 1, P).major - Measure(column, a, 1, P).major) / 2 / (b - a);
        EXPECT_NEAR(growth, c.taper, 1e-4) << angle;
        for (std::size_t k = 0; k < column.y.size(); ++k) column.r[k] -= c.taper * column.y[k];
      }
      const int pitches = static_cast<int>(std::floor((column.y.back() - column.y.front()) / P));
      Measured m = Measure(column, column.y.front(), pitches, P);
      EXPECT_NEAR(m.major, c.major - clearance, tolerance) << angle;
      EXPECT_NEAR(m.minor, c.minor - clearance, tolerance) << angle;
      EXPECT_NEAR(m.pitch, c.pitch, 1e-4) << angle;
      // The nut's crest, over the pitch in its middle.
      const double middle = nut.facts.max[1] / 2;
      Column inside = ColumnAt(nut.mesh, angle, middle - P / 2, middle + P / 2, 0.6 * c.major);
      ASSERT_GT(inside.y.size(), 3u) << angle;
      for (std::size_t k = 0; k < inside.y.size(); ++k) inside.r[k] -= c.taper * inside.y[k];
      EXPECT_NEAR(Measure(inside, middle - P / 2, 1, P).minor, c.nutMinor + clearance, tolerance) << angle;
    }
  }
}

// A bottle neck is plain at its root for the finish's start S below the top, and threaded
// below; the cap still turns on over it.
TEST(ThreadParts, ABottleNecksThreadStartsItsFinishsStartBelowTheTop) {
  for (const char* name : {"28-400", "120-400"}) {
    SCOPED_TRACE(name);
    ThreadPartOptions o = Part(name, ThreadPartKind::Rod, 12);
    const double S = o.spec.threadStart, root = o.spec.form.external.inner - DefaultThreadClearance / 2;
    ASSERT_GT(S, 1);
    ThreadPart neck = BuildThreadPart(o);
    ASSERT_EQ(neck.error, ThreadPartError::None);
    EXPECT_TRUE(neck.facts.Closed()) << MeshState(neck.facts);
    double widestInS = 0, widestBelow = 0;
    for (const Vec3f& p : neck.mesh.positions) {
      double& widest = p.y > o.length - S + 1e-4 ? widestInS : widestBelow;
      widest = std::max(widest, std::hypot(double(p.x), double(p.z)));
    }
    EXPECT_NEAR(widestInS, root, 1e-4);
    EXPECT_NEAR(widestBelow, o.spec.form.external.outer - DefaultThreadClearance / 2, 0.05);
  }
}

// A bottle finish's counterpart is a round cap: a wall round the thread and a top over it,
// its volume the top's and the wall's less the bore, which lies between T and E.
TEST(ThreadParts, ABottleFinishsCapIsClosedAtTheTop) {
  for (const char* name : {"28-400", "PCO1881"}) {
    SCOPED_TRACE(name);
    const ThreadPartOptions o = Part(name, ThreadPartKind::Nut, 0);
    const ThreadPart cap = BuildThreadPart(o);
    ASSERT_EQ(cap.error, ThreadPartError::None);
    EXPECT_TRUE(cap.facts.Closed()) << MeshState(cap.facts);
    const double wall = CapWall(o.spec), H = o.spec.nutHeight;
    const double R = o.spec.form.internal.outer + DefaultThreadClearance / 2 + wall;
    EXPECT_NEAR(cap.facts.max[1], H + wall, 1e-4);
    EXPECT_NEAR(cap.facts.max[0], R, 1e-4);
    const double top = Pi * R * R * wall;
    const double boreT = Pi * std::pow(o.spec.form.internal.outer, 2) * H;
    const double boreE = Pi * std::pow(o.spec.form.internal.inner, 2) * H;
    EXPECT_GT(cap.facts.volume, top + Pi * R * R * H - boreT);
    EXPECT_LT(cap.facts.volume, top + Pi * R * R * H - boreE);
  }
}

TEST(ThreadParts, TheDefaultClearanceScalesDownForFinePitches) {
  const double cases[][2] = {{0.25, 0.075}, {0.3, 0.09}, {0.35, 0.105}, {0.45, 0.135},
                             {0.5, 0.15},   {1.25, 0.15}, {6, 0.15}};
  for (const auto& c : cases) EXPECT_NEAR(DefaultThreadClearanceFor(c[0]), c[1], 1e-12) << c[0];
  // M1 and M1.2 are made with their default and keep it: the bolt's major diameter is d - C.
  for (const char* name : {"M1", "M1.2"}) {
    SCOPED_TRACE(name);
    ThreadPartOptions o = Part(name, ThreadPartKind::Rod, 3);
    o.clearance = DefaultThreadClearanceFor(o.spec.pitch);
    ThreadPart rod = BuildThreadPart(o);
    ASSERT_EQ(rod.error, ThreadPartError::None);
    EXPECT_TRUE(rod.facts.Closed()) << MeshState(rod.facts);
    Column column = ColumnAt(rod.mesh, 0, 0.5, 2.5, 1);
    Measured m = Measure(column, column.y.front(), 4, o.spec.pitch);
    EXPECT_NEAR(m.major, o.spec.diameter - 0.075, 0.005 + ThreadRowSag(o));
  }
}

TEST(ThreadParts, TheThreadTurnsTheWayItsHandAndStartsSay) {
  for (int starts : {1, 2}) {
    for (bool left : {false, true}) {
      SCOPED_TRACE(std::to_string(starts) + (left ? " starts, left" : " starts, right"));
      ThreadPartOptions o = Part("M8", ThreadPartKind::Rod, 15, 0);
      o.starts = starts;
      o.leftHand = left;
      ThreadPart part = BuildThreadPart(o);
      ASSERT_EQ(part.error, ThreadPartError::None);
      const double P = o.spec.pitch;
      Column column0 = ColumnAt(part.mesh, 0, 2 * P, 13, 5), column90 = ColumnAt(part.mesh, Pi / 2, 2 * P, 13, 5);
      Measured at0 = Measure(column0, column0.y.front(), 6, P);
      // A quarter turn on (right-handed about +Y) raises a right-hand thread by a quarter lead.
      Measured at90 = Measure(column90, column90.y.front(), 6, P);
      // Rises repeat every pitch, so only the remainder counts; adding 10 * P first keeps fmod's
      // argument positive. For one start of M8 the remainder is 1.25 / 4 = 0.3125 right-handed and
      // 1.25 - 0.3125 = 0.9375 left-handed.
      double rise = std::fmod(at90.firstRise - at0.firstRise + 10 * P, P);
      double expected = std::fmod((left ? -1 : 1) * starts * P / 4 + 10 * P, P);
      // Distance around a circle of length P: remainders just above 0 and just below P are close
      // together, not a pitch apart.
      EXPECT_NEAR(std::fmin(std::fabs(rise - expected), P - std::fabs(rise - expected)), 0, 1e-3)
          << rise << " " << expected;
    }
  }
}

// Every head kind's diameter and height, and the washer's, from the standards' tables (the
// knurled head by its rule, its knurl standing out by at most its depth).
TEST(ThreadParts, HeadsAndWashersAreTheirTables) {
  struct Case {
    const char* name;
    HeadKind head;
    double diameter, height;  // dk and k of ISO 4762, 7380 and 10642
  };
  const Case cases[] = {
      {"M3", HeadKind::Socket, 5.5, 3},         {"M8", HeadKind::Socket, 13, 8},
      {"M20", HeadKind::Socket, 30, 20},        {"M8", HeadKind::Button, 14, 4.4},
      {"M5", HeadKind::Button, 9.5, 2.75},      {"M8", HeadKind::Countersunk, 17.92, 4.96},
      {"M12", HeadKind::Countersunk, 26.88, 7.44}, {"M8", HeadKind::Knurled, 30, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " head " + std::to_string(static_cast<int>(c.head)));
    ThreadPartOptions o = Part(c.name, ThreadPartKind::Bolt, 10);
    o.head = c.head;
    ThreadPart bolt = BuildThreadPart(o);
    ASSERT_EQ(bolt.error, ThreadPartError::None);
    EXPECT_TRUE(bolt.facts.Closed()) << MeshState(bolt.facts);
    const double across = bolt.facts.max[0] - bolt.facts.min[0];
    if (c.head == HeadKind::Knurled) {
      EXPECT_GE(across, c.diameter - 1e-4);
      EXPECT_LE(across, c.diameter + 2 * 0.3 * 1.5 + 1e-4);
    } else {
      EXPECT_NEAR(across, c.diameter, 1e-4);
    }
    EXPECT_NEAR(bolt.facts.max[1], 10 + c.height, 1e-5);
    EXPECT_NEAR(bolt.facts.min[1], 0, 1e-6);
  }
  // ISO 7089: hole, outside and thickness.
  const double washers[][4] = {{3, 3.2, 7, 0.5}, {8, 8.4, 16, 1.6}, {20, 21, 37, 3}};
  for (const auto& w : washers) {
    ThreadPartOptions o = Part(("M" + std::to_string(static_cast<int>(w[0]))).c_str(), ThreadPartKind::Washer, 0);
    ThreadPart washer = BuildThreadPart(o);
    ASSERT_EQ(washer.error, ThreadPartError::None) << w[0];
    EXPECT_NEAR(washer.facts.max[0] - washer.facts.min[0], w[2], 1e-4) << w[0];
    EXPECT_NEAR(washer.facts.max[1], w[3], 1e-6) << w[0];
    double hole = 1e9;
    for (const Vec3f& p : WeldedPositions(washer.mesh))
      hole = std::min(hole, std::hypot(static_cast<double>(p.x), static_cast<double>(p.z)));
    EXPECT_NEAR(2 * hole, w[1], 1e-4) << w[0];
  }
  // Heads and washers the tables lack.
  ThreadPartOptions button = Part("M20", ThreadPartKind::Bolt, 30);
  button.head = HeadKind::Button;
  EXPECT_EQ(BuildThreadPart(button).error, ThreadPartError::NoHeadSize);
  ThreadPartOptions inch = Part("1/4-20UNC", ThreadPartKind::Bolt, 30);
  inch.head = HeadKind::Socket;
  EXPECT_EQ(BuildThreadPart(inch).error, ThreadPartError::NoHeadSize);
  EXPECT_EQ(BuildThreadPart(Part("M7", ThreadPartKind::Washer, 0)).error, ThreadPartError::NoWasherSize);
}

TEST(ThreadParts, HexesAndHeightsAreTheTables) {
  for (const char* name : {"M3", "M8", "M20"}) {
    SCOPED_TRACE(name);
    ThreadPart nut = BuildThreadPart(Part(name, ThreadPartKind::Nut, 0));
    ThreadPartOptions b = Part(name, ThreadPartKind::Bolt, 10);
    ThreadPart bolt = BuildThreadPart(b);
    const ThreadSizeRow& row = *b.spec.row;
    // Corners at 0, 60, ... degrees: across corners along X, across flats along Z.
    EXPECT_NEAR(nut.facts.max[2] - nut.facts.min[2], row.flats, 1e-4);
    // Across corners is 2 / sqrt(3) times across flats: 13 mm gives about 15.01 mm.
    EXPECT_NEAR(nut.facts.max[0] - nut.facts.min[0], row.flats * 2 / std::sqrt(3.0), 1e-4);
    EXPECT_NEAR(nut.facts.min[1], 0, 1e-6);
    EXPECT_NEAR(nut.facts.max[1], row.nutHeight, 1e-5);
    EXPECT_NEAR(bolt.facts.max[2] - bolt.facts.min[2], row.flats, 1e-4);
    // A bolt's length leaves out its head, so the top is at the length plus the head's height.
    EXPECT_NEAR(bolt.facts.max[1], 10 + row.headHeight, 1e-5);
    EXPECT_NEAR(bolt.facts.min[1], 0, 1e-6);
  }
}

}  // namespace
