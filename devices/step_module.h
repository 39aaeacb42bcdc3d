// The boundary of the STEP module, gyrolux-step.so: a small C function table that passes plain
// data, so the module (which links OpenCASCADE) and the program share no C++ types. The program
// hands over the profile curve as the profile stage leaves it, how its ends close, the angle
// swept and the transform; the module revolves it into a boundary representation and hands the
// STEP file's bytes back through a sink, which the program saves atomically.
#pragma once

#include <stddef.h>

extern "C" {

// One piece of the profile, x the distance from the Y axis and y the height: a line from p[0]
// to p[3], or a cubic Bézier curve with control points p[1] and p[2].
struct GyroluxStepPiece {
  int cubic;
  double p[4][2];
  int circular;       // the cubic stands for an arc of the circle about centre through its ends
  double centre[2];
};

// How the pieces bound the solid.
enum GyroluxStepOutline {
  GyroluxStepClosedOutline = 0,  // the last piece ends where the first starts
  GyroluxStepEndsOnAxis = 1,     // both ends lie on the axis, which closes the outline
  GyroluxStepOpenOutline = 2,    // neither: an open surface, written as a shell
};

struct GyroluxStepSolid {
  const GyroluxStepPiece* pieces;
  size_t pieceCount;
  int outline;              // a GyroluxStepOutline
  double angle;             // degrees swept about +Y from the XY plane, more than 0 and at most 360
  // A helix instead of a revolve when pitch is not 0: the closed outline swept along it, its
  // section staying in the meridian plane, rising pitch per turn (its sign the hand) for
  // revolutions turns, with a planar cap at each end; angle is then 360.
  double pitch;
  int revolutions;
  double transform[3][4];   // applied after the sweep: x' = t[0][0] x + t[0][1] y + t[0][2] z + t[0][3]
  const char* name;         // the product's name in the file
};

// What the module made, for the report and the tests.
struct GyroluxStepFacts {
  int solids;
  int faces;
  double volume;  // of the shape as written (0 for an open shell)
};

enum GyroluxStepPartKind {
  GyroluxStepRod = 1,   // threaded from its tip at y 0 to length, both ends chamfered at 45 degrees
  GyroluxStepBolt = 2,  // a rod chamfered at its tip, with a hex head from length up
  GyroluxStepNut = 3,   // a hex prism from y 0 to nutHeight with the internal thread and countersinks
};

// A standard threaded part standing on +Y, its thread the ISO 68-1 basic profile (the bolt's
// root rounded to H/6), the phase 0 (the middle of a bolt's crest) at y 0 on the +X side.
struct GyroluxStepPart {
  int kind;               // a GyroluxStepPartKind
  double diameter;        // nominal d
  double pitch;           // P
  double offset;          // the thread surface moved along the radius: a bolt's in (< 0), a nut's out
  int starts;             // the lead is starts x P
  int leftHand;
  double length;          // a rod's, or a bolt's under its head
  double flats;           // the hex's width across flats
  double headHeight;      // a bolt's head
  double nutHeight;
  double faceRadius;      // the radius of the hex's chamfered end faces (30 degree chamfers)
  double countersink;     // the radius of a nut's countersinks at its faces (45 degrees)
  double transform[3][4];
  const char* name;
};

// Receives the file's bytes in order; returns 0 to give the write up.
typedef int (*GyroluxStepSink)(void* context, const char* bytes, size_t count);

struct GyroluxStepTable {
  int version;  // GyroluxStepVersion
  // Builds the solid and writes it as AP214 STEP into sink. Returns 1 when written; 0 with a
  // one-line reason (no newline) in reason, truncated to reasonSize.
  int (*write)(const GyroluxStepSolid* solid, GyroluxStepSink sink, void* context, GyroluxStepFacts* facts,
               char* reason, size_t reasonSize);
  // The same for a threaded part: the thread's tooth swept along the helix and joined to the
  // core, cut by the chamfers, with the hex (OpenCASCADE's Boolean operations).
  int (*writePart)(const GyroluxStepPart* part, GyroluxStepSink sink, void* context, GyroluxStepFacts* facts,
                   char* reason, size_t reasonSize);
};

typedef const GyroluxStepTable* (*GyroluxStepEntry)(void);
}

namespace stepmodule {
// The module's one exported function, which returns its table.
constexpr char EntryName[] = "GyroluxStepModule";
constexpr int Version = 1;
// The module's file name, looked for as the window module is.
constexpr char FileName[] = "gyrolux-step.so";
}  // namespace stepmodule
