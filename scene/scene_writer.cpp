// DAT-Generate: the solid as a scene file for the ray tracer. Every facet becomes one smooth
// triangle (three sides) or two (four sides, split along the first-to-third diagonal), each in
// its own object with the user's texture lines; all of them form one composite bounded by six
// planes BoundingClearance outside the extents.
//
// The file is saved through a temporary file that replaces the target only when every byte is
// on disk, so an error while writing leaves any old file as it was and is reported as such.
#include "scene/scene_writer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "model/model.h"
#include "tui/wait_key.h"
#include "platform/platform.h"
#include "scene/vertex_normals.h"
#include "tui/line_editor.h"
#include "xform/matrix.h"

namespace {

constexpr int NameFieldWidth = 70;

bool Finite(const Point3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// "%f" writes every finite value with a leading digit and no exponent; a value that is not
// finite would write "inf" or "nan", which no ray tracer reads.
bool SceneNumbersFinite() {
  for (int i = 0; i < NumVertices; ++i)
    if (!Finite(Vertices[i]) || !Finite(VertexNormals[i])) return false;
  return std::isfinite(BoundingClearance);
}

void WriteTriangle(SaveFile* file, int16_t a, int16_t b, int16_t c) {
  SavePrintf(file, "OBJECT\n");
  SavePrintf(file, "   SMOOTH_TRIANGLE\n");
  const int16_t corners[3] = {a, b, c};
  for (int16_t v : corners) {
    const Point3& p = Vertices[v];
    const Point3& n = VertexNormals[v];
    SavePrintf(file, "      <%f %f %f> <%f %f %f>\n", static_cast<double>(p.x),
               static_cast<double>(p.y), static_cast<double>(p.z), static_cast<double>(n.x),
               static_cast<double>(n.y), static_cast<double>(n.z));
  }
  SavePrintf(file, "   END_SMOOTH_TRIANGLE\n");
  SavePrintf(file, "   TEXTURE\n");
  for (int k = 1; k <= 3; ++k)
    if (TextureString[k] != nullptr && TextureString[k][0] != 0)
      SavePrintf(file, "      %s\n", TextureString[k]);
  SavePrintf(file, "   END_TEXTURE\n");
  SavePrintf(file, "END_OBJECT\n");
}

// A bound moved outward by the clearance, formed in extended precision.
double Above(double maximum, float clearance) {
  return static_cast<double>(static_cast<long double>(maximum) + clearance);
}
double Below(double minimum, float clearance) {
  return static_cast<double>(static_cast<long double>(minimum) - clearance);
}

void WriteBoundingBlock(SaveFile* file) {
  const float c = BoundingClearance;
  SavePrintf(file, "   BOUNDED_BY\n");
  SavePrintf(file, "      INTERSECTION\n");
  SavePrintf(file, "         PLANE <1.0 0.0 0.0> %f END_PLANE\n", Above(Extents[ExtMaxX], c));
  SavePrintf(file, "         PLANE <-1.0 0.0 0.0> %f END_PLANE\n", -Below(Extents[ExtMinX], c));
  SavePrintf(file, "         PLANE <0.0 1.0 0.0> %f END_PLANE\n", Above(Extents[ExtMaxY], c));
  SavePrintf(file, "         PLANE <0.0 -1.0 0.0> %f END_PLANE\n", -Below(Extents[ExtMinY], c));
  SavePrintf(file, "         PLANE <0.0 0.0 1.0> %f END_PLANE\n", Above(Extents[ExtMaxZ], c));
  SavePrintf(file, "         PLANE <0.0 0.0 -1.0> %f END_PLANE\n", -Below(Extents[ExtMinZ], c));
  SavePrintf(file, "      END_INTERSECTION\n");
  SavePrintf(file, "   END_BOUND\n");
}

}  // namespace

SceneWriteResult TryWriteSceneText(const char* path, uint32_t* triangles) {
  *triangles = 0;
  ComputeExtents();
  if (!SceneNumbersFinite()) return SceneWriteResult::NotFinite;
  SaveFile* file = SaveOpen(path);
  if (file == nullptr) return SceneWriteResult::OpenFailed;

  uint32_t count = 0;
  SavePrintf(file, "COMPOSITE\n");
  gotoxy(2, 10);
  ttyprintf("%d  total facets in scene", NumFacets);
  gotoxy(2, 12);
  ttyprintf("Processing facet number:");
  for (int16_t f = 0; f < NumFacets; ++f) {
    gotoxy(30, 12);
    ttyprintf("%d", f + 1);
    const int16_t* v = FacetIndices + FacetFirst[f];
    if (FacetSides[f] == 3) {
      WriteTriangle(file, v[0], v[1], v[2]);
      ++count;
    } else if (FacetSides[f] == 4) {
      WriteTriangle(file, v[0], v[1], v[2]);
      ++count;
      WriteTriangle(file, v[0], v[2], v[3]);
      ++count;
    } else {
      gotoxy(2, 18);
      ttyprintf("%51s", "");
      gotoxy(2, 18);
      ttyprintf("Polygon %d > 4 sides, skipped", f + 1);
    }
  }
  WriteBoundingBlock(file);
  SavePrintf(file, "END_COMPOSITE\n");
  if (!SaveCommit(file)) return SceneWriteResult::WriteFailed;
  *triangles = count;
  return SceneWriteResult::Written;
}

void PrintTrianglesAndExtents(uint32_t triangles) {
  gotoxy(2, 19);
  ttyprintf("%lu triangles written to file", static_cast<unsigned long>(triangles));
  gotoxy(2, 20);
  ttyprintf("Actual maximum XYZ dimensions were:");
  gotoxy(2, 21);
  ttyprintf("   X %10.5f %10.5f  Y %10.5f %10.5f  Z %10.5f %10.5f", Extents[ExtMinX],
            Extents[ExtMaxX], Extents[ExtMinY], Extents[ExtMaxY], Extents[ExtMinZ],
            Extents[ExtMaxZ]);
}

bool WriteSceneText(const char* path, uint32_t* triangles) {
  return TryWriteSceneText(path, triangles) == SceneWriteResult::Written;
}

int16_t WriteSceneFile() {
  gotoxy(2, 20);
  ttyprintf("Enter filename (with extenstion) to save GYROLUX data to:");
  char name[FileNameSize] = "";
  if (EditLine(2, 21, NameFieldWidth, 7, 0, name) == 0) return 0;
  gotoxy(2, 20);
  ttyprintf("%62s", "");
  std::snprintf(SceneFileName, FileNameSize, "%s", name);

  uint32_t triangles = 0;
  switch (TryWriteSceneText(SceneFileName, &triangles)) {
    case SceneWriteResult::Written:
      break;
    case SceneWriteResult::OpenFailed:
      gotoxy(2, 20);
      ttyprintf("Can't open %s for some reason, hit any key", SceneFileName);
      WaitForAnyKey();
      return 0;
    case SceneWriteResult::WriteFailed:
      // The entry field put back what it covered, so the name is shown again below.
      gotoxy(2, 20);
      ttyprintf("Error writing the scene file named below, nothing was saved");
      gotoxy(2, 21);
      ttyprintf("%s", SceneFileName);
      gotoxy(2, 22);
      ttyprintf("Any old file of that name is unchanged, hit any key");
      WaitForAnyKey();
      return 0;
    case SceneWriteResult::NotFinite:
      gotoxy(2, 20);
      ttyprintf("The solid is too large to write (numbers not finite), nothing was saved");
      gotoxy(2, 22);
      ttyprintf("Use XForm-Original or a smaller scale, hit any key");
      WaitForAnyKey();
      return 0;
  }

  const float c = BoundingClearance;
  PrintTrianglesAndExtents(triangles);
  gotoxy(2, 22);
  ttyprintf("Bounding planes written surround:");
  gotoxy(2, 23);
  ttyprintf("   X %10.5f %10.5f  Y %10.5f %10.5f  Z %10.5f %10.5f", Below(Extents[ExtMinX], c),
            Above(Extents[ExtMaxX], c), Below(Extents[ExtMinY], c), Above(Extents[ExtMaxY], c),
            Below(Extents[ExtMinZ], c), Above(Extents[ExtMaxZ], c));
  gotoxy(2, 24);
  ttyprintf("Hit any key");
  WaitForAnyKey();
  return 1;
}

bool SolidReadyForScene() {
  if (NumFacets != 0 && (RevolveDone != 0 || HelicalDone != 0)) return true;
  gotoxy(2, 20);
  ttyprintf("Facets have not been calculated, use Spin-Revolve or Spin-Helical");
  gotoxy(2, 21);
  ttyprintf("Hit any key");
  WaitForAnyKey();
  return false;
}

void DatGenerate() {
  if (!SolidReadyForScene()) return;
  const bool noTexture = (TextureString[1] == nullptr || TextureString[1][0] == 0) &&
                         (TextureString[2] == nullptr || TextureString[2][0] == 0) &&
                         (TextureString[3] == nullptr || TextureString[3][0] == 0);
  if (noTexture) {
    gotoxy(2, 20);
    ttyprintf("No texture defined, hit C to continue, or other key to abort");
    gotoxy(2, 21);
    ttyprintf("You can use DAT-TEXTURE to define texture strings");
    int key = getch();
    if (key == 0) {
      getch();  // the scan code of a key without a character: not a c
      return;
    }
    if (key != 'c' && key != 'C') return;
    gotoxy(2, 20);
    ttyprintf("%63s", "");
    gotoxy(2, 21);
    ttyprintf("%53s", "");
  }
  ComputeVertexNormals();
  WriteSceneFile();
}
