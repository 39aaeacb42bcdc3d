// The STEP module, gyrolux-step.so: the profile's pieces revolved into an OpenCASCADE boundary
// representation and written as AP214 STEP. It is the only code that sees OpenCASCADE; the
// program loads it (devices/step_loader) only when it writes a .step file.
//
// Each piece becomes one edge in the XY plane: a line as a line, a cubic as a degree-3
// B-spline with the Bézier's poles. The outline, closed by the axis where its ends lie on it,
// bounds a planar face, which BRepPrimAPI_MakeRevol sweeps about +Y: a line gives a plane, a
// cylinder or a cone, a cubic a surface of revolution of its B-spline (exact, no
// approximation), an edge on the axis nothing; a partial sweep gets the face at either end as
// its caps. The transform is applied last, as a similarity where it is one (the surfaces keep
// their kinds) and otherwise as a general affine map, which turns them into B-splines.
//
// A helix sweeps the closed outline's face along a helical spine with BRepOffsetAPI_MakePipeShell
// in its binormal mode about +Y: the frame that the tangent and the fixed binormal give turns
// with the screw motion itself, so the section stays in the meridian plane as the mesh's does.
// Its faces are B-spline approximations of the helicoids, within OpenCASCADE's tolerance.
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <GCE2d_MakeLine.hxx>
#include <ElCLib.hxx>
#include <Geom_Circle.hxx>
#include <gp_Circ.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <GProp_GProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <STEPControl_Writer.hxx>
#include <StepAP214.hxx>
#include <StepBasic_Product.hxx>
#include <TCollection_HAsciiString.hxx>
#include <StepAP214_Protocol.hxx>
#include <StepData_StepModel.hxx>
#include <StepData_StepWriter.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Ax1.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "devices/step_brep.h"
#include "devices/step_module.h"

namespace stepbrep {

// Whether the transform's linear part is a rotation times a scale (a mirror included), which a
// gp_Trsf holds and which keeps planes, cones and cylinders what they are.
namespace {

bool Similarity(const double (&t)[3][4], double* scale) {
  double m[3][3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) m[i][j] += t[k][i] * t[k][j];
  const double s2 = (m[0][0] + m[1][1] + m[2][2]) / 3;
  if (!(s2 > 0)) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (std::fabs(m[i][j] - (i == j ? s2 : 0.0)) > 1e-12 * s2) return false;
  *scale = std::sqrt(s2);
  return true;
}

}  // namespace

// The sweep's direction and the outline's decide which way the faces point; an inside-out
// solid has a negative volume and is turned.
TopoDS_Shape Oriented(TopoDS_Shape shape) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  if (props.Mass() < 0) shape.Reverse();
  return shape;
}

TopoDS_Shape Transformed(const TopoDS_Shape& shape, const double (&t)[3][4]) {
  bool identity = true;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) identity = identity && t[i][j] == (i == j ? 1.0 : 0.0);
  if (identity) return shape;
  double scale = 1;
  if (Similarity(t, &scale)) {
    gp_Trsf trsf;
    trsf.SetValues(t[0][0], t[0][1], t[0][2], t[0][3], t[1][0], t[1][1], t[1][2], t[1][3], t[2][0], t[2][1],
                   t[2][2], t[2][3]);
    BRepBuilderAPI_Transform transform(shape, trsf, Standard_True);
    if (!transform.IsDone()) throw Failure{"the transform could not be applied to the solid"};
    return transform.Shape();
  }
  gp_GTrsf gtrsf;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) gtrsf.SetValue(i + 1, j + 1, t[i][j]);
  BRepBuilderAPI_GTransform transform(shape, gtrsf, Standard_True);
  if (!transform.IsDone()) throw Failure{"the transform could not be applied to the solid"};
  return transform.Shape();
}

// The most turns of a helix one edge of a spine holds.
constexpr double MostTurnsInAnEdge = 32;

