// DAT-Export's thread and spring, from the export settings.
#include "scene/export_shapes.h"

#include <cstdio>

#include "mesh/spring_sweep.h"
#include "mesh/thread_parts.h"
#include "mesh/thread_size.h"
#include "mesh/threaded_revolve.h"
#include "model/export_settings.h"

namespace {

// Both the estimate and the build get their options here, so the count on the form and the mesh
// written follow the same settings. A new thread setting has to be passed on here to reach either.
ThreadedRevolveOptions ThreadOptions(const MeshOptions& options) {
  ThreadedRevolveOptions t;
  t.profile = options.profile;
  std::string reason;
  ParseThreadSpec(ExportSettings.thread, &t.spec, &reason);
  t.from = ExportSettings.threadFrom;
  t.to = ExportSettings.threadTo;
  t.internal = ExportSettings.threadInner;
  t.clearance = ExportSettings.threadClearance;
  t.segments = options.segments;
  t.shading = options.shading;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) t.transform[r][c] = options.transform[r][c];
  return t;
}

// Serves the estimate and the build alike, as ThreadOptions does for threads. Sweep values come
// from options, the spring's own from ExportSettings.
SpringOptions Spring(const MeshOptions& options) {
  SpringOptions s;
  s.profile = options.profile;
  s.segments = options.segments;
  s.revolutions = options.revolutions;
  s.pitch = options.pitch;
  s.pitchToGiven = ExportSettings.pitchToGiven;
  s.pitchTo = ExportSettings.pitchTo;
  s.taper = ExportSettings.taper;
  s.frame = ExportSettings.wireFrame == ExportWireFrame::Path ? WireFrame::Path : WireFrame::Meridian;
  // Whatever is neither Ground nor Closed becomes Open.
  s.ends = ExportSettings.springEnds == ExportSpringEnds::Ground   ? SpringEnds::Ground
           : ExportSettings.springEnds == ExportSpringEnds::Closed ? SpringEnds::Closed
                                                                   : SpringEnds::Open;
  s.smoothAngle = options.smoothAngle;
  s.shading = options.shading;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) s.transform[r][c] = options.transform[r][c];
  return s;
}

// For the refusal texts: %g drops trailing zeros, so 2.0 reads "2" and 12.5 reads "12.5", where
// std::to_string would give six decimals.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

// The values compared with here are the ones that leave a helix to the plain sweep. A new spring
// setting needs its test added, or setting it alone would not choose the spring build.
bool SpringSettingsInUse() {
  const ExportSettingValues& s = ExportSettings;
  return s.wireFrame != ExportWireFrame::Meridian || s.springEnds != ExportSpringEnds::Open || s.taper != 0 ||
         s.pitchToGiven;
}

ExportShape ExportShapeOf(const MeshOptions& options) {
  // The thread is tested first, even on a helix, so that BuildExportShape can explain the refusal
  // instead of the thread being dropped without a word.
  if (ExportSettings.thread[0] != '\0') return ExportShape::Thread;
  // Spring settings do nothing on a revolve. On a helix they are enough by themselves, and the
  // test for touching turns runs only when none is set.
  if (options.helical && (SpringSettingsInUse() || HelixTurnsTouch(options))) return ExportShape::Spring;
  return ExportShape::Plain;
}

// The tests before each estimate match the early refusals in BuildExportShape, so the form does
// not promise triangles for a mesh that Write would turn down for those reasons. Plain also gives
// 0; MeshLine counts that shape another way.
uint64_t EstimateExportShape(const MeshOptions& options, ExportShape shape) {
  if (options.shaping.Active()) return 0;
  if (shape == ExportShape::Thread)
    return options.helical || options.segments < MinThreadSegments ? 0
                                                                    : EstimateThreadedRevolveTriangles(ThreadOptions(options));
  if (shape == ExportShape::Spring) return EstimateSpringTriangles(Spring(options));
  return 0;
}

