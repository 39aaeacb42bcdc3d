// The installed 3D panel.
#include "devices/panel_source.h"

namespace panel {

namespace {
const Source* installed = nullptr;
}

void Install(const Source* source) { installed = source; }

const Source* Installed() { return installed; }

}  // namespace panel
