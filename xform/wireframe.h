// The wireframe viewer.
#pragma once
#include <cstdint>

#include "model/model.h"

// Shows the solid as a white wireframe in graphics mode until a key is pressed.
void ViewSolid();

// The viewer's own state, recomputed on every ViewSolid and used nowhere else.
extern Point3 ViewEye;           // the eye point
extern Point3 ViewDirection;     // from the eye to the centre of the solid
extern float ViewWindow;         // side, in model units, of the square that fills the picture
extern float ViewPixelScale;     // pixels per model unit
extern int16_t ViewMaxY;         // largest y pixel coordinate of the viewer's graphics mode
extern int16_t ViewGraphicsResult;  // graphresult of the viewer's initgraph (0 = started)

// Enters graphics mode; on failure prints the report on the text screen, else sets ViewMaxY.
void StartViewGraphics();
// Direction of the vector (x, y) in radians, from +x toward +y, with a dead zone of 1e-06.
double VectorAngle(float x, float y);
// ViewMatrix from ViewEye and ViewDirection: the eye to the origin, looking down -z.
void BuildViewMatrix();
// ViewVertices from Vertices; nothing without a solid.
void ApplyViewMatrix();
// One view coordinate to a pixel coordinate (the same mapping for x and y). A value that has no
// 16-bit pixel (non-finite, or far off the screen) is clamped to the 16-bit range, NaN to 0.
int16_t ViewToPixel(float v);
// The pixel coordinate before truncation's conversion to an integer: exact for any finite
// value, so that lines with far-off ends can be clipped before they become integers.
double ViewToPixelWide(float v);
// Draws every facet of FacetDrawList as a closed outline in colour 15.
void DrawWireframe();
