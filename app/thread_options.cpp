// The thread options of `gyrolux build`, checked apart from the rest of the command line.
#include "app/thread_options.h"

#include "app/build_options.h"
#include "app/build_refusal.h"
#include "mesh/mesh_builder.h"
#include "mesh/thread_parts.h"

std::string CheckThreadOptions(BuildOptions* o) {
  ThreadBuildOptions& t = o->threading;
  if (!t.AnyGiven()) return "";
  if (!t.given)
    return "--thread-from, --thread-to, --internal, --thread-clearance, --thread-starts and --thread-left go "
           "with --thread SPEC";
  if (o->Classic()) return "--thread belongs to the modern formats";
  // A thread on a helix or a partial sweep is the pipeline's rule, in its words.
  if (const std::string refusal = CombinationRefusal(*o); !refusal.empty()) return refusal;
  if (!t.fromGiven || !t.toGiven) return "--thread needs --thread-from Y0 and --thread-to Y1, the heights it covers";
  if (!(t.to > t.from))
    return "--thread-to " + ShownNumber(t.to) + " must be above --thread-from " + ShownNumber(t.from);
  if (!t.clearanceGiven) t.clearance = DefaultThreadClearanceFor(t.spec.pitch);
  if (!t.startsGiven) t.starts = t.spec.starts;
  if (t.clearance > t.spec.pitch / 2)
    return "--thread-clearance " + ShownNumber(t.clearance) + ": at most half the pitch, " +
           ShownNumber(t.spec.pitch / 2) + ", for " + t.name;
  if (!o->segmentsGiven) o->segments = 64;
  if (o->segments < MinThreadSegments)
    return "--segments " + std::to_string(o->segments) + ": a thread takes " + std::to_string(MinThreadSegments) +
           " to " + std::to_string(MaxMeshSegments) + " segments per turn";
  return "";
}
