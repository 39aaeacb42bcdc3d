// DAT-Generate: the solid as a scene file for the ray tracer. Every facet becomes one smooth
// triangle (three sides) or two (four sides, split along the first-to-third diagonal), each in
// its own object with the user's texture lines; all of them form one composite bounded by six
// planes BoundingClearance outside the extents.
//
// Every triangle the file holds is one its reader takes: a triangle without area as printed is
// left out (the reader refuses the whole file for one), and a corner whose vertex normal
// prints as zero gets the triangle's own unit normal (the reader would shade it black).
//
// The file is saved through a temporary file that replaces the target only when every byte is
// on disk, so an error while writing leaves any old file as it was and is reported as such.
#include "scene/scene_writer.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "tui/wait_key.h"
#include "text/number_text.h"
#include "pc/platform.h"
#include "scene/vertex_normals.h"
#include "tui/line_editor.h"
#include "xform/matrix.h"

namespace {

constexpr int NameFieldWidth = 70;

// The reader of the scene file refuses a triangle whose corners P1, P2, P3, as printed, give
// |(P1 - P2) x (P3 - P2)| below this.
constexpr double DegenerateArea = 1e-9;

// Room for any number "%f" prints here: a double's 309 digits, sign, point and six decimals.
constexpr std::size_t NumberRoom = 320;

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

// The text of the file, built line by line in a block of a megabyte that goes to the save in
// one large write (a scene of the full 1300 facets is about 800 KB): many small writes cost the
// system several times more than one large one.
class SceneText {
 public:
  // block is the caller's memory for the text, kept between files.
  SceneText(SaveFile* file, std::string* block) : file_(file), text_(*block) {
    text_.clear();
    text_.reserve(BlockBytes + NumberRoom);
  }

  void Append(std::string_view piece) {
    text_.append(piece);
    if (text_.size() >= BlockBytes) Flush();
  }
  void AppendNumber(double value) {
    AppendFixed6(&text_, value);
    if (text_.size() >= BlockBytes) Flush();
  }
  // Hands what the block holds to the save.
  void Flush() {
    SaveWrite(file_, text_.data(), text_.size());
    text_.clear();
  }

 private:
  static constexpr std::size_t BlockBytes = std::size_t{1} << 20;
  SaveFile* file_;
  std::string& text_;
};

// Each vertex as the file prints it: "x y z" of its position and of its normal, printed once
// and used by every corner at that vertex, and the position as printed, read back.
struct PrintedVertices {
  std::string text;                         // the texts of all vertices, one after another
  std::vector<std::uint32_t> positionEnd;   // position text of vertex i: [normalEnd[i-1], positionEnd[i])
  std::vector<std::uint32_t> normalEnd;     // normal text of vertex i: [positionEnd[i], normalEnd[i])
  std::vector<std::array<double, 3>> position;  // the coordinates as printed, read back
  std::vector<bool> normalPrintsZero;       // every component of the normal prints as 0.000000

