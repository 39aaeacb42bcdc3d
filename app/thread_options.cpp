// The thread options of `gyrolux build`, read and checked apart from the rest of the command
// line.
#include "app/thread_options.h"

#include <cmath>

#include "app/build_options.h"
#include "mesh/mesh_builder.h"
#include "mesh/thread_parts.h"

std::string ThreadOptionsHelp() {
  return
    "Thread (modern formats, a whole revolve of a solid profile):\n"
    "  --thread SPEC            an ISO metric thread (M40x3, M8) on part of the profile, as\n"
    "                           gyrolux thread makes it: raised from the solid's outer surface,\n"
    "                           or with --internal cut into its inner one, for jars and lids\n"
    "                           that screw together. The profile must run straight up there\n"
    "                           (inside the thread's major diameter outside, beyond the nut's\n"
    "                           minor diameter inside); the thread runs out over a quarter\n"
    "                           turn at each end. --segments defaults to 64 with a thread\n"
    "  --thread-from Y0         the heights the thread covers, in profile units (both needed)\n"
    "  --thread-to Y1\n"
    "  --internal               cut the thread into the inner surface (a lid, a nut)\n"
    "  --thread-clearance C     the radial gap between an outer and an inner thread of one\n"
    "                           SPEC, in profile units (default 0.15); each moves away by C/2\n"
    "  --thread-starts N        thread starts, 1 to " + std::to_string(MaxThreadStarts) +
    " (default 1); the lead is N pitches\n"
    "  --thread-left            a left-hand thread\n"
    "\n";
}

bool ReadThreadOption(int argc, char** argv, int* i, ThreadBuildOptions* t, std::string* refusal) {
  const std::string arg = argv[*i];
  const bool hasValue = *i + 1 < argc;
  if (arg == "--thread") {
    if (!hasValue) {
      *refusal = arg + " needs a thread, as in M40x3";
      return true;
    }
    t->name = argv[++*i];
    std::string reason;
    if (!ParseThreadSpec(t->name, &t->spec, &reason)) *refusal = "--thread: " + reason;
    t->given = true;
  } else if (arg == "--thread-from" || arg == "--thread-to" || arg == "--thread-clearance") {
    double value = 0;
    if (!hasValue) {
      *refusal = arg + " needs a number";
      return true;
    }
    const char* text = argv[++*i];
    if (!ParseOptionNumber(text, &value)) {
      *refusal = arg + ": \"" + text + "\" is not a finite number";
    } else if (arg == "--thread-from") {
      t->from = value;
      t->fromGiven = true;
    } else if (arg == "--thread-to") {
      t->to = value;
      t->toGiven = true;
    } else if (value < 0) {
      *refusal = "--thread-clearance " + ShownNumber(value) + ": give 0 or more";
    } else {
      t->clearance = value;
      t->clearanceGiven = true;
    }
  } else if (arg == "--thread-starts") {
    if (!hasValue) {
      *refusal = arg + " needs an integer";
      return true;
    }
    const char* text = argv[++*i];
    double value = 0;
    if (!ParseOptionNumber(text, &value) || value < 1 || value > MaxThreadStarts || value != std::floor(value))
      *refusal = "--thread-starts: \"" + std::string(text) + "\" is not a whole number from 1 to " + std::to_string(MaxThreadStarts);
    else t->starts = static_cast<long>(value);
    t->startsGiven = true;
  } else if (arg == "--internal") {
    t->internal = true;
  } else if (arg == "--thread-left") {
    t->leftHand = true;
  } else {
    return false;
  }
  return true;
}

std::string CheckThreadOptions(BuildOptions* o) {
  ThreadBuildOptions& t = o->threading;
  if (!t.AnyGiven()) return "";
  if (!t.given)
    return "--thread-from, --thread-to, --internal, --thread-clearance, --thread-starts and --thread-left go "
           "with --thread SPEC";
  if (o->Classic()) return "--thread belongs to the modern formats";
  if (o->helical || o->angleGiven) return "--thread goes on a whole revolve; leave out --helical and --angle";
  if (!t.fromGiven || !t.toGiven) return "--thread needs --thread-from Y0 and --thread-to Y1, the heights it covers";
  if (!(t.to > t.from))
    return "--thread-to " + ShownNumber(t.to) + " must be above --thread-from " + ShownNumber(t.from);
  if (t.clearance > t.spec.pitch / 2)
    return "--thread-clearance " + ShownNumber(t.clearance) + ": at most half the pitch, " +
           ShownNumber(t.spec.pitch / 2) + ", for " + t.name;
  if (!o->segmentsGiven) o->segments = 64;
  if (o->segments < MinThreadSegments)
    return "--segments " + std::to_string(o->segments) + ": a thread takes " + std::to_string(MinThreadSegments) +
           " to " + std::to_string(MaxMeshSegments) + " segments per turn";
  return "";
}
