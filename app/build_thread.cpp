// The threaded revolve for `gyrolux build`, its refusals in the batch's words.
#include "app/build_thread.h"

#include <string>

#include "app/build_lines.h"
#include "mesh/threaded_revolve.h"
#include "scene/exporters.h"

// Revolves a profile with a thread on part of it, or prints one line saying why that cannot be
// done. The general mesh options and the threading ones are merged into one
// ThreadedRevolveOptions, whose estimated triangle count must fit the output format before the
// build starts. The build's error then picks the refusal, worded for an inner or an outer surface.
// Mesh and facts are written only on success, so a caller must check for BuildOk first.
int BuildThreadedMesh(const BuildOptions& o, const MeshOptions& options, Mesh* mesh, MeshFacts* facts) {
  ThreadedRevolveOptions t;
  t.profile = options.profile;
  t.spec = o.threading.spec;
  t.starts = static_cast<int>(o.threading.starts);
  t.leftHand = o.threading.leftHand;
  t.from = o.threading.from;
  t.to = o.threading.to;
  t.internal = o.threading.internal;
  t.clearance = o.threading.clearance;
  t.segments = options.segments;
  t.shading = options.shading;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) t.transform[r][c] = options.transform[r][c];
  const uint64_t estimate = EstimateThreadedRevolveTriangles(t);
  // The estimate is approximate, as the message's "about" says, and one equal to the limit still
  // passes. The TooLarge case below is a separate limit, found by the build itself.
  if (estimate > ExportTriangleLimit(o.format->format))
    return Fail(BuildFailed, "the mesh would have about " + std::to_string(estimate) + " triangles, more than " +
                                 ExportFormatName(o.format->format) + " can hold; lower --segments");
  ThreadedRevolve built = BuildThreadedRevolve(t);
  const std::string heights = ShownNumber(o.threading.from) + " to " + ShownNumber(o.threading.to);
  // The refusals below speak of the surface that carries the thread, so their wording follows the
  // internal flag.
  const std::string side = o.threading.internal ? "inner" : "outer";
  switch (built.error) {
    case ThreadedRevolveError::None: break;
    case ThreadedRevolveError::NotASolid:
      return Fail(BuildFailed, o.profile + " bounds no solid (it neither closes on itself nor has both ends "
                                           "on the axis, away from it between), so it cannot carry a thread");
    // The hint about --internal is added only for an outer thread, since with an inner one that
    // option is already in force.
    case ThreadedRevolveError::NoUprightRun:
      return Fail(BuildFailed, "no straight upright run of " + o.profile + "'s " + side + " surface covers Y " +
                                   heights + "; give --thread-from and --thread-to within one" +
                                   (o.threading.internal ? "" : ", or --internal for an inner surface"));
    // The advice turns round with the side: an inner surface inside the minor diameter calls for a
    // smaller thread, an outer one outside the major diameter for a larger.
    case ThreadedRevolveError::SurfaceOutsideThread:
      return Fail(BuildFailed, "the " + side + " surface at radius " + ShownNumber(built.surfaceRadius) + " is " +
                                   (o.threading.internal ? "inside the minor diameter" : "outside the major diameter") +
                                   " of " + o.threading.name + ", so there is no thread to " +
                                   (o.threading.internal ? "cut" : "raise") + "; choose a " +
                                   (o.threading.internal ? "smaller" : "larger") + " thread or mend the profile");
    case ThreadedRevolveError::ProfileInTheWay:
      return Fail(BuildFailed, "another part of " + o.profile + " reaches into the room the thread of " +
                                   o.threading.name + " takes beside the " + side + " surface at Y " + heights +
                                   "; move that part or the thread's heights");
    // The length shown is one pitch plus half a pitch per start: a pitch of 2 gives 3 with one
    // start and 4 with two. Dividing by 2.0 matters, because in whole numbers 1 / 2 is 0 and a
    // single start would show only 2.
    case ThreadedRevolveError::TooShort:
      return Fail(BuildFailed, "Y " + heights + " holds less than a pitch and the two run-outs of " + o.threading.name +
                                   " (" + ShownNumber(t.spec.pitch * (1 + t.starts / 2.0)) + "); widen --thread-from to --thread-to");
    case ThreadedRevolveError::TooLarge:
      return Fail(BuildFailed, "the mesh would have more than " + MaxMeshTrianglesText() + " triangles; lower --segments");
    default: return Fail(BuildFailed, "the thread cannot be built with these options");
  }
  *mesh = std::move(built.mesh);
  *facts = built.facts;
  return BuildOk;
}
