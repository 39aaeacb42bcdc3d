// The model state's storage. SetStartUpDefaults sets the values that are not zero at start;
// ResetModel puts every value back to where StartUp leaves it.
#include "model/model.h"

#include <cstring>

#include "model/export_settings.h"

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
int16_t LastSpinHelical = 0;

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

Matrix4 ScaleMatrix = {};
Matrix4 RotateMatrix = {};
Matrix4 TranslateMatrix = {};
Matrix4 NetMatrix = {};
Matrix4 ViewMatrix = {};
float NetScale[3] = {0.0f, 0.0f, 0.0f};
double Extents[6] = {};

float BoundingClearance = 0.0f;
char* TextureString[4] = {};

char ProfileReadName[FileNameSize] = "";
char ProfileSaveName[FileNameSize] = "";
char ProfileName[FileNameSize] = "";
char SceneFileName[FileNameSize] = "";

int16_t ScreenMaxX = 0;
int16_t ScreenMaxY = 0;
int16_t CurrentMenu = 0;
int16_t CurrentItem = 0;

namespace {

// The identity in rows and columns 1 to 4; row 0 and column 0 stay zero.
void SetIdentity(Matrix4& m) {
  std::memset(&m, 0, sizeof m);
  for (int i = 1; i <= 4; ++i) m.m[i][i] = 1.0;
}

}  // namespace

void SetStartUpDefaults() {
  XSnap = 0.01f;
  YSnap = 0.01f;
  DeltaYPerRev = 0.0f;
  NumRevolutions = 1;
  SegmentsPerRev = 10;
  BoundingClearance = 0.1f;

  std::strcpy(ProfileSaveName, "GYROLUX.PRF");
  std::strcpy(ProfileReadName, "GYROLUX.PRF");
  ProfileName[0] = '\0';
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
  LastSpinHelical = 0;
  ResetExportSettings();
}

void ResetModel() {
  std::memset(ProfilePoints, 0, sizeof ProfilePoints);
  ProfileDrawMode = 0;
  ProfileEditMode = 0;
  YLimit = 0.0f;
  NumVertices = 0;
  NumFacets = 0;
  NumFacetIndices = 0;
  ViewMatrix = Matrix4{};
  for (int line = 1; line <= 3; ++line) {
    if (TextureString[line] != nullptr) TextureString[line][0] = '\0';
  }
  CurrentMenu = 0;
  CurrentItem = 0;
  SetStartUpDefaults();
}
