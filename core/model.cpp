// The model state's storage. StartUp sets the values that are not zero at start.
#include "core/model.h"

// Element counts, not bytes: StartUp sets 1300 facets and 4 * 1300 = 5200 for the other two,
// within int16_t, before it allocates the arrays.
int16_t MaxFacets = 0;
int16_t MaxVertices = 0;
int16_t MaxFacetIndices = 0;

ProfilePoint ProfilePoints[MaxProfilePoints] = {};
int16_t NumProfilePoints = 0;
int16_t ProfileDefined = 0;
int16_t ProfileDrawMode = 0;
int16_t ProfileEditMode = 0;
float XSnap = 0.0f;
float YSnap = 0.0f;
float YLimit = 0.0f;

int16_t SegmentsPerRev = 0;
int16_t NumRevolutions = 0;
float DeltaYPerRev = 0.0f;

// Null until AllocateModelArrays sizes them by the capacities above; FreeModelArrays nulls them
// again, so a second release does nothing.
Point3* SpunVertices = nullptr;
Point3* Vertices = nullptr;
Point3* ViewVertices = nullptr;
Point3* VertexNormals = nullptr;
int16_t* FacetFirst = nullptr;
int16_t* FacetSides = nullptr;
int16_t* FacetDrawList = nullptr;
int16_t* FacetIndices = nullptr;
int16_t NumVertices = 0;
int16_t NumFacets = 0;
int16_t NumFacetIndices = 0;
int16_t RevolveDone = 0;
int16_t HelicalDone = 0;

// All zero here, not the identity; SetStartUpDefaults puts ones at [1][1] to [4][4].
Matrix4 ScaleMatrix = {};
Matrix4 RotateMatrix = {};
Matrix4 TranslateMatrix = {};
Matrix4 NetMatrix = {};
Matrix4 ViewMatrix = {};
float NetScale[3] = {0.0f, 0.0f, 0.0f};
double Extents[6] = {};

float BoundingClearance = 0.0f;
// StartUp gives entries 1 to 3 a buffer of 81 bytes each and leaves entry 0 null.
char* TextureString[4] = {};

char ProfileReadName[FileNameSize] = "";
char ProfileSaveName[FileNameSize] = "";
char SceneFileName[FileNameSize] = "";

int16_t ScreenMaxX = 0;
int16_t ScreenMaxY = 0;
int16_t CurrentMenu = 0;
int16_t CurrentItem = 0;
