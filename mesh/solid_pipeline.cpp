// The pipeline: the recipe's profile through the profile stage once, then the plan that the
// recipe asks for (sweep, threaded revolve, spring or part), its size checked against the
// format before anything is built.
#include "mesh/solid_pipeline.h"

#include <algorithm>
#include <utility>

#include "mesh/curve_bounds.h"
#include "mesh/lay_flat.h"
#include "mesh/profile_stage.h"
#include "mesh/thread_size.h"

namespace {

// The shaping option in use, the first of them as --help lists them.
const char* ShapingOption(const Recipe& r) {
  const SurfaceShaping& s = r.shaping;
  if (s.sides >= 3) return "--sides";
  if (s.twist != 0) return "--twist";
  if (s.ribs > 0) return "--ribs";
  if (s.waves > 0) return "--waves";
  if (s.knurlPitch > 0) return "--knurl";
  return "--relief";
}

// The spring option in use.
const char* SpringOption(const Recipe& r) {
  const RecipeSweep& s = r.sweep;
  if (s.wireFrame != WireFrame::Meridian) return "--wire-frame";
  if (s.ends != SpringEnds::Open) return "--ends";
  if (s.taper != 0) return "--taper";
  return "--pitch-to";
}

const char* Thread(const Recipe&) { return "--thread"; }
const char* Helical(const Recipe&) { return "--helical"; }
const char* Angle(const Recipe&) { return "--angle"; }
const char* Length(const Recipe& r) { return r.part.kind == ThreadPartKind::Nut ? "--nut" : "--length"; }

// A rule that refuses a combination of settings, naming the two options it is about.
struct Conflict {
  bool (*applies)(const Recipe&);
  const char* (*first)(const Recipe&);
  const char* (*second)(const Recipe&);
  const char* why;  // a few words, which every face shows as they are
};

bool RevolveThread(const Recipe& r) { return r.thread.Given() && !r.part.made; }

// In the order they are checked; the first that applies is the refusal.
const Conflict Conflicts[] = {
    // A thread goes on a whole revolve.
    {[](const Recipe& r) { return RevolveThread(r) && r.sweep.helical; }, Thread, Helical,
     "a thread goes on a whole revolve"},
    {[](const Recipe& r) { return RevolveThread(r) && r.sweep.angle != 360.0; }, Thread, Angle,
     "a thread goes on a whole revolve"},
    // The thread's band is round: a polygon cannot meet it. Reliefs and a twist go on the rest
    // of the outer surface.
    {[](const Recipe& r) { return RevolveThread(r) && r.shaping.sides >= 3; }, Thread, ShapingOption,
     "a thread's band is round"},
    {[](const Recipe& r) { return r.part.made && r.Shaped(); }, Length, ShapingOption,
     "a standard part has its own shape"},
    // A spring's wire is swept along the helix, which the shaping's grid does not follow.
    {[](const Recipe& r) { return r.sweep.helical && r.sweep.SpringAsked() && r.Shaped(); }, SpringOption,
     ShapingOption, "a spring's wire takes no shaping"},
};

// The points the sweep takes from a drawing before the profile stage: its curves cut into
// chords within 0.05% of the solid's largest dimension (its diameter or its height), which give
// the solid's size for the default tolerance.
std::vector<ProfileXY> CoarsePoints(const ProfileCurve& curve) {
  const ProfileBounds b = BoundsOfCurve(curve);
  const double tolerance = 0.0005 * std::max(2 * std::max(b.maxX, -b.minX), b.Height());
  FlatProfile flat = FlattenCurve(curve, tolerance);
  if (flat.closed && !flat.points.empty()) flat.points.push_back(flat.points.front());
  return flat.points;
}

ThreadedRevolveOptions ThreadedOptions(const Recipe& r, const MeshOptions& swept, const ThreadSpec& spec) {
  ThreadedRevolveOptions t;
  t.profile = swept.profile;
  t.spec = spec;
  t.starts = r.thread.starts;
  t.leftHand = r.thread.leftHand;
  t.from = r.thread.from;
  t.to = r.thread.to;
  t.internal = r.thread.internal;
  t.clearance = r.thread.clearance;
  t.segments = swept.segments;
  t.shading = swept.shading;
  t.shaping = swept.shaping;
  std::copy(&swept.transform[0][0], &swept.transform[0][0] + 12, &t.transform[0][0]);
  return t;
}

SpringOptions SpringOf(const Recipe& r, const MeshOptions& swept) {
  SpringOptions s;
  s.profile = swept.profile;
  s.segments = swept.segments;
  s.revolutions = swept.revolutions;
  s.pitch = swept.pitch;
  s.pitchToGiven = r.sweep.pitchToGiven;
  s.pitchTo = r.sweep.pitchTo;
  s.taper = r.sweep.taper;
  s.frame = r.sweep.wireFrame;
  s.ends = r.sweep.ends;
  s.smoothAngle = swept.smoothAngle;
  s.shading = swept.shading;
  std::copy(&swept.transform[0][0], &swept.transform[0][0] + 12, &s.transform[0][0]);
  return s;
}

// The plan, once the profile stage has made the swept options.
SolidPlan PlanOf(const Recipe& r, const MeshOptions& given) {
  if (r.part.made) return SolidPlan::Part;
  if (r.thread.Given()) return SolidPlan::Threaded;
  if (r.sweep.helical && (r.sweep.SpringAsked() || HelixTurnsTouch(given))) return SolidPlan::Spring;
  return SolidPlan::Sweep;
}

SolidRefusal TooLarge(uint64_t triangles, uint64_t limit) {
  SolidRefusal refusal;
  refusal.stage = SolidStage::TooLarge;
  refusal.triangles = triangles;
  refusal.limit = limit;
  return refusal;
}

SolidRefusal MeshRefusal(MeshError error, const MeshErrorDetail& detail) {
  SolidRefusal refusal;
  refusal.stage = SolidStage::Mesh;
  refusal.mesh = error;
  refusal.detail = detail;
  return refusal;
}

// Everything a build and an estimate share: the combination rules, the thread's name, the
// profile stage and the plan. False with the refusal in *solid.
bool Plan(const Recipe& r, const SolidProfile& profile, const SolidInputs& inputs, Solid* solid, ThreadSpec* spec) {
  if (const char *first, *second, *why; RecipeConflict(r, &first, &second, &why)) {
    solid->refusal.stage = SolidStage::Combination;
    solid->refusal.first = first;
    solid->refusal.second = second;
    solid->refusal.reason = why;
    return false;
  }
  if (r.thread.Given() || r.part.made) {
    if (!ParseThreadSpec(r.thread.spec, spec, &solid->refusal.reason)) {
      solid->refusal.stage = SolidStage::ThreadSpec;
      return false;
    }
  }
  if (r.part.made) {
    solid->plan = SolidPlan::Part;
    return true;
  }
  const MeshOptions given = RecipeMeshOptions(r, profile, inputs, &solid->origin);
  solid->plan = PlanOf(r, given);
  // Turns that touch are joined as a spring's, whose wire the shaping does not follow.
  if (solid->plan == SolidPlan::Spring && r.Shaped()) {
    solid->refusal.stage = SolidStage::Combination;
    solid->refusal.first = "--pitch";
    solid->refusal.second = ShapingOption(r);
    solid->refusal.reason = "touching turns cannot be shaped";
    return false;
  }
  MeshErrorDetail detail;
  if (const MeshError error = ShapeProfile(given, &solid->swept, &detail); error != MeshError::None) {
    solid->refusal = MeshRefusal(error, detail);
    return false;
  }
  return true;
}

}  // namespace

