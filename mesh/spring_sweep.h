// Springs: a closed profile (the wire) swept along a helix whose pitch and radius may change
// along it, as one welded, closed, outward-facing tube with a cap at each end.
//
// The wire's section lies in the meridian plane (the classic helix's sweep, which flattens a
// round wire by the cosine of the helix angle) or perpendicular to the path of the profile's
// centroid (a round wire stays round; the volume is the wire's area times the path's length).
// Closed ends wind the end turn at the pitch where the coils rest on their neighbours and ease
// back to the spring's pitch over the turn next to it; ground ends are closed ends cut flat
// through the path's two end points, so that the spring stands on a flat face.
//
// A helix of a closed profile whose pitch equals the profile's height has turns that touch.
// When the profile's lowest and highest levels are one horizontal edge each, over the same
// span, the turns share whole faces: those faces are left out and the turns share their
// vertices, giving one solid. Any other touch (a point, an edge, faces of different spans)
// cannot be joined that way and is refused.
#pragma once
#include <cstdint>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_builder.h"
#include "mesh/mesh_check.h"

enum class WireFrame { Meridian, Path };
enum class SpringEnds { Open, Closed, Ground };

struct SpringOptions {
  std::vector<MeshProfilePoint> profile;  // closed on itself
  int segments = 64;                      // columns per turn
  int revolutions = 1;
  double pitch = 1;             // rise per turn at the start; its sign gives the hand
  bool pitchToGiven = false;
  double pitchTo = 1;           // rise per turn at the end, changing evenly along the turns
  double taper = 0;             // change of radius per turn
  WireFrame frame = WireFrame::Meridian;
  SpringEnds ends = SpringEnds::Open;
  double smoothAngle = 60;      // degrees: sharper turns of the profile keep a crease
  double transform[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  bool shading = true;
};

enum class SpringError {
  None,
  NotClosed,          // the profile does not close on itself
  CrossesItself,      // the profile's outline crosses or touches itself
  SegmentsOutOfRange,
  RevolutionsOutOfRange,
  TooFewTurns,        // closed or ground ends need two turns or more
  PitchSigns,         // --pitch-to of the other sign than --pitch, or 0
  LeftOfAxis,         // the taper takes part of the wire across the axis
  TurnsCutEachOther,  // one turn cuts into the next
  TurnsTouch,         // turns touch where they cannot be joined
  TooLarge,
};

struct SpringBuild {
  SpringError error = SpringError::None;
  Mesh mesh;
  MeshFacts facts;
  bool joined = false;     // the turns touch face to face and were joined
  double height = 0;       // the wire's height (its profile's, along the axis)
  double contactPitch = 0; // the least pitch at which neighbouring turns do not cut in, at the start
  // TurnsCutEachOther, TurnsTouch: the first turn (from 1) where it happens; 0 for turns that
  // touch at shared points anywhere.
  double cutAtTurn = 0;
};

SpringBuild BuildSpring(const SpringOptions& options);

// The triangles the build would make.
uint64_t EstimateSpringTriangles(const SpringOptions& options);

// True when a plain helix of these options (a closed profile, a constant pitch of the
// profile's height) has turns that touch: the spring stage joins them or refuses them.
bool HelixTurnsTouch(const MeshOptions& options);

const char* SpringErrorText(SpringError error);
