// The 3D panel as the devices see it: a picture that the program above them draws (the solid
// of the current model, through the renderer) and a camera they can turn. The devices include
// nothing of the program's modules, so the program installs these hooks at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace panel {

struct Source {
  // Draws the panel into pixels (width * height, R G B A in memory order), each side 1 to
  // 16384.
  void (*draw)(int width, int height, std::vector<uint32_t>* pixels);
  // A number that changes whenever the picture would: the model's solid or the camera changed.
  uint64_t (*revision)();
  // Turns the camera by degrees (yaw to the right, pitch up), zooms by a factor, or resets it.
  void (*orbit)(double yawDegrees, double pitchDegrees);
  void (*zoom)(double factor);
  void (*reset)();
  // Writes the solid the panel shows to path, in the format its extension names (.stl, .3mf,
  // .glb, ... as DAT-Export writes them, with its settings). True with the mesh report in
  // *line, or false with the reason; null where the program offers no such download.
  bool (*save)(const char* path, std::string* line);
  // The name that a download of the solid takes before its format's extension ("VASE" for a
  // profile read from VASE.PRF, "solid" for one of no name), one that a file name may be; null
  // where the program offers no such download.
  std::string (*name)();
};

// Installs the program's panel (nullptr removes it); the source must outlive its use.
void Install(const Source* source);
// The installed panel, or nullptr.
const Source* Installed();

}  // namespace panel
