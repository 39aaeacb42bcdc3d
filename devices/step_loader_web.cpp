// The browser build's STEP loader: the page loads no modules and has no OpenCASCADE, so STEP is
// refused in one line that says why.
#include "devices/step_loader.h"

namespace steploader {

const GyroluxStepTable* StepModule(std::string* error) {
  *error = "the browser build writes no STEP: it has no OpenCASCADE, which STEP needs (the installed program writes it)";
  return nullptr;
}

}  // namespace steploader
