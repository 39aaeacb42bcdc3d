// libFuzzer harness for the replay-script parser: any text is parsed into events or refused with
// a "LINE: reason" message.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "devices/replay_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  std::vector<replay::Event> events;
  std::string error;
  if (!replay::ParseScript(script, &events, &error) && error.empty()) std::abort();
  return 0;
}
