// The JSON report. The exact volume of a revolve is Pappus's centroid theorem (a solid of
// revolution has the volume of its profile's area times the path of the area's centroid),
// with the area's first moment taken over the profile polygon by Green's theorem.
#include "app/build_report.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "model/profile_geometry.h"

namespace {

// A JSON number: the shortest text that reads back as the same double; null for none.
void AppendNumber(std::string* out, double value) {
  if (!std::isfinite(value)) {
    *out += "null";
    return;
  }
  if (value == 0.0) value = 0.0;  // no "-0"
  char text[40];
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  const std::to_chars_result printed = std::to_chars(text, text + sizeof text, value);
  out->append(text, printed.ptr);
#else
  std::snprintf(text, sizeof text, "%.17g", value);
  *out += text;
#endif
}

// A JSON string: quotes, backslashes and control characters escaped; other bytes as they are.
void AppendString(std::string* out, const std::string& text) {
  *out += '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      *out += '\\';
      *out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      *out += escaped;
    } else {
      *out += static_cast<char>(c);
    }
  }
  *out += '"';
}

void AppendKey(std::string* out, const char* key) {
  if (out->size() > 1) *out += ", ";
  AppendString(out, key);
  *out += ": ";
}

// The sum of the triangles' areas.
double SurfaceArea(const Mesh& mesh) {
  double total = 0.0;
  for (const auto& t : mesh.triangles) {
    const Vec3f &a = mesh.positions[t[0]], &b = mesh.positions[t[1]], &c = mesh.positions[t[2]];
    const double ux = static_cast<double>(b.x) - a.x, uy = static_cast<double>(b.y) - a.y,
                 uz = static_cast<double>(b.z) - a.z;
    const double vx = static_cast<double>(c.x) - a.x, vy = static_cast<double>(c.y) - a.y,
                 vz = static_cast<double>(c.z) - a.z;
    const double x = uy * vz - uz * vy, y = uz * vx - ux * vz, z = ux * vy - uy * vx;
    total += 0.5 * std::sqrt(x * x + y * y + z * z);
  }
  return total;
}

// An angle to a hundredth of a degree, so that a shelf drawn at 60 degrees reads 60.
double Hundredths(double degrees) { return std::round(degrees * 100.0) / 100.0; }

void AppendPrintability(std::string* out, const Printability& p) {
  if (!p.Measured()) {
    *out += "null";
    return;
  }
  std::string object = "{";
  AppendKey(&object, "overhang_limit");
  AppendNumber(&object, p.overhangAngle);
  AppendKey(&object, "overhangs");
  object += "[";
  for (std::size_t k = 0; k < p.overhangs.size(); ++k) {
    std::string band = "{";
    AppendKey(&band, "from");
    AppendNumber(&band, p.overhangs[k].from);
    AppendKey(&band, "to");
    AppendNumber(&band, p.overhangs[k].to);
    AppendKey(&band, "angle");
    AppendNumber(&band, Hundredths(p.overhangs[k].angle));
    object += (k > 0 ? ", " : "") + band + "}";
  }
  object += "]";
  AppendKey(&object, "base_area");
  AppendNumber(&object, p.baseArea);
  AppendKey(&object, "height");
  AppendNumber(&object, p.height);
  AppendKey(&object, "stands");
  object += p.stands ? "true" : "false";
  AppendKey(&object, "centre_of_mass_height");
  AppendNumber(&object, p.centreHeight);
  AppendKey(&object, "min_wall");
  AppendNumber(&object, p.hollow ? p.minWall : NAN);
  *out += object + "}";
}

}  // namespace

