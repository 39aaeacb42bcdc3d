#include "devices/window_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include "pc/machine.h"

namespace windowloader {

#ifndef GYROLUX_MODULE_DIR_FROM_BIN
#define GYROLUX_MODULE_DIR_FROM_BIN "../lib/gyrolux"
#endif

namespace {

// The window module's function of that name, or null with the reason in *error. The module is
// beside the executable in a build folder; in the installed layout, in its own folder under
// lib/ next to bin/.
void* LoadEntry(const char* name, std::string* error) { return LoadModuleEntry(ModuleFileName, name, error); }

}  // namespace

void* LoadModuleEntry(const std::string& fileName, const char* name, std::string* error) {
  std::string folder = machine::ExecutableDirectory();
  if (folder.empty()) folder = ".";
  const std::string beside = folder + "/" + fileName;
  const std::string installed = folder + "/" GYROLUX_MODULE_DIR_FROM_BIN "/" + fileName;
  std::string path = beside;
  if (access(path.c_str(), F_OK) != 0) path = installed;
  if (access(path.c_str(), F_OK) != 0) {
    *error = "the window module " + beside + " is missing, and so is " + installed;
    return nullptr;
  }
  // The module takes the platform it draws from the executable, which exports it.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* reason = dlerror();
    *error = "the window module cannot be loaded: " + std::string(reason != nullptr ? reason : path);
    return nullptr;
  }
  void* entry = dlsym(module, name);
  if (entry == nullptr) {
    *error = path + " is not a GYROLUX window module";
    dlclose(module);
  }
  return entry;
}

namespace {}  // namespace

bool OpenWindow(const sdlwindow::Options& options, std::string* error) {
  auto open = reinterpret_cast<sdlwindow::OpenEntry>(LoadEntry(sdlwindow::OpenEntryName, error));
  return open != nullptr && open(&options, error);
}

bool RunView(const sdlview::Options& options, std::string* error) {
  auto run = reinterpret_cast<sdlview::RunEntry>(LoadEntry(sdlview::RunEntryName, error));
  return run != nullptr && run(&options, error);
}

}  // namespace windowloader
