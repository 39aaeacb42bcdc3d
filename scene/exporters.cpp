// The modern mesh in any of the mesh formats: the checks every format shares, then the format's
// writer, saved atomically.
#include "scene/exporters.h"

#include <cmath>
#include <string>
#include <vector>

#include "pc/platform.h"
#include "scene/byte_save.h"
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

// glTF and 3MF: encoded whole in memory by their writers, then saved.
ExportResult WriteEncoded(ExportFormat format, const char* path, const Mesh& mesh,
                          const ExportOptions& options, std::string* refusal) {
  std::vector<unsigned char> bytes;
  const bool encoded =
      format == ExportFormat::ThreeMf
          ? Encode3mf(mesh, options.colorGiven ? &options.color : nullptr, &bytes, refusal)
          : EncodeGltf(mesh, format == ExportFormat::Glb ? GltfContainer::Binary : GltfContainer::Embedded,
                       options.color, &bytes, refusal);
  if (!encoded) return ExportResult::Refused;
  switch (SaveBytes(path, bytes)) {
    case ByteSaveResult::Saved: return ExportResult::Written;
    case ByteSaveResult::OpenFailed: return ExportResult::OpenFailed;
    case ByteSaveResult::WriteFailed: return ExportResult::WriteFailed;
  }
  return ExportResult::WriteFailed;
}

}  // namespace

ExportResult WriteExport(ExportFormat format, const char* path, const Mesh& mesh,
                         const ExportOptions& options, std::string* refusal) {
  if (format == ExportFormat::Classic) {
    *refusal = "the classic scene file is written from the spun solid, not from a mesh";
    return ExportResult::Refused;
  }
  if (!AllFinite(mesh)) return ExportResult::NotFinite;
  if (mesh.triangles.size() > ExportTriangleLimit(format)) return ExportResult::TooLarge;
  if (format == ExportFormat::Glb || format == ExportFormat::Gltf || format == ExportFormat::ThreeMf)
    return WriteEncoded(format, path, mesh, options, refusal);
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
    case ExportFormat::ThreeMf: break;  // refused or encoded above
  }
  if (!SaveCommit(f)) return ExportResult::WriteFailed;
  return ExportResult::Written;
}
