// Finds and loads a module of the program at run time (the window, the STEP writer): a shared
// object beside the executable in a build folder, or in lib/gyrolux/ of its installed tree.
#pragma once

#include <string>

namespace moduleloader {

// The module's function of that name, or null with a one-line reason in *error: both places
// lack the file, it cannot be loaded, or it holds no such function ("... is not a GYROLUX
// <kind> module"). kind names the module in the reasons ("window", "STEP").
void* LoadEntry(const char* fileName, const char* kind, const char* name, std::string* error);

}  // namespace moduleloader
