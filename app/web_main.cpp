// The program entry of the browser build: the page is the device and there is no command line;
// then the program runs as everywhere: StartUp, CommandLoop until Quit, FreeModelArrays.
#include "app/build_command.h"
#include "app/command_loop.h"
#include "app/solid_panel.h"
#include "app/startup.h"
#include "app/step_file.h"
#include "model/model.h"
#include "pc/platform.h"
#include "scene/export_relief.h"
#include "devices/web_device.h"

namespace {

// A profile or a solid would be lost by leaving the page.
bool HasWork() { return ProfileDefined == 1 || RevolveDone == 1 || HelicalDone == 1; }

}  // namespace

int main() {
  solidpanel::Install();
  // DAT-Export reads a relief image as the batch does; this build's reader says it reads none.
  SetReliefImageReader(ReadReliefPng);
  // STEP too, through this build's STEP loader, which says in one line that it has none.
  SetStepSolidWriter(WriteStepWithModule);
  webdevice::Open(HasWork);
  StartUp();
  CommandLoop();
  FreeModelArrays();
  EndProgram(0);
}
