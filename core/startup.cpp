// Start-up and shut-down: the capacities, the model arrays with the memory report, the texture
// buffers, the graphics probe and the default settings.
#include <cstdint>
#include <cstring>

#include "core/model.h"
#include "core/wait_key.h"
#include "platform/platform.h"

namespace {

// Size of one texture line buffer: 80 characters and the terminator.
constexpr std::size_t TextureLineBytes = 81;

// Graphics size used when the probe cannot enter graphics mode: the VGA mode that the editor
// and the viewer ask for, so the later users still get a sane screen to lay out.
constexpr int16_t FallbackMaxX = 639;
constexpr int16_t FallbackMaxY = 479;

// Allocates one model array of count elements of type T, or leaves it null.
template <typename T>
bool Obtain(T*& array, int16_t count) {
  array = static_cast<T*>(HeapAlloc(static_cast<std::size_t>(count) * sizeof(T)));
  return array != nullptr;
}

template <typename T>
void Release(T*& array) {
  if (array == nullptr) return;
  HeapFree(array);
  array = nullptr;
}

// The identity in rows and columns 1 to 4; row 0 and column 0 stay zero.
void SetIdentity(Matrix4& m) {
  std::memset(&m, 0, sizeof m);
  for (int i = 1; i <= 4; ++i) m.m[i][i] = 1.0;
}

}  // namespace

// Allocates the eight arrays after the memory report and waits for a key; on the first failure
// releases what it got, says so and ends the program.
void AllocateModelArrays() {
  clrscr();
  ttyprintf("Maximum number of facets allowed is 1300\n\n");
  ttyprintf("Allocating memory\n");
  ttyprintf("Initial memory:   %lu\n", FreeMemoryBytes());

  // Point3 is three floats, 12 bytes; the facet arrays hold 16-bit numbers.
  static_assert(sizeof(Point3) == 12 && sizeof(int16_t) == 2);
  bool ok = Obtain(Vertices, MaxVertices) && Obtain(SpunVertices, MaxVertices) &&
            Obtain(ViewVertices, MaxVertices) && Obtain(FacetFirst, MaxFacets) &&
            Obtain(FacetSides, MaxFacets) && Obtain(FacetDrawList, MaxFacets) &&
            Obtain(FacetIndices, MaxFacetIndices) && Obtain(VertexNormals, MaxVertices);
  if (!ok) {
    FreeModelArrays();
    ttyprintf("\n\nSorry, can't allocate memory.\n");
    ttyprintf("Try freeing up as much as possible and try again.\n");
    ttyprintf("\nI didn't worry alot about this in this version because 1300 facets\n");
    ttyprintf("only requires about 268000 bytes free.\n");
    EndProgram(0);
  }

  ttyprintf("Remaining memory: %lu\n", FreeMemoryBytes());
  ttyprintf("\nHit any key\n");
  WaitForAnyKey();
}

// Releases the eight arrays in their fixed order, skipping any that was never obtained.
void FreeModelArrays() {
  Release(Vertices);
  Release(ViewVertices);
  Release(SpunVertices);
  Release(FacetFirst);
  Release(FacetSides);
  Release(FacetDrawList);
  Release(FacetIndices);
  Release(VertexNormals);
}

// Brings the whole model to its start-up state, or ends the program after a message.
void StartUp() {
  MaxFacets = 1300;
  MaxVertices = static_cast<int16_t>(4 * MaxFacets);
  MaxFacetIndices = MaxVertices;

  AllocateModelArrays();

  for (int line = 1; line <= 3; ++line) {
    TextureString[line] = static_cast<char*>(HeapAlloc(TextureLineBytes));
    if (TextureString[line] == nullptr) {
      ttyprintf("Problem allocating memory for TextureString[], quitting");
      // No file is open at this point; the arrays go back before the program ends.
      FreeModelArrays();
      EndProgram(0);
    }
    TextureString[line][0] = '\0';
  }

  if (registerbgidriver() < 0) {
    ttyprintf("Problem initializing graphics, quitting\n");
    EndProgram(0);
  }

  // Probe the graphics screen for its size: the screen switches to graphics and back.
  int driver = 0;
  int mode = 0;
  initgraph(&driver, &mode, "");
  if (graphresult() == grOk) {
    ScreenMaxX = static_cast<int16_t>(getmaxx());
    ScreenMaxY = static_cast<int16_t>(getmaxy());
  } else {
    ScreenMaxX = FallbackMaxX;
    ScreenMaxY = FallbackMaxY;
  }
  closegraph();

  SetStartUpDefaults();
}

void SetStartUpDefaults() {
  XSnap = 0.01f;
  YSnap = 0.01f;
  DeltaYPerRev = 0.0f;
  NumRevolutions = 1;
  SegmentsPerRev = 10;
  BoundingClearance = 0.1f;

  std::strcpy(ProfileSaveName, "GYROLUX.PRF");
  std::strcpy(ProfileReadName, "GYROLUX.PRF");
  std::strcpy(SceneFileName, "GYROLUX.DAT");

  SetIdentity(ScaleMatrix);
  SetIdentity(RotateMatrix);
  SetIdentity(TranslateMatrix);
  SetIdentity(NetMatrix);

  NetScale[0] = NetScale[1] = NetScale[2] = 1.0f;
  for (double& e : Extents) e = 0.0;

  NumProfilePoints = 0;
  ProfileDefined = 0;
  RevolveDone = 0;
  HelicalDone = 0;
}
