#include "mesh/exact_revolve.h"

#include <algorithm>
#include <string>

#include "mesh/profile_stage.h"
#include "mesh/spring_sweep.h"
#include "mesh/thread_parts.h"
#include "mesh/thread_size.h"

namespace {

bool OnAxis(const ProfileXY& p) { return p.x == 0.0; }

// A centripetal spline may swing a little left of the axis next to a point on it; the mesh's
// stage clips its chords there. Here the control points are clipped instead, which keeps every
// point of the cubic (a blend of them) right of the axis, and any point within AxisTolerance of
// the axis is put on it, so that the sweep finds it there.
void KeepRightOfAxis(ProfileCurve* curve) {
  for (CurvePiece& piece : curve->pieces)
    for (ProfileXY& p : piece.p)
      if (p.x < AxisTolerance) p.x = 0.0;
}

ExactOutline OutlineOf(const ProfileCurve& curve) {
  if (curve.closed) return ExactOutline::Closed;
  if (curve.pieces.empty()) return ExactOutline::Open;
  const ProfileXY& first = curve.pieces.front().p[0];
  const ProfileXY& last = curve.pieces.back().p[3];
  if (first == last) return ExactOutline::Closed;
  return OnAxis(first) && OnAxis(last) ? ExactOutline::EndsOnAxis : ExactOutline::Open;
}

// A standard part: the pipeline's checks (the thread's name), then the part's own (its length,
// starts, clearance and sizes), as the mesh of it would make them.
ExactRevolve PlanPart(const Recipe& r, const SolidProfile& profile, const SolidInputs& inputs) {
  ExactRevolve exact;
  const SolidEstimate estimate = EstimateSolid(r, profile, inputs);
  if (estimate.refusal.stage != SolidStage::None) {
    exact.refused = ExactRefusal::Pipeline;
    exact.refusal = estimate.refusal;
    return exact;
  }
  ThreadSpec spec;
  std::string reason;
  ParseThreadSpec(r.thread.spec, &spec, &reason);  // EstimateSolid has read it
  // The module sweeps ISO 68-1's tooth and makes hex heads and nuts: any other part would come
  // out as another solid than the mesh's.
  const char* beyond = spec.family != ThreadFamily::Metric       ? "a thread other than ISO metric"
                       : r.part.kind == ThreadPartKind::Washer   ? "--washer"
                       : r.part.kind == ThreadPartKind::Bolt && r.part.head != HeadKind::Hex ? "--head"
                       : r.part.layFlat                          ? "--lay-flat"
                                                                 : nullptr;
  if (beyond != nullptr) {
    exact.refused = ExactRefusal::Part;
    exact.option = beyond;
    return exact;
  }
  const ThreadPartOptions options = PartOf(r, spec, inputs);
  if (EstimateThreadTriangles(options) == 0) {
    exact.refused = ExactRefusal::Pipeline;
    exact.refusal.stage = SolidStage::Part;
    exact.refusal.part = BuildThreadPart(options).error;
    return exact;
  }
  ExactPart& part = exact.part;
  part.made = true;
  part.kind = r.part.kind;
  part.diameter = spec.diameter;
  part.pitch = spec.pitch;
  const bool nut = part.kind == ThreadPartKind::Nut;
  part.offset = nut ? r.thread.clearance / 2 : -r.thread.clearance / 2;
  part.starts = r.thread.starts;
  part.leftHand = r.thread.leftHand;
  part.length = r.part.length;
  if (spec.row != nullptr) {
    part.flats = spec.row->flats;
    part.headHeight = spec.row->headHeight;
    part.nutHeight = spec.row->nutHeight;
  }
  part.faceRadius = HexFaceFactor * part.flats;
  part.countersink = CountersinkFactor * spec.diameter / 2 + part.offset;
  std::copy(&r.transform[0][0], &r.transform[0][0] + 12, &exact.transform[0][0]);
  return exact;
}

}  // namespace