ThreadPartOptions PartOf(const Recipe& r, const ThreadSpec& spec, const SolidInputs& inputs) {
  ThreadPartOptions p;
  p.spec = spec;
  p.kind = r.part.kind;
  p.head = r.part.head;
  p.length = r.part.length;
  p.clearance = r.thread.clearance;
  p.starts = r.thread.starts;
  p.leftHand = r.thread.leftHand;
  p.segments = r.sweep.segments == RecipeSweep::FromTolerance ? DefaultThreadSegments : r.sweep.segments;
  p.shading = inputs.shading;
  return p;
}

bool RecipeConflict(const Recipe& recipe, const char** first, const char** second, const char** why) {
  for (const Conflict& rule : Conflicts) {
    if (!rule.applies(recipe)) continue;
    *first = rule.first(recipe);
    *second = rule.second(recipe);
    *why = rule.why;
    return true;
  }
  return false;
}

const char* RecipeShapingOption(const Recipe& recipe) { return ShapingOption(recipe); }

MeshOptions RecipeMeshOptions(const Recipe& r, const SolidProfile& profile, const SolidInputs& inputs,
                              std::vector<int>* origin) {
  MeshOptions options;
  options.profile = profile.points.empty() ? CoarsePoints(profile.curve) : profile.points;
  options.helical = r.sweep.helical;
  const bool fromTolerance = r.sweep.segments == RecipeSweep::FromTolerance;
  // A thread's parts must share their columns to mate, so it keeps its own default.
  options.segments = !fromTolerance ? r.sweep.segments : r.thread.Given() ? DefaultThreadSegments : MinMeshSegments;
  options.pitch = r.sweep.pitch;
  options.revolutions = r.sweep.helical ? r.sweep.revolutions : 1;
  // A helix sweeps whole turns; the angle is a revolve's.
  options.angle = r.sweep.helical ? 360.0 : r.sweep.angle;
  options.smoothAngle = r.sweep.smoothAngle;
  options.shaping = r.shaping;
  options.shaping.image = inputs.reliefImage;
  options.shape = r.profile;
  options.shape.segmentsFromTolerance = fromTolerance && !r.thread.Given();
  options.shading = inputs.shading;
  std::copy(&r.transform[0][0], &r.transform[0][0] + 12, &options.transform[0][0]);
  if (profile.points.empty()) {
    // A drawing's curves stay the curves they are: flattened by the tolerance (the given one,
    // or the default share of the solid's size), not splined again.
    options.shape.spline = false;
    FlatProfile flat = FlattenCurve(profile.curve, ProfileTolerance(options));
    if (flat.closed && !flat.points.empty()) {
      flat.points.push_back(flat.points.front());
      flat.from.push_back(flat.from.front());
    }
    options.profile = flat.points;
    if (origin != nullptr) *origin = flat.from;
  }
  return options;
}

