// STEP files: the recipe's exact solid (mesh/exact_revolve) written as a boundary
// representation. scene/ links no CAD kernel: the program registers the writer at start-up
// (app/, from the STEP module that devices/ loads when a STEP file is written), as it registers
// the relief image's reader. A build without one (the browser's, which has no OpenCASCADE)
// refuses STEP in one line.
#pragma once

#include <string>

#include "mesh/exact_revolve.h"
#include "pc/platform.h"
#include "scene/up_axis.h"
#include "scene/write_result.h"

// What the writer made.
struct StepFacts {
  int solids = 0;
  int faces = 0;
  double volume = 0;  // of the solid as written; 0 for an open surface
};

// Writes revolve, moved by transform (the net transform, then the turn to the up axis) into
// file; "" when written, else the reason in one line.
using StepSolidWriter = std::string (*)(const ExactRevolve& revolve, const double (&transform)[3][4],
                                        SaveFile* file, StepFacts* facts);

// Registers the writer (null: none).
void SetStepSolidWriter(StepSolidWriter writer);

// Why this build writes no STEP when no writer is registered.
extern const char* const NoStepWriterReason;

// Writes the exact solid to path, turned to up, atomically: Written, OpenFailed, WriteFailed,
// or Refused with the reason in *refusal (no writer, no module, the kernel's failure).
ExportResult WriteStepExport(const ExactRevolve& revolve, UpAxis up, const char* path, StepFacts* facts,
                             std::string* refusal);