ExactRevolve PlanExactRevolve(const Recipe& r, const SolidProfile& profile, const SolidInputs& inputs) {
  ExactRevolve exact;
  if (r.part.made) return PlanPart(r, profile, inputs);
  if (r.thread.Given()) {
    exact.refused = ExactRefusal::Thread;
    return exact;
  }
  if (r.sweep.helical && r.sweep.SpringAsked()) {
    const RecipeSweep& w = r.sweep;
    exact.refused = ExactRefusal::Spring;
    exact.option = w.ends != SpringEnds::Open ? "--ends"
                   : w.taper != 0            ? "--taper"
                   : w.pitchToGiven          ? "--pitch-to"
                                             : "--wire-frame";
    return exact;
  }
  if (r.Shaped()) {
    exact.refused = ExactRefusal::Shaped;
    exact.option = RecipeShapingOption(r);
    return exact;
  }
  // The pipeline's own checks (the combinations, the profile stage, the sweep's grid) first, as
  // for any format.
  const MeshOptions given = RecipeMeshOptions(r, profile, inputs);
  MeshErrorDetail detail;
  const MeshError shaped = ShapeProfile(given, &exact.swept, &detail);
  // The messages read the profile the stage made (or, where it refused, the given one).
  if (shaped != MeshError::None) exact.swept = given;
  const SolidEstimate estimate = EstimateSolid(r, profile, inputs);
  if (estimate.refusal.stage != SolidStage::None) {
    exact.refused = ExactRefusal::Pipeline;
    exact.refusal = estimate.refusal;
    return exact;
  }
  if (shaped != MeshError::None) {
    exact.refused = ExactRefusal::Pipeline;
    exact.refusal.stage = SolidStage::Mesh;
    exact.refusal.mesh = shaped;
    exact.refusal.detail = detail;
    return exact;
  }
  if (r.profile.wall > 0) {
    // The band's outline, closed on itself; the stage repeats its first point at the end.
    exact.curve = PolylineCurve(exact.swept.profile, true);
  } else if (profile.points.empty()) {
    exact.curve = profile.curve;
  } else {
    exact.curve = ProfileStageCurve(given);
  }
  KeepRightOfAxis(&exact.curve);
  exact.outline = OutlineOf(exact.curve);
  exact.angle = given.angle;
  if (r.sweep.helical) {
    // The section swept along the helix: a closed one, whose turns keep apart.
    if (exact.outline != ExactOutline::Closed) {
      exact.refused = ExactRefusal::Helix;
      return exact;
    }
    if (HelixTurnsTouch(given)) {
      exact.refused = ExactRefusal::Spring;
      exact.option = "--pitch";
      return exact;
    }
    exact.pitch = given.pitch;
    exact.revolutions = given.revolutions;
  }
  std::copy(&r.transform[0][0], &r.transform[0][0] + 12, &exact.transform[0][0]);
  return exact;
}

int ExactFaceCount(const ExactRevolve& revolve) {
  if (revolve.part.made) return -1;
  int faces = 0;
  for (const CurvePiece& piece : revolve.curve.pieces) {
    if (piece.p[0] == piece.p[3] && !piece.cubic) continue;
    const bool onAxis = OnAxis(piece.p[0]) && OnAxis(piece.p[3]) &&
                        (!piece.cubic || (OnAxis(piece.p[1]) && OnAxis(piece.p[2])));
    if (!onAxis) ++faces;
  }
  if ((revolve.angle < 360.0 || revolve.pitch != 0) && revolve.outline != ExactOutline::Open) faces += 2;
  return faces;
}

std::string ExactRefusalText(const ExactRevolve& revolve) {
  switch (revolve.refused) {
    case ExactRefusal::Shaped:
      return std::string("the shaping (") + revolve.option + ") has none: it displaces the mesh's points";
    case ExactRefusal::Helix: return "a helix of a profile that does not close on itself is an open sheet";
    case ExactRefusal::Spring:
      return (std::string(revolve.option) == "--pitch" ? std::string("a helix whose turns touch (--pitch)")
                                                        : std::string("a spring with ") + revolve.option) +
             " is not swept as one: only a plain helix (open ends, one pitch, the meridian frame) is";
    case ExactRefusal::Thread:
      return "a thread on a revolve (--thread) is not made as one; gyrolux thread makes a rod, bolt or nut";
    case ExactRefusal::Part:
      return std::string("a part with ") + revolve.option +
             " is not made as one: only ISO metric rods, hex bolts and hex nuts are";
    case ExactRefusal::None:
    case ExactRefusal::Pipeline: break;
  }
  return "";
}
