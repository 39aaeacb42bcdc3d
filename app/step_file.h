// The program's STEP writer, which every face registers (scene/step_export): the recipe's exact
// solid handed to the STEP module as plain data, its bytes saved into the file.
#pragma once

#include <string>

#include "scene/step_export.h"

// Loads the STEP module (the first time) and writes revolve with it; "" when written, else the
// reason in one line ("the STEP module ... is missing, and so is ...").
std::string WriteStepWithModule(const ExactRevolve& revolve, const double (&transform)[3][4], SaveFile* file,
                                StepFacts* facts);
