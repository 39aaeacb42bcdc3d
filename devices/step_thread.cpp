// The threaded parts of the STEP module: the ISO 68-1 tooth swept along the helix and joined to
// the core, then cut by the chamfers, with the hex.
//
// One tooth spans a pitch less P/16 at either root (so that a turn does not touch the next,
// which one sweep cannot join), from a little inside the core out to the thread surface: the
// bolt's flat crest, its flanks and the arcs of its rounded root; the nut's flat root, its flanks
// and its flat crest. BRepOffsetAPI_MakePipeShell sweeps it along a helix in binormal mode about
// +Y, whose frame turns with the screw motion, so it stays in the meridian plane as the mesh's
// profile does; each start is the first turned by a share of the turn. The sweep runs a pitch
// past either end and is cut there by the envelope: a bolt's or rod's 45 degree chamfers, a nut's
// hex with its 30 degree chamfers less the countersinks. Between two teeth the root is a strip of
// the core's cylinder P/8 wide, within P/70 of the bolt's rounded root (the nut's root is flat
// there anyway); a bolt's thread runs to its head, where the mesh's runs out over a quarter turn.
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "devices/step_brep.h"

namespace stepbrep {

namespace {

// A Boolean operation of a and b, with a fuzzy value of a share of the part's size (the swept
// tooth's B-spline faces approximate their helicoids within OpenCASCADE's tolerance) and in
// parallel; a failure is thrown with what.
template <typename Operation>
TopoDS_Shape Boolean(const TopoDS_Shape& a, const TopoDS_Shape& b, double size, const char* what) {
  Operation operation;
  TopTools_ListOfShape arguments, tools;
  arguments.Append(a);
  tools.Append(b);
  operation.SetArguments(arguments);
  operation.SetTools(tools);
  operation.SetFuzzyValue(1e-6 * size);
  operation.SetRunParallel(Standard_True);
  operation.Build();
  if (!operation.IsDone() || operation.HasErrors()) throw Failure{std::string("OpenCASCADE could not ") + what};
  return operation.Shape();
}

// The ISO 68-1 fundamental height, as a multiple of the pitch.
constexpr double FundamentalHeightFactor = 0.8660254037844386;

// The tooth's profile over one pitch, centred on the middle of the bolt's crest (the nut's root).
struct Tooth {
  double pitch = 0, major = 0, height = 0;  // P, the thread surface's major radius, H
  bool internal = false;

  // The radius at w, the distance along the axis from the middle of the crest (0 to P/2).
  double Radius(double w) const {
    const double P = pitch, H = height;
    if (w <= P / 16) return major;
    if (w <= 3 * P / 8) return major + H / 8 - 2 * H * w / P;
    if (internal) return major - 5 * H / 8;
    const double rho = H / 6, centre = major - 7 * H / 8 + H / 3, along = P / 2 - w;
    return centre - std::sqrt(std::max(0.0, rho * rho - along * along));
  }
  // The core's radius: the bolt's minor radius (the root's lowest), the nut's crest.
  double Core() const { return internal ? major - 5 * height / 8 : major - 17 * height / 24; }
};

gp_Pnt At(const Tooth& t, double u) { return gp_Pnt(t.Radius(std::fabs(u)), u, 0); }

// The tooth's closed outline in the XY plane (x the radius, y the phase from -P/2 to P/2),
// reaching into the core by a share of the pitch.
TopoDS_Wire ToothWire(const Tooth& t) {
  // The tooth ends P/16 short of the root's middle, where the bolt's rounded root has come
  // within P/70 of the core: a flat strip of the core, P/8 wide, is the root between two teeth,
  // and the tooth's ends cross the core's surface well clear of its own edges (a tooth ending
  // nearer would meet the core almost tangentially, which the Boolean operations do not take
  // reliably).
  const double P = t.pitch, end = P / 2 - P / 16, inner = t.Core() - P / 50;
  BRepBuilderAPI_MakeWire wire;
  auto line = [&](const gp_Pnt& a, const gp_Pnt& b) { wire.Add(BRepBuilderAPI_MakeEdge(a, b).Edge()); };
  auto arc = [&](double from, double to) {
    wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(At(t, from), At(t, (from + to) / 2), At(t, to)).Value()).Edge());
  };
  if (t.internal) {
    // The nut's groove: its flat root and its flanks, which run on into the core (its crest is
    // the core's own surface, which the tooth must not lie on).
    const double w = (t.major + t.height / 8 - inner) * P / (2 * t.height);
    const gp_Pnt low(inner, -w, 0), high(inner, w, 0);
    line(low, high);
    line(high, At(t, P / 16));
    line(At(t, P / 16), At(t, -P / 16));
    line(At(t, -P / 16), low);
  } else {
    const gp_Pnt low(inner, -end, 0), high(inner, end, 0);
    line(low, high);
    line(high, At(t, end));
    arc(end, 3 * P / 8);
    line(At(t, 3 * P / 8), At(t, P / 16));
    line(At(t, P / 16), At(t, -P / 16));
    line(At(t, -P / 16), At(t, -3 * P / 8));
    arc(-3 * P / 8, -end);
    line(At(t, -end), low);
  }
  if (!wire.IsDone()) throw Failure{"the thread's tooth does not close"};
  return wire.Wire();
}