// *mesh and *facts are written only on success, *what and *how only on failure. Checks that need
// no geometry come first, then the mesh stage runs and its error is turned into the two lines.
bool BuildExportShape(const MeshOptions& options, ExportShape shape, Mesh* mesh, MeshFacts* facts, std::string* what,
                      std::string* how) {
  if (options.shaping.Active()) {
    *what = std::string("A ") + (shape == ExportShape::Thread ? "thread" : "spring") +
            " makes its own surface and takes no shaping";
    *how = "Set Sides, Twist, Ribs, Waves, Knurl and Relief image to 0";
    return false;
  }
  // Every shape other than Thread goes on to the spring build, so callers must keep Plain away
  // from here.
  if (shape == ExportShape::Thread) {
    if (options.helical) {
      *what = "A thread goes on a revolve, and the last Spin was Spin-Helical";
      *how = "Choose Spin-Revolve, or set Thread to N";
      return false;
    }
    // EstimateExportShape tests the same constant, so the form and the build agree on the smallest
    // count.
    if (options.segments < MinThreadSegments) {
      *what = "A thread takes " + std::to_string(MinThreadSegments) + " segments per turn or more";
      *how = "Raise Segments in DAT-Export's settings";
      return false;
    }
    // Kept in a variable because the messages below quote the side and heights that the build was
    // given.
    const ThreadedRevolveOptions t = ThreadOptions(options);
    ThreadedRevolve built = BuildThreadedRevolve(t);
    const std::string side = t.internal ? "inner" : "outer";
    const std::string heights = Number(t.from) + " to " + Number(t.to);
    switch (built.error) {
      case ThreadedRevolveError::None:
        *mesh = std::move(built.mesh);
        *facts = built.facts;
        return true;
      case ThreadedRevolveError::NotASolid:
        *what = "The profile bounds no solid, so it cannot carry a thread";
        *how = "Use Profile-Edit to close it or end it on the axis";
        return false;
      case ThreadedRevolveError::NoUprightRun:
        *what = "No straight upright run of the " + side + " surface covers Y " + heights;
        *how = "Set Thread heights within one, or the other side in Thread";
        return false;
      // The message quotes the radius the build reports, so the user can compare it with the
      // thread's size.
      case ThreadedRevolveError::SurfaceOutsideThread:
        *what = "The " + side + " surface at radius " + Number(built.surfaceRadius) + " leaves no thread of " +
                ExportSettings.thread;
        *how = std::string("Choose a ") + (t.internal ? "smaller" : "larger") + " thread in Thread";
        return false;
      case ThreadedRevolveError::ProfileInTheWay:
        *what = "Another part of the profile reaches into the room the thread takes";
        *how = "Move the thread's heights, or use Profile-Edit";
        return false;
      case ThreadedRevolveError::TooShort:
        *what = "Y " + heights + " holds less than a pitch and the two run-outs";
        *how = "Widen Thread heights";
        return false;
      // Catches the errors without a case of their own, so a newly added one still gives both
      // lines.
      default:
        *what = "The thread cannot be built with these settings";
        *how = "Lower Segments, or change the thread's settings";
        return false;
    }
  }
  // From here the shape is a spring, either through its settings or because the helix's turns
  // touch; the second way can bring a user here who set no spring option.
  SpringBuild built = BuildSpring(Spring(options));
  switch (built.error) {
    case SpringError::None:
      *mesh = std::move(built.mesh);
      *facts = built.facts;
      return true;
    case SpringError::NotClosed:
      *what = "A spring's wire is a profile closed on itself, and this one is not";
      *how = "Use Profile-Edit to close it, or set the spring settings back";
      return false;
    case SpringError::TooFewTurns:
      *what = "Closed and ground ends need two revolutions or more";
      *how = "Use Spin-Settings to raise the Revolutions";
      return false;
    case SpringError::PitchSigns:
      *what = "Pitch to has the other sign than the Pitch, or the pitch is 0";
      *how = "Set Pitch to of the Pitch's sign, or N";
      return false;
    case SpringError::LeftOfAxis:
      *what = "The taper takes the wire across the axis";
      *how = "Set a smaller Taper, or fewer Revolutions in Spin-Settings";
      return false;
    // The build reports both the first turn that cuts and the pitch at which the turns would just
    // meet, which tells the user how far to raise the Pitch.
    case SpringError::TurnsCutEachOther:
      *what = "The turns cut into each other from turn " + Number(built.cutAtTurn) + "; they meet at pitch " +
              Number(built.contactPitch);
      *how = "Use Spin-Settings to raise the Pitch, or change Pitch to or Taper";
      return false;
    // Touching turns are refused only for want of flat edges, so this is a separate case from
    // turns that cut into each other.
    case SpringError::TurnsTouch:
      *what = "The turns touch, and the profile's top and bottom are not one flat edge each";
      *how = "Use Spin-Settings to raise the Pitch a little";
      return false;
    // The remaining errors take their wording from SpringErrorText, so they still name a cause.
    default:
      *what = std::string("The spring cannot be built: ") + SpringErrorText(built.error);
      *how = "Change the spring settings or Spin-Settings";
      return false;
  }
}
