// POV-Ray 3.7: the mesh as a mesh2 object, in a scene ready to render or in an include that
// declares it as SolidName.
#pragma once
#include "mesh/mesh.h"
#include "pc/platform.h"
#include "scene/exporters.h"

// The scene: the mesh, a texture, a background, and a camera and two lights placed from the
// bounds; the camera and the key light follow options.up.
void WritePovScene(SaveFile* f, const Mesh& mesh, const ExportOptions& options);
// The include: the mesh2 alone, declared as SolidName.
void WritePovInclude(SaveFile* f, const Mesh& mesh);
// What the scene holds beside the solid declared as SolidName: a texture, a background, and a
// camera and two lights placed from the solid's bounds (in file coordinates) and options.up.
void WritePovStage(SaveFile* f, const double (&min)[3], const double (&max)[3], const ExportOptions& options);
