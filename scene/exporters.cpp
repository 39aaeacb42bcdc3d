// The current solid as a POV-Ray 3.7 scene or include, a Wavefront OBJ file or a binary STL.
#include "scene/exporters.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/platform.h"
#include "scene/byte_save.h"
#include "scene/gltf_writer.h"
#include "scene/threemf_writer.h"

namespace {

// A unit vector for normals that no corner may use as its own (never referenced by a triangle
// whose corners have a real normal).
constexpr Point3 PlaceholderNormal = {0.0f, 1.0f, 0.0f};

// A vertex normal shorter than this part of the summed lengths of its facets' normals is taken
// as cancelled out, not as a direction.
constexpr double CancelledFraction = 1e-5;

// The length of (V - U) x (W - V), formed in double precision.
double FacetNormalLength(const Point3& u, const Point3& v, const Point3& w) {
  double ax = static_cast<double>(v.x) - u.x, ay = static_cast<double>(v.y) - u.y,
         az = static_cast<double>(v.z) - u.z;
  double bx = static_cast<double>(w.x) - v.x, by = static_cast<double>(w.y) - v.y,
         bz = static_cast<double>(w.z) - v.z;
  double x = ay * bz - by * az, y = az * bx - bz * ax, z = ax * by - bx * ay;
  double length = std::sqrt(x * x + y * y + z * z);
  return std::isfinite(length) ? length : 0.0;
}

bool Finite(const Point3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The unit vector of n, or false when n is zero or not finite.
bool UnitOf(double x, double y, double z, Point3* unit) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
  double length = std::sqrt(x * x + y * y + z * z);
  if (!(length > 0.0) || !std::isfinite(length)) return false;
  Point3 u = {static_cast<float>(x / length), static_cast<float>(y / length),
              static_cast<float>(z / length)};
  if (!Finite(u) || (u.x == 0.0f && u.y == 0.0f && u.z == 0.0f)) return false;
  *unit = u;
  return true;
}

// Appends one triangle with the given corners; corners whose vertex normal is unusable are
// pointed at the triangle's own normal (or, for a triangle without area, at a usable corner).
void AddTriangle(ExportMesh* mesh, const std::vector<bool>& usable, int16_t a, int16_t b,
                 int16_t c, int32_t* placeholderIndex) {
  ExportMesh::Triangle t;
  t.v[0] = a;
  t.v[1] = b;
  t.v[2] = c;
  int32_t fallback = -1;
  for (int k = 0; k < 3; ++k) {
    t.n[k] = t.v[k];
    if (!usable[t.v[k]]) {
      t.n[k] = -1;
    } else if (fallback < 0) {
      fallback = t.v[k];
    }
  }
  if (t.n[0] < 0 || t.n[1] < 0 || t.n[2] < 0) {
    Point3 own = TriangleUnitNormal(Vertices[a], Vertices[b], Vertices[c]);
    if (own.x != 0.0f || own.y != 0.0f || own.z != 0.0f) {
      fallback = static_cast<int32_t>(mesh->normals.size());
      mesh->normals.push_back(own);
    } else if (fallback < 0) {
      if (*placeholderIndex < 0) {
        *placeholderIndex = static_cast<int32_t>(mesh->normals.size());
        mesh->normals.push_back(PlaceholderNormal);
      }
      fallback = *placeholderIndex;
    }
    for (int k = 0; k < 3; ++k)
      if (t.n[k] < 0) t.n[k] = fallback;
    mesh->cornersRedirected = true;
  }
  mesh->triangles.push_back(t);
}

bool AllVerticesFinite() {
  for (int i = 0; i < NumVertices; ++i)
    if (!Finite(Vertices[i])) return false;
  return true;
}

// Numbers in the text formats: nine significant digits bring every float back exactly.
void PrintVector(SaveFile* f, const char* before, const Point3& p, const char* between,
                 const char* after) {
  SavePrintf(f, "%s%.9g%s%.9g%s%.9g%s", before, static_cast<double>(p.x), between,
             static_cast<double>(p.y), between, static_cast<double>(p.z), after);
}

// The shortest decimal that reads back as the same float ("0.85", not "0.850000024").
std::string ShortestDecimal(float value) {
  char digits[32];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

// The mesh2 object: vertices, unit normals, triangles and, when some corner does not use its
// vertex's normal, the normal of every corner.
void WriteMesh2(SaveFile* f, const ExportMesh& mesh, const char* indent) {
  SavePrintf(f, "%smesh2 {\n", indent);
  SavePrintf(f, "%s  vertex_vectors {\n%s    %d", indent, indent, static_cast<int>(NumVertices));
  for (int i = 0; i < NumVertices; ++i) {
    SavePrintf(f, ",\n%s    ", indent);
    PrintVector(f, "<", mesh.points[i], ", ", ">");
  }
  SavePrintf(f, "\n%s  }\n", indent);
  SavePrintf(f, "%s  normal_vectors {\n%s    %d", indent, indent,
             static_cast<int>(mesh.normals.size()));
  for (const Point3& n : mesh.normals) {
    SavePrintf(f, ",\n%s    ", indent);
    PrintVector(f, "<", n, ", ", ">");
  }
  SavePrintf(f, "\n%s  }\n", indent);
  SavePrintf(f, "%s  face_indices {\n%s    %d", indent, indent,
             static_cast<int>(mesh.triangles.size()));
  for (const ExportMesh::Triangle& t : mesh.triangles)
    SavePrintf(f, ",\n%s    <%d, %d, %d>", indent, t.v[0], t.v[1], t.v[2]);
  SavePrintf(f, "\n%s  }\n", indent);
  if (mesh.cornersRedirected) {
    SavePrintf(f, "%s  normal_indices {\n%s    %d", indent, indent,
               static_cast<int>(mesh.triangles.size()));
    for (const ExportMesh::Triangle& t : mesh.triangles)
      SavePrintf(f, ",\n%s    <%d, %d, %d>", indent, static_cast<int>(t.n[0]),
                 static_cast<int>(t.n[1]), static_cast<int>(t.n[2]));
    SavePrintf(f, "\n%s  }\n", indent);
  }
  SavePrintf(f, "%s}\n", indent);
}

void WriteHeaderComment(SaveFile* f, const char* lead, const ExportMesh& mesh) {
  SavePrintf(f, "%s GYROLUX solid: %u triangles, %d vertices\n", lead,
             static_cast<unsigned>(mesh.triangles.size()), static_cast<int>(NumVertices));
  const double* e = mesh.extents;
  SavePrintf(f, "%s X %.6f to %.6f, Y %.6f to %.6f, Z %.6f to %.6f\n", lead, e[ExtMinX],
             e[ExtMaxX], e[ExtMinY], e[ExtMaxY], e[ExtMinZ], e[ExtMaxZ]);
}

void WritePovInclude(SaveFile* f, const ExportMesh& mesh) {
  WriteHeaderComment(f, "//", mesh);
  SavePrintf(f, "// Use it as: object { %s texture { ... } }\n\n", PovSolidName);
  SavePrintf(f, "#declare %s =\n", PovSolidName);
  WriteMesh2(f, mesh, "");
}

// The scene: the mesh, a default texture, a background, and a camera and two lights placed
// from the extents so that the whole solid is in view and lit at any image size. The camera
// uses a right-handed view (right -x), the way the model's coordinates are meant, so a
// right-handed helix shows as one.
void WritePovScene(SaveFile* f, const ExportMesh& mesh, const ExportOptions& options) {
  WriteHeaderComment(f, "//", mesh);
  SavePrintf(f, "#version 3.7;\n\n");
  SavePrintf(f, "global_settings { assumed_gamma 1.0 }\n\n");
  SavePrintf(f, "#declare %s =\n", PovSolidName);
  WriteMesh2(f, mesh, "");

  const double* e = mesh.extents;
  double cx = (e[ExtMaxX] + e[ExtMinX]) / 2.0;
  double cy = (e[ExtMaxY] + e[ExtMinY]) / 2.0;
  double cz = (e[ExtMaxZ] + e[ExtMinZ]) / 2.0;
  double dx = e[ExtMaxX] - e[ExtMinX];
  double dy = e[ExtMaxY] - e[ExtMinY];
  double dz = e[ExtMaxZ] - e[ExtMinZ];
  double radius = std::sqrt(dx * dx + dy * dy + dz * dz) / 2.0;
  // A solid without size (all vertices in one point) still gets a camera that is not on it.
  double scale = std::fmax(std::fmax(std::fabs(cx), std::fabs(cy)), std::fabs(cz));
  if (!(radius > scale * 1e-6) || !std::isfinite(radius)) radius = std::fmax(scale * 1e-3, 1.0);

  SavePrintf(f, "\n#declare GyroluxCenter = <%.9g, %.9g, %.9g>;\n", cx, cy, cz);
  SavePrintf(f, "#declare GyroluxRadius = %.9g;\n", radius);
  SavePrintf(f, "// Half the narrower opening of the camera, so the bounding sphere fits both ways.\n");
  SavePrintf(f, "#declare GyroluxHalfAngle = atan(tan(radians(20)) * "
                "min(1, image_height / image_width));\n");
  SavePrintf(f, "#declare GyroluxDistance = 1.08 * GyroluxRadius / sin(GyroluxHalfAngle);\n");
  // The view and the key light stand where they stand for a Y-up solid, turned with it when Z
  // is up, and the camera's sky follows, so the picture is the same.
  const bool zUp = options.up == UpAxis::Z;
  SavePrintf(f, "#declare GyroluxView = vnormalize(%s);\n\n", zUp ? "<0.55, -1, 0.45>" : "<0.55, 0.45, 1>");
  SavePrintf(f,
             "camera {\n"
             "  perspective\n"
             "  location GyroluxCenter + GyroluxDistance * GyroluxView\n"
             "  right -x * image_width / image_height\n"
             "  up y\n"
             "%s"
             "  angle 40\n"
             "  look_at GyroluxCenter\n"
             "}\n\n",
             zUp ? "  sky z\n" : "");
  SavePrintf(f,
             "light_source {\n"
             "  GyroluxCenter + 2 * GyroluxDistance * vnormalize(%s)\n"
             "  color rgb <1, 1, 1>\n"
             "}\n",
             zUp ? "<-0.4, -0.8, 1>" : "<-0.4, 1, 0.8>");
  SavePrintf(f,
             "light_source {\n"
             "  GyroluxCenter + 2 * GyroluxDistance * GyroluxView\n"
             "  color rgb <0.35, 0.35, 0.35>\n"
             "  shadowless\n"
             "}\n\n");
  SavePrintf(f, "background { color rgb <0.08, 0.10, 0.16> }\n\n");
  // The scene works in linear light (assumed_gamma 1.0), as --color's numbers are.
  const LinearColor pigment = options.colorGiven ? options.color : LinearColor{0.85f, 0.72f, 0.42f};
  SavePrintf(f,
             "object {\n"
             "  %s\n"
             "  texture {\n"
             "    pigment { color rgb <%s, %s, %s> }\n"
             "    finish { ambient 0.12 diffuse 0.75 phong 0.4 phong_size 40 }\n"
             "  }\n"
             "}\n",
             PovSolidName, ShortestDecimal(pigment.r).c_str(), ShortestDecimal(pigment.g).c_str(),
             ShortestDecimal(pigment.b).c_str());
}

void WriteObj(SaveFile* f, const ExportMesh& mesh) {
  WriteHeaderComment(f, "#", mesh);
  SavePrintf(f, "o %s\n", PovSolidName);
  for (const Point3& p : mesh.points) PrintVector(f, "v ", p, " ", "\n");
  for (const Point3& n : mesh.normals) PrintVector(f, "vn ", n, " ", "\n");
  for (const ExportMesh::Triangle& t : mesh.triangles)
    SavePrintf(f, "f %d//%d %d//%d %d//%d\n", t.v[0] + 1, static_cast<int>(t.n[0]) + 1,
               t.v[1] + 1, static_cast<int>(t.n[1]) + 1, t.v[2] + 1,
               static_cast<int>(t.n[2]) + 1);
}

// Little-endian bytes, whatever the host's order.
void PutUint32(unsigned char* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}
void PutFloat(unsigned char* out, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  PutUint32(out, bits);
}

void WriteStl(SaveFile* f, const ExportMesh& mesh) {
  // An 80-byte header that does not start with "solid", so no reader takes it for ASCII STL.
  unsigned char header[84] = {};
  const char title[] = "GYROLUX binary STL";
  std::memcpy(header, title, sizeof title - 1);
  PutUint32(header + 80, static_cast<uint32_t>(mesh.triangles.size()));
  SaveWrite(f, header, sizeof header);
  for (const ExportMesh::Triangle& t : mesh.triangles) {
    unsigned char record[50] = {};
    const Point3& a = mesh.points[t.v[0]];
    const Point3& b = mesh.points[t.v[1]];
    const Point3& c = mesh.points[t.v[2]];
    Point3 n = TriangleUnitNormal(a, b, c);
    const Point3* corners[4] = {&n, &a, &b, &c};
    for (int k = 0; k < 4; ++k) {
      PutFloat(record + 12 * k, corners[k]->x);
      PutFloat(record + 12 * k + 4, corners[k]->y);
      PutFloat(record + 12 * k + 8, corners[k]->z);
    }
    SaveWrite(f, record, sizeof record);  // the last two bytes: attribute count 0
  }
}

// Stands the written solid on Z: a quarter turn about X, (x, y, z) to (x, -z, y), for the
// points, the normals and the extents (Y's range becomes Z's, Z's turns over into Y's).
void TurnToZUp(ExportMesh* mesh) {
  for (auto* points : {&mesh->points, &mesh->normals})
    for (Point3& p : *points) p = {p.x, -p.z, p.y};
  double* e = mesh->extents;
  const double minY = e[ExtMinY], maxY = e[ExtMaxY], minZ = e[ExtMinZ], maxZ = e[ExtMaxZ];
  e[ExtMinY] = -maxZ;
  e[ExtMaxY] = -minZ;
  e[ExtMinZ] = minY;
  e[ExtMaxZ] = maxY;
}

// ---- The formats of the modern mesh (glTF, 3MF) ----

// The export view of the solid as a modern mesh: one render vertex for each pair of vertex and
// normal that a corner uses, welded by exact position.
Mesh MeshFromExportMesh(const ExportMesh& solid) {
  Mesh mesh;
  std::map<std::pair<int32_t, int32_t>, uint32_t> renderVertex;
  std::map<std::tuple<float, float, float>, uint32_t> welded;
  for (const ExportMesh::Triangle& t : solid.triangles) {
    std::array<uint32_t, 3> corners;
    for (int k = 0; k < 3; ++k) {
      auto found = renderVertex.find({t.v[k], t.n[k]});
      if (found == renderVertex.end()) {
        const Point3& p = solid.points[t.v[k]];
        const Point3& n = solid.normals[t.n[k]];
        auto spot = welded.emplace(std::make_tuple(p.x, p.y, p.z), static_cast<uint32_t>(welded.size()));
        mesh.positions.push_back({p.x, p.y, p.z});
        mesh.normals.push_back({n.x, n.y, n.z});
        mesh.uvs.push_back({0.0f, 0.0f});
        mesh.weldedIndex.push_back(spot.first->second);
        found = renderVertex.emplace(std::make_pair(t.v[k], t.n[k]),
                                     static_cast<uint32_t>(mesh.positions.size() - 1)).first;
      }
      corners[k] = found->second;
    }
    mesh.triangles.push_back(corners);
  }
  mesh.weldedCount = static_cast<uint32_t>(welded.size());
  return mesh;
}

// Encodes the mesh in one of its formats and saves it.
ExportResult WriteMeshFormat(ExportFormat format, const char* path, const ExportOptions& options,
                             const Mesh& mesh, std::string* refusal) {
  std::vector<unsigned char> bytes;
  bool encoded = format == ExportFormat::ThreeMf
                     ? Encode3mf(mesh, options.colorGiven ? &options.color : nullptr, &bytes, refusal)
                     : EncodeGltf(mesh, format == ExportFormat::Glb ? GltfContainer::Binary : GltfContainer::Embedded,
                                  options.color, &bytes, refusal);
  if (!encoded) return ExportResult::Refused;
  switch (SaveBytes(path, bytes)) {
    case ByteSaveResult::Saved: return ExportResult::Written;
    case ByteSaveResult::OpenFailed: return ExportResult::OpenFailed;
    case ByteSaveResult::WriteFailed: return ExportResult::WriteFailed;
  }
  return ExportResult::WriteFailed;
}

}  // namespace

UpAxis DefaultUpAxis(ExportFormat format) {
  return format == ExportFormat::Stl || format == ExportFormat::ThreeMf ? UpAxis::Z : UpAxis::Y;
}

Point3 TriangleUnitNormal(const Point3& u, const Point3& v, const Point3& w) {
  double ax = static_cast<double>(v.x) - u.x, ay = static_cast<double>(v.y) - u.y,
         az = static_cast<double>(v.z) - u.z;
  double bx = static_cast<double>(w.x) - v.x, by = static_cast<double>(w.y) - v.y,
         bz = static_cast<double>(w.z) - v.z;
  Point3 unit = {0.0f, 0.0f, 0.0f};
  if (!UnitOf(ay * bz - by * az, az * bx - bz * ax, ax * by - bx * ay, &unit))
    return Point3{0.0f, 0.0f, 0.0f};
  return unit;
}

void BuildExportMesh(ExportMesh* mesh, UpAxis up) {
  mesh->points.assign(Vertices, Vertices + (NumVertices > 0 ? NumVertices : 0));
  std::copy(Extents, Extents + 6, mesh->extents);
  mesh->normals.clear();
  mesh->triangles.clear();
  mesh->cornersRedirected = false;
  const std::size_t count = NumVertices > 0 ? static_cast<std::size_t>(NumVertices) : 0;
  // The summed lengths of the facet normals at each vertex: a vertex normal that is tiny beside
  // them comes from facets that cancel (two segments per revolution) and has no direction left.
  std::vector<double> contributions(count, 0.0);
  for (int f = 0; f < NumFacets; ++f) {
    if (FacetSides[f] != 3 && FacetSides[f] != 4) continue;
    const int16_t* v = FacetIndices + FacetFirst[f];
    double length = FacetNormalLength(Vertices[v[0]], Vertices[v[1]], Vertices[v[2]]);
    for (int k = 0; k < FacetSides[f]; ++k) contributions[v[k]] += length;
  }
  std::vector<bool> usable(count, false);
  for (std::size_t i = 0; i < count; ++i) {
    const Point3& n = VertexNormals[i];
    Point3 unit = PlaceholderNormal;
    double length = std::sqrt(static_cast<double>(n.x) * n.x + static_cast<double>(n.y) * n.y +
                              static_cast<double>(n.z) * n.z);
    usable[i] = UnitOf(n.x, n.y, n.z, &unit) && !(length < CancelledFraction * contributions[i]);
    mesh->normals.push_back(usable[i] ? unit : PlaceholderNormal);
  }
  int32_t placeholderIndex = -1;
  for (int f = 0; f < NumFacets; ++f) {
    const int16_t* v = FacetIndices + FacetFirst[f];
    if (FacetSides[f] == 3) {
      AddTriangle(mesh, usable, v[0], v[1], v[2], &placeholderIndex);
    } else if (FacetSides[f] == 4) {
      AddTriangle(mesh, usable, v[0], v[1], v[2], &placeholderIndex);
      AddTriangle(mesh, usable, v[0], v[2], v[3], &placeholderIndex);
    }
  }
  if (up == UpAxis::Z) TurnToZUp(mesh);
}

ExportResult WriteExport(ExportFormat format, const char* path, const ExportOptions& options,
                         uint32_t* triangles, std::string* refusal) {
  *triangles = 0;
  if (!AllVerticesFinite()) return ExportResult::NotFinite;
  ExportMesh mesh;
  BuildExportMesh(&mesh, options.up);
  if (format == ExportFormat::Glb || format == ExportFormat::Gltf || format == ExportFormat::ThreeMf) {
    Mesh modern = MeshFromExportMesh(mesh);
    ExportResult result = WriteMeshFormat(format, path, options, modern, refusal);
    if (result == ExportResult::Written) *triangles = static_cast<uint32_t>(modern.triangles.size());
    return result;
  }
  SaveFile* f = SaveOpen(path);
  if (f == nullptr) return ExportResult::OpenFailed;
  switch (format) {
    case ExportFormat::PovScene: WritePovScene(f, mesh, options); break;
    case ExportFormat::PovInclude: WritePovInclude(f, mesh); break;
    case ExportFormat::Obj: WriteObj(f, mesh); break;
    case ExportFormat::Stl: WriteStl(f, mesh); break;
    case ExportFormat::Glb:
    case ExportFormat::Gltf:
    case ExportFormat::ThreeMf: break;  // written from the modern mesh above
  }
  if (!SaveCommit(f)) return ExportResult::WriteFailed;
  *triangles = static_cast<uint32_t>(mesh.triangles.size());
  return ExportResult::Written;
}

const char* ExportFormatName(ExportFormat format) {
  switch (format) {
    case ExportFormat::PovScene: return "POV-Ray 3.7 scene";
    case ExportFormat::PovInclude: return "POV-Ray 3.7 include";
    case ExportFormat::Obj: return "Wavefront OBJ";
    case ExportFormat::Stl: return "Binary STL";
    case ExportFormat::Glb: return "glTF 2.0 binary";
    case ExportFormat::Gltf: return "glTF 2.0 JSON";
    case ExportFormat::ThreeMf: return "3MF model";
  }
  return "";
}