// A line on the cylinder of that radius.
TopoDS_Wire HelixSpine(double radius, double lead, double turns, double y0) {
  // The cylinder's frame: axis +Y, x +X, so its y direction is +Y x +X = -Z.
  const gp_Ax3 frame(gp_Pnt(0, y0, 0), gp_Dir(0, 1, 0), gp_Dir(1, 0, 0));
  Handle(Geom_CylindricalSurface) cylinder = new Geom_CylindricalSurface(frame, radius);
  const gp_Dir2d direction(2 * Pi, lead);
  Handle(Geom2d_Line) line = new Geom2d_Line(gp_Pnt2d(0, 0), direction);
  // One edge of at most MostTurnsInAnEdge turns, the next going on from its end: the edge's 3D
  // curve is an approximation of a bounded number of spans, which a long helix would outrun
  // (the sweep then fails; a 400 mm M10 has 268 turns).
  const double turnLength = std::sqrt(4 * Pi * Pi + lead * lead);
  const int edges = std::max(1, static_cast<int>(std::ceil(turns / MostTurnsInAnEdge)));
  std::vector<TopoDS_Vertex> ends;
  for (int k = 0; k <= edges; ++k) {
    const gp_Pnt2d at = line->Value(turns * turnLength * k / edges);
    ends.push_back(BRepBuilderAPI_MakeVertex(cylinder->Value(at.X(), at.Y())).Vertex());
  }
  BRepBuilderAPI_MakeWire wire;
  for (int k = 0; k < edges; ++k) {
    const double from = turns * turnLength * k / edges, to = turns * turnLength * (k + 1) / edges;
    TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(line, cylinder, ends[k], ends[k + 1], from, to).Edge();
    BRepLib::BuildCurves3d(edge, 1e-9, GeomAbs_C2, 14, 200);
    wire.Add(edge);
  }
  return wire.Wire();
}

}  // namespace stepbrep