SolidEstimate EstimateSolid(const Recipe& r, const SolidProfile& profile, const SolidInputs& inputs) {
  SolidEstimate estimate;
  Solid solid;
  ThreadSpec spec;
  const bool planned = Plan(r, profile, inputs, &solid, &spec);
  estimate.plan = solid.plan;
  estimate.segments = solid.swept.segments;
  if (!planned) {
    estimate.refusal = solid.refusal;
    return estimate;
  }
  switch (solid.plan) {
    case SolidPlan::Part: {
      const ThreadPartOptions part = PartOf(r, spec, inputs);
      estimate.triangles = EstimateThreadTriangles(part);
      estimate.segments = part.segments;
      return estimate;
    }
    case SolidPlan::Threaded:
      estimate.triangles = EstimateThreadedRevolveTriangles(ThreadedOptions(r, solid.swept, spec));
      break;
    case SolidPlan::Spring: estimate.triangles = EstimateSpringTriangles(SpringOf(r, solid.swept)); break;
    case SolidPlan::Sweep: {
      MeshSize size;
      MeshErrorDetail detail;
      if (const MeshError error = EstimateMeshSize(solid.swept, &size, &detail); error != MeshError::None) {
        estimate.refusal = MeshRefusal(error, detail);
        return estimate;
      }
      estimate.triangles = size.triangles;
      break;
    }
  }
  return estimate;
}

