#include "scene/step_export.h"

#include <algorithm>

namespace {

StepSolidWriter registered = nullptr;

}  // namespace

const char* const NoStepWriterReason = "this build writes no STEP: it has no OpenCASCADE, which STEP needs";

void SetStepSolidWriter(StepSolidWriter writer) { registered = writer; }

ExportResult WriteStepExport(const ExactRevolve& revolve, UpAxis up, const char* path, StepFacts* facts,
                             std::string* refusal) {
  if (registered == nullptr) {
    *refusal = NoStepWriterReason;
    return ExportResult::Refused;
  }
  // The net transform, then the up axis: Z up is the quarter turn (x, y, z) -> (x, -z, y) that
  // TurnToUpAxis gives a mesh.
  double t[3][4];
  std::copy(&revolve.transform[0][0], &revolve.transform[0][0] + 12, &t[0][0]);
  if (up == UpAxis::Z) {
    for (int j = 0; j < 4; ++j) {
      const double y = revolve.transform[1][j], z = revolve.transform[2][j];
      t[1][j] = -z;
      t[2][j] = y;
    }
  }
  SaveFile* file = SaveOpen(path);
  if (file == nullptr) return ExportResult::OpenFailed;
  StepFacts made;
  const std::string reason = registered(revolve, t, file, &made);
  if (!reason.empty()) {
    SaveAbandon(file);
    *refusal = reason;
    return ExportResult::Refused;
  }
  if (!SaveCommit(file)) return ExportResult::WriteFailed;
  if (facts != nullptr) *facts = made;
  return ExportResult::Written;
}
