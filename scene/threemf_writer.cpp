// The 3MF writer: the three parts of the core package written as text into a zip; the model
// part, which holds the mesh, is formatted and deflated in pieces on worker threads.
#include "scene/threemf_writer.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "model/version.h"
#include "scene/formats.h"
#include "scene/ordered_jobs.h"
#include "scene/text_mesh.h"
#include "scene/zip_writer.h"
#include "text/number_text.h"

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

// Vertices or triangles per piece of the model part: about a megabyte of text, large enough
// that deflate finds its matches and the threads' hand-overs cost nothing, small enough that a
// few pieces in flight per thread stay a few megabytes.
constexpr std::size_t VerticesPerPiece = 16384;
constexpr std::size_t TrianglesPerPiece = 20480;

// True when two corners of the triangle are one welded position.
bool HasRepeatedCorner(const Mesh& mesh, const std::array<uint32_t, 3>& t) {
  const uint32_t a = mesh.weldedIndex[t[0]], b = mesh.weldedIndex[t[1]], c = mesh.weldedIndex[t[2]];
  return a == b || b == c || c == a;
}

// The model part up to the first object.
std::string ModelHead(const LinearColor* color) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<model unit=\"millimeter\" xml:lang=\"en-US\" "
      "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\">\n"
      "  <metadata name=\"Application\">";
  out += ProgramNameAndVersion;
  out += "</metadata>\n  <resources>\n";
  char line[160];
  if (color != nullptr) {
    std::snprintf(line, sizeof line,
                  "    <basematerials id=\"%d\">\n"
                  "      <base name=\"%s\" displaycolor=\"#%02X%02X%02X\"/>\n"
                  "    </basematerials>\n",
                  MaterialGroupId, SurfaceName, SrgbByte(color->r), SrgbByte(color->g), SrgbByte(color->b));
    out += line;
  }
  return out;
}

// An object's start, up to its first vertex.
std::string ObjectHead(int id, const char* name, const LinearColor* color) {
  char line[200];
  if (color != nullptr)
    std::snprintf(line, sizeof line, "    <object id=\"%d\" type=\"model\" name=\"%s\" pid=\"%d\" pindex=\"0\">\n", id,
                  name, MaterialGroupId);
  else
    std::snprintf(line, sizeof line, "    <object id=\"%d\" type=\"model\" name=\"%s\">\n", id, name);
  return std::string(line) + "      <mesh>\n        <vertices>\n";
}

const char ObjectTail[] = "        </triangles>\n      </mesh>\n    </object>\n";

// The resources' end and the build, one item an object.
std::string ModelTail(std::size_t objects) {
  std::string out = "  </resources>\n  <build>\n";
  char line[80];
  for (std::size_t k = 0; k < objects; ++k) {
    std::snprintf(line, sizeof line, "    <item objectid=\"%d\"/>\n", ObjectId + static_cast<int>(k));
    out += line;
  }
  return out + "  </build>\n</model>\n";
}

// The pieces of one object in order: the first vertices (after the model's head for the first
// object), more vertices, the first triangles after the vertices' end, more triangles, the
// object's end (and the model's tail after the last object).
struct ObjectPieces {
  const Mesh& mesh;
  const char* name;
  // The render vertex that stands for each welded position, where they are not one and the
  // same (a mesh with normals and UVs has several render vertices per position).
  std::vector<uint32_t> renderOf;
  std::size_t vertexPieces = 0, trianglePieces = 0;

  ObjectPieces(const Mesh& m, const char* n) : mesh(m), name(n), renderOf(RenderVertexOfWelded(m)) {
    vertexPieces = (mesh.weldedCount + VerticesPerPiece - 1) / VerticesPerPiece;
    trianglePieces = (mesh.triangles.size() + TrianglesPerPiece - 1) / TrianglesPerPiece;
  }
  std::size_t Count() const { return vertexPieces + trianglePieces; }

  void Make(std::size_t j, std::string* out) const {
    if (j < vertexPieces) {
      const std::size_t end = std::min<std::size_t>(mesh.weldedCount, (j + 1) * VerticesPerPiece);
      for (std::size_t w = j * VerticesPerPiece; w < end; ++w) {
        // The shortest decimal that reads back as the same float (3MF's numbers allow an
        // exponent).
        const Vec3f& p = mesh.positions[renderOf.empty() ? w : renderOf[w]];
        *out += "          <vertex x=\"";
        AppendShortest(out, p.x);
        *out += "\" y=\"";
        AppendShortest(out, p.y);
        *out += "\" z=\"";
        AppendShortest(out, p.z);
        *out += "\"/>\n";
      }
      if (j + 1 == vertexPieces) *out += "        </vertices>\n        <triangles>\n";
      return;
    }
    const std::size_t k = j - vertexPieces;
    const std::size_t end = std::min(mesh.triangles.size(), (k + 1) * TrianglesPerPiece);
    for (std::size_t i = k * TrianglesPerPiece; i < end; ++i) {
      const auto& t = mesh.triangles[i];
      // Triangles with two corners on one welded position have no area and no place in 3MF.
      if (HasRepeatedCorner(mesh, t)) continue;
      *out += "          <triangle v1=\"";
      AppendUnsigned(out, mesh.weldedIndex[t[0]]);
      *out += "\" v2=\"";
      AppendUnsigned(out, mesh.weldedIndex[t[1]]);
      *out += "\" v3=\"";
      AppendUnsigned(out, mesh.weldedIndex[t[2]]);
      *out += "\"/>\n";
    }
    if (k + 1 == trianglePieces) *out += ObjectTail;
  }
};

