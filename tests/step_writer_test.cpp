// STEP files from `gyrolux build` and `gyrolux thread`, read back with OpenCASCADE's own reader (STEPControl_Reader)
// and checked with BRepCheck_Analyzer: one valid solid, a face per profile piece off the axis
// and the caps of a partial sweep, the Pappus volume, the transform and the up axis; helices
// and threaded parts against their meshes; the recipes that have no exact surfaces refused in
// one line with nothing written; the module loaded for STEP alone.
#include <gtest/gtest.h>

#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "mesh/mesh_builder.h"
#include "mesh/profile_stage.h"
#include "tests/support/external_tools.h"
#include "tests/support/work_folder.h"

// OpenCASCADE keeps its registries (the memory manager's pools, the data exchange's session and
// editors) in statics that it never frees; that leak is the library's, not the test's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libTKernel.so\nleak:libTKXSBase.so\n"; }

namespace {

namespace fs = std::filesystem;
using externaltools::Capture;
using externaltools::Quoted;

constexpr double Pi = 3.14159265358979323846;

std::string Source(const std::string& path) { return std::string(GYROLUX_SOURCE_DIR) + "/" + path; }

// Runs `gyrolux build ARGS`; its stdout and stderr together, and its status.
std::string Build(const std::string& args, int* status, const std::string& binary = GYROLUX_BINARY) {
  return Capture(Quoted(binary) + " build " + args + " 2>&1", status);
}

// The number after "key": " in a JSON report.
double JsonNumber(const std::string& json, const std::string& key) {
  const std::size_t at = json.find("\"" + key + "\": ");
  if (at == std::string::npos) return NAN;
  return std::strtod(json.c_str() + at + key.size() + 4, nullptr);
}

struct ReadBack {
  bool read = false, valid = false;
  int solids = 0, faces = 0;
  int planes = 0, cylinders = 0, cones = 0, revolutions = 0, tori = 0, spheres = 0, other = 0;
  double volume = 0;
  double min[3] = {}, max[3] = {};
};

ReadBack ReadStep(const std::string& path) {
  ReadBack r;
  STEPControl_Reader reader;
  if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return r;
  reader.TransferRoots();
  const TopoDS_Shape shape = reader.OneShape();
  if (shape.IsNull()) return r;
  r.read = true;
  r.valid = BRepCheck_Analyzer(shape).IsValid();
  for (TopExp_Explorer e(shape, TopAbs_SOLID); e.More(); e.Next()) ++r.solids;
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
    ++r.faces;
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(e.Current()));
    if (surface->IsKind(STANDARD_TYPE(Geom_Plane))) ++r.planes;
    else if (surface->IsKind(STANDARD_TYPE(Geom_CylindricalSurface))) ++r.cylinders;
    else if (surface->IsKind(STANDARD_TYPE(Geom_ConicalSurface))) ++r.cones;
    else if (surface->IsKind(STANDARD_TYPE(Geom_SurfaceOfRevolution))) ++r.revolutions;
    else if (surface->IsKind(STANDARD_TYPE(Geom_ToroidalSurface))) ++r.tori;
    else if (surface->IsKind(STANDARD_TYPE(Geom_SphericalSurface))) ++r.spheres;
    else ++r.other;
  }
  // The adaptive integration, to a relative error of 1e-9: the default one is coarse on B-spline
  // faces.
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props, 1e-9);
  r.volume = props.Mass();
  Bnd_Box box;
  BRepBndLib::AddOptimal(shape, box, Standard_False, Standard_False);
  box.Get(r.min[0], r.min[1], r.min[2], r.max[0], r.max[1], r.max[2]);
  return r;
}

