// The spring stage for `gyrolux build`, its refusals in the batch's words.
#include "app/build_spring.h"

#include <string>

#include "app/build_lines.h"
#include "mesh/spring_sweep.h"
#include "scene/exporters.h"

// Decides whether a helix goes through the spring stage and, if so, builds it as a mesh or prints
// why it cannot. BuildsSpring checks for touching turns only when the shape is a helix and no
// spring option was given. BuildSpringMesh gathers the general mesh options and the spring ones
// into one SpringOptions, weighs the estimated triangles against the output format, builds, and
// turns an error into a one-line refusal. The mesh, its facts and the joined flag are handed over
// only on success.
bool BuildsSpring(const BuildOptions& o, const MeshOptions& options) {
  return o.helical && (o.spring.AnyGiven() || HelixTurnsTouch(options));
}

// o.format must point at a format, since its triangle limit is read before the build. A refusal
// leaves the three outputs as they were, so the caller must test the result before using them.
int BuildSpringMesh(const BuildOptions& o, const MeshOptions& options, Mesh* mesh, MeshFacts* facts, bool* joined) {
  SpringOptions s;
  s.profile = options.profile;
  s.segments = options.segments;
  s.revolutions = options.revolutions;
  s.pitch = options.pitch;
  s.pitchToGiven = o.spring.pitchToGiven;
  s.pitchTo = o.spring.pitchTo;
  s.taper = o.spring.taper;
  s.frame = o.spring.frame;
  s.ends = o.spring.ends;
  s.smoothAngle = options.smoothAngle;
  s.shading = options.shading;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) s.transform[r][c] = options.transform[r][c];
  const uint64_t estimate = EstimateSpringTriangles(s);
  // The comparison is strict, so an estimate equal to the format's limit goes through. Asking
  // before BuildSpring spares the work on a mesh the format could not hold.
  if (estimate > ExportTriangleLimit(o.format->format))
    return Fail(BuildFailed, "the mesh would have " + std::to_string(estimate) + " triangles, more than " +
                                 ExportFormatName(o.format->format) + " can hold (" +
                                 std::to_string(ExportTriangleLimit(o.format->format)) +
                                 "); lower --segments or --revolutions");
  SpringBuild built = BuildSpring(s);
  const std::string height = ShownNumber(built.height);
  // None is the one case that leaves the switch; the others return, so the lines after it run only
  // with a finished mesh.
  switch (built.error) {
    case SpringError::None: break;
    case SpringError::NotClosed:
      return Fail(BuildFailed, "a spring's wire is a profile closed on itself, and " + o.profile +
                                   " is not; close it, or leave out --wire-frame, --ends, --taper and --pitch-to");
    case SpringError::CrossesItself:
      return Fail(BuildFailed, "the wire's profile in " + o.profile + " crosses or touches itself; mend the profile");
    case SpringError::LeftOfAxis:
      return Fail(BuildFailed, "--taper " + ShownNumber(s.taper) + " takes the wire across the axis within " +
                                   std::to_string(s.revolutions) + " turns; give a smaller taper or fewer turns");
    case SpringError::TurnsCutEachOther:
      return Fail(BuildFailed, "the turns would cut into each other from turn " + ShownNumber(built.cutAtTurn) +
                                   " (the wire is " + height + " high; its turns meet at a pitch of " +
                                   ShownNumber(built.contactPitch) +
                                   "); raise --pitch (and --pitch-to), or change --taper");
    case SpringError::TurnsTouch:
      // cutAtTurn tells two refusals apart here: above 0 the message blames a pitch equal to the
      // profile's height, otherwise turns that meet at shared points.
      if (built.cutAtTurn > 0)
        return Fail(BuildFailed, "--pitch " + ShownNumber(s.pitch) + " is the profile's height, so the turns touch, "
                                     "and they cannot be joined: the profile's lowest and highest levels are not "
                                     "one flat edge each over the same span; give a --pitch above " + height);
      return Fail(BuildFailed, "the turns touch at shared points, which no slicer takes as one solid; change "
                               "--pitch, --pitch-to or --taper a little");
    case SpringError::TooLarge:
      return Fail(BuildFailed, "the mesh would have more than " + MaxMeshTrianglesText() +
                                   " triangles; lower --segments or --revolutions");
    default: return Fail(BuildFailed, std::string(SpringErrorText(built.error)));
  }
  *mesh = std::move(built.mesh);
  *facts = built.facts;
  *joined = built.joined;
  return BuildOk;
}
