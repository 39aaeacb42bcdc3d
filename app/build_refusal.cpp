// The pipeline's refusals in the batch's words.
#include "app/build_refusal.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "mesh/curve_bounds.h"
#include "app/build_lines.h"
#include "app/build_recipe.h"
#include "scene/exporters.h"

namespace {

// A refusal of the profile stage or the sweep, with the option that mends it.
std::string MeshFailure(MeshError error, const MeshErrorDetail& detail, const BuildOptions& o,
                        const MeshOptions& mesh) {
  switch (error) {
    case MeshError::TooFewPoints:
      return o.profile + " has fewer than two distinct points, so it sweeps no surface";
    case MeshError::CapCrossesItself:
      return std::string("the profile crosses itself, so it cannot cap the ends of the ") +
             (o.helical ? "helix; mend the profile" : "partial sweep; give --angle 360 or mend the profile");
    case MeshError::TurnsCutEachOther: {
      const double height = BoundsOfProfile(mesh.profile).Height();
      return "--pitch " + ShownNumber(o.pitch) + " is below the profile's height " + ShownNumber(height) +
             ", so the turns of the helix would cut into each other; give --pitch " + ShownNumber(height) +
             " or more";
    }
    case MeshError::TooLarge:
      return "the mesh would have more than " + MaxMeshTrianglesText() +
             " triangles; lower --segments or --revolutions" +
             (mesh.shaping.Active() ? std::string(", or ask less of the relief (a smaller image, a larger --relief-size, "
                                                  "fewer ribs, waves or knurl grooves)")
                                    : std::string());
    case MeshError::NotFinite: return NotFinite();
    case MeshError::SurfaceFolds:
      return MeshErrorLine(error, detail) + "; lower the relief's depth (--ribs, --waves, --knurl, --relief-depth)";
    case MeshError::CornerTooRound: return "--corner-radius: " + MeshErrorLine(error, detail);
    case MeshError::WallOnSolidProfile:
      return "--wall thickens an open line, and " + o.profile +
             " bounds a solid already (it closes on itself or has both ends on the axis); leave out --wall";
    case MeshError::WallHole:
    case MeshError::WallPieces:
      return std::string(error == MeshError::WallHole ? "the wall meets itself round a hole"
                                                      : "the wall falls into separate pieces") +
             " at --wall " + ShownNumber(o.profileShape.wall) + "; give a thinner --wall or another --wall-side";
    case MeshError::WallEmpty:
      return "nothing of the wall lies right of the axis; give --wall-side outside or centre";
    default: return MeshErrorLine(error, detail);  // the command line has ruled out the option errors
  }
}

// A profile that crosses itself, named as a point list or an SVG names its places: the lines of
// the points, the commands of the path (origin: the command of each profile point's next chord).
// Empty for a profile file, whose point numbers the mesh builder's words use.
std::string SourceCrossing(const ProfileSource& source, const std::vector<int>& origin, const MeshErrorDetail& d) {
  if (source.kind == SourceKind::PointList) {
    auto line = [&](int k) {
      return std::to_string(k >= 0 && k < static_cast<int>(source.lines.size()) ? source.lines[k] : 0);
    };
    return "the profile crosses itself: the line between the points on lines " + line(d.points[0]) + " and " +
           line(d.points[1]) + " meets the line between those on lines " + line(d.points[2]) + " and " +
           line(d.points[3]) + ", so it bounds no solid";
  }
  if (source.kind == SourceKind::Svg) {
    auto command = [&](int k) { return k >= 0 && k < static_cast<int>(origin.size()) ? origin[k] : 0; };
    const int a = command(d.points[0]), b = command(d.points[2]);
    if (a == b) return "the path crosses itself in command " + std::to_string(a) + ", so it bounds no solid";
    return "the path crosses itself: command " + std::to_string(std::min(a, b)) + " meets command " +
           std::to_string(std::max(a, b)) + ", so it bounds no solid";
  }
  return "";
}

std::string ThreadFailure(const SolidRefusal& r, const BuildOptions& o) {
  const ThreadBuildOptions& t = o.threading;
  const std::string heights = ShownNumber(t.from) + " to " + ShownNumber(t.to);
  const std::string side = t.internal ? "inner" : "outer";
  switch (r.thread) {
    case ThreadedRevolveError::NotASolid:
      return o.profile + " bounds no solid (it neither closes on itself nor has both ends on the axis, away from it "
                         "between), so it cannot carry a thread";
    case ThreadedRevolveError::NoUprightRun:
      return "no straight upright run of " + o.profile + "'s " + side + " surface covers Y " + heights +
             "; give --thread-from and --thread-to within one" +
             (t.internal ? "" : ", or --internal for an inner surface");
    case ThreadedRevolveError::SurfaceOutsideThread:
      return "the " + side + " surface at radius " + ShownNumber(r.surfaceRadius) + " is " +
             (t.internal ? "inside the minor diameter" : "outside the major diameter") + " of " + t.name +
             ", so there is no thread to " + (t.internal ? "cut" : "raise") + "; choose a " +
             (t.internal ? "smaller" : "larger") + " thread or mend the profile";
    case ThreadedRevolveError::ProfileInTheWay:
      return "another part of " + o.profile + " reaches into the room the thread of " + t.name +
             " takes beside the " + side + " surface at Y " + heights + "; move that part or the thread's heights";
    case ThreadedRevolveError::TooShort:
      return "Y " + heights + " holds less than a pitch and the two run-outs of " + t.name + " (" +
             ShownNumber(t.spec.pitch * (1 + t.starts / 2.0)) + "); widen --thread-from to --thread-to";
    case ThreadedRevolveError::TooLarge:
      return "the mesh would have more than " + MaxMeshTrianglesText() + " triangles; lower --segments";
    case ThreadedRevolveError::SurfaceFolds:
      return MeshErrorLine(MeshError::SurfaceFolds, r.detail) +
             "; lower the relief's depth (--ribs, --waves, --knurl, --relief-depth)";
    default: return "the thread cannot be built with these options";
  }
}

std::string SpringFailure(const SolidRefusal& r, const BuildOptions& o) {
  const std::string height = ShownNumber(r.springHeight);
  switch (r.spring) {
    case SpringError::NotClosed:
      return "a spring's wire is a profile closed on itself, and " + o.profile +
             " is not; close it, or leave out --wire-frame, --ends, --taper and --pitch-to";
    case SpringError::CrossesItself:
      return "the wire's profile in " + o.profile + " crosses or touches itself; mend the profile";
    case SpringError::LeftOfAxis:
      return "--taper " + ShownNumber(o.spring.taper) + " takes the wire across the axis within " +
             std::to_string(o.revolutions) + " turns; give a smaller taper or fewer turns";
    case SpringError::TurnsCutEachOther:
      return "the turns would cut into each other from turn " + ShownNumber(r.cutAtTurn) + " (the wire is " + height +
             " high; its turns meet at a pitch of " + ShownNumber(r.contactPitch) +
             "); raise --pitch (and --pitch-to), or change --taper";
    case SpringError::TurnsTouch:
      if (r.cutAtTurn > 0)
        return "--pitch " + ShownNumber(o.pitch) + " is the profile's height, so the turns touch, and they cannot "
               "be joined: the profile's lowest and highest levels are not one flat edge each over the same span; "
               "give a --pitch above " + height;
      return "the turns touch at shared points, which no slicer takes as one solid; change --pitch, --pitch-to or "
             "--taper a little";
    case SpringError::TooLarge:
      return "the mesh would have more than " + MaxMeshTrianglesText() + " triangles; lower --segments or --revolutions";
    default: return SpringErrorText(r.spring);
  }
}

std::string TooLargeLine(const Solid& solid, const BuildOptions& o) {
  const SolidRefusal& r = solid.refusal;
  const std::string format = ExportFormatName(o.format->format);
  if (solid.plan == SolidPlan::Threaded)
    return "the mesh would have about " + std::to_string(r.triangles) + " triangles, more than " + format +
           " can hold; lower --segments";
  return "the mesh would have " + std::to_string(r.triangles) + " triangles, more than " + format + " can hold (" +
         std::to_string(r.limit) + "); lower --segments or --revolutions";
}

}  // namespace

