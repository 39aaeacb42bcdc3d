// `gyrolux view`: the build command's spin and transform options, the profile read as the
// batch reads it, and the 3D panel in the view window. The window's title holds the mesh report
// line; when the profile file changes the solid is built again, and a profile that cannot be
// read leaves the last solid in view with the reason in the title.
#include "app/view_command.h"

#include <cstdio>
#include <string>

#include "app/build_command.h"
#include "app/build_options.h"
#include "app/solid_panel.h"
#include "app/startup.h"
#include "devices/window_loader.h"
#include "model/export_settings.h"
#include "model/model.h"
#include "profile/profile_file.h"
#include "source/profile_source.h"
#include "text/escape_text.h"
#include "xform/xform_commands.h"

namespace {

BuildOptions options;
MeshOptions shown;    // what the panel shows: the last profile that could be read
std::string failure;  // why the profile could not be read the last time, or empty

MeshOptions Shown() { return shown; }

// Reads the profile and builds the mesh options; returns the title.
std::string Load() {
  static ProfileSource source;
  const std::string name = "GYROLUX view: " + options.profile + ": ";
  if (const SourceError error = ReadProfileSource(options.profile.c_str(), BuildSourceOptions(options), &source)) {
    failure = SourceFailure(options.profile, error);
    return name + failure;
  }
  failure.clear();
  if (source.kind == SourceKind::ProfileFile) TakeProfileIntoModel(source.profileFile);
  XFormOriginal();
  MeshOptions next = ModernMeshOptions(options, source);
  if (!options.shape.reliefImage.empty()) {
    failure = ReadReliefImage(options.shape, &next.shaping);
    if (!failure.empty()) return name + failure;
  }
  shown = next;
  return name + solidpanel::Report();
}

int Usage(const std::string& reason) {
  std::fprintf(stderr, "gyrolux view: %s (see gyrolux build --help for the options)\n",
               EscapeControlCharacters(reason).c_str());
  return BadCommand;
}

}  // namespace

int RunViewCommand(int argc, char** argv) {
  OptionsOutcome outcome = ParseBuildArguments(argc, argv, &options);
  if (outcome.kind == OptionsOutcome::Help) {
    std::puts("usage: gyrolux view PROFILE [options]\n\n"
              "Shows the modern mesh of the profile in a window, shaded: drag to turn it, the\n"
              "wheel zooms, a double click resets the view, Esc or Q closes the window. The\n"
              "solid is built again whenever the profile file changes. The options are those\n"
              "of gyrolux build that make the solid (spin and transform); --size WxH sets the\n"
              "window's first size and --view where the camera starts.");
    return BuildOk;
  }
  if (outcome.kind == OptionsOutcome::Usage) return Usage(outcome.reason);
  if (!options.output.empty() || !options.image.empty() || !options.preview.path.empty())
    return Usage("-o, --render and --preview belong to gyrolux build");
  // Checked as a build that writes only a preview would be: the modern formats' ranges.
  options.preview.path = options.profile + ".view.png";
  outcome = ValidateBuildOptions(&options);
  if (outcome.kind == OptionsOutcome::Usage) return Usage(outcome.reason);
  if (!StartUpForBatch()) {
    std::fprintf(stderr, "gyrolux view: not enough memory to start\n");
    return BuildFailed;
  }
  // --color shows as DAT-Export's colour would.
  ExportSettings.colorGiven = options.colorGiven;
  ExportSettings.color[0] = options.color.r;
  ExportSettings.color[1] = options.color.g;
  ExportSettings.color[2] = options.color.b;
  solidpanel::SetOptionsSource(Shown);
  solidpanel::Install();
  solidpanel::SetStartView(options.preview.view);
  sdlview::Options view;
  view.title = Load();
  if (shown.profile.empty()) {
    std::fprintf(stderr, "gyrolux view: %s\n", EscapeControlCharacters(failure).c_str());
    return BuildFailed;
  }
  if (options.sizeGiven) {
    view.width = options.width;
    view.height = options.height;
  }
  view.watched = options.profile;
  view.reload = Load;
  std::string error;
  if (!windowloader::RunView(view, &error)) {
    std::fprintf(stderr, "gyrolux view: cannot open a window: %s\n", EscapeControlCharacters(error).c_str());
    return BuildFailed;
  }
  FreeModelArrays();
  return BuildOk;
}