// The solid read back lies within 1% of the bounds that the mesh's JSON report gives.
void ExpectTheMeshsBounds(const ReadBack& r, const std::string& mesh) {
  const std::size_t at = mesh.find("\"min\": [");
  ASSERT_NE(at, std::string::npos);
  double min[3], max[3];
  ASSERT_EQ(std::sscanf(mesh.c_str() + at, "\"min\": [%lf, %lf, %lf], \"max\": [%lf, %lf, %lf]", &min[0], &min[1],
                        &min[2], &max[0], &max[1], &max[2]),
            6);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(r.min[k], min[k], 0.01 * (max[k] - min[k])) << k;
    EXPECT_NEAR(r.max[k], max[k], 0.01 * (max[k] - min[k])) << k;
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The points of a profile file: the fourth and fifth columns of every line after the first, in
// the single precision that the model holds them in.
std::vector<ProfileXY> ProfileFilePoints(const std::string& path) {
  std::istringstream in(ReadFile(path));
  std::string line;
  std::getline(in, line);
  std::vector<ProfileXY> points;
  while (std::getline(in, line)) {
    std::istringstream columns(line);
    double k, px, py, x, y;
    if (columns >> k >> px >> py >> x >> y) points.push_back({static_cast<float>(x), static_cast<float>(y)});
  }
  return points;
}

// The volume of a revolve through angle of the curve (closed along the axis), by Pappus:
// angle x the area's first moment about the axis, which Green's theorem gives as the integral
// of x^2 / 2 dy round the outline (the axis adds nothing). Each cubic is integrated exactly
// (the integrand is a polynomial of degree 8) by 5-point Gauss-Legendre quadrature.
double CurveVolume(const ProfileCurve& curve, double angle) {
  static const double nodes[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                  0.9061798459386640};
  static const double weights[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                                    0.4786286704993665, 0.2369268850561891};
  double moment = 0;
  for (const CurvePiece& piece : curve.pieces) {
    for (int k = 0; k < 5; ++k) {
      const double t = 0.5 * (nodes[k] + 1), s = 1 - t;
      double x, dy;
      if (piece.cubic) {
        const ProfileXY* p = piece.p;
        x = s * s * s * p[0].x + 3 * s * s * t * p[1].x + 3 * s * t * t * p[2].x + t * t * t * p[3].x;
        dy = 3 * (s * s * (p[1].y - p[0].y) + 2 * s * t * (p[2].y - p[1].y) + t * t * (p[3].y - p[2].y));
      } else {
        x = s * piece.p[0].x + t * piece.p[3].x;
        dy = piece.p[3].y - piece.p[0].y;
      }
      moment += 0.5 * weights[k] * x * x / 2 * dy;
    }
  }
  return std::fabs(moment) * angle * Pi / 180;
}

class StepWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Enter("step");
    WriteFile("cylinder.txt", "0 0\n1 0\n1 2\n0 2\n");
    WriteFile("square.txt", "1 0\n2 0\n2 1\n1 1\n1 0\n");
    WriteFile("open.txt", "1 0\n1.5 1\n1 2\n");
  }
  WorkFolder folder_;
};

// Each solid read back: valid, one solid, its faces (and their kinds) and the volume.
TEST_F(StepWriterTest, SolidsReadBackValidWithTheirFacesAndVolumes) {
  const std::string vase = Source("examples/vase.prf");
  const std::string walled = Source("docs/VASE.PRF") +
                             " --spline --smooth-angle 90 --wall 1.6 --scale 28.5714 28.5714 28.5714";
  struct Case {
    const char* name;
    std::string args;
    int faces;           // -1: the pieces' count, from the report
    double volume;       // 0: the report's exact_volume
    double tolerance;    // of the volume, relative
    int revolutions;     // faces that are B-spline surfaces of revolution
    int solids = 1;      // 0: an open surface, written as a shell
  } cases[] = {
      // A disc, a cylinder and a disc: 2 pi.
      {"cylinder", "cylinder.txt", 3, 2 * Pi, 1e-9, 0},
      // Three quarters of it, with its two caps.
      {"partial", "cylinder.txt --angle 270", 5, 1.5 * Pi, 1e-9, 0},
      // A scale of 2 1 3 is no similarity; its volume is the determinant's times.
      {"stretched", "cylinder.txt --scale 2 1 3", 3, 12 * Pi, 1e-6, 0},
      // The 14-segment polyline vase: a plane, cylinder or cone per segment.
      {"polyline vase", vase, 15, 0, 1e-9, 0},
      // The walled spline vase of the README: its band's outline is a polyline.
      {"walled vase", walled, -1, 0, 1e-7, 0},
      // A band whose ends are off the axis bounds nothing: two faces of a shell.
      {"open band", "open.txt", 2, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    const std::string report = Build(c.args + " -o solid.step --report json", &status);
    ASSERT_EQ(status, 0) << report;
    const ReadBack r = ReadStep("solid.step");
    ASSERT_TRUE(r.read);
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.solids, c.solids);
    EXPECT_EQ(r.faces, c.faces >= 0 ? c.faces : static_cast<int>(JsonNumber(report, "faces"))) << report;
    EXPECT_EQ(r.revolutions, c.revolutions);
    if (c.solids == 0) {
      EXPECT_NE(report.find("\"closed\": false, \"volume\": null"), std::string::npos) << report;
      continue;
    }
    const double exact = c.volume > 0 ? c.volume : JsonNumber(report, "exact_volume");
    EXPECT_NEAR(r.volume, exact, c.tolerance * exact) << report;
    EXPECT_NEAR(JsonNumber(report, "volume"), r.volume, 1e-9 * r.volume);
  }
}

