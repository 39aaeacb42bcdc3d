#include "app/step_file.h"

#include <algorithm>
#include <vector>

#include "devices/step_loader.h"
#include "scene/formats.h"

namespace {

int SaveInto(void* context, const char* bytes, size_t count) {
  SaveWrite(static_cast<SaveFile*>(context), bytes, count);
  return 1;
}

}  // namespace

std::string WriteStepWithModule(const ExactRevolve& revolve, const double (&transform)[3][4], SaveFile* file,
                                StepFacts* facts) {
  std::string error;
  const GyroluxStepTable* module = steploader::StepModule(&error);
  if (module == nullptr) return error;
  std::vector<GyroluxStepPiece> pieces;
  pieces.reserve(revolve.curve.pieces.size());
  for (const CurvePiece& piece : revolve.curve.pieces) {
    GyroluxStepPiece p = {};
    p.cubic = piece.cubic ? 1 : 0;
    for (int k = 0; k < 4; ++k) {
      // A line's inner points are unused; the module reads its ends alone.
      p.p[k][0] = piece.p[k].x;
      p.p[k][1] = piece.p[k].y;
    }
    pieces.push_back(p);
  }
  GyroluxStepSolid solid = {};
  solid.pieces = pieces.data();
  solid.pieceCount = pieces.size();
  solid.outline = revolve.outline == ExactOutline::Closed       ? GyroluxStepClosedOutline
                  : revolve.outline == ExactOutline::EndsOnAxis ? GyroluxStepEndsOnAxis
                                                                : GyroluxStepOpenOutline;
  solid.angle = revolve.angle;
  solid.pitch = revolve.pitch;
  solid.revolutions = revolve.revolutions;
  std::copy(&transform[0][0], &transform[0][0] + 12, &solid.transform[0][0]);
  solid.name = SolidName;
  GyroluxStepFacts made = {};
  char reason[300] = "";
  if (module->write(&solid, SaveInto, file, &made, reason, sizeof reason) == 0)
    return reason[0] != '\0' ? reason : "the STEP module could not write the solid";
  facts->solids = made.solids;
  facts->faces = made.faces;
  facts->volume = made.volume;
  return "";
}
