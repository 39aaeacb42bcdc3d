// The wireframe viewer: a fixed parallel view of the solid from the front and from below,
// drawn as white facet outlines on a black graphics screen until a key is pressed.
#include "xform/wireframe.h"

#include <cmath>
#include <limits>

#include "model/model.h"
#include "tui/wait_key.h"
#include "pc/platform.h"
#include "xform/matrix.h"

Point3 ViewEye{};
Point3 ViewDirection{};
float ViewWindow = 0.0f;
float ViewPixelScale = 0.0f;
int16_t ViewMaxY = 0;
int16_t ViewGraphicsResult = 0;

namespace {

// Dead zone of VectorAngle: components smaller than this count as zero.
constexpr double AngleDeadZone = 1e-06;
// The half turn the viewer adds for vectors pointing to -x (these eleven digits exactly).
constexpr double HalfTurn = 3.1415926535;
// Single-precision values nearest to a quarter and three quarters of a turn.
constexpr double QuarterTurn = 1.5707963705062866;
constexpr double ThreeQuarterTurn = 4.71238899230957;

// Stores a wide value in single precision. Values beyond the float range become infinities
// instead of going through an out-of-range conversion.
float StoreFloat(double v) {
  constexpr double largest = std::numeric_limits<float>::max();
  if (v > largest) return std::numeric_limits<float>::infinity();
  if (v < -largest) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);  // also passes NaN through
}

// The picture has a finite scale only when the solid has a size: all vertices in one point
// (window 0) or a solid too large for single precision (window infinite) draw nothing.
bool PictureHasScale() { return std::isfinite(ViewPixelScale) && ViewPixelScale > 0.0f; }

// Pixel coordinates are clipped to this box before they become integers; the graphics layer
// clips again to the screen, so a line keeps its slope however far off its ends lie.
constexpr double PixelLimit = 1.0e9;

// Clips the segment (x1, y1)-(x2, y2) to the box |x|, |y| <= PixelLimit (Liang-Barsky).
// Returns false when nothing of it lies inside or a coordinate is not a number.
bool ClipToPixelBox(double& x1, double& y1, double& x2, double& y2) {
  if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) return false;
  double dx = x2 - x1, dy = y2 - y1;
  // Infinite ends make the direction meaningless; such a line cannot be placed.
  if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 + PixelLimit, PixelLimit - x1, y1 + PixelLimit, PixelLimit - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  double ox = x1, oy = y1;
  if (t1 < 1.0) {
    x2 = ox + t1 * dx;
    y2 = oy + t1 * dy;
  }
  if (t0 > 0.0) {
    x1 = ox + t0 * dx;
    y1 = oy + t0 * dy;
  }
  return true;
}

// Screen position of a view vertex, before conversion to integers.
void VertexPixel(const Point3& v, double& x, double& y) {
  x = ViewToPixelWide(v.x);
  y = static_cast<double>(ViewMaxY) - ViewToPixelWide(v.y);
}

}  // namespace

void ViewSolid() {
  // Centre and size of the solid from its extents.
  double maxX = Extents[ExtMaxX], minX = Extents[ExtMinX];
  double maxY = Extents[ExtMaxY], minY = Extents[ExtMinY];
  double maxZ = Extents[ExtMaxZ], minZ = Extents[ExtMinZ];
  float cx = StoreFloat((minX + maxX) / 2.0);
  float cy = StoreFloat((minY + maxY) / 2.0);
  float cz = StoreFloat((minZ + maxZ) / 2.0);
  float s = StoreFloat(maxX - minX);
  if (maxY - minY > s) s = StoreFloat(maxY - minY);
  if (maxZ - minZ > s) s = StoreFloat(maxZ - minZ);

  ViewEye = Point3{cx, StoreFloat(cy - s * 0.5), StoreFloat(static_cast<double>(cz) + s)};
  ViewDirection = Point3{0.0f, StoreFloat(s * 0.5), StoreFloat(-1.0 * s)};
  ViewWindow = StoreFloat(s * 1.5);

  StartViewGraphics();
  if (ViewGraphicsResult == grOk) {
    // A window of 0 (every vertex in one point) or beyond the float range leaves the scale at
    // 0, and the screen stays empty until the key.
    ViewPixelScale = 0.0f;
    if (std::isfinite(ViewWindow) && ViewWindow > 0.0f)
      ViewPixelScale = StoreFloat(static_cast<double>(ViewMaxY) / ViewWindow);
    clearviewport();
    if (PictureHasScale()) {
      BuildViewMatrix();
      ApplyViewMatrix();
      DrawWireframe();
    }
  }
  WaitForAnyKey();
  closegraph();
}

