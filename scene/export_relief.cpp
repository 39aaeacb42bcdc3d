// The relief image of DAT-Export's settings, through the reader the program registers.
#include "scene/export_relief.h"

#include <memory>
#include <utility>

#include "model/export_settings.h"

namespace {

ReliefImageReader Reader = nullptr;

}  // namespace

void SetReliefImageReader(ReliefImageReader reader) { Reader = reader; }

std::string ReliefImageFailure(const std::string& path, const std::string& reason) {
  return "cannot read the relief image " + path + ": " + reason;
}

std::string ReadExportReliefImage(SurfaceShaping* shaping) {
  const std::string path = ExportSettings.reliefImage;
  if (path.empty()) return "";
  if (Reader == nullptr) return ReliefImageFailure(path, "this version reads no images");
  auto image = std::make_shared<ReliefImage>();
  const std::string reason = Reader(path, image.get());
  if (!reason.empty()) return ReliefImageFailure(path, reason);
  UseExportReliefImage(std::move(image), shaping);
  return "";
}

void UseExportReliefImage(std::shared_ptr<const ReliefImage> image, SurfaceShaping* shaping) {
  shaping->image = std::move(image);
  shaping->imageDepth = ExportSettings.reliefDepth;
  shaping->imageWidth = ExportSettings.reliefWidth;
  shaping->imageHeight = ExportSettings.reliefHeight;
}