Solid BuildSolid(const Recipe& r, const SolidProfile& profile, const SolidInputs& inputs) {
  Solid solid;
  ThreadSpec spec;
  if (!Plan(r, profile, inputs, &solid, &spec)) return solid;
  const uint64_t limit = inputs.triangleLimit;
  switch (solid.plan) {
    case SolidPlan::Part: {
      const ThreadPartOptions options = PartOf(r, spec, inputs);
      const uint64_t estimate = EstimateThreadTriangles(options);
      if (estimate > limit || estimate > MaxMeshTriangles) {
        solid.refusal = TooLarge(estimate, std::min(limit, MaxMeshTriangles));
        return solid;
      }
      ThreadPart part = BuildThreadPart(options);
      if (part.error != ThreadPartError::None) {
        solid.refusal.stage = SolidStage::Part;
        solid.refusal.part = part.error;
        return solid;
      }
      solid.mesh = std::move(part.mesh);
      solid.facts = part.facts;
      if (r.part.layFlat) {
        LayFlat(&solid.mesh);
        MeshBounds(solid.mesh, solid.facts.min, solid.facts.max);
      }
      return solid;
    }
    case SolidPlan::Threaded: {
      const ThreadedRevolveOptions options = ThreadedOptions(r, solid.swept, spec);
      const uint64_t estimate = EstimateThreadedRevolveTriangles(options);
      if (estimate > limit) {
        solid.refusal = TooLarge(estimate, limit);
        return solid;
      }
      ThreadedRevolve built = BuildThreadedRevolve(options);
      if (built.error != ThreadedRevolveError::None) {
        solid.refusal.stage = SolidStage::Thread;
        solid.refusal.thread = built.error;
        solid.refusal.surfaceRadius = built.surfaceRadius;
        solid.refusal.detail = built.detail;
        return solid;
      }
      solid.mesh = std::move(built.mesh);
      solid.facts = built.facts;
      return solid;
    }
    case SolidPlan::Spring: {
      const SpringOptions options = SpringOf(r, solid.swept);
      const uint64_t estimate = EstimateSpringTriangles(options);
      if (estimate > limit) {
        solid.refusal = TooLarge(estimate, limit);
        return solid;
      }
      SpringBuild built = BuildSpring(options);
      if (built.error != SpringError::None) {
        solid.refusal.stage = SolidStage::Spring;
        solid.refusal.spring = built.error;
        solid.refusal.springHeight = built.height;
        solid.refusal.contactPitch = built.contactPitch;
        solid.refusal.cutAtTurn = built.cutAtTurn;
        return solid;
      }
      solid.mesh = std::move(built.mesh);
      solid.facts = built.facts;
      solid.turnsJoined = built.joined;
      return solid;
    }
    case SolidPlan::Sweep: break;
  }
  MeshSize size;
  MeshErrorDetail detail;
  if (const MeshError error = EstimateMeshSize(solid.swept, &size, &detail); error != MeshError::None) {
    solid.refusal = MeshRefusal(error, detail);
    return solid;
  }
  if (size.triangles > limit) {
    solid.refusal = TooLarge(size.triangles, limit);
    return solid;
  }
  MeshBuild build = BuildMesh(solid.swept);
  if (build.error != MeshError::None) {
    solid.refusal = MeshRefusal(build.error, build.detail);
    return solid;
  }
  solid.mesh = std::move(build.mesh);
  solid.facts = build.facts;
  solid.notes = build.notes;
  // A shaped solid is no revolve of its profile, whose volume the report could give.
  solid.hasNotes = !solid.swept.shaping.Active();
  return solid;
}
