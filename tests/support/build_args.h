// `gyrolux build`'s options read in process from the words of a command line.
#pragma once

#include <string>
#include <vector>

#include "app/build_options.h"

namespace buildargs {

// What the batch makes of `gyrolux build` followed by args.
inline OptionsOutcome Read(std::vector<std::string> args, BuildOptions* options) {
  args.insert(args.begin(), {"gyrolux", "build"});
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  return ReadBuildOptions(static_cast<int>(argv.size()), argv.data(), options);
}

}  // namespace buildargs