bool RevolveExactVolume(const MeshOptions& options, const MeshNotes& notes, double* volume) {
  if (options.helical || notes.openProfile || options.profile.size() < 2) return false;
  for (const MeshProfilePoint& p : options.profile)
    if (p.x < -AxisTolerance) return false;
  // The first moment of the area about the axis, over the closed polygon: the profile's own
  // edges, and the edge from its last point back to its first, which is nothing for a profile
  // closed on itself and lies on the axis (x = 0, no moment) for one that ends there.
  double moment = 0.0;
  const std::size_t n = options.profile.size();
  for (std::size_t i = 0; i < n; ++i) {
    const MeshProfilePoint &p = options.profile[i], &q = options.profile[(i + 1) % n];
    moment += (p.x + q.x) * (p.x * q.y - q.x * p.y);
  }
  moment = std::fabs(moment) / 6.0;
  const double (&m)[3][4] = options.transform;
  const double determinant = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                             m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                             m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  *volume = options.angle * M_PI / 180.0 * moment * std::fabs(determinant);
  return std::isfinite(*volume);
}

std::string JsonReport(const BuildOptions& o, const MeshOptions& options, const Mesh& mesh,
                       const MeshFacts& facts, const MeshNotes* notes, const Printability* printability) {
  return JsonReport(JsonReportFile{o.format->buildName, o.output, o.densityGiven, o.density}, options, mesh, facts,
                    notes, printability);
}

std::string JsonReport(const JsonReportFile& o, const MeshOptions& options, const Mesh& mesh,
                       const MeshFacts& facts, const MeshNotes* notes, const Printability* printability) {
  std::string out = "{";
  AppendKey(&out, "format");
  AppendString(&out, o.format);
  AppendKey(&out, "file");
  AppendString(&out, o.file);
  AppendKey(&out, "triangles");
  out += std::to_string(facts.triangles);
  AppendKey(&out, "vertices");
  out += std::to_string(facts.vertices);
  AppendKey(&out, "closed");
  out += facts.Closed() ? "true" : "false";
  AppendKey(&out, "boundary_edges");
  out += std::to_string(facts.boundaryEdges);
  AppendKey(&out, "nonmanifold_edges");
  out += std::to_string(facts.nonManifoldEdges);
  // An open surface encloses nothing: its signed volume depends on the point it is taken about.
  const double volume = facts.Closed() ? facts.volume : NAN;
  AppendKey(&out, "volume");
  AppendNumber(&out, volume);
  AppendKey(&out, "surface_area");
  AppendNumber(&out, SurfaceArea(mesh));
  AppendKey(&out, "bounds");
  out += "{\"min\": [";
  for (int k = 0; k < 3; ++k) {
    if (k > 0) out += ", ";
    AppendNumber(&out, facts.min[k]);
  }
  out += "], \"max\": [";
  for (int k = 0; k < 3; ++k) {
    if (k > 0) out += ", ";
    AppendNumber(&out, facts.max[k]);
  }
  out += "]}";
  double exact = 0.0;
  if (facts.Closed() && notes != nullptr && RevolveExactVolume(options, *notes, &exact)) {
    AppendKey(&out, "exact_volume");
    AppendNumber(&out, exact);
  }
  if (o.densityGiven) {
    // Cubic millimetres to cubic centimetres.
    AppendKey(&out, "mass_g");
    AppendNumber(&out, volume / 1000.0 * o.density);
  }
  if (printability != nullptr) {
    AppendKey(&out, "printability");
    AppendPrintability(&out, *printability);
  }
  out += "}";
  return out;
}

std::string StepJsonReport(const JsonReportFile& o, int solids, int faces, double volume, bool hasExact,
                           double exactVolume) {
  std::string out = "{";
  AppendKey(&out, "format");
  AppendString(&out, o.format);
  AppendKey(&out, "file");
  AppendString(&out, o.file);
  AppendKey(&out, "solids");
  out += std::to_string(solids);
  AppendKey(&out, "faces");
  out += std::to_string(faces);
  AppendKey(&out, "closed");
  out += solids > 0 ? "true" : "false";
  AppendKey(&out, "volume");
  AppendNumber(&out, solids > 0 ? volume : NAN);
  if (hasExact) {
    AppendKey(&out, "exact_volume");
    AppendNumber(&out, exactVolume);
  }
  out += "}";
  return out;
}