// The core's cylinder from a pitch and more below low to as far above high.
TopoDS_Shape CoreCylinder(const GyroluxStepPart& part, const Tooth& tooth, double low, double high) {
  const double P = part.pitch;
  return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, low - 2 * P, 0), gp_Dir(0, 1, 0)), tooth.Core(), high - low + 4 * P)
      .Shape();
}

// Every start's tooth swept along its helix from a pitch below low to a pitch above high.
std::vector<TopoDS_Shape> Ridges(const GyroluxStepPart& part, const Tooth& tooth, double low, double high) {
  const double P = part.pitch, lead = (part.leftHand ? -1.0 : 1.0) * part.starts * P;
  const double start = low - P, turns = std::ceil((high - low + 2 * P) / std::fabs(lead)) + 1;
  // The sweep rises by lead a turn from start, where the tooth's crest lies at phase 0 (a whole
  // number of pitches below y 0); a left-hand one falls to start from as many turns above.
  const double first = lead > 0 ? start : start + turns * std::fabs(lead);
  gp_Trsf place;
  place.SetTranslation(gp_Vec(0, first, 0));
  const TopoDS_Wire section = TopoDS::Wire(ToothWire(tooth).Moved(TopLoc_Location(place)));
  BRepOffsetAPI_MakePipeShell pipe(HelixSpine(tooth.Core(), lead, turns, first));
  pipe.SetMode(gp_Dir(0, 1, 0));
  pipe.Add(section, Standard_False, Standard_False);
  pipe.Build();
  if (!pipe.IsDone() || !pipe.MakeSolid()) throw Failure{"OpenCASCADE could not sweep the thread's tooth"};
  std::vector<TopoDS_Shape> ridges;
  for (int k = 0; k < part.starts; ++k) {
    // Start k is the first turned by k / starts of a turn, which moves its phase on by k pitches.
    gp_Trsf turn;
    turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)), 2 * Pi * k / part.starts);
    ridges.push_back(k == 0 ? pipe.Shape() : BRepBuilderAPI_Transform(pipe.Shape(), turn, Standard_True).Shape());
  }
  return ridges;
}

// The solid of revolution of a polygon in the XY plane (x >= 0), about +Y.
TopoDS_Shape Revolved(const std::vector<gp_Pnt>& points) {
  BRepBuilderAPI_MakePolygon polygon;
  for (const gp_Pnt& p : points) polygon.Add(p);
  polygon.Close();
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(polygon.Wire(), Standard_True).Face();
  return BRepPrimAPI_MakeRevol(face, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)), 2 * Pi).Shape();
}

