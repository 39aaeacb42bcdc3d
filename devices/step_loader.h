// Loads the STEP module, gyrolux-step.so beside the executable or in lib/gyrolux/ of its
// installed tree, the first time a STEP file is written: it links OpenCASCADE, which no other
// run loads.
#pragma once

#include <string>

#include "devices/step_module.h"

namespace steploader {

// The module's table, loaded once; null with a one-line reason in *error (no module, a module
// that cannot be loaded because OpenCASCADE is missing, a file that is no STEP module, a module
// of another version).
const GyroluxStepTable* StepModule(std::string* error);

}  // namespace steploader