// An SVG arc of equal radii revolves into a torus, or a sphere about a centre on the axis: the
// ring of a circle, a ball of a half circle closed along the axis, a bead of a circle's arc and
// a line; a stretched circle is an ellipse and stays a B-spline.
TEST_F(StepWriterTest, AnSvgArcOfACircleRevolvesIntoATorusOrASphere) {
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\" width=\"100mm\" height=\"100mm\">";
  WriteFile("ring.svg", svg + "<circle cx=\"20\" cy=\"50\" r=\"5\"/></svg>");
  WriteFile("ball.svg", svg + "<path d=\"M0,40 A10,10 0 0,1 0,60 Z\"/></svg>");
  WriteFile("bead.svg", svg + "<path d=\"M15,45 A5,5 0 0,1 15,55 L15,45\"/></svg>");
  WriteFile("oval.svg", svg + "<circle cx=\"20\" cy=\"50\" r=\"5\" transform=\"translate(20 0) scale(2 1) translate(-20 0)\"/></svg>");
  struct Case {
    const char* file;
    int tori, spheres, revolutions, others;  // others: planes, cylinders and cones
    double volume;                           // by Pappus
  } cases[] = {
      {"ring.svg", 16, 0, 0, 0, 2 * Pi * 20 * Pi * 25},
      {"ball.svg", 0, 8, 0, 0, 4.0 / 3.0 * Pi * 1000},
      {"bead.svg", 8, 0, 0, 1, 0},
      {"oval.svg", 0, 0, 16, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    int status = -1;
    const std::string report = Build(std::string(c.file) + " -o arc.step --report json", &status);
    ASSERT_EQ(status, 0) << report;
    const ReadBack r = ReadStep("arc.step");
    ASSERT_TRUE(r.read);
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.solids, 1);
    EXPECT_EQ(r.tori, c.tori);
    EXPECT_EQ(r.spheres, c.spheres);
    EXPECT_EQ(r.revolutions, c.revolutions);
    EXPECT_EQ(r.planes + r.cylinders + r.cones, c.others);
    EXPECT_EQ(r.other, 0);
    if (c.volume > 0) EXPECT_NEAR(r.volume, c.volume, 1e-9 * c.volume);
  }
}

// The walled vase's faces are one per segment of its band that does not lie on the axis.
TEST_F(StepWriterTest, AWalledVaseHasAFacePerSegmentOfItsBand) {
  int status = -1;
  const std::string report = Build(Source("docs/VASE.PRF") + " --spline --wall 1.6 -o w.step --report json", &status);
  ASSERT_EQ(status, 0) << report;
  MeshOptions given;
  given.profile = ProfileFilePoints(Source("docs/VASE.PRF"));
  given.shape.spline = true;
  given.shape.wall = 1.6;
  MeshOptions shaped;
  MeshErrorDetail detail;
  ASSERT_EQ(ShapeProfile(given, &shaped, &detail), MeshError::None);
  int segments = 0;
  for (std::size_t k = 0; k + 1 < shaped.profile.size(); ++k) {
    const ProfileXY &a = shaped.profile[k], &b = shaped.profile[k + 1];
    if (!(a == b) && !(a.x == 0 && b.x == 0)) ++segments;
  }
  const ReadBack r = ReadStep("w.step");
  EXPECT_TRUE(r.valid);
  EXPECT_EQ(r.solids, 1);
  EXPECT_EQ(r.faces, segments);
  EXPECT_EQ(r.revolutions + r.other, 0) << "the band's segments are planes, cylinders and cones";
}

