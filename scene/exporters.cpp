// The modern mesh as a POV-Ray 3.7 scene or include, a Wavefront OBJ file, a binary STL, glTF
// or 3MF.
#include "scene/exporters.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mesh/mesh_check.h"
#include "mesh/vec3.h"
#include "text/number_text.h"
#include "pc/platform.h"
#include "scene/byte_save.h"
#include "scene/gltf_writer.h"
#include "scene/threemf_writer.h"

namespace {

struct Bounds {
  double min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
};

Bounds BoundsOf(const Mesh& mesh) {
  Bounds b;
  MeshBounds(mesh, b.min, b.max);
  return b;
}

bool AllFinite(const Mesh& mesh) {
  for (const Vec3f& p : mesh.positions)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  return true;
}

// Numbers in the text formats: nine significant digits bring every float back exactly.
void PrintVector(SaveFile* f, const char* before, const Vec3f& p, const char* between,
                 const char* after) {
  std::string line = before;
  const float values[3] = {p.x, p.y, p.z};
  for (int k = 0; k < 3; ++k) {
    if (k > 0) line += between;
    AppendGeneral9(&line, static_cast<double>(values[k]));
  }
  line += after;
  SaveWrite(f, line.data(), line.size());
}

// The mesh2 object: render vertices with their normals and UVs, which the triangles index
// alike.
void WriteMesh2(SaveFile* f, const Mesh& mesh) {
  const std::size_t count = mesh.positions.size();
  SavePrintf(f, "mesh2 {\n  vertex_vectors {\n    %zu", count);
  for (const Vec3f& p : mesh.positions) PrintVector(f, ",\n    <", p, ", ", ">");
  SavePrintf(f, "\n  }\n  normal_vectors {\n    %zu", count);
  for (const Vec3f& n : mesh.normals) PrintVector(f, ",\n    <", n, ", ", ">");
  SavePrintf(f, "\n  }\n  uv_vectors {\n    %zu", count);
  for (const Vec2f& uv : mesh.uvs)
    SavePrintf(f, ",\n    <%.9g, %.9g>", static_cast<double>(uv.u), static_cast<double>(uv.v));
  SavePrintf(f, "\n  }\n  face_indices {\n    %zu", mesh.triangles.size());
  for (const auto& t : mesh.triangles) SavePrintf(f, ",\n    <%u, %u, %u>", t[0], t[1], t[2]);
  SavePrintf(f, "\n  }\n}\n");
}

void WriteHeaderComment(SaveFile* f, const char* lead, const Mesh& mesh, const Bounds& b) {
  SavePrintf(f, "%s GYROLUX solid: %zu triangles, %u vertices\n", lead, mesh.triangles.size(),
             mesh.weldedCount);
  SavePrintf(f, "%s X %.6f to %.6f, Y %.6f to %.6f, Z %.6f to %.6f\n", lead, b.min[0], b.max[0],
             b.min[1], b.max[1], b.min[2], b.max[2]);
}

void WritePovInclude(SaveFile* f, const Mesh& mesh, const Bounds& b) {
  WriteHeaderComment(f, "//", mesh, b);
  SavePrintf(f, "// Use it as: object { %s texture { ... } }\n\n", PovSolidName);
  SavePrintf(f, "#declare %s =\n", PovSolidName);
  WriteMesh2(f, mesh);
}

// The shortest decimal that reads back as the same float ("0.85", not "0.850000024").
std::string ShortestDecimal(float value) {
  std::string text;
  AppendShortest(&text, value);
  return text;
}

// The scene: the mesh, a default texture, a background, and a camera and two lights placed
// from the bounds so that the whole solid is in view and lit at any image size. The camera
// uses a right-handed view (right -x), the way the model's coordinates are meant, so a
// right-handed helix shows as one.
void WritePovScene(SaveFile* f, const Mesh& mesh, const Bounds& b, const ExportOptions& options) {
  WriteHeaderComment(f, "//", mesh, b);
  SavePrintf(f, "#version 3.7;\n\n");
  SavePrintf(f, "global_settings { assumed_gamma 1.0 }\n\n");
  SavePrintf(f, "#declare %s =\n", PovSolidName);
  WriteMesh2(f, mesh);

  double cx = (b.max[0] + b.min[0]) / 2.0, cy = (b.max[1] + b.min[1]) / 2.0,
         cz = (b.max[2] + b.min[2]) / 2.0;
  double dx = b.max[0] - b.min[0], dy = b.max[1] - b.min[1], dz = b.max[2] - b.min[2];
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

// Positions once per welded vertex, so readers see one connected surface; UVs and normals
// once per render vertex.
void WriteObj(SaveFile* f, const Mesh& mesh, const Bounds& b) {
  WriteHeaderComment(f, "#", mesh, b);
  SavePrintf(f, "o %s\n", PovSolidName);
  for (const Vec3f& p : WeldedPositions(mesh)) PrintVector(f, "v ", p, " ", "\n");
  for (const Vec2f& uv : mesh.uvs)
    SavePrintf(f, "vt %.9g %.9g\n", static_cast<double>(uv.u), static_cast<double>(uv.v));
  for (const Vec3f& n : mesh.normals) PrintVector(f, "vn ", n, " ", "\n");
  for (const auto& t : mesh.triangles) {
    SavePrintf(f, "f");
    for (uint32_t v : t) SavePrintf(f, " %u/%u/%u", mesh.weldedIndex[v] + 1, v + 1, v + 1);
    SavePrintf(f, "\n");
  }
}

// Little-endian bytes, whatever the host's order (on a little-endian host, the bytes as they
// are).
void PutUint32(unsigned char* out, uint32_t value) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &value, sizeof value);
  } else {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
  }
}
void PutFloat(unsigned char* out, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  PutUint32(out, bits);
}

