#include "devices/window_loader.h"

#include "devices/module_loader.h"

namespace windowloader {

namespace {

// The window module's function of that name, or null with the reason in *error.
void* LoadEntry(const char* name, std::string* error) {
  return moduleloader::LoadEntry(ModuleFileName, "window", name, error);
}

}  // namespace

bool OpenWindow(const sdlwindow::Options& options, std::string* error) {
  auto open = reinterpret_cast<sdlwindow::OpenEntry>(LoadEntry(sdlwindow::OpenEntryName, error));
  return open != nullptr && open(&options, error);
}

bool RunView(const sdlview::Options& options, std::string* error) {
  auto run = reinterpret_cast<sdlview::RunEntry>(LoadEntry(sdlview::RunEntryName, error));
  return run != nullptr && run(&options, error);
}

}  // namespace windowloader
