// libFuzzer harness for `gyrolux build`'s command line, read and checked in process: the input,
// split at NUL bytes, is the arguments after "build". Every outcome is a run, the help, or a
// usage refusal with its reason.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/build_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words = {"gyrolux", "build"};
  std::string word;
  for (size_t k = 0; k < size; ++k) {
    if (data[k] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[k]);
    }
  }
  words.push_back(word);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  BuildOptions options;
  const OptionsOutcome outcome = ReadBuildOptions(static_cast<int>(words.size()), argv.data(), &options);
  if (outcome.kind == OptionsOutcome::Usage && outcome.reason.empty()) std::abort();
  if (outcome.kind == OptionsOutcome::Run && options.format == nullptr) std::abort();
  return 0;
}