namespace {

using stepbrep::Failure;
using stepbrep::HelixSpine;
using stepbrep::Oriented;
using stepbrep::Transformed;
using stepbrep::Pi;

// The point of the XY plane; x within a hair of the axis lies on it, so that the sweep finds
// its vertices and edges there invariant.
gp_Pnt PlanePoint(const double (&p)[2], double onAxis) {
  return gp_Pnt(std::fabs(p[0]) <= onAxis ? 0.0 : p[0], p[1], 0.0);
}

bool Same(const gp_Pnt& a, const gp_Pnt& b, double tolerance) { return a.Distance(b) <= tolerance; }

// A cubic Bézier curve as the B-spline of one span with its poles: the same curve.
Handle(Geom_BSplineCurve) CubicOf(const gp_Pnt (&poles)[4]) {
  TColgp_Array1OfPnt p(1, 4);
  for (int k = 0; k < 4; ++k) p.SetValue(k + 1, poles[k]);
  TColStd_Array1OfReal knots(1, 2);
  knots.SetValue(1, 0.0);
  knots.SetValue(2, 1.0);
  TColStd_Array1OfInteger multiplicities(1, 2);
  multiplicities.SetValue(1, 4);
  multiplicities.SetValue(2, 4);
  return new Geom_BSplineCurve(p, knots, multiplicities, 3);
}

// The arc of the circle about centre from the cubic's start to its end, the way the cubic
// goes round: the circle the cubic stands for. Its parameter starts on +X, away from the axis,
// which the revolve needs to see a torus (or a sphere about a centre on the axis) in it.
Handle(Geom_TrimmedCurve) ArcOf(const gp_Pnt (&poles)[4], const double (&centre)[2]) {
  const gp_Pnt c(centre[0], centre[1], 0);
  const gp_Pnt middle((poles[0].XYZ() + 3 * poles[1].XYZ() + 3 * poles[2].XYZ() + poles[3].XYZ()) / 8);
  const double radius = (c.Distance(poles[0]) + c.Distance(poles[3])) / 2;
  if (!(radius > 0)) throw Failure{"an arc of the profile has no radius"};
  for (const double normal : {1.0, -1.0}) {
    const gp_Circ circle(gp_Ax2(c, gp_Dir(0, 0, normal), gp_Dir(1, 0, 0)), radius);
    const double from = ElCLib::Parameter(circle, poles[0]);
    double to = ElCLib::Parameter(circle, poles[3]), through = ElCLib::Parameter(circle, middle);
    if (to <= from) to += 2 * Pi;
    if (through < from) through += 2 * Pi;
    if (through < to) return new Geom_TrimmedCurve(new Geom_Circle(circle), from, to);
  }
  throw Failure{"an arc of the profile is no circle's"};
}

// The outline as one wire of edges through shared vertices: the pieces, then (for an outline
// that ends on the axis) the line along the axis from its last point back to its first.
TopoDS_Wire OutlineWire(const GyroluxStepSolid& solid, double size) {
  const double onAxis = 1e-9 * size, join = 1e-7 * size;
  std::vector<gp_Pnt> starts;
  BRepBuilderAPI_MakeWire wire;
  TopoDS_Vertex first, previous;
  gp_Pnt previousPoint;
  auto vertexAt = [&](const gp_Pnt& p) { return BRepBuilderAPI_MakeVertex(p).Vertex(); };
  auto addEdge = [&](const TopoDS_Edge& edge) {
    wire.Add(edge);
    if (!wire.IsDone()) throw Failure{"the profile's pieces do not join into one outline"};
  };
  for (size_t k = 0; k < solid.pieceCount; ++k) {
    const GyroluxStepPiece& piece = solid.pieces[k];
    gp_Pnt poles[4];
    for (int i = 0; i < 4; ++i) poles[i] = PlanePoint(piece.p[i], onAxis);
    if (Same(poles[0], poles[3], join) && !piece.cubic) continue;
    if (previous.IsNull()) {
      previous = first = vertexAt(poles[0]);
      previousPoint = poles[0];
    }
    poles[0] = previousPoint;
    const bool last = k + 1 == solid.pieceCount;
    const bool closing = last && solid.outline == GyroluxStepClosedOutline && !first.IsNull();
    TopoDS_Vertex end = closing ? first : vertexAt(poles[3]);
    if (closing) poles[3] = BRep_Tool::Pnt(first);
    if (piece.circular)
      addEdge(BRepBuilderAPI_MakeEdge(ArcOf(poles, piece.centre), previous, end).Edge());
    else if (piece.cubic)
      addEdge(BRepBuilderAPI_MakeEdge(CubicOf(poles), previous, end).Edge());
    else
      addEdge(BRepBuilderAPI_MakeEdge(previous, end).Edge());
    previous = end;
    previousPoint = poles[3];
  }
  if (previous.IsNull()) throw Failure{"the profile has no pieces"};
  if (solid.outline == GyroluxStepEndsOnAxis && !Same(previousPoint, BRep_Tool::Pnt(first), join))
    addEdge(BRepBuilderAPI_MakeEdge(previous, first).Edge());
  return wire.Wire();
}

// The size of the profile: the largest coordinate, for the tolerances of joins and the axis.
double SizeOf(const GyroluxStepSolid& solid) {
  double size = 0;
  for (size_t k = 0; k < solid.pieceCount; ++k)
    for (const auto& p : solid.pieces[k].p) size = std::max({size, std::fabs(p[0]), std::fabs(p[1])});
  return size > 0 ? size : 1.0;
}

TopoDS_Shape HelicalSweep(const GyroluxStepSolid& solid, const TopoDS_Wire& outline, double size) {
  if (solid.outline != GyroluxStepClosedOutline) throw Failure{"a helix sweeps a closed profile only"};
  if (solid.revolutions < 1) throw Failure{"a helix needs one turn or more"};
  double radius = 0;
  for (size_t k = 0; k < solid.pieceCount; ++k) radius = std::max(radius, solid.pieces[k].p[0][0]);
  if (!(radius > 0)) throw Failure{"the profile lies on the axis"};
  BRepOffsetAPI_MakePipeShell pipe(HelixSpine(radius, solid.pitch, solid.revolutions, 0));
  pipe.SetMode(gp_Dir(0, 1, 0));
  pipe.SetTolerance(1e-6 * size, 1e-6 * size, 1e-4);
  pipe.Add(outline, Standard_False, Standard_False);
  pipe.Build();
  if (!pipe.IsDone()) throw Failure{"OpenCASCADE could not sweep the profile along the helix"};
  if (!pipe.MakeSolid()) throw Failure{"the helical sweep does not close into a solid"};
  return pipe.Shape();
}

TopoDS_Shape BuildShape(const GyroluxStepSolid& solid) {
  if (!(solid.angle > 0 && solid.angle <= 360)) throw Failure{"the angle swept is not in (0, 360]"};
  const double size = SizeOf(solid);
  const TopoDS_Wire wire = OutlineWire(solid, size);
  if (solid.pitch != 0) return Oriented(Transformed(HelicalSweep(solid, wire, size), solid.transform));
  TopoDS_Shape generator = wire;
  if (solid.outline != GyroluxStepOpenOutline) {
    BRepBuilderAPI_MakeFace face(wire, Standard_True);
    if (!face.IsDone()) throw Failure{"the profile's outline bounds no plane face"};
    generator = face.Face();
  }
  const gp_Ax1 axis(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0));
  BRepPrimAPI_MakeRevol revol(generator, axis, solid.angle * Pi / 180.0, Standard_False);
  if (!revol.IsDone()) throw Failure{"the profile could not be revolved"};
  const TopoDS_Shape shape = Transformed(revol.Shape(), solid.transform);
  return solid.outline != GyroluxStepOpenOutline ? Oriented(shape) : shape;
}

