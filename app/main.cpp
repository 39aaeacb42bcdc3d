// The program entry: picks the device (the window, loaded only now, or replay from a script),
// then runs the program: StartUp, CommandLoop until Quit, FreeModelArrays.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/build_command.h"
#include "app/template_command.h"
#include "app/template_drawing.h"
#include "app/thread_command.h"
#include "app/command_loop.h"
#include "app/startup.h"
#include "app/step_file.h"
#include "app/view_command.h"
#include "model/model.h"
#include "model/version.h"
#include "scene/export_relief.h"
#include "text/escape_text.h"
#include "text/nearest_word.h"
#include "pc/machine.h"
#include "pc/platform.h"
#include "app/solid_panel.h"
#include "devices/module_loader.h"
#include "devices/replay_device.h"
#include "devices/session_recorder.h"
#include "devices/window_loader.h"

namespace {

const char Usage[] =
    "usage: gyrolux [--mouse absolute|relative] [--adapter vga|ega] [--record FILE]\n"
    "       gyrolux --replay SCRIPT [--snapshots DIR] [--adapter vga|ega]\n"
    "       gyrolux build ...      (batch mode; see gyrolux build --help)\n"
    "       gyrolux thread ...     (threaded rods, bolts and nuts; see gyrolux thread --help)\n"
    "       gyrolux view PROFILE [build options]   (the solid alone in a window)\n"
    "       gyrolux template PROFILE ...   (a 1:1 turning template, SVG or PDF)\n"
    "\n"
    "GYROLUX, a modeller for solids of revolution. Without --replay it opens a window;\n"
    "F11 or Alt+Enter switch it to full screen and back; F12 shows and hides the 3D panel of\n"
    "the solid beside the PC screen (drag to turn it, wheel to zoom, double click to reset).\n"
    "\n"
    "  --mouse absolute   in graphics mode the pointer stands where the system's pointer is\n"
    "                     over the screen (the default: tablets, touch screens and remote\n"
    "                     desktops draw too)\n"
    "  --mouse relative   the window captures the mouse and moves the pointer by its motion\n"
    "                     at the program's own pointer speed\n"
    "  --record FILE      write what is done in the window into FILE as a replay script,\n"
    "                     which --replay runs to the same screens and files\n"
    "  --replay SCRIPT    run headless, taking input from SCRIPT, one event a line:\n"
    "                       key K       a character, a key name (Enter Esc F1..F10 Backspace Del\n"
    "                                   Tab Up Down Left Right Home End PgUp PgDn Space) or a\n"
    "                                   code such as 0x3B00\n"
    "                       type TEXT   each character of TEXT as a key\n"
    "                       move X Y    the mouse pointer to pixel (X, Y)\n"
    "                       click left  a press and release of the left (or right) button\n"
    "                                   (click left X Y: at pixel (X, Y))\n"
    "                       idle N      N input requests pass with nothing new (default 1)\n"
    "                       snap NAME   the screen into NAME.png (and NAME.txt, NAME.attr in\n"
    "                                   text mode)\n"
    "                       snap3d NAME the 3D panel of the solid into NAME.png (480 x 360)\n"
    "                     blank lines and lines starting with # are skipped; a key, click\n"
    "                     or move waits until the program has read it\n"
    "  --snapshots DIR    the folder for snap files (created when missing; default: the\n"
    "                     current directory)\n"
    "  --adapter vga|ega  the graphics adapter: VGA 640 x 480 (default) or EGA 640 x 350\n"
    "  --version          the program's name and version\n"
    "  --help             this text\n"
    "\n"
    "Exit status: 0 when the program ends itself (Quit), 1 when no window can be opened,\n"
    "2 for a bad command line or replay script, 3 when the replay script ends while the\n"
    "program waits for input, 4 when a snapshot cannot be written.\n";

int BadUsage(const std::string& message) {
  std::fprintf(stderr, "gyrolux: %s\n", EscapeControlCharacters(message).c_str());
  std::fprintf(stderr, "Try 'gyrolux --help' for the options.\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The batch subcommand has its own command line.
  if (argc > 1 && std::strcmp(argv[1], "build") == 0) return RunBuildCommand(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "thread") == 0) return RunThreadCommand(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "view") == 0) return RunViewCommand(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "template") == 0) {
    // The PDF writer is a module of its own, so that only a PDF template loads cairo.
    std::string unloaded;
    using Entry = TemplatePdfWriter (*)();
    if (auto entry = reinterpret_cast<Entry>(moduleloader::LoadEntry("gyrolux-template-pdf.so", "template PDF",
                                                                      "gyrolux_template_pdf_writer", &unloaded)))
      SetTemplatePdfWriter(entry());
    return RunTemplateCommand(argc, argv);
  }

  std::string replayScript, snapFolder, recordFile, adapterOption;
  bool replay = false, snapshotsGiven = false, mouseGiven = false;
  sdlwindow::Options window;
  machine::Adapter adapter = machine::Adapter::Vga;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("%s\n", ProgramNameAndVersion);
      return 0;
    } else if (arg == "--replay") {
      if (!value(&replayScript)) return BadUsage("--replay needs a script file");
      replay = true;
    } else if (arg == "--record") {
      if (!value(&recordFile) || recordFile.empty()) return BadUsage("--record needs a file");
    } else if (arg == "--snapshots") {
      if (!value(&snapFolder)) return BadUsage("--snapshots needs a folder");
      if (snapFolder.empty()) return BadUsage("--snapshots needs a folder");
      snapshotsGiven = true;
    } else if (arg == "--mouse") {
      std::string mode;
      if (!value(&mode)) return BadUsage("--mouse needs absolute or relative");
      if (mode == "absolute") {
        window.mouse = sdlwindow::MouseMode::Absolute;
      } else if (mode == "relative") {
        window.mouse = sdlwindow::MouseMode::Relative;
      } else {
        return BadUsage("unknown mouse mode \"" + mode + "\" (absolute or relative)");
      }
      mouseGiven = true;
    } else if (arg == "--adapter") {
      std::string name;
      if (!value(&name)) return BadUsage("--adapter needs vga or ega");
      adapterOption = "--adapter " + name;
      if (name == "vga") {
        adapter = machine::Adapter::Vga;
      } else if (name == "ega") {
        adapter = machine::Adapter::Ega;
      } else {
        return BadUsage("unknown adapter \"" + name + "\" (vga or ega)");
      }
    } else {
      // A word where a command goes is a command mistyped ("buidl"); anything else an option.
      const bool word = i == 1 && !arg.empty() && arg[0] != '-';
      const std::string nearest =
          word ? NearestWord(arg, {"build", "thread", "view"})
               : NearestWord(arg, {"--help", "--version", "--replay", "--record", "--snapshots", "--mouse", "--adapter"});
      return BadUsage(std::string(word ? "unknown command" : "unknown option") + " \"" + arg + "\"" +
                      (nearest.empty() ? "" : " (did you mean " + nearest + "?)"));
    }
  }
  if (snapshotsGiven && !replay) return BadUsage("--snapshots goes with --replay");
  if (mouseGiven && replay) return BadUsage("--mouse goes with the window, not --replay");
  if (!recordFile.empty() && replay) return BadUsage("--record goes with the window, not --replay");

  machine::SetAdapter(adapter);
  // The 3D panel of the model's solid, for the window (which opens with it where the display
  // has room) and the replay device's snap3d.
  solidpanel::Install();
  // DAT-Export reads a relief image as the batch does.
  SetReliefImageReader(ReadReliefPng);
  // And writes STEP with the STEP module, loaded when the first STEP file is written.
  SetStepSolidWriter(WriteStepWithModule);
  std::string error;
  if (replay) {
    if (!replay::StartFromFile(replayScript, snapFolder, &error)) {
      std::fprintf(stderr, "gyrolux: %s\n", EscapeControlCharacters(error).c_str());
      return 2;
    }
  } else if (!windowloader::OpenWindow(window, &error)) {
    std::fprintf(stderr, "gyrolux: cannot open a window: %s\n",
                 EscapeControlCharacters(error).c_str());
    return 1;
  } else if (!recordFile.empty() && !recorder::Start(recordFile, adapterOption, &error)) {
    // Checked once the window is open, so that a window that cannot open costs no old file.
    std::fprintf(stderr, "gyrolux: %s\n", EscapeControlCharacters(error).c_str());
    EndProgram(2);
  }

  StartUp();
  CommandLoop();
  FreeModelArrays();
  EndProgram(0);
}
