// Every file format the program writes, in one table: how `gyrolux build` names it and which
// extensions choose it, where DAT-Export lists it, and what its writer needs and can hold.
#pragma once
#include <cstdint>
#include <string_view>

#include "scene/up_axis.h"

enum class ExportFormat {
  Classic,     // the upper-case scene file of DAT-Generate, from the spun solid (scene_writer)
  PovScene,    // POV-Ray 3.7 scene: mesh2 with normals and UVs, a texture, camera and lights
  PovInclude,  // POV-Ray 3.7 include: the mesh2 alone, declared as SolidName
  Obj,         // Wavefront OBJ: welded v, vt and vn per render vertex, f v/vt/vn (1-based)
  Stl,         // binary STL, one normal per triangle from its corners
  Glb,         // glTF 2.0 binary
  Gltf,        // glTF 2.0 JSON with the buffer embedded
  ThreeMf,     // 3MF core package, millimetres; closed solids only
  Step,        // STEP AP214, millimetres: the profile revolved into exact surfaces, not a mesh
};

struct FormatInfo {
  ExportFormat format;
  const char* buildName;      // the name `--format` takes
  const char* extensions[2];  // lower case, the first one added to a name that has none; the
                              // second may be null
  const char* exportName;     // the name in DAT-Export's list and its report ("Wavefront OBJ")
  int exportNumber;           // its number in DAT-Export's list, 1 up; 0 when not listed
  UpAxis defaultUp;           // Z for the printing formats, which slicers read Z-up
  uint64_t triangleLimit;     // the most triangles a file can hold (STL counts them in 32
                              // bits); 0 for the classic file, which has the classic limits
  bool normalsAndUvs;         // the writer reads the mesh's normals and UVs
  bool exactSurfaces = false; // written from the profile's curve as exact surfaces (STEP's
                              // boundary representation), not from a mesh
};

// The formats in the order of `--format`'s list: classic, then DAT-Export's in its numbers.
inline constexpr FormatInfo Formats[] = {
    {ExportFormat::Classic, "classic", {".dat", nullptr}, "Classic scene file", 0, UpAxis::Y, 0, false},
    {ExportFormat::PovScene, "pov", {".pov", nullptr}, "POV-Ray 3.7 scene", 1, UpAxis::Y, UINT64_MAX, true},
    {ExportFormat::PovInclude, "pov-include", {".inc", nullptr}, "POV-Ray 3.7 include", 2, UpAxis::Y,
     UINT64_MAX, true},
    {ExportFormat::Obj, "obj", {".obj", nullptr}, "Wavefront OBJ", 3, UpAxis::Y, UINT64_MAX, true},
    {ExportFormat::Stl, "stl", {".stl", nullptr}, "Binary STL", 4, UpAxis::Z, UINT32_MAX, false},
    {ExportFormat::Glb, "glb", {".glb", nullptr}, "glTF 2.0 binary", 5, UpAxis::Y, UINT64_MAX, true},
    {ExportFormat::Gltf, "gltf", {".gltf", nullptr}, "glTF 2.0 JSON", 6, UpAxis::Y, UINT64_MAX, true},
    {ExportFormat::ThreeMf, "3mf", {".3mf", nullptr}, "3MF model", 7, UpAxis::Z, UINT64_MAX, false},
    {ExportFormat::Step, "step", {".step", ".stp"}, "STEP AP214 solid", 8, UpAxis::Z, UINT64_MAX, false, true},
};
inline constexpr int FormatCount = sizeof Formats / sizeof Formats[0];

// The row of a format.
const FormatInfo& InfoOf(ExportFormat format);
// The row whose build name is name, or null.
const FormatInfo* FormatByBuildName(std::string_view name);
// The row whose extension ends path, in any letter case, or null.
const FormatInfo* FormatByExtension(std::string_view path);
// The row of DAT-Export's number, or null.
const FormatInfo* FormatByExportNumber(int number);
// How many formats DAT-Export lists.
int ExportFormatCount();

// The identifier under which every writer names the solid: the POV-Ray declaration, the OBJ
// object, the glTF mesh and node, the 3MF object.
constexpr const char* SolidName = "GyroluxSolid";
// The name of the solid's one material, in the formats that name it: the glTF material and the
// 3MF base material.
constexpr const char* SurfaceName = "GyroluxSurface";
