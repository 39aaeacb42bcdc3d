// The model: every piece of state that the commands share.
//
// GYROLUX is a single-user, modal program with exactly one model, so the model is program-wide
// data by design: every command reads and writes these variables directly and passes nothing to
// another command except through them. Widths are part of the meaning: counts and flags are
// int16_t, coordinates and float settings are float, matrix elements and extents are double.
#pragma once

#include <cstdint>

// One point of the X-Y profile. The pixel position is the master copy; X and Y derive from it.
struct ProfilePoint {
  float X;         // model units, distance from the spin axis
  float Y;         // model units, height along the spin axis
  int16_t PixelX;  // column on the profile editor's graphics screen
  int16_t PixelY;  // row on that screen
};

// A vertex position or a vertex normal.
struct Point3 {
  float x, y, z;
};

// A 4 x 4 homogeneous transform; rows and columns 1 to 4 are used, row 0 and column 0 never.
// Points are column vectors (x, y, z, 1); A x B applies B first.
struct Matrix4 {
  double m[5][5];
};

// Capacities, set by StartUp before anything is allocated.
extern int16_t MaxFacets;        // 1300
extern int16_t MaxVertices;      // 4 x MaxFacets
extern int16_t MaxFacetIndices;  // MaxVertices
constexpr int16_t MaxProfilePoints = 101;

// Profile state.
extern ProfilePoint ProfilePoints[MaxProfilePoints];  // the profile, point 0 first
extern int16_t NumProfilePoints;                      // used entries of ProfilePoints
extern int16_t ProfileDefined;                        // 1 once a profile exists
extern int16_t ProfileDrawMode;                       // 1: the editor starts an empty profile
extern int16_t ProfileEditMode;                       // 1: the editor starts from ProfilePoints
extern float XSnap;                                   // model units per editor pixel along X
extern float YSnap;                                   // model units per editor pixel along Y
extern float YLimit;                                  // model Y of editor pixel row 0

// Spin settings.
extern int16_t SegmentsPerRev;  // angular steps per revolution
extern int16_t NumRevolutions;  // turns of a helical sweep
extern float DeltaYPerRev;      // rise along Y per turn of a helical sweep
// 1 when the Spin command last chosen was Spin-Helical, 0 for Spin-Revolve or none yet. Unlike
// HelicalDone it outlives a new profile or a settings change: the modern mesh (DAT-Export, the
// 3D panel) sweeps this kind and needs no spun solid.
extern int16_t LastSpinHelical;

// The solid: eight arrays allocated once at start-up, with their counts.
extern Point3* SpunVertices;    // vertices as the spin made them
extern Point3* Vertices;        // SpunVertices after NetMatrix
extern Point3* ViewVertices;    // Vertices after ViewMatrix (wireframe viewer)
extern Point3* VertexNormals;   // one normal per vertex (scene file)
extern int16_t* FacetFirst;     // per facet: position of its first vertex number in FacetIndices
extern int16_t* FacetSides;     // per facet: 3 or 4
extern int16_t* FacetDrawList;  // per facet slot: facet to draw, or -1 to skip
extern int16_t* FacetIndices;   // vertex numbers of all facets, facet after facet, no gaps
extern int16_t NumVertices;     // used entries of the four vertex arrays
extern int16_t NumFacets;       // used entries of the per-facet arrays
extern int16_t NumFacetIndices; // used entries of FacetIndices
extern int16_t RevolveDone;     // 1: the arrays hold a valid Spin-Revolve solid
extern int16_t HelicalDone;     // 1: the arrays hold a valid Spin-Helical solid

// Transform state.
extern Matrix4 ScaleMatrix;      // last matrix built by XForm-Scale
extern Matrix4 RotateMatrix;     // last matrix built by XForm-Rotate
extern Matrix4 TranslateMatrix;  // last matrix built by XForm-Translate
extern Matrix4 NetMatrix;        // accumulated object transform applied to SpunVertices
extern Matrix4 ViewMatrix;       // the wireframe viewer's view transform
extern float NetScale[3];        // accumulated scale factors x, y, z (Info screen)
extern double Extents[6];        // max X, min X, max Y, min Y, max Z, min Z of Vertices

// Indices into Extents.
constexpr int ExtMaxX = 0, ExtMinX = 1, ExtMaxY = 2, ExtMinY = 3, ExtMaxZ = 4, ExtMinZ = 5;

// Scene-file settings.
extern float BoundingClearance;  // margin between the extents and the bounding planes
extern char* TextureString[4];   // texture lines 1 to 3 (81 bytes each); entry 0 unused

// Remembered file names (the prompts accept at most 70 characters).
constexpr int FileNameSize = 82;
extern char ProfileReadName[FileNameSize];
extern char ProfileSaveName[FileNameSize];
// The file that Profile-Read last took the profile in the model from, or Profile-Save last
// wrote it to, as the user named it; empty for a profile drawn anew and not saved since. Unlike
// the two names above, which the prompts keep whether or not the file could be read or
// written, it changes only with the profile.
extern char ProfileName[FileNameSize];
extern char SceneFileName[FileNameSize];

// Screen and command context.
extern int16_t ScreenMaxX;   // largest graphics x, from the start-up probe
extern int16_t ScreenMaxY;   // largest graphics y, from the start-up probe
extern int16_t CurrentMenu;  // menu of the last menu result (F1 help in prompts)
extern int16_t CurrentItem;  // item of the last menu result

// Sets the settings, file names, transforms, extents and flags to their start-up values (the
// last steps of StartUp).
void SetStartUpDefaults();

// Puts the model back to the state StartUp leaves it in, for the next test in the same process:
// what StartUp finds at zero (the profile's points, YLimit, the counts of the solid, the view
// matrix, the editor's modes, the menu context) back at zero, the texture lines emptied, then
// SetStartUpDefaults. What StartUp obtains stays as it is: the capacities, the arrays, the
// texture line buffers and the screen size.
void ResetModel();
