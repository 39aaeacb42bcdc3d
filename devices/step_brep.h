// The STEP module's inside (gyrolux-step.so only): what the revolve (step_brep.cpp) and the
// threaded parts (step_thread.cpp) share.
#pragma once

#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>

#include <string>

#include "devices/step_module.h"

namespace stepbrep {

constexpr double Pi = 3.14159265358979323846;

// A failure in one line, which the table's functions hand back as their reason.
struct Failure {
  std::string reason;
};

// The shape turned outward where its volume comes out negative.
TopoDS_Shape Oriented(TopoDS_Shape shape);

// The shape moved by the 3x4 transform: as a similarity where it is one, else as an affine map.
TopoDS_Shape Transformed(const TopoDS_Shape& shape, const double (&t)[3][4]);

// The helix about +Y from (radius, y0, 0), turning as the revolve turns (from +X towards -Z)
// and rising lead per turn (falling for a negative lead), for turns turns.
TopoDS_Wire HelixSpine(double radius, double lead, double turns, double y0);

// The threaded part, before its transform.
TopoDS_Shape ThreadPartShape(const GyroluxStepPart& part);

}  // namespace stepbrep
