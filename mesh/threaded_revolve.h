// A profile revolved whole with a thread on part of it: a jar's neck, a lid's skirt, a bottle's
// neck, a knob. The straight upright run of the profile that covers the thread's heights is
// replaced by a thread band, raised from the solid's outer surface or cut into its inner one;
// the thread runs out over a quarter turn at both ends, back to the surface. The rest of the
// profile is revolved as it stands, so the whole is one welded, closed solid with no boolean
// step. A jar and a lid threaded with one size screw together as a bolt and a nut do.
//
// A shaping (a relief, twisted or not) goes on the rest of the solid's outer surface: the lines
// of the profile that face away from the axis, with the material inside them. The band, the
// surfaces that face the axis (a lid's threaded skirt inside) and the flat ends and shoulders
// stay plain, and the relief fades to nothing where it meets them, so the solid stays one welded,
// closed shell.
#pragma once
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_builder.h"
#include "mesh/mesh_check.h"
#include "mesh/surface_shaping.h"
#include "mesh/thread_size.h"

struct ThreadedRevolveOptions {
  std::vector<MeshProfilePoint> profile;
  ThreadSpec spec;
  double from = 0, to = 0;  // the heights the thread covers
  bool internal = false;    // cut into the inner surface (a lid) instead of raised (a jar)
  double clearance = 0.15;  // as ThreadPartOptions: half moves each part's thread away
  int starts = 1;
  bool leftHand = false;
  int segments = 64;
  double transform[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  bool shading = true;
  // The relief of the outer surface beside the thread (ribs, waves, a knurl, an image, their fade
  // and tolerance) and its twist; by default none, which gives the mesh of the unshaped solid.
  // The thread fixes the columns (segments per turn) and the relief is sampled at those: raise
  // segments for a finer knurl. No cross-section: the band is round.
  SurfaceShaping shaping;
};

enum class ThreadedRevolveError {
  None,
  NotASolid,        // the profile neither closes on itself nor has both ends on the axis
  NoUprightRun,     // no straight upright run of the profile, on the side asked for, covers
                    // the heights
  SurfaceOutsideThread,  // the run's radius is outside the major diameter (raised) or inside the
                         // nut's minor diameter (cut), so there is no thread to make
  ProfileInTheWay,  // another part of the profile reaches into the room the thread takes
  TooShort,         // the heights hold less than a pitch and the two run-outs
  SegmentsOutOfRange,
  ClearanceOutOfRange,
  TooLarge,
  ShapingCrossSection,  // the shaping asks for a polygon cross-section (sides), which the round
                        // thread band cannot meet
  SurfaceFolds,         // the relief would fold the outer surface through itself (detail says where)
};

struct ThreadedRevolve {
  ThreadedRevolveError error = ThreadedRevolveError::None;
  double surfaceRadius = 0;  // the radius of the run the thread was put on (or was refused on)
  // SurfaceFolds: the given profile point the fold lies on or after in points[0], and the fold's
  // height in x, as MeshErrorDetail has them for a shaped sweep.
  MeshErrorDetail detail;
  Mesh mesh;
  MeshFacts facts;
};

ThreadedRevolve BuildThreadedRevolve(const ThreadedRevolveOptions& options);

// The triangles the build would make, or 0 when the options are refused before any size.
uint64_t EstimateThreadedRevolveTriangles(const ThreadedRevolveOptions& options);
