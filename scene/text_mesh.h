// What the text writers (POV-Ray, OBJ, 3MF) share: numbers and vectors as text, the header
// comment, and the mesh's items formatted in pieces on worker threads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "pc/platform.h"
#include "scene/ordered_jobs.h"

// Appends before, the three coordinates of p with between them, then after. Nine significant
// digits ("%.9g") bring every float back exactly.
void AppendVector(std::string* text, const char* before, const Vec3f& p, const char* between,
                  const char* after);
// Appends the number as "%u" prints it.
void AppendUnsigned(std::string* text, uint32_t value);
// Two comment lines behind lead: the triangle and vertex counts, and the bounds.
void WriteHeaderComment(SaveFile* f, const char* lead, const Mesh& mesh);

// For each welded position, the render vertex that stands for it; empty when the two are one
// and the same (a mesh without normals and UVs), so that position w is then render vertex w.
std::vector<uint32_t> RenderVertexOfWelded(const Mesh& mesh);

// Writes count items as text: format(begin, end, &text) appends the text of items begin to
// end - 1. The items are formatted in pieces of perPiece on worker threads and written in order,
// so the file is what one loop over the items would write.
template <typename Format>
void WriteInPieces(SaveFile* f, std::size_t count, std::size_t perPiece, Format format) {
  const std::size_t pieces = (count + perPiece - 1) / perPiece;
  RunInOrder<std::string>(
      pieces,
      [&](std::size_t j, std::string* text) {
        text->reserve(1 << 20);
        format(j * perPiece, count < (j + 1) * perPiece ? count : (j + 1) * perPiece, text);
      },
      [&](std::size_t, const std::string& text) {
        SaveWrite(f, text.data(), text.size());
        return true;
      });
}

// Items per piece of the text writers: about a megabyte of text.
constexpr std::size_t TextItemsPerPiece = 16384;