// The unit normal of a triangle, formed in double precision; (0, 0, 0) for one without area.
Vec3f FacetUnitNormal(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
  const Vec3d p = ToDouble(a);
  return UnitOr(Cross(ToDouble(b) - p, ToDouble(c) - p), Vec3f{0, 0, 0});
}

void WriteStl(SaveFile* f, const Mesh& mesh) {
  // An 80-byte header that does not start with "solid", so no reader takes it for ASCII STL.
  unsigned char header[84] = {};
  const char title[] = "GYROLUX binary STL";
  std::memcpy(header, title, sizeof title - 1);
  PutUint32(header + 80, static_cast<uint32_t>(mesh.triangles.size()));
  SaveWrite(f, header, sizeof header);
  // Records go out in blocks, not one small write each; a block is large enough to bypass the
  // save's own buffer and small enough to stay in the cache.
  constexpr std::size_t Record = 50, PerBlock = 2048;
  const std::unique_ptr<unsigned char[]> block(new unsigned char[Record * PerBlock]);
  std::size_t filled = 0;
  for (const auto& t : mesh.triangles) {
    unsigned char* record = block.get() + Record * filled;
    const Vec3f& a = mesh.positions[t[0]];
    const Vec3f& b = mesh.positions[t[1]];
    const Vec3f& c = mesh.positions[t[2]];
    const Vec3f n = FacetUnitNormal(a, b, c);
    const Vec3f* corners[4] = {&n, &a, &b, &c};
    for (int k = 0; k < 4; ++k) {
      PutFloat(record + 12 * k, corners[k]->x);
      PutFloat(record + 12 * k + 4, corners[k]->y);
      PutFloat(record + 12 * k + 8, corners[k]->z);
    }
    record[48] = record[49] = 0;  // attribute byte count
    if (++filled == PerBlock) {
      SaveWrite(f, block.get(), Record * filled);
      filled = 0;
    }
  }
  SaveWrite(f, block.get(), Record * filled);
}

// glTF and 3MF: encoded whole in memory by their writers, then saved.
ExportResult WriteEncoded(ExportFormat format, const char* path, const Mesh& mesh,
                          const ExportOptions& options, std::string* refusal) {
  std::vector<unsigned char> bytes;
  const bool encoded =
      format == ExportFormat::ThreeMf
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

uint64_t ExportTriangleLimit(ExportFormat format) {
  return format == ExportFormat::Stl ? UINT32_MAX : UINT64_MAX;
}

UpAxis DefaultUpAxis(ExportFormat format) {
  return format == ExportFormat::Stl || format == ExportFormat::ThreeMf ? UpAxis::Z : UpAxis::Y;
}

ExportResult WriteExport(ExportFormat format, const char* path, const Mesh& mesh,
                         const ExportOptions& options, std::string* refusal) {
  if (!AllFinite(mesh)) return ExportResult::NotFinite;
  if (mesh.triangles.size() > ExportTriangleLimit(format)) return ExportResult::TooLarge;
  if (format == ExportFormat::Glb || format == ExportFormat::Gltf || format == ExportFormat::ThreeMf)
    return WriteEncoded(format, path, mesh, options, refusal);
  const Bounds bounds = format == ExportFormat::Stl ? Bounds() : BoundsOf(mesh);
  SaveFile* f = SaveOpen(path);
  if (f == nullptr) return ExportResult::OpenFailed;
  switch (format) {
    case ExportFormat::PovScene: WritePovScene(f, mesh, bounds, options); break;
    case ExportFormat::PovInclude: WritePovInclude(f, mesh, bounds); break;
    case ExportFormat::Obj: WriteObj(f, mesh, bounds); break;
    case ExportFormat::Stl: WriteStl(f, mesh); break;
    case ExportFormat::Glb:
    case ExportFormat::Gltf:
    case ExportFormat::ThreeMf: break;  // encoded above
  }
  if (!SaveCommit(f)) return ExportResult::WriteFailed;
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