// A spline's pieces are revolved as the cubics they are: the volume is that of the curve, not
// of its chords (which the report's exact_volume, the mesh's, is within a share of).
TEST_F(StepWriterTest, ASplineIsRevolvedAsItsCubicsNotItsChords) {
  MeshOptions given;
  given.profile = ProfileFilePoints(Source("examples/vase.prf"));
  given.shape.spline = true;
  const ProfileCurve curve = ProfileStageCurve(given);
  ASSERT_EQ(curve.pieces.size(), 15u);
  // Where three points line up the spline is a line: a plane or a cone; the rest are cubics.
  int cubics = 0;
  for (const CurvePiece& piece : curve.pieces) cubics += piece.cubic ? 1 : 0;
  EXPECT_GE(cubics, 12);
  for (const double angle : {360.0, 200.0}) {
    SCOPED_TRACE(angle);
    int status = -1;
    const std::string report =
        Build(Source("examples/vase.prf") + " --spline --angle " + std::to_string(angle) + " -o s.step --report json",
              &status);
    ASSERT_EQ(status, 0) << report;
    const ReadBack r = ReadStep("s.step");
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.solids, 1);
    EXPECT_EQ(r.faces, angle < 360 ? 17 : 15);
    // Each cubic is the B-spline of a surface of revolution.
    EXPECT_EQ(r.revolutions, cubics);
    const double exact = CurveVolume(curve, angle);
    EXPECT_NEAR(r.volume, exact, 1e-7 * exact);
    const double chords = JsonNumber(report, "exact_volume");
    EXPECT_NE(r.volume, chords);
    EXPECT_NEAR(r.volume, chords, 5e-3 * exact);
  }
}

// A helix of a closed profile is its section swept along the helix, staying in the meridian
// plane: one valid solid, a face per piece and the two end caps, the volume of as many revolves
// as it has turns (which the report gives as exact_volume), and the mesh's volume and bounds
// within 1%.
TEST_F(StepWriterTest, AHelixOfAClosedProfileIsItsSectionSweptAlongTheHelix) {
  const std::string ring = Source("examples/ring.prf");
  const char* const sweeps[] = {
      "--helical --pitch 3 --revolutions 4",
      "--helical --pitch -3 --revolutions 2",
      "--helical --pitch 1.5 --revolutions 3 --spline",
      "--helical --pitch 2 --revolutions 2 --scale 2 1 1",
  };
  for (const char* sweep : sweeps) {
    SCOPED_TRACE(sweep);
    int status = -1;
    const std::string report = Build(ring + " " + sweep + " -o spring.step --report json", &status);
    ASSERT_EQ(status, 0) << report;
    const std::string mesh = Build(ring + " " + sweep + " -o spring.stl --report json", &status);
    ASSERT_EQ(status, 0) << mesh;
    const ReadBack r = ReadStep("spring.step");
    ASSERT_TRUE(r.read);
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.solids, 1);
    EXPECT_EQ(r.faces, static_cast<int>(JsonNumber(report, "faces")));
    const double exact = JsonNumber(report, "exact_volume");
    if (std::string(sweep).find("spline") == std::string::npos) {
      EXPECT_NEAR(r.volume, exact, 1e-4 * exact) << report;
    }
    const double meshVolume = JsonNumber(mesh, "volume");
    EXPECT_NEAR(r.volume, meshVolume, 0.01 * meshVolume) << mesh;
    // The bounds as the mesh has them, the STL's Z up as STEP's.
    ExpectTheMeshsBounds(r, mesh);
  }
}