// The bytes of the STEP file of the shape, in millimetres, AP214.
std::string StepText(const TopoDS_Shape& shape, const char* name) {
  // The writer sets up the STEP controller, whose parameters these are.
  STEPControl_Writer writer;
  Interface_Static::SetCVal("write.step.schema", "AP214IS");
  Interface_Static::SetCVal("write.step.unit", "MM");
  const char* product = name != nullptr && *name ? name : "GyroluxSolid";
  Interface_Static::SetCVal("write.step.product.name", product);
  if (writer.Transfer(shape, STEPControl_AsIs) != IFSelect_RetDone)
    throw Failure{"OpenCASCADE could not translate the solid into STEP"};
  Handle(StepData_StepModel) model = writer.Model();
  // The translator numbers its products by how many it has made in the process ("GyroluxSolid
  // 2" for a second file); the product is named as given, so one solid gives one file.
  const Handle(TCollection_HAsciiString) productName = new TCollection_HAsciiString(product);
  for (Standard_Integer k = 1; k <= model->NbEntities(); ++k) {
    const Handle(StepBasic_Product) entity = Handle(StepBasic_Product)::DownCast(model->Value(k));
    if (entity.IsNull()) continue;
    entity->SetId(productName);
    entity->SetName(productName);
  }
  StepData_StepWriter out(model);
  out.SendModel(StepAP214::Protocol());
  std::ostringstream text;
  if (!out.Print(text)) throw Failure{"OpenCASCADE could not write the STEP text"};
  return text.str();
}

void Count(const TopoDS_Shape& shape, GyroluxStepFacts* facts) {
  facts->solids = facts->faces = 0;
  for (TopExp_Explorer e(shape, TopAbs_SOLID); e.More(); e.Next()) ++facts->solids;
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) ++facts->faces;
  facts->volume = 0;
  if (facts->solids > 0) {
    // The adaptive integration: the default one strays by a share of a percent on the B-spline
    // faces of a general affine transform.
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props, 1e-9);
    facts->volume = props.Mass();
  }
}

void SetReason(char* reason, size_t size, const std::string& text) {
  if (reason == nullptr || size == 0) return;
  std::snprintf(reason, size, "%s", text.c_str());
}

// Builds the shape, checks it, counts it and writes it into sink; 1, or 0 with the reason.
template <typename Build>
int WriteShape(Build build, const char* name, GyroluxStepSink sink, void* context, GyroluxStepFacts* facts,
               char* reason, size_t reasonSize) {
  // OpenCASCADE's messages go to its own printers; the program words its failures itself.
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
  try {
    const TopoDS_Shape shape = build();
    BRepCheck_Analyzer check(shape);
    if (!check.IsValid()) throw Failure{"OpenCASCADE finds the shape it made invalid"};
    GyroluxStepFacts made = {};
    Count(shape, &made);
    const std::string text = StepText(shape, name);
    if (facts != nullptr) *facts = made;
    if (sink(context, text.data(), text.size()) == 0) throw Failure{"the file could not be written"};
    return 1;
  } catch (const Failure& failure) {
    SetReason(reason, reasonSize, failure.reason);
  } catch (const Standard_Failure& failure) {
    SetReason(reason, reasonSize, std::string("OpenCASCADE failed: ") + failure.GetMessageString());
  } catch (const std::exception& failure) {
    SetReason(reason, reasonSize, std::string("the STEP module failed: ") + failure.what());
  }
  return 0;
}

int Write(const GyroluxStepSolid* solid, GyroluxStepSink sink, void* context, GyroluxStepFacts* facts,
          char* reason, size_t reasonSize) {
  return WriteShape([solid] { return BuildShape(*solid); }, solid->name, sink, context, facts, reason, reasonSize);
}

int WritePart(const GyroluxStepPart* part, GyroluxStepSink sink, void* context, GyroluxStepFacts* facts,
              char* reason, size_t reasonSize) {
  return WriteShape([part] { return Oriented(Transformed(stepbrep::ThreadPartShape(*part), part->transform)); },
                    part->name, sink, context, facts, reason, reasonSize);
}

const GyroluxStepTable Table = {stepmodule::Version, Write, WritePart};

}  // namespace

extern "C" __attribute__((visibility("default"))) const GyroluxStepTable* GyroluxStepModule() { return &Table; }

static_assert(std::is_same_v<decltype(&GyroluxStepModule), GyroluxStepEntry>);
