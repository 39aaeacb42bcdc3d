#include "devices/module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include "pc/machine.h"

#ifndef GYROLUX_MODULE_DIR_FROM_BIN
#define GYROLUX_MODULE_DIR_FROM_BIN "../lib/gyrolux"
#endif

namespace moduleloader {

void* LoadEntry(const char* fileName, const char* kind, const char* name, std::string* error) {
  std::string folder = machine::ExecutableDirectory();
  if (folder.empty()) folder = ".";
  const std::string beside = folder + "/" + fileName;
  const std::string installed = folder + "/" GYROLUX_MODULE_DIR_FROM_BIN "/" + fileName;
  std::string path = beside;
  if (access(path.c_str(), F_OK) != 0) path = installed;
  if (access(path.c_str(), F_OK) != 0) {
    *error = std::string("the ") + kind + " module " + beside + " is missing, and so is " + installed;
    return nullptr;
  }
  // A module takes what it needs of the program (the platform a window draws on) from the
  // executable, which exports it.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* reason = dlerror();
    *error = std::string("the ") + kind + " module cannot be loaded: " +
             std::string(reason != nullptr ? reason : path);
    return nullptr;
  }
  void* entry = dlsym(module, name);
  if (entry == nullptr) {
    *error = path + " is not a GYROLUX " + kind + " module";
    dlclose(module);
  }
  return entry;
}

}  // namespace moduleloader
