// The exact-surface stage, for a format that holds a boundary representation (STEP): the
// recipe's profile as the profile stage leaves it, as pieces of a curve that are revolved as
// they are instead of being flattened into a mesh. Without a wall that is the stage's curve (the
// spline through the points as cubics, the polyline, or a drawing's own curve); with one, the
// band's outline, a polyline whose arcs the stage has flattened.
//
// A plain revolve, whole or partial, has such surfaces, and so has a helix of a closed profile
// whose section stays in the meridian plane, at one pitch, with open ends (the section swept
// along a helix), and a standard threaded part (its tooth swept along the helix); the shaping's
// displacement, a helix of an open profile or of touching turns, a spring's other settings and
// a thread on a revolve are refused, each with its reason.
#pragma once

#include "mesh/profile_curve.h"
#include "mesh/recipe.h"
#include "mesh/solid_pipeline.h"

// How the pieces bound the solid.
enum class ExactOutline {
  Closed,      // the last piece ends where the first starts
  EndsOnAxis,  // both ends lie on the axis, which closes the outline
  Open,        // neither: an open surface
};

enum class ExactRefusal {
  None,
  Pipeline,  // the pipeline refuses the recipe itself: refusal
  Shaped,    // the shaping has no exact surface: option names it
  Helix,     // a helix of a profile that is not closed: option names the reason's setting
  Spring,    // a spring setting beyond the plain helix (--ends, --taper, --pitch-to, --wire-frame),
             // or turns that touch: option names it
  Thread,    // a thread on a revolve
  Part,      // a part the module does not make: a thread family other than ISO metric, a head
             // other than the hex, a washer, or one laid flat; option names it
};

// A standard threaded part as the module builds it (mesh/thread_parts): the ISO 68-1 thread of
// the size, its surface moved by half the clearance, and the hex of the size's row.
struct ExactPart {
  bool made = false;
  ThreadPartKind kind = ThreadPartKind::Rod;
  double diameter = 0, pitch = 0;
  double offset = 0;  // the thread surface along the radius: a bolt's in, a nut's out
  int starts = 1;
  bool leftHand = false;
  double length = 0;  // a rod's, or a bolt's under its head
  double flats = 0, headHeight = 0, nutHeight = 0;
  double faceRadius = 0;   // the hex's chamfered end faces
  double countersink = 0;  // the nut's countersinks
};

struct ExactRevolve {
  ExactRefusal refused = ExactRefusal::None;
  SolidRefusal refusal;   // Pipeline: the pipeline's own refusal
  const char* option = "";  // Shaped: the shaping option in use ("--sides")
  ProfileCurve curve;     // in the profile's units, none left of the axis
  ExactOutline outline = ExactOutline::Closed;
  double angle = 360.0;   // degrees swept about +Y (a helix: 360)
  ExactPart part;         // a standard threaded part instead of the curve's sweep
  double pitch = 0;       // a helix's rise per turn, its sign the hand; 0 for a revolve
  int revolutions = 1;    // a helix's turns
  double transform[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};  // the net transform
  // The options the mesh would be swept with (the profile stage's profile), whose Pappus volume
  // the report gives.
  MeshOptions swept;

  bool Made() const { return refused == ExactRefusal::None; }
};

// The exact solid of the recipe, or why it has none.
ExactRevolve PlanExactRevolve(const Recipe& recipe, const SolidProfile& profile, const SolidInputs& inputs);

// The faces the solid has: one per piece that does not lie on the axis, and the two caps of a
// partial sweep of an outline that bounds a solid or of a helix; -1 for a part, whose faces
// the Boolean operations decide.
int ExactFaceCount(const ExactRevolve& revolve);

// Why the stage refused, in a few words that follow "STEP is made of exact surfaces, and ": "the
// shaping (--sides) has none"; for the refusals of this stage other than Pipeline.
std::string ExactRefusalText(const ExactRevolve& revolve);