// The hex prism from low to high, its corners at multiples of 60 degrees, with a 30 degree
// chamfer down to faceRadius at the ends asked for.
TopoDS_Shape Hex(const GyroluxStepPart& part, double low, double high, bool chamferLow, bool chamferHigh) {
  const double corner = part.flats / 2 / std::cos(Pi / 6), face = part.faceRadius, slope = std::tan(Pi / 6);
  BRepBuilderAPI_MakePolygon hexagon;
  for (int k = 0; k < 6; ++k) hexagon.Add(gp_Pnt(corner * std::cos(k * Pi / 3), low, -corner * std::sin(k * Pi / 3)));
  hexagon.Close();
  const TopoDS_Shape prism =
      BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(hexagon.Wire(), Standard_True).Face(), gp_Vec(0, high - low, 0))
          .Shape();
  // The chamfers' cones reach past the corners.
  const double wide = corner * 1.1, rise = (wide - face) * slope;
  std::vector<gp_Pnt> envelope = {gp_Pnt(0, low, 0)};
  if (chamferLow) {
    envelope.push_back(gp_Pnt(face, low, 0));
    envelope.push_back(gp_Pnt(wide, low + rise, 0));
  } else {
    envelope.push_back(gp_Pnt(wide, low, 0));
  }
  if (chamferHigh) {
    envelope.push_back(gp_Pnt(wide, high - rise, 0));
    envelope.push_back(gp_Pnt(face, high, 0));
  } else {
    envelope.push_back(gp_Pnt(wide, high, 0));
  }
  envelope.push_back(gp_Pnt(0, high, 0));
  return Boolean<BRepAlgoAPI_Common>(prism, Revolved(envelope), part.flats, "chamfer the hex");
}

}  // namespace

TopoDS_Shape ThreadPartShape(const GyroluxStepPart& part) {
  if (!(part.pitch > 0 && part.diameter > 0) || part.starts < 1) throw Failure{"the thread has no size"};
  Tooth tooth;
  tooth.pitch = part.pitch;
  tooth.height = FundamentalHeightFactor * part.pitch;
  tooth.major = part.diameter / 2 + part.offset;
  tooth.internal = part.kind == GyroluxStepNut;
  if (part.kind == GyroluxStepNut) {
    const double height = part.nutHeight, sink = part.countersink;
    // The hex less the countersinks' cones, then less the core and the grooves swept into it.
    TopoDS_Shape nut = Hex(part, 0, height, true, true);
    nut = Boolean<BRepAlgoAPI_Cut>(nut, Revolved({gp_Pnt(0, -1, 0), gp_Pnt(sink + 1, -1, 0), gp_Pnt(0, sink, 0)}),
                                   part.flats, "countersink the nut");
    nut = Boolean<BRepAlgoAPI_Cut>(
        nut, Revolved({gp_Pnt(0, height + 1, 0), gp_Pnt(sink + 1, height + 1, 0), gp_Pnt(0, height - sink, 0)}),
        part.flats, "countersink the nut");
    // Each groove, then the core's hole: one tool at a time, in this order (a groove cut after
    // the hole, or a hole fused with its grooves first, is not always found by the operation).
    for (const TopoDS_Shape& ridge : Ridges(part, tooth, 0, height))
      nut = Boolean<BRepAlgoAPI_Cut>(nut, ridge, part.flats, "cut the thread into the nut");
    return Boolean<BRepAlgoAPI_Cut>(nut, CoreCylinder(part, tooth, 0, height), part.flats, "bore the nut");
  }
  if (!(part.length > 0)) throw Failure{"the part has no length"};
  const double L = part.length, tip = tooth.Core(), wide = tooth.major + part.pitch;
  const bool bolt = part.kind == GyroluxStepBolt;
  // The envelope: the 45 degree chamfer from the minor radius at the tip, and at the top a rod's.
  std::vector<gp_Pnt> envelope = {gp_Pnt(0, 0, 0), gp_Pnt(tip, 0, 0), gp_Pnt(wide, wide - tip, 0)};
  if (bolt) {
    envelope.push_back(gp_Pnt(wide, L, 0));
  } else {
    envelope.push_back(gp_Pnt(wide, L - (wide - tip), 0));
    envelope.push_back(gp_Pnt(tip, L, 0));
  }
  envelope.push_back(gp_Pnt(0, L, 0));
  // The core within the envelope, then each start's tooth within it, joined to it.
  const TopoDS_Shape outside = Revolved(envelope);
  TopoDS_Shape shank =
      Boolean<BRepAlgoAPI_Common>(CoreCylinder(part, tooth, 0, L), outside, part.diameter, "chamfer the core");
  for (const TopoDS_Shape& ridge : Ridges(part, tooth, 0, L))
    shank = Boolean<BRepAlgoAPI_Fuse>(shank, Boolean<BRepAlgoAPI_Common>(ridge, outside, part.diameter,
                                                                         "chamfer the thread"),
                                      part.diameter, "join the thread to its core");
  if (!bolt) return shank;
  return Boolean<BRepAlgoAPI_Fuse>(shank, Hex(part, L, L + part.headHeight, false, true), part.flats,
                                   "join the head");
}

}  // namespace stepbrep
