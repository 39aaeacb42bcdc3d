#include "devices/step_loader.h"

#include "devices/module_loader.h"

namespace steploader {

const GyroluxStepTable* StepModule(std::string* error) {
  static const GyroluxStepTable* table = nullptr;
  if (table != nullptr) return table;
  auto entry = reinterpret_cast<GyroluxStepEntry>(
      moduleloader::LoadEntry(stepmodule::FileName, "STEP", stepmodule::EntryName, error));
  if (entry == nullptr) return nullptr;
  const GyroluxStepTable* loaded = entry();
  if (loaded == nullptr || loaded->version != stepmodule::Version || loaded->write == nullptr) {
    *error = std::string("the STEP module ") + stepmodule::FileName + " is of another version than the program";
    return nullptr;
  }
  table = loaded;
  return table;
}

}  // namespace steploader
