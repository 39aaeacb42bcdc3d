// The one pipeline of the modern path: recipe -> profile stage (once) -> the solid's plan ->
// mesh. Every face builds its solid here, so a setting means one thing everywhere; each face
// words a refusal in its own terms (option names for the batch, field names for the form)
// from the value this returns.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_builder.h"
#include "mesh/mesh_check.h"
#include "mesh/profile_curve.h"
#include "mesh/recipe.h"
#include "mesh/spring_sweep.h"
#include "mesh/thread_parts.h"
#include "mesh/threaded_revolve.h"

// The profile as the source stage read it: points (a profile file, a point list, the model's
// own), or, when there are none, a drawing's curve, which stays the curve it is: flattened by
// the tolerance, not splined again.
struct SolidProfile {
  std::vector<ProfileXY> points;
  ProfileCurve curve;

  bool operator==(const SolidProfile&) const = default;
};

// What else a build takes beside the recipe.
struct SolidInputs {
  std::shared_ptr<const ReliefImage> reliefImage;  // read from the recipe's reliefImage; null for none
  bool shading = true;  // normals and UVs (a writer that takes neither turns them off)
  uint64_t triangleLimit = MaxMeshTriangles;  // the format's
};

// How the recipe is made.
enum class SolidPlan {
  Sweep,     // the mesh builder's revolve or helix, plain or shaped
  Threaded,  // a revolve with a thread on part of it
  Spring,    // a helix of a closed profile whose turns are swept as a wire
  Part,      // a standard threaded rod, bolt or nut
};

enum class SolidStage {
  None,
  Mesh,         // the profile stage or the sweep refused: mesh, detail
  Thread,       // the threaded revolve refused: thread, surfaceRadius
  Spring,       // the spring refused: spring and its numbers
  Part,         // the threaded part refused: part
  ThreadSpec,   // the thread's name cannot be read: reason
  Combination,  // two settings that do not go together: first, second
  TooLarge,     // more triangles than the format holds: triangles, limit
};

struct SolidRefusal {
  SolidStage stage = SolidStage::None;
  MeshError mesh = MeshError::None;
  MeshErrorDetail detail;
  ThreadedRevolveError thread = ThreadedRevolveError::None;
  double surfaceRadius = 0;
  SpringError spring = SpringError::None;
  double springHeight = 0, contactPitch = 0, cutAtTurn = 0;
  ThreadPartError part = ThreadPartError::None;
  std::string reason;  // ThreadSpec: the name's fault; Combination: why, in a few words
  // Combination: the two settings, as the batch's long option names ("--thread", "--sides").
  const char* first = "";
  const char* second = "";
  uint64_t triangles = 0, limit = 0;
};

struct Solid {
  SolidRefusal refusal;
  SolidPlan plan = SolidPlan::Sweep;
  // The options the sweep took: the profile as the profile stage left it and the segments it
  // chose, which the report's exact volume and the messages read.
  MeshOptions swept;
  // Per swept point of a drawing's curve: the command of its next chord (the messages name it).
  std::vector<int> origin;
  Mesh mesh;
  MeshFacts facts;
  // The builder's notes of a plain sweep, from which the exact volume is known; false for a
  // threaded revolve, a spring, a part and a shaped sweep.
  bool hasNotes = false;
  MeshNotes notes;
  bool turnsJoined = false;  // a spring whose touching turns were joined

  bool Built() const { return refusal.stage == SolidStage::None; }
};

// The two settings of the recipe that do not go together, as the batch's option names, and why
// in a few words; false when every combination in it makes sense.
bool RecipeConflict(const Recipe& recipe, const char** first, const char** second, const char** why);

// The recipe's shaping option in use, as the batch names it, the first as --help lists them
// ("--sides", "--twist", ... "--relief"); meaningful when recipe.Shaped().
const char* RecipeShapingOption(const Recipe& recipe);

// The mesh options of the recipe's profile and sweep, before the profile stage: the stage's
// input, which the faces also use for estimates and messages.
MeshOptions RecipeMeshOptions(const Recipe& recipe, const SolidProfile& profile, const SolidInputs& inputs,
                              std::vector<int>* origin = nullptr);

// Plans the solid and says how many triangles it makes, without building it; a refusal that
// the plan already knows (a combination, the profile stage, a thread's name) comes back
// instead, with triangles 0.
struct SolidEstimate {
  SolidRefusal refusal;
  SolidPlan plan = SolidPlan::Sweep;
  uint64_t triangles = 0;
  int segments = 0;  // per turn, as given or as the profile stage chose them
};
SolidEstimate EstimateSolid(const Recipe& recipe, const SolidProfile& profile, const SolidInputs& inputs);

// The standard part's options as the recipe gives them (the pipeline's and the exact stage's).
ThreadPartOptions PartOf(const Recipe& recipe, const ThreadSpec& spec, const SolidInputs& inputs);

// Builds the solid, or says why not (with an empty mesh).
Solid BuildSolid(const Recipe& recipe, const SolidProfile& profile, const SolidInputs& inputs);