  std::string_view Position(int v) const {
    const std::uint32_t begin = v == 0 ? 0 : normalEnd[v - 1];
    return std::string_view(text).substr(begin, positionEnd[v] - begin);
  }
  std::string_view Normal(int v) const {
    return std::string_view(text).substr(positionEnd[v], normalEnd[v] - positionEnd[v]);
  }
};

// Appends a float as printf's "%f" prints it and returns the number as the text reads back.
// The float times 10^6 is exact in double (a 24-bit significand times 15625 * 2^6), so rounding
// that product to a whole number, ties to even as printf rounds, gives the six decimals exactly;
// they are printed as digits of that whole number, and one division gives the double nearest to
// the text, as reading it would. From 2^23 on a float is a whole number: it prints exactly, and
// the general path prints it.
double AppendFloatFixed6(std::string* text, float value) {
  const double v = static_cast<double>(value);
  if (!(std::fabs(v) < 8388608.0)) {
    AppendFixed6(text, v);
    return v;
  }
  const double scaled = std::nearbyint(std::fabs(v) * 1e6);
  std::uint64_t digits = static_cast<std::uint64_t>(scaled);
  char number[24];
  char* const end = number + sizeof number;
  char* begin = end;
  for (int k = 0; k < 6; ++k, digits /= 10) *--begin = static_cast<char>('0' + digits % 10);
  *--begin = '.';
  do {
    *--begin = static_cast<char>('0' + digits % 10);
    digits /= 10;
  } while (digits != 0);
  // printf writes the sign of every negative value, also of one that rounds to zero.
  if (std::signbit(v)) *--begin = '-';
  text->append(begin, static_cast<std::size_t>(end - begin));
  return std::copysign(scaled / 1e6, v);
}

// Appends "x y z" of p and returns the three numbers as printed, read back.
std::array<double, 3> PrintTriple(std::string* text, const Point3& p) {
  std::array<double, 3> printed{};
  const float values[3] = {p.x, p.y, p.z};
  for (int k = 0; k < 3; ++k) {
    if (k > 0) *text += ' ';
    printed[k] = AppendFloatFixed6(text, values[k]);
  }
  return printed;
}

void PrintVertices(PrintedVertices* out) {
  const std::size_t count = NumVertices > 0 ? static_cast<std::size_t>(NumVertices) : 0;
  out->text.clear();
  out->text.reserve(count * 64);
  out->positionEnd.resize(count);
  out->normalEnd.resize(count);
  out->position.resize(count);
  out->normalPrintsZero.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    out->position[i] = PrintTriple(&out->text, Vertices[i]);
    out->positionEnd[i] = static_cast<std::uint32_t>(out->text.size());
    const std::array<double, 3> normal = PrintTriple(&out->text, VertexNormals[i]);
    out->normalEnd[i] = static_cast<std::uint32_t>(out->text.size());
    out->normalPrintsZero[i] = normal[0] == 0.0 && normal[1] == 0.0 && normal[2] == 0.0;
  }
}

// The lines after the corners of every triangle: the same for all of them.
std::string TriangleTail() {
  std::string tail = "   END_SMOOTH_TRIANGLE\n   TEXTURE\n";
  for (int k = 1; k <= 3; ++k) {
    if (TextureString[k] != nullptr && TextureString[k][0] != 0) {
      tail += "      ";
      tail += TextureString[k];
      tail += '\n';
    }
  }
  tail += "   END_TEXTURE\nEND_OBJECT\n";
  return tail;
}

// True when the triangle of corners a, b, c as printed has the area the reader asks for; cross
// gets the reader's (P1 - P2) x (P3 - P2) and *length its length.
bool HasArea(const PrintedVertices& printed, int16_t a, int16_t b, int16_t c, double cross[3],
             double* length) {
  const std::array<double, 3>& p1 = printed.position[a];
  const std::array<double, 3>& p2 = printed.position[b];
  const std::array<double, 3>& p3 = printed.position[c];
  const double d1[3] = {p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]};
  const double d3[3] = {p3[0] - p2[0], p3[1] - p2[1], p3[2] - p2[2]};
  cross[0] = d1[1] * d3[2] - d1[2] * d3[1];
  cross[1] = d1[2] * d3[0] - d1[0] * d3[2];
  cross[2] = d1[0] * d3[1] - d1[1] * d3[0];
  *length = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
  return *length >= DegenerateArea;
}

// True when at least one triangle of the facets would be written.
bool AnyTriangleHasArea(const PrintedVertices& printed) {
  double cross[3], length;
  for (int16_t f = 0; f < NumFacets; ++f) {
    const int16_t* v = FacetIndices + FacetFirst[f];
    if (FacetSides[f] != 3 && FacetSides[f] != 4) continue;
    if (HasArea(printed, v[0], v[1], v[2], cross, &length)) return true;
    if (FacetSides[f] == 4 && HasArea(printed, v[0], v[2], v[3], cross, &length)) return true;
  }
  return false;
}

// Writes the triangle block of corners a, b, c, unless the triangle has no area as printed
// (the reader would refuse the file). A corner whose vertex normal prints as zero, which the
// reader cannot normalise, gets the triangle's own unit normal instead. Returns true when the
// triangle was written.
bool WriteTriangle(SceneText* text, const PrintedVertices& printed, const std::string& tail,
                   int16_t a, int16_t b, int16_t c) {
  double cross[3], length;
  if (!HasArea(printed, a, b, c, cross, &length)) return false;

  text->Append("OBJECT\n   SMOOTH_TRIANGLE\n");
  for (int16_t v : {a, b, c}) {
    text->Append("      <");
    text->Append(printed.Position(v));
    text->Append("> <");
    if (!printed.normalPrintsZero[v]) {
      text->Append(printed.Normal(v));
    } else {
      // (P2 - P1) x (P3 - P2), the facet normal's sense, is the opposite of the reader's cross.
      for (int k = 0; k < 3; ++k) {
        if (k > 0) text->Append(" ");
        text->AppendNumber(-cross[k] / length);
      }
    }
    text->Append(">\n");
  }
  text->Append(tail);
  return true;
}