void StartViewGraphics() {
  int driver = 0;  // automatic detection
  int mode = 3;    // overridden by the detection
  initgraph(&driver, &mode, "");
  ViewGraphicsResult = static_cast<int16_t>(graphresult());
  if (ViewGraphicsResult != grOk) {
    ttyprintf(" Problem initializing graphics.  Make sure that the driver file\n");
    ttyprintf(" EGAVGA.BGI is in the current directory.\n\n");
    ttyprintf(" This program only works for EGA and VGA.\n\n");
    ttyprintf(" The following is an internal error message:\n\n");
    ttyprintf(" %s\n", grapherrormsg(ViewGraphicsResult));
    return;
  }
  ViewMaxY = static_cast<int16_t>(getmaxy());
}

double VectorAngle(float x, float y) {
  double dx = x, dy = y;
  if (std::fabs(dx) >= AngleDeadZone) {
    double a = std::atan(dy / dx);
    if (dx < 0.0) a += HalfTurn;
    return a;
  }
  if (std::fabs(dy) >= AngleDeadZone) return dy > 0.0 ? QuarterTurn : ThreeQuarterTurn;
  return 0.0;
}

// Not a general look-at: for the directions ViewSolid sets (no x part, rising y, falling z) the
// three rotations turn the direction onto -z, with world X to the right and world Y up.
void BuildViewMatrix() {
  const Point3 e = ViewEye, d = ViewDirection;
  Matrix4 t{}, r1{}, r2{}, r3{}, temporary{};
  BuildTranslation(e.x, e.y, e.z, t);

  float a1 = StoreFloat(VectorAngle(-d.x, -d.y));
  BuildRotation(3, a1, r1);

  double dx = d.x, dy = d.y, dz = d.z;
  float h = StoreFloat(std::sqrt(dx * dx + dy * dy));
  float a2 = StoreFloat(VectorAngle(-d.z, h));
  BuildRotation(2, a2, r2);

  double wideH = h;
  float r = StoreFloat(std::sqrt(wideH * wideH + dz * dz));
  // Both products are passed in single precision; single-precision products round exactly as
  // a wide product stored once would, and overflow to infinity instead of out of range.
  float a3 = StoreFloat(VectorAngle(-d.x * r, d.y * d.z));
  BuildRotation(3, -a3, r3);

  MatrixProduct(r1, t, ViewMatrix);
  MatrixProduct(r2, ViewMatrix, temporary);
  MatrixProduct(r3, temporary, ViewMatrix);
}

void ApplyViewMatrix() {
  if (RevolveDone == 0 && HelicalDone == 0) return;
  for (int i = 0; i < NumVertices; ++i) TransformPoint(Vertices[i], ViewMatrix, ViewVertices[i]);
}

double ViewToPixelWide(float v) {
  double offset = (static_cast<double>(ViewMaxY) + 1.0) * 0.5 - 0.5;
  return std::trunc(static_cast<double>(v) * ViewPixelScale + offset);
}

int16_t ViewToPixel(float v) {
  double p = ViewToPixelWide(v);
  if (std::isnan(p)) return 0;
  if (p > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (p < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return static_cast<int16_t>(p);
}

// Each facet is a closed outline that starts with the edge from its last vertex to its first.
// An edge whose two ends are the same vertex number is left out; shared edges are drawn once
// for each facet that has them.
void DrawWireframe() {
  setcolor(15);
  for (int i = 0; i < NumFacets; ++i) {
    int f = FacetDrawList[i];
    if (f == -1) continue;
    int first = FacetFirst[f], sides = FacetSides[f];
    int prev = FacetIndices[first + sides - 1];
    for (int j = 0; j < sides; ++j) {
      int cur = FacetIndices[first + j];
      if (cur != prev) {
        double x1, y1, x2, y2;
        VertexPixel(ViewVertices[prev], x1, y1);
        VertexPixel(ViewVertices[cur], x2, y2);
        if (ClipToPixelBox(x1, y1, x2, y2)) {
          moveto(static_cast<int>(x1), static_cast<int>(y1));
          lineto(static_cast<int>(x2), static_cast<int>(y2));
        }
      }
      prev = cur;
    }
  }
}
