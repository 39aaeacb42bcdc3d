// The facts the mesh builder works out from the layout of its sweep, against what the mesh
// check finds by matching every edge of the mesh: closed and open profiles, points on the axis
// (ends, runs along it, a closed profile with an edge on it), full and partial revolves,
// helices with and without overlapping turns, a mirroring transform, with and without shading.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mesh/mesh_builder.h"
#include "mesh/mesh_check.h"

namespace {

using Profile = std::vector<MeshProfilePoint>;

struct NamedProfile {
  const char* name;
  Profile points;
};

const NamedProfile Profiles[] = {
    {"closed square tube", {{1, -1}, {2, -1}, {2, 1}, {1, 1}, {1, -1}}},
    {"closed tube traced the other way", {{1, -1}, {1, 1}, {2, 1}, {2, -1}, {1, -1}}},
    {"goblet, on the axis at both ends", {{0, 0}, {0.6, 0}, {0.1, 0.2}, {0.1, 1}, {0.7, 1.4}, {0.6, 1.5}, {0, 1.2}}},
    {"walled vase", {{0, -1.6}, {1, -1.6}, {1.4, -1.2}, {1.6, -0.6}, {1.5, 0}, {1.1, 0.6}, {0.8, 1.2},
                     {0.9, 1.6}, {0.8, 1.6}, {0.7, 1.2}, {1, 0.6}, {1.4, 0}, {1.2, -1.2}, {0, -1.4}}},
    {"open, off the axis", {{1, 0}, {2, 0.5}, {1.5, 1.5}}},
    {"open, one end on the axis", {{0, 0}, {1, 0}, {1, 1}}},
    {"open, starting with a run along the axis", {{0, 0}, {0, 1}, {1, 1}, {1, 2}}},
    {"on the axis at both ends with a run along it", {{0, 0}, {1, 0}, {0, 0.5}, {0, 1}, {1, 1.5}, {0, 2}}},
    {"closed, with an edge on the axis", {{0, 0}, {1, 0}, {0, 1}, {0, 0}}},
    {"closed, touching the axis at one point", {{0, 0}, {1, -0.5}, {1, 0.5}, {0, 0}}},
    {"closed, with a point between two edges on the axis", {{0, 0}, {1, 1}, {0, 2}, {0, 1}, {0, 0}}},
};

struct Sweep {
  const char* name;
  bool helical;
  double angle, pitch;
  int revolutions;
};

const Sweep Sweeps[] = {
    {"full revolve", false, 360, 0, 1},
    {"270 degrees", false, 270, 0, 1},
    {"45 degrees", false, 45, 0, 1},
    {"helix, turns apart", true, 360, 4, 2},
    {"helix, turns overlapping", true, 360, 0.3, 3},
};

TEST(MeshLayoutFacts, AgreeWithTheMeshCheckForEverySweep) {
  int compared = 0, closed = 0, open = 0;
  for (const NamedProfile& profile : Profiles) {
    for (const Sweep& sweep : Sweeps) {
      for (bool shading : {true, false}) {
        for (bool mirrored : {false, true}) {
          MeshOptions o;
          o.profile = profile.points;
          o.segments = 7;
          o.helical = sweep.helical;
          o.angle = sweep.angle;
          o.pitch = sweep.pitch;
          o.revolutions = sweep.revolutions;
          o.shading = shading;
          if (mirrored) {
            o.transform[0][0] = -2;  // a mirror, stretched, and moved off the origin
            o.transform[1][3] = 5;
          }
          const MeshBuild build = BuildMesh(o);
          if (build.error != MeshError::None) continue;  // a cap that would cross itself
          const std::string what = std::string(profile.name) + ", " + sweep.name +
                                   (shading ? "" : ", unshaded") + (mirrored ? ", mirrored" : "");
          const MeshFacts found = CheckMesh(build.mesh);
          const MeshFacts& known = build.facts;
          EXPECT_EQ(known.triangles, found.triangles) << what;
          EXPECT_EQ(known.vertices, found.vertices) << what;
          EXPECT_EQ(known.boundaryEdges, found.boundaryEdges) << what;
          EXPECT_EQ(known.nonManifoldEdges, found.nonManifoldEdges) << what;
          EXPECT_EQ(known.misorientedEdges, found.misorientedEdges) << what;
          for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(known.min[k], found.min[k]) << what;
            EXPECT_EQ(known.max[k], found.max[k]) << what;
          }
          if (found.Closed()) {
            EXPECT_NEAR(known.volume, found.volume, 1e-9 * std::fabs(found.volume)) << what;
            ++closed;
          } else {
            ++open;
          }
          ++compared;
        }
      }
    }
  }
  // Both kinds of mesh were compared, not just refusals.
  EXPECT_GT(closed, 40);
  EXPECT_GT(open, 40);
  EXPECT_GT(compared, 150);
}

}  // namespace