// The pieces of the model part: every object's, one after another.
struct ModelPieces {
  const LinearColor* color;
  std::vector<ObjectPieces> objects;

  ModelPieces(const std::vector<ThreeMfObject>& list, const LinearColor* c) : color(c) {
    objects.reserve(list.size());
    for (const ThreeMfObject& o : list) objects.emplace_back(*o.mesh, o.name);
  }
  std::size_t Count() const {
    std::size_t count = 0;
    for (const ObjectPieces& o : objects) count += o.Count();
    return count;
  }

  void Make(std::size_t j, std::string* out) const {
    out->reserve(1 << 20);
    if (j == 0) *out += ModelHead(color);
    for (std::size_t k = 0; k < objects.size(); ++k) {
      const ObjectPieces& o = objects[k];
      if (j >= o.Count()) {
        j -= o.Count();
        continue;
      }
      if (j == 0) *out += ObjectHead(ObjectId + static_cast<int>(k), o.name, color);
      o.Make(j, out);
      if (k + 1 == objects.size() && j + 1 == o.Count()) *out += ModelTail(objects.size());
      return;
    }
  }
};

// Why 3MF cannot take the shell, or empty when it can.
std::string Refusal(const MeshFacts& facts) {
  switch (JudgeSolid(facts)) {
    case SolidVerdict::Solid: return "";
    case SolidVerdict::Empty: return "the mesh has no triangles, so there is nothing to write";
    case SolidVerdict::Open:
      return "3MF holds closed solids only, and this surface is open (" +
             std::to_string(facts.boundaryEdges) +
             " boundary edges); a profile closed on itself, or one that starts and ends on the "
             "axis, spun a full turn, gives a closed solid (a helix or a partial sweep of a "
             "closed profile gets end caps), or write STL, OBJ or glTF for an open surface";
    case SolidVerdict::Flat:
      return "3MF holds solids only, and this one is flat: its volume is none against its size "
             "(the profile lies on one line); write STL, OBJ or glTF instead";
    case SolidVerdict::TouchesItself:
      return "3MF holds closed solids only, and this surface touches itself (" +
             std::to_string(facts.coincidentVertices) +
             " vertices share a position); write STL, OBJ or glTF instead";
    case SolidVerdict::BadEdges:
    case SolidVerdict::Inward:
      break;
  }
  // The edges of more than two triangles and those between triangles facing opposite ways,
  // each kind by its own name.
  std::string edges;
  if (facts.nonManifoldEdges > 0) edges = std::to_string(facts.nonManifoldEdges) + " non-manifold edges";
  if (facts.misorientedEdges > 0)
    edges += (edges.empty() ? "" : ", ") + std::to_string(facts.misorientedEdges) +
             " edges between triangles facing opposite ways";
  if (edges.empty()) edges = "the volume is negative";
  return "3MF holds closed solids only, and this surface is not one consistent outward shell (" + edges +
         "); write STL, OBJ or glTF instead";
}

// The facts of the shell that 3MF gets: the mesh without its triangles of no area. Only meshes
// made by hand hold such triangles (the builder fans its triangles where a row meets the axis),
// so only then is a copy of the triangles made to check.
MeshFacts ShellFacts(const Mesh& mesh) {
  for (const auto& t : mesh.triangles) {
    if (!HasRepeatedCorner(mesh, t)) continue;
    Mesh shell;
    shell.positions = mesh.positions;
    shell.weldedIndex = mesh.weldedIndex;
    shell.weldedCount = mesh.weldedCount;
    shell.triangles = mesh.triangles;
    std::erase_if(shell.triangles, [&](const auto& u) { return HasRepeatedCorner(mesh, u); });
    return CheckMesh(shell);
  }
  return CheckMesh(mesh);
}

}  // namespace

bool Write3mf(SaveFile* file, const Mesh& mesh, const LinearColor* color, const MeshFacts* facts,
              std::string* error) {
  return Write3mfObjects(file, {{&mesh, SolidName, facts}}, color, error);
}

bool Write3mfObjects(SaveFile* file, const std::vector<ThreeMfObject>& objects, const LinearColor* color,
                     std::string* error) {
  for (const ThreeMfObject& o : objects) {
    for (const Vec3f& p : o.mesh->positions) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        *error = "a coordinate is not a finite number (the solid is too large to write)";
        return false;
      }
    }
    const std::string refusal = Refusal(o.facts != nullptr ? *o.facts : ShellFacts(*o.mesh));
    if (!refusal.empty()) {
      *error = refusal;
      return false;
    }
  }

  ZipWriter zip(file);
  zip.AddStored("[Content_Types].xml", ContentTypes);
  zip.AddStored("_rels/.rels", PackageRelationships);
  zip.BeginMember("3D/3dmodel.model");
  const ModelPieces pieces(objects, color);
  const std::size_t count = pieces.Count();
  RunInOrder<ZipPiece>(
      count,
      [&](std::size_t j, ZipPiece* piece) {
        std::string text;
        pieces.Make(j, &text);
        PackZipPiece(std::move(text), j + 1 == count, piece);
      },
      [&](std::size_t, const ZipPiece& piece) {
        zip.AddPiece(piece);
        return !zip.Failed();
      });
  zip.EndMember();
  if (!zip.Finish()) {
    *error = "the mesh is too large for a 3MF package (it would pass the 4 GB of a zip); use "
             "fewer segments or write STL";
    return false;
  }
  return true;
}