std::string CombinationLine(const SolidRefusal& r) {
  // Touching turns are the pitch's doing, which the user raises rather than leaves out.
  if (std::string(r.first) == "--pitch")
    return "the turns of this helix touch, which the shaping options cannot follow; give a --pitch above the "
           "profile's height";
  return std::string(r.first) + " and " + r.second + " do not go together (" + r.reason + "); leave out one of them";
}

std::string BuildRefusalLine(const Solid& solid, const BuildOptions& o, const ProfileSource& source) {
  const SolidRefusal& r = solid.refusal;
  switch (r.stage) {
    case SolidStage::None: return "";
    case SolidStage::Mesh:
      if (r.mesh == MeshError::ProfileCrossesItself && source.kind != SourceKind::ProfileFile)
        return SourceCrossing(source, solid.origin, r.detail);
      return MeshFailure(r.mesh, r.detail, o, solid.swept);
    case SolidStage::Thread: return ThreadFailure(r, o);
    case SolidStage::Spring: return SpringFailure(r, o);
    case SolidStage::Part: return "the part cannot be built";
    case SolidStage::ThreadSpec: return r.reason;
    case SolidStage::Combination: return CombinationLine(r);
    case SolidStage::TooLarge: return TooLargeLine(solid, o);
  }
  return "";
}

std::string CombinationRefusal(const BuildOptions& o) {
  SolidRefusal refusal;
  const char* why = "";
  if (!RecipeConflict(RecipeOfBuild(o), &refusal.first, &refusal.second, &why)) return "";
  refusal.stage = SolidStage::Combination;
  refusal.reason = why;
  return CombinationLine(refusal);
}

std::string StepRefusalLine(const ExactRevolve& exact, const BuildOptions& o, const ProfileSource& source) {
  if (exact.refused == ExactRefusal::Pipeline) {
    Solid solid;
    solid.refusal = exact.refusal;
    solid.swept = exact.swept;
    return BuildRefusalLine(solid, o, source);
  }
  return "STEP is made of exact surfaces, and " + ExactRefusalText(exact) +
         "; write a mesh format (--format stl, 3mf, obj) instead";
}
