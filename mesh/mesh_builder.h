// The modern mesh builder: a profile swept around the Y axis (a revolve, whole or partial, or a
// helix) into a welded, outward-facing triangle mesh, capped where the ends can be closed.
//
// The sweep places profile point (x, y) at angle t as (x cos t, y, -x sin t), the classic
// solid's right-handed turn about +Y, then applies the net transform, so the mesh and the
// classic solid of the same settings stand in the same place.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_check.h"
#include "mesh/surface_shaping.h"
#include "mesh/profile_shape.h"
#include "model/profile_geometry.h"

constexpr int MinMeshSegments = 3;
constexpr int MaxMeshSegments = 4096;
constexpr int MaxMeshRevolutions = 1000;
// No mesh larger than this is built, whatever the format could hold.
constexpr uint64_t MaxMeshTriangles = 50000000;
// MaxMeshTriangles as the messages word it: "50 million".
std::string MaxMeshTrianglesText();

// x is the distance from the axis, y the height along it.
using MeshProfilePoint = ProfileXY;

struct MeshOptions {
  std::vector<MeshProfilePoint> profile;
  int segments = 10;         // segments per full turn
  double angle = 360.0;      // degrees swept by a revolve, more than 0 and at most 360
  bool helical = false;      // a helix instead of a revolve
  double pitch = 0.0;        // helix: rise per turn, not 0
  int revolutions = 1;       // helix: turns
  double smoothAngle = 60.0; // degrees: sharper turns of the profile keep a crease
  // The affine net transform, row by row: x' = t[0][0] x + t[0][1] y + t[0][2] z + t[0][3].
  double transform[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  // Normals and UVs per render vertex. A writer that needs neither (STL) turns them off: the
  // mesh then has no normals and no UVs, and everything else is as it would be.
  bool shading = true;
  // The shaping stage: cross-section, twist and relief (mesh/surface_shaping.h); by default none.
  SurfaceShaping shaping;
  // The profile stage: spline, tolerance and wall (mesh/profile_stage.h); by default nothing.
  ProfileShape shape;
  // Per profile point, when a stage has made the profile from other points: the given points
  // (from, to) whose line or curve the line from this point to the next lies on, which the
  // refusals name. Empty: the profile is as given, and the line from point k runs to k + 1.
  std::vector<std::array<int, 2>> lines;
};

enum class MeshError {
  None,
  TooFewPoints,        // fewer than two distinct profile points
  SegmentsOutOfRange,  // segments outside MinMeshSegments..MaxMeshSegments
  AngleOutOfRange,     // angle not in (0, 360]
  AngleWithHelix,      // a partial angle given for a helix
  ZeroPitch,           // helix with pitch 0
  RevolutionsOutOfRange,  // helix turns outside 1..MaxMeshRevolutions
  SmoothAngleOutOfRange,  // smooth angle outside 0..180
  CapCrossesItself,    // the profile polygon that must cap the ends crosses or touches itself
  ProfileCrossesItself,  // two lines of a profile that bounds a solid cross or overlap
  LeftOfAxis,          // a profile point with x below 0
  NoSurface,           // every profile point lies on the axis
  TurnsCutEachOther,   // a closed helix whose pitch is below the profile's height
  TooLarge,            // more than MaxMeshTriangles
  NotFinite,           // a position is not a finite number
  CornerTooRound,      // a corner radius as large as the cross-section's apothem
  SurfaceFolds,        // the relief would fold the surface through itself
  ToleranceOutOfRange,   // a tolerance below 0 or not finite
  WallOutOfRange,        // a wall thickness below 0 or not finite
  WallOnSolidProfile,    // a wall thickens a line that bounds no solid yet
  WallHole,              // the wall meets itself round a hole
  WallPieces,            // the wall falls into pieces
  WallEmpty,             // nothing of the wall lies right of the axis
};

// Which profile points a refusal is about, numbered as the profile gives them (the profile
// file's first column): LeftOfAxis names points[0]; ProfileCrossesItself names the line from
// points[0] to points[1] and the line from points[2] to points[3]; SurfaceFolds names the point
// that the fold lies on or after.
struct MeshErrorDetail {
  int points[4] = {-1, -1, -1, -1};
  double x = 0;  // LeftOfAxis: the point's x; SurfaceFolds: the fold's height; CornerTooRound: the apothem
};

// What the mesh is, beside its arrays.
struct MeshNotes {
  bool capped = false;        // both ends carry a cap
  bool openProfile = false;   // the profile neither closes on itself nor ends on the axis
  bool turnsOverlap = false;  // an open helix sheet whose turns run into each other
};

struct MeshBuild {
  MeshError error = MeshError::None;
  MeshErrorDetail detail;
  Mesh mesh;
  MeshNotes notes;
  // The facts of the mesh as built, worked out from the layout of the sweep instead of found
  // by looking at the mesh, as CheckMesh does: the same counts and bounds, and the volume that
  // decided which way the mesh faces. A closed mesh's volume agrees with CheckMesh's to
  // rounding; an open surface's depends on the point it is taken about, which differs.
  MeshFacts facts;
};

// The triangles and render vertices that BuildMesh makes from these options, worked out from
// the options alone (no allocation); false when the options are refused before any size.
struct MeshSize {
  uint64_t triangles = 0;
  uint64_t renderVertices = 0;
};
MeshError EstimateMeshSize(const MeshOptions& options, MeshSize* size, MeshErrorDetail* detail = nullptr);

// Builds the mesh, or returns the reason it cannot be built (with an empty mesh). The size is
// checked against MaxMeshTriangles before anything is allocated.
MeshBuild BuildMesh(const MeshOptions& options);

// A plain statement of the error, without advice ("the pitch is 0").
const char* MeshErrorText(MeshError error);
// The statement with the profile points it is about, where it names any ("profile point 2 lies
// left of the axis, at x -1; ..."); otherwise MeshErrorText.
std::string MeshErrorLine(MeshError error, const MeshErrorDetail& detail);
