// Threaded parts made at once as one closed solid, of any thread family: a threaded rod, a bolt
// with a hex head (ISO 4017 for metric sizes) or another head (mesh/bolt_heads.h), a hex nut
// (ISO 4032) or a bottle finish's round cap, and the plain washer of ISO 7089. Each is a thread
// band (and hex bands, a head or a cap's wall) joined by flat rings and discs, with no boolean
// step; the thread ends in 45 degree chamfers, or, under a bolt's head, runs out over a quarter
// turn.
//
// The clearance opens a gap between a bolt and a nut of one size: the bolt's thread surface
// moves in by half of it and the nut's out by the other half, along the radius. A bolt and a
// nut made with the same clearance, on one axis and a whole number of pitches apart, then have
// the clearance between them everywhere (radially), and either part still fits a standard
// counterpart with half the gap.
#pragma once
#include <string>

#include "mesh/bolt_heads.h"
#include "mesh/mesh.h"
#include "mesh/mesh_check.h"
#include "mesh/thread_size.h"

// A clearance that suits FDM printing, in mm, for pitches of 0.5 mm and more.
constexpr double DefaultThreadClearance = 0.15;
// The default clearance for a pitch: 0.15 mm, or 0.3 P for a pitch under 0.5 mm, so that the
// finest threads (M1, 0.25 pitch: 0.075) keep most of their flanks in contact.
double DefaultThreadClearanceFor(double pitch);
constexpr int MinThreadSegments = 12;
constexpr int MaxThreadStarts = 16;
// The nut's countersink at its faces, as a share of the radius (ISO 4032 allows 1 to 1.15 d).
constexpr double CountersinkFactor = 1.05;
// The radius of the chamfered face of a hex, as a share of its flats (the bearing face).
constexpr double HexFaceFactor = 0.45;

// A bottle finish's cap: its side wall and its top are CapWall thick, at least MinCapWall.
constexpr double MinCapWall = 1.6;
double CapWall(const ThreadSpec& spec);

// Nut is a bottle finish's cap for the bottle family.
enum class ThreadPartKind { Rod, Bolt, Nut, Washer };

struct ThreadPartOptions {
  ThreadSpec spec;
  ThreadPartKind kind = ThreadPartKind::Rod;
  HeadKind head = HeadKind::Hex;  // a bolt's head
  double length = 0;   // the rod's length, or the bolt's under its head; not for a nut or a washer
  double clearance = DefaultThreadClearance;
  int starts = 1;
  bool leftHand = false;
  int segments = 64;   // columns per turn
  bool shading = true; // normals and UVs
};

enum class ThreadPartError {
  None,
  NoHexSize,           // a head or a nut for a diameter the hex table lacks
  NoHeadSize,          // a head for a diameter whose head the tables lack
  NoWasherSize,        // a washer for a diameter ISO 7089 lacks
  LengthOutOfRange,    // the length is below two pitches (or, under a head, a pitch and a
                       // quarter turn) or above 10000 mm
  SegmentsOutOfRange,  // segments outside MinThreadSegments..MaxMeshSegments
  StartsOutOfRange,    // starts outside 1..MaxThreadStarts
  ClearanceOutOfRange, // clearance below -P/8 or above P/2
  TooLarge,            // more than the mesh limit of triangles
};

struct ThreadPart {
  ThreadPartError error = ThreadPartError::None;
  Mesh mesh;
  MeshFacts facts;  // as CheckMesh finds them
};

// Builds the part standing on Y: a rod or bolt from its tip at Y 0 up (the head above the
// length), a nut or a washer from Y 0 to its height; the thread's phase is 0 at Y 0 on the +X side.
ThreadPart BuildThreadPart(const ThreadPartOptions& options);

// The triangles the part would have, or 0 when the options are refused.
uint64_t EstimateThreadTriangles(const ThreadPartOptions& options);

// The rows of one pitch that the band uses at this many segments: chords of the root arc sag
// no more than the columns' chords at the major diameter.
double ThreadRowSag(const ThreadPartOptions& options);