// A bound moved outward by the clearance, formed in extended precision.
double Above(double maximum, float clearance) {
  return static_cast<double>(static_cast<long double>(maximum) + clearance);
}
double Below(double minimum, float clearance) {
  return static_cast<double>(static_cast<long double>(minimum) - clearance);
}

void WriteBoundingBlock(SceneText* text) {
  const float c = BoundingClearance;
  const struct {
    const char* plane;
    double distance;
  } planes[6] = {
      {"         PLANE <1.0 0.0 0.0> ", Above(Extents[ExtMaxX], c)},
      {"         PLANE <-1.0 0.0 0.0> ", -Below(Extents[ExtMinX], c)},
      {"         PLANE <0.0 1.0 0.0> ", Above(Extents[ExtMaxY], c)},
      {"         PLANE <0.0 -1.0 0.0> ", -Below(Extents[ExtMinY], c)},
      {"         PLANE <0.0 0.0 1.0> ", Above(Extents[ExtMaxZ], c)},
      {"         PLANE <0.0 0.0 -1.0> ", -Below(Extents[ExtMinZ], c)},
  };
  text->Append("   BOUNDED_BY\n      INTERSECTION\n");
  for (const auto& p : planes) {
    text->Append(p.plane);
    text->AppendNumber(p.distance);
    text->Append(" END_PLANE\n");
  }
  text->Append("      END_INTERSECTION\n   END_BOUND\n");
}

class ScreenProgress : public SceneProgress {
 public:
  void Begin(int16_t facets) override {
    gotoxy(2, 10);
    ttyprintf("%d  total facets in scene", facets);
    gotoxy(2, 12);
    ttyprintf("Processing facet number:");
  }
  void Facet(int16_t number) override {
    gotoxy(30, 12);
    ttyprintf("%d", number);
  }
  void Skipped(int16_t number) override {
    gotoxy(2, 18);
    ttyprintf("%51s", "");
    gotoxy(2, 18);
    ttyprintf("Polygon %d > 4 sides, skipped", number);
  }
};

}  // namespace

SceneProgress& ProgressRows() {
  static ScreenProgress rows;
  return rows;
}

SceneWriteResult TryWriteSceneText(const char* path, uint32_t* triangles, SceneProgress* progress) {
  *triangles = 0;
  ComputeExtents();
  if (!SceneNumbersFinite()) return SceneWriteResult::NotFinite;
  // Kept between files, so that their memory is allocated once.
  static PrintedVertices printed;
  static std::string block;
  PrintVertices(&printed);
  if (!AnyTriangleHasArea(printed)) return SceneWriteResult::NoTriangles;
  SaveFile* file = SaveOpen(path);
  if (file == nullptr) return SceneWriteResult::OpenFailed;
  const std::string tail = TriangleTail();
  SceneText text(file, &block);
  uint32_t count = 0;
  text.Append("COMPOSITE\n");
  if (progress != nullptr) progress->Begin(NumFacets);
  for (int16_t f = 0; f < NumFacets; ++f) {
    if (progress != nullptr) progress->Facet(static_cast<int16_t>(f + 1));
    const int16_t* v = FacetIndices + FacetFirst[f];
    if (FacetSides[f] == 3) {
      count += WriteTriangle(&text, printed, tail, v[0], v[1], v[2]) ? 1 : 0;
    } else if (FacetSides[f] == 4) {
      count += WriteTriangle(&text, printed, tail, v[0], v[1], v[2]) ? 1 : 0;
      count += WriteTriangle(&text, printed, tail, v[0], v[2], v[3]) ? 1 : 0;
    } else if (progress != nullptr) {
      progress->Skipped(static_cast<int16_t>(f + 1));
    }
  }
  WriteBoundingBlock(&text);
  text.Append("END_COMPOSITE\n");
  text.Flush();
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
  const SceneWriteResult result = TryWriteSceneText(SceneFileName, &triangles, &ProgressRows());
  if (result != SceneWriteResult::Written) {
    ShowSaveFailure(result, SceneFileName, "scene file");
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
