// The POV-Ray 3.7 scene and include.
#include "scene/pov_writer.h"

#include <cmath>
#include <string>

#include "mesh/mesh_check.h"
#include "scene/formats.h"
#include "scene/text_mesh.h"
#include "text/number_text.h"

namespace {

struct Bounds {
  double min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
};

// The mesh2 object: render vertices with their normals and UVs, which the triangles index
// alike.
void WriteMesh2(SaveFile* f, const Mesh& mesh) {
  const std::size_t count = mesh.positions.size();
  auto vectors = [&](const std::vector<Vec3f>& items) {
    WriteInPieces(f, items.size(), TextItemsPerPiece, [&](std::size_t begin, std::size_t end, std::string* text) {
      for (std::size_t v = begin; v < end; ++v) AppendVector(text, ",\n    <", items[v], ", ", ">");
    });
  };
  SavePrintf(f, "mesh2 {\n  vertex_vectors {\n    %zu", count);
  vectors(mesh.positions);
  SavePrintf(f, "\n  }\n  normal_vectors {\n    %zu", count);
  vectors(mesh.normals);
  SavePrintf(f, "\n  }\n  uv_vectors {\n    %zu", count);
  WriteInPieces(f, mesh.uvs.size(), TextItemsPerPiece, [&](std::size_t begin, std::size_t end, std::string* text) {
    for (std::size_t v = begin; v < end; ++v) {
      *text += ",\n    <";
      AppendGeneral9(text, static_cast<double>(mesh.uvs[v].u));
      *text += ", ";
      AppendGeneral9(text, static_cast<double>(mesh.uvs[v].v));
      *text += '>';
    }
  });
  SavePrintf(f, "\n  }\n  face_indices {\n    %zu", mesh.triangles.size());
  WriteInPieces(f, mesh.triangles.size(), TextItemsPerPiece, [&](std::size_t begin, std::size_t end, std::string* text) {
    for (std::size_t t = begin; t < end; ++t) {
      const auto& corners = mesh.triangles[t];
      *text += ",\n    <";
      AppendUnsigned(text, corners[0]);
      *text += ", ";
      AppendUnsigned(text, corners[1]);
      *text += ", ";
      AppendUnsigned(text, corners[2]);
      *text += '>';
    }
  });
  SavePrintf(f, "\n  }\n}\n");
}

// The shortest decimal that reads back as the same float ("0.85", not "0.850000024").
std::string ShortestDecimal(float value) {
  std::string text;
  AppendShortest(&text, value);
  return text;
}


}  // namespace

void WritePovInclude(SaveFile* f, const Mesh& mesh) {
  WriteHeaderComment(f, "//", mesh);
  SavePrintf(f, "// Use it as: object { %s texture { ... } }\n\n", SolidName);
  SavePrintf(f, "#declare %s =\n", SolidName);
  WriteMesh2(f, mesh);
}

// The scene: the mesh, then the stage around it.
void WritePovScene(SaveFile* f, const Mesh& mesh, const ExportOptions& options) {
  WriteHeaderComment(f, "//", mesh);
  double min[3], max[3];
  MeshBounds(mesh, min, max);
  SavePrintf(f, "#version 3.7;\n\n");
  SavePrintf(f, "global_settings { assumed_gamma 1.0 }\n\n");
  SavePrintf(f, "#declare %s =\n", SolidName);
  WriteMesh2(f, mesh);
  WritePovStage(f, min, max, options);
}

// A default texture, a background, and a camera and two lights placed from the bounds so that
// the whole solid is in view and lit at any image size. The camera uses a right-handed view
// (right -x), the way the model's coordinates are meant, so a right-handed helix shows as one.
void WritePovStage(SaveFile* f, const double (&min)[3], const double (&max)[3], const ExportOptions& options) {
  Bounds b;
  for (int k = 0; k < 3; ++k) {
    b.min[k] = min[k];
    b.max[k] = max[k];
  }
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
             SolidName, ShortestDecimal(pigment.r).c_str(), ShortestDecimal(pigment.g).c_str(),
             ShortestDecimal(pigment.b).c_str());
}

