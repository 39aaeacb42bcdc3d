// The modern mesh in any of the mesh formats: the checks every format shares, then the format's
// writer, saved atomically.
#include "scene/exporters.h"

#include <cmath>
#include <string>
#include <vector>

#include "pc/platform.h"
#include "scene/gltf_writer.h"
#include "scene/obj_writer.h"
#include "scene/pov_writer.h"
#include "scene/stl_writer.h"
#include "scene/threemf_writer.h"

namespace {

bool AllFinite(const Mesh& mesh) {
  for (const Vec3f& p : mesh.positions)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  return true;
}

// glTF and 3MF: written into the save as they are made; a refusal gives the save up.
ExportResult WriteStreamed(ExportFormat format, const char* path, const Mesh& mesh,
                           const ExportOptions& options, std::string* refusal) {
  SaveFile* f = SaveOpen(path);
  if (f == nullptr) return ExportResult::OpenFailed;
  const bool written =
      format == ExportFormat::ThreeMf
          ? Write3mf(f, mesh, options.colorGiven ? &options.color : nullptr, options.facts, refusal)
          : WriteGltf(f, mesh, format == ExportFormat::Glb ? GltfContainer::Binary : GltfContainer::Embedded,
                      options.color, options.facts, refusal);
  if (!written) {
    SaveAbandon(f);
    return ExportResult::Refused;
  }
  return SaveCommit(f) ? ExportResult::Written : ExportResult::WriteFailed;
}

}  // namespace

ExportResult WriteExport3mfObjects(const char* path, const std::vector<ThreeMfObject>& objects,
                                   const ExportOptions& options, std::string* refusal) {
  for (const ThreeMfObject& o : objects) {
    if (!AllFinite(*o.mesh)) return ExportResult::NotFinite;
    if (o.mesh->triangles.size() > ExportTriangleLimit(ExportFormat::ThreeMf)) return ExportResult::TooLarge;
  }
  SaveFile* f = SaveOpen(path);
  if (f == nullptr) return ExportResult::OpenFailed;
  if (!Write3mfObjects(f, objects, options.colorGiven ? &options.color : nullptr, refusal)) {
    SaveAbandon(f);
    return ExportResult::Refused;
  }
  return SaveCommit(f) ? ExportResult::Written : ExportResult::WriteFailed;
}

ExportResult WriteExport(ExportFormat format, const char* path, const Mesh& mesh,
                         const ExportOptions& options, std::string* refusal) {
  if (format == ExportFormat::Classic) {
    *refusal = "the classic scene file is written from the spun solid, not from a mesh";
    return ExportResult::Refused;
  }
  if (InfoOf(format).exactSurfaces) {
    *refusal = "a STEP file is written from the profile's exact surfaces (WriteStepExport), not from a mesh";
    return ExportResult::Refused;
  }
  if (!AllFinite(mesh)) return ExportResult::NotFinite;
  if (mesh.triangles.size() > ExportTriangleLimit(format)) return ExportResult::TooLarge;
  if (format == ExportFormat::Glb || format == ExportFormat::Gltf || format == ExportFormat::ThreeMf)
    return WriteStreamed(format, path, mesh, options, refusal);
  SaveFile* f = SaveOpen(path);
  if (f == nullptr) return ExportResult::OpenFailed;
  switch (format) {
    case ExportFormat::PovScene: WritePovScene(f, mesh, options); break;
    case ExportFormat::PovInclude: WritePovInclude(f, mesh); break;
    case ExportFormat::Obj: WriteObj(f, mesh); break;
    case ExportFormat::Stl: WriteStl(f, mesh); break;
    case ExportFormat::Classic:
    case ExportFormat::Glb:
    case ExportFormat::Gltf:
    case ExportFormat::ThreeMf:
    case ExportFormat::Step: break;  // refused or written above
  }
  if (!SaveCommit(f)) return ExportResult::WriteFailed;
  return ExportResult::Written;
}
