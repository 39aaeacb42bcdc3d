#include "devices/window_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include "pc/machine.h"

namespace windowloader {

#ifndef GYROLUX_MODULE_DIR_FROM_BIN
#define GYROLUX_MODULE_DIR_FROM_BIN "../lib/gyrolux"
#endif

bool OpenWindow(const sdlwindow::Options& options, std::string* error) {
  // Beside the executable in a build folder; in the installed layout, in its own folder under
  // lib/ next to bin/.
  std::string folder = machine::ExecutableDirectory();
  if (folder.empty()) folder = ".";
  const std::string beside = folder + "/" + ModuleFileName;
  const std::string installed = folder + "/" GYROLUX_MODULE_DIR_FROM_BIN "/" + ModuleFileName;
  std::string path = beside;
  if (access(path.c_str(), F_OK) != 0) path = installed;
  if (access(path.c_str(), F_OK) != 0) {
    *error = "the window module " + beside + " is missing, and so is " + installed;
    return false;
  }
  // The module takes the platform it draws from the executable, which exports it.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* reason = dlerror();
    *error = "the window module cannot be loaded: " + std::string(reason != nullptr ? reason : path);
    return false;
  }
  auto open = reinterpret_cast<sdlwindow::OpenEntry>(dlsym(module, sdlwindow::OpenEntryName));
  if (open == nullptr) {
    *error = path + " is not a GYROLUX window module";
    dlclose(module);
    return false;
  }
  return open(&options, error);
}

}  // namespace windowloader