// The up axis and the transform move the shape: Z up by default, Y when asked, after the net
// transform.
TEST_F(StepWriterTest, TheUpAxisAndTransformPlaceTheShape) {
  struct Case {
    const char* args;
    double min[3], max[3];
  } cases[] = {
      {"", {-1, -1, 0}, {1, 1, 2}},
      {"--up y", {-1, 0, -1}, {1, 2, 1}},
      {"--up y --translate 5 0 0", {4, 0, -1}, {6, 2, 1}},
      {"--scale 1 3 1", {-1, -1, 0}, {1, 1, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    int status = -1;
    const std::string out = Build(std::string("cylinder.txt -o c.step ") + c.args, &status);
    ASSERT_EQ(status, 0) << out;
    const ReadBack r = ReadStep("c.step");
    ASSERT_TRUE(r.valid);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(r.min[k], c.min[k], 1e-6) << k;
      EXPECT_NEAR(r.max[k], c.max[k], 1e-6) << k;
    }
  }
}

// A recipe with no exact surface is refused in one line that says why, and the file of that
// name stays as it was.
TEST_F(StepWriterTest, ShapingSpringsAndRevolveThreadsAreRefusedInOneLineWritingNothing) {
  const struct {
    const char* args;
    const char* says;
    const char* profile = "cylinder.txt";
  } cases[] = {
      {"--sides 6", "the shaping (--sides) has none"},
      {"--twist 30", "the shaping (--twist) has none"},
      {"--ribs 12", "the shaping (--ribs) has none"},
      {"--helical --pitch 3", "a helix of a profile that does not close on itself is an open sheet"},
      {"--helical --pitch 3 --ends closed --revolutions 3", "a spring with --ends", "square.txt"},
      {"--helical --pitch 3 --taper 0.1", "a spring with --taper", "square.txt"},
      {"--helical --pitch 1 --revolutions 2", "a helix whose turns touch (--pitch)", "square.txt"},
      {"--thread M8 --thread-from 0.5 --thread-to 1.5", "a thread on a revolve (--thread)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    WriteFile("keep.step", "old");
    int status = -1;
    const std::string out = Build(std::string(c.profile) + " -o keep.step " + c.args, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    EXPECT_NE(out.find("STEP is made of exact surfaces"), std::string::npos) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_TRUE(ReadFile("keep.step") == "old") << "keep.step was replaced";
  }
}

// A standard part is its tooth swept along the helix, joined to the core and cut by the
// chamfers, with the hex: one valid solid whose volume is the mesh's within 1% (the strip of
// core at the root and the bolt's thread running to its head are the differences), standing
// where the mesh stands.
TEST_F(StepWriterTest, AThreadedPartIsOneSolidOfTheMeshsVolume) {
  const char* const parts[] = {
      "M8 --length 20 --head hex",  // the M8 x 20 bolt
      "M8 --length 12",             // a rod, chamfered at both ends
      "M8 --nut",
      "M6 --length 10 --starts 2 --left",
      "M10 --length 200 --left",  // 137 turns: a spine of five edges
      "M10 --nut --clearance 0.3",
  };
  for (const char* part : parts) {
    SCOPED_TRACE(part);
    int status = -1;
    const std::string command = Quoted(GYROLUX_BINARY) + " thread " + part;
    const std::string report = Capture(command + " -o part.step --report json 2>&1", &status);
    ASSERT_EQ(status, 0) << report;
    const std::string mesh = Capture(command + " -o part.stl --report json 2>&1", &status);
    ASSERT_EQ(status, 0) << mesh;
    const ReadBack r = ReadStep("part.step");
    ASSERT_TRUE(r.read);
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.solids, 1);
    EXPECT_EQ(r.faces, static_cast<int>(JsonNumber(report, "faces")));
    const double meshVolume = JsonNumber(mesh, "volume");
    EXPECT_NEAR(r.volume, meshVolume, 0.01 * meshVolume) << mesh;
    // The file holds 12 digits of each number. The report's volume is integrated on the solid
    // before it is written; read back, its faces' trims are made anew, which moves a long
    // thread's volume by about a part in 100,000 (M10 x 200).
    EXPECT_NEAR(JsonNumber(report, "volume"), r.volume, 3e-5 * r.volume);
    ExpectTheMeshsBounds(r, mesh);
  }
}

// The module is loaded for STEP alone: a build to another format loads no OpenCASCADE, and an
// executable without its module beside it refuses STEP in one line.
TEST_F(StepWriterTest, TheModuleIsLoadedForStepAlone) {
  int status = -1;
  const std::string stl = Capture("LD_DEBUG=files " + Quoted(GYROLUX_BINARY) + " build cylinder.txt -o c.stl 2>&1", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(stl.find("libTK"), std::string::npos);
  EXPECT_EQ(stl.find("gyrolux-step.so"), std::string::npos);
  const std::string step = Capture("LD_DEBUG=files " + Quoted(GYROLUX_BINARY) + " build cylinder.txt -o c.step 2>&1", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(step.find("gyrolux-step.so"), std::string::npos);
  EXPECT_NE(step.find("libTKSTEP"), std::string::npos);

  // The executable alone, in a folder of its own.
  fs::create_directories("alone");
  fs::copy_file(GYROLUX_BINARY, "alone/gyrolux");
  WriteFile("keep.step", "old");
  const std::string out = Build("cylinder.txt -o keep.step", &status, "alone/gyrolux");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
  EXPECT_NE(out.find("the STEP module"), std::string::npos) << out;
  EXPECT_NE(out.find("is missing"), std::string::npos) << out;
  EXPECT_EQ(ReadFile("keep.step"), "old");
  // Other formats need no module.
  const std::string obj = Build("cylinder.txt -o c.obj", &status, "alone/gyrolux");
  EXPECT_EQ(status, 0) << obj;
  EXPECT_TRUE(fs::exists("c.obj"));
}

}  // namespace
