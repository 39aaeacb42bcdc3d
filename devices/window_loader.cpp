#include "devices/window_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include "pc/machine.h"

namespace windowloader {

bool OpenWindow(const sdlwindow::Options& options, std::string* error) {
  std::string folder = machine::ExecutableDirectory();
  std::string path = (folder.empty() ? std::string(".") : folder) + "/" + ModuleFileName;
  if (access(path.c_str(), F_OK) != 0) {
    *error = "the window module " + path + " is missing";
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
