// The relief image of DAT-Export's settings, through the reader the program registers.
#include "scene/export_relief.h"

#include <memory>
#include <utility>


namespace {

ReliefImageReader Reader = nullptr;

}  // namespace

void SetReliefImageReader(ReliefImageReader reader) { Reader = reader; }

std::string ReliefImageFailure(const std::string& path, const std::string& reason) {
  return "cannot read the relief image " + path + ": " + reason;
}

std::string ReadRegisteredReliefImage(const std::string& path, std::shared_ptr<const ReliefImage>* image) {
  image->reset();
  if (Reader == nullptr) return ReliefImageFailure(path, "this version reads no images");
  auto read = std::make_shared<ReliefImage>();
  const std::string reason = Reader(path, read.get());
  if (!reason.empty()) return ReliefImageFailure(path, reason);
  *image = std::move(read);
  return "";
}
