// The 3MF writer: the three parts of the core package written as text, in a zip whose entries
// are stored uncompressed (3MF readers accept stored entries, and no zlib is needed, so the
// browser build writes the same file).
#include "scene/threemf_writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "mesh/mesh_check.h"
#include "model/version.h"
#include "text/number_text.h"
#include "scene/formats.h"
#include "scene/stored_zip.h"

namespace {

const char ContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
    "  <Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
    "  <Default Extension=\"model\" "
    "ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/>\n"
    "</Types>\n";

const char PackageRelationships[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
    "  <Relationship Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
    "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/>\n"
    "</Relationships>\n";

// Resource numbers of the model part.
constexpr int MaterialGroupId = 1;
constexpr int ObjectId = 2;

void Append(std::vector<unsigned char>* out, const char* text) {
  while (*text != '\0') out->push_back(static_cast<unsigned char>(*text++));
}

// The shortest decimal that reads back as the same float (3MF's numbers allow an exponent).
void AppendNumber(std::vector<unsigned char>* out, float value) {
  std::string text;
  AppendShortest(&text, value);
  out->insert(out->end(), text.begin(), text.end());
}

void AppendNumber(std::vector<unsigned char>* out, uint32_t value) {
  char digits[16];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out->insert(out->end(), digits, result.ptr);
}

// True when two corners of the triangle are one welded position.
bool HasRepeatedCorner(const Mesh& mesh, const std::array<uint32_t, 3>& t) {
  const uint32_t a = mesh.weldedIndex[t[0]], b = mesh.weldedIndex[t[1]], c = mesh.weldedIndex[t[2]];
  return a == b || b == c || c == a;
}

// The model part: the welded positions as vertices, the triangles by their welded corners.
std::vector<unsigned char> ModelPart(const Mesh& mesh, const LinearColor* color) {
  const std::vector<Vec3f> welded = WeldedPositions(mesh);

  std::vector<unsigned char> out;
  out.reserve(mesh.weldedCount * 60 + mesh.triangles.size() * 50 + 1024);
  Append(&out,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<model unit=\"millimeter\" xml:lang=\"en-US\" "
         "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\">\n");
  Append(&out, "  <metadata name=\"Application\">");
  Append(&out, ProgramNameAndVersion);
  Append(&out, "</metadata>\n  <resources>\n");
  char line[160];
  if (color != nullptr) {
    std::snprintf(line, sizeof line,
                  "    <basematerials id=\"%d\">\n"
                  "      <base name=\"%s\" displaycolor=\"#%02X%02X%02X\"/>\n"
                  "    </basematerials>\n",
                  MaterialGroupId, SurfaceName, SrgbByte(color->r), SrgbByte(color->g), SrgbByte(color->b));
    Append(&out, line);
    std::snprintf(line, sizeof line,
                  "    <object id=\"%d\" type=\"model\" name=\"%s\" pid=\"%d\" pindex=\"0\">\n",
                  ObjectId, SolidName, MaterialGroupId);
  } else {
    std::snprintf(line, sizeof line, "    <object id=\"%d\" type=\"model\" name=\"%s\">\n",
                  ObjectId, SolidName);
  }
  Append(&out, line);
  Append(&out, "      <mesh>\n        <vertices>\n");
  for (const Vec3f& p : welded) {
    Append(&out, "          <vertex x=\"");
    AppendNumber(&out, p.x);
    Append(&out, "\" y=\"");
    AppendNumber(&out, p.y);
    Append(&out, "\" z=\"");
    AppendNumber(&out, p.z);
    Append(&out, "\"/>\n");
  }
  Append(&out, "        </vertices>\n        <triangles>\n");
  for (const auto& t : mesh.triangles) {
    uint32_t a = mesh.weldedIndex[t[0]], b = mesh.weldedIndex[t[1]], c = mesh.weldedIndex[t[2]];
    Append(&out, "          <triangle v1=\"");
    AppendNumber(&out, a);
    Append(&out, "\" v2=\"");
    AppendNumber(&out, b);
    Append(&out, "\" v3=\"");
    AppendNumber(&out, c);
    Append(&out, "\"/>\n");
  }
  Append(&out, "        </triangles>\n      </mesh>\n    </object>\n  </resources>\n");
  std::snprintf(line, sizeof line, "  <build>\n    <item objectid=\"%d\"/>\n  </build>\n</model>\n",
                ObjectId);
  Append(&out, line);
  return out;
}

std::vector<unsigned char> Bytes(const char* text) {
  std::vector<unsigned char> out;
  Append(&out, text);
  return out;
}

}  // namespace

bool Encode3mf(const Mesh& mesh, const LinearColor* color, std::vector<unsigned char>* bytes,
               std::string* error) {
  bytes->clear();
  for (const Vec3f& p : mesh.positions) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      *error = "a coordinate is not a finite number (the solid is too large to write)";
      return false;
    }
  }
  // Triangles with two corners on one welded position have no area and no place in 3MF; the
  // shell is judged, and written, without them.
  Mesh solid;
  const Mesh* shell = &mesh;
  for (const auto& t : mesh.triangles) {
    if (!HasRepeatedCorner(mesh, t)) continue;
    solid = mesh;
    std::erase_if(solid.triangles, [&](const auto& u) { return HasRepeatedCorner(mesh, u); });
    shell = &solid;
    break;
  }
  const MeshFacts facts = CheckMesh(*shell);
  switch (JudgeSolid(facts)) {
    case SolidVerdict::Solid: break;
    case SolidVerdict::Empty:
      *error = "the mesh has no triangles, so there is nothing to write";
      return false;
    case SolidVerdict::Open:
      *error = "3MF holds closed solids only, and this surface is open (" +
               std::to_string(facts.boundaryEdges) +
               " boundary edges); a profile closed on itself, or one that starts and ends on the "
               "axis, spun a full turn, gives a closed solid (a helix or a partial sweep of a "
               "closed profile gets end caps), or write STL, OBJ or glTF for an open surface";
      return false;
    case SolidVerdict::Flat:
      *error = "3MF holds solids only, and this one is flat: its volume is none against its size "
               "(the profile lies on one line); write STL, OBJ or glTF instead";
      return false;
    case SolidVerdict::TouchesItself:
      *error = "3MF holds closed solids only, and this surface touches itself (" +
               std::to_string(facts.coincidentVertices) +
               " vertices share a position); write STL, OBJ or glTF instead";
      return false;
    case SolidVerdict::BadEdges:
    case SolidVerdict::Inward:
      *error = "3MF holds closed solids only, and this surface is not one consistent outward "
               "shell (" + std::to_string(facts.nonManifoldEdges + facts.misorientedEdges) +
               " edges shared wrongly); write STL, OBJ or glTF instead";
      return false;
  }

  std::vector<ZipMember> members;
  members.push_back({"[Content_Types].xml", Bytes(ContentTypes)});
  members.push_back({"_rels/.rels", Bytes(PackageRelationships)});
  members.push_back({"3D/3dmodel.model", ModelPart(*shell, color)});
  if (members.back().data.size() > ZipSizeLimit || !WriteStoredZip(members, bytes)) {
    *error = "the mesh is too large for a 3MF package (its model would pass 4 GB); use fewer "
             "segments or write STL";
    return false;
  }
  return true;
}
