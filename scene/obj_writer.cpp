// Wavefront OBJ.
#include "scene/obj_writer.h"

#include "scene/formats.h"
#include "scene/text_mesh.h"
#include "text/number_text.h"

// Positions once per welded vertex, so readers see one connected surface; UVs and normals
// once per render vertex.
void WriteObj(SaveFile* f, const Mesh& mesh) {
  WriteHeaderComment(f, "#", mesh);
  SavePrintf(f, "o %s\n", SolidName);
  // Maps each welded number to a render vertex that holds its position; when the list is empty,
  // the welded number indexes the positions directly.
  const std::vector<uint32_t> renderOf = RenderVertexOfWelded(mesh);
  // The v lines must come out in welded order, since a face names a position by its place here.
  // Pieces may be formatted on worker threads, so the lambda only reads the mesh and appends to
  // its own text.
  WriteInPieces(f, mesh.weldedCount, TextItemsPerPiece, [&](std::size_t begin, std::size_t end, std::string* text) {
    for (std::size_t w = begin; w < end; ++w)
      AppendVector(text, "v ", mesh.positions[renderOf.empty() ? w : renderOf[w]], " ", "\n");
  });
  WriteInPieces(f, mesh.uvs.size(), TextItemsPerPiece, [&](std::size_t begin, std::size_t end, std::string* text) {
    for (std::size_t v = begin; v < end; ++v) {
      *text += "vt ";
      AppendGeneral9(text, static_cast<double>(mesh.uvs[v].u));
      *text += ' ';
      AppendGeneral9(text, static_cast<double>(mesh.uvs[v].v));
      *text += '\n';
    }
  });
  // Same order as the vt lines: faces use one render vertex number for both.
  WriteInPieces(f, mesh.normals.size(), TextItemsPerPiece, [&](std::size_t begin, std::size_t end, std::string* text) {
    for (std::size_t v = begin; v < end; ++v) AppendVector(text, "vn ", mesh.normals[v], " ", "\n");
  });
  WriteInPieces(f, mesh.triangles.size(), TextItemsPerPiece, [&](std::size_t begin, std::size_t end, std::string* text) {
    for (std::size_t t = begin; t < end; ++t) {
      *text += 'f';
      for (uint32_t v : mesh.triangles[t]) {
        *text += ' ';
        // OBJ counts from 1. A corner at render vertex 7 with welded number 4 becomes 5/8/8;
        // another render vertex welded to 4 shares the 5 but keeps its own UV and normal.
        AppendUnsigned(text, mesh.weldedIndex[v] + 1);
        *text += '/';
        AppendUnsigned(text, v + 1);
        *text += '/';
        AppendUnsigned(text, v + 1);
      }
      *text += '\n';
    }
  });
}
