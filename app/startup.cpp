// Start-up and shut-down: the capacities, the model arrays with the memory report, the texture
// buffers and the graphics probe; the default settings come from the model.
#include <cstdint>

#include "app/startup.h"
#include "model/model.h"
#include "tui/wait_key.h"
#include "pc/platform.h"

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

// The capacities of the model arrays.
void SetCapacities() {
  MaxFacets = 1300;
  MaxVertices = static_cast<int16_t>(4 * MaxFacets);
  MaxFacetIndices = MaxVertices;
}

// The eight model arrays; false, with none held, when one cannot be had.
bool ObtainModelArrays() {
  // Point3 is three floats, 12 bytes; the facet arrays hold 16-bit numbers.
  static_assert(sizeof(Point3) == 12 && sizeof(int16_t) == 2);
  bool ok = Obtain(Vertices, MaxVertices) && Obtain(SpunVertices, MaxVertices) &&
            Obtain(ViewVertices, MaxVertices) && Obtain(FacetFirst, MaxFacets) &&
            Obtain(FacetSides, MaxFacets) && Obtain(FacetDrawList, MaxFacets) &&
            Obtain(FacetIndices, MaxFacetIndices) && Obtain(VertexNormals, MaxVertices);
  if (!ok) FreeModelArrays();
  return ok;
}

// The three texture line buffers, empty; false when one cannot be had (those obtained stay).
bool ObtainTextureLines() {
  for (int line = 1; line <= 3; ++line) {
    TextureString[line] = static_cast<char*>(HeapAlloc(TextureLineBytes));
    if (TextureString[line] == nullptr) return false;
    TextureString[line][0] = '\0';
  }
  return true;
}

}  // namespace

// Allocates the eight arrays after the memory report and waits for a key; on the first failure
// releases what it got, says so and ends the program.
void AllocateModelArrays() {
  clrscr();
  ttyprintf("Maximum number of facets allowed is 1300\n\n");
  ttyprintf("Allocating memory\n");
  ttyprintf("Initial memory:   %lu\n", FreeMemoryBytes());

  if (!ObtainModelArrays()) {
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
  SetCapacities();
  AllocateModelArrays();

  if (!ObtainTextureLines()) {
    ttyprintf("Problem allocating memory for TextureString[], quitting");
    // No file is open at this point; the arrays go back before the program ends.
    FreeModelArrays();
    EndProgram(0);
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

bool StartUpForBatch() {
  SetCapacities();
  if (!ObtainModelArrays()) return false;
  if (!ObtainTextureLines()) {
    FreeModelArrays();
    return false;
  }
  // The size the probe reads once in graphics mode.
  ScreenMaxX = static_cast<int16_t>(getmaxx());
  ScreenMaxY = static_cast<int16_t>(getmaxy());
  SetStartUpDefaults();
  return true;
}
