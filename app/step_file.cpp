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

// The revolve or helix of the curve's pieces.
std::string WriteRevolve(const GyroluxStepTable& module, const ExactRevolve& revolve, const double (&transform)[3][4],
                         SaveFile* file, GyroluxStepFacts* made) {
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
    p.circular = piece.cubic && piece.circular ? 1 : 0;
    p.centre[0] = piece.centre.x;
    p.centre[1] = piece.centre.y;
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
  char reason[300] = "";
  if (module.write(&solid, SaveInto, file, made, reason, sizeof reason) == 0)
    return reason[0] != '\0' ? reason : "the STEP module could not write the solid";
  return "";
}

}  // namespace

std::string WriteStepWithModule(const ExactRevolve& revolve, const double (&transform)[3][4], SaveFile* file,
                                StepFacts* facts) {
  std::string error;
  const GyroluxStepTable* module = steploader::StepModule(&error);
  if (module == nullptr) return error;
  GyroluxStepFacts made = {};
  char reason[300] = "";
  if (revolve.part.made) {
    const ExactPart& p = revolve.part;
    GyroluxStepPart part = {};
    part.kind = p.kind == ThreadPartKind::Nut ? GyroluxStepNut : p.kind == ThreadPartKind::Bolt ? GyroluxStepBolt
                                                                                                 : GyroluxStepRod;
    part.diameter = p.diameter;
    part.pitch = p.pitch;
    part.offset = p.offset;
    part.starts = p.starts;
    part.leftHand = p.leftHand ? 1 : 0;
    part.length = p.length;
    part.flats = p.flats;
    part.headHeight = p.headHeight;
    part.nutHeight = p.nutHeight;
    part.faceRadius = p.faceRadius;
    part.countersink = p.countersink;
    std::copy(&transform[0][0], &transform[0][0] + 12, &part.transform[0][0]);
    part.name = SolidName;
    if (module->writePart(&part, SaveInto, file, &made, reason, sizeof reason) == 0)
      return reason[0] != '\0' ? reason : "the STEP module could not write the part";
  } else {
    const std::string failed = WriteRevolve(*module, revolve, transform, file, &made);
    if (!failed.empty()) return failed;
  }
  facts->solids = made.solids;
  facts->faces = made.faces;
  facts->volume = made.volume;
  return "";
}
