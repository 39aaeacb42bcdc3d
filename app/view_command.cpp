// `gyrolux view`: the build command's spin and transform options, the profile read as the
// batch reads it, and the 3D panel in the view window. The window's title holds the mesh report
// line; when the profile file changes the solid is built again, and a profile that cannot be
// read leaves the last solid in view with the reason in the title.
#include "app/view_command.h"

#include <cstdio>
#include <string>

#include "app/build_command.h"
#include "app/build_options.h"
#include "app/build_recipe.h"
#include "app/option_table.h"
#include "app/solid_panel.h"
#include "app/startup.h"
#include "devices/window_loader.h"
#include "scene/export_relief.h"
#include "source/profile_source.h"
#include "text/escape_text.h"

namespace {

BuildOptions options;
solidpanel::PanelSolid shown;     // what the panel shows: the recipe of the last profile that could be read
bool loaded = false;  // a profile has been read
std::string failure;  // why the profile could not be read the last time, or empty

solidpanel::PanelSolid Shown() { return shown; }

// Reads the profile and makes the recipe the panel shows; returns the title.
std::string Load() {
  ProfileSource source;
  const std::string name = "GYROLUX view: " + options.profile + ": ";
  const Recipe recipe = RecipeOfBuild(options);
  if (const SourceError error = ReadProfileSource(options.profile.c_str(), SourceOptionsOf(recipe.source), &source)) {
    failure = SourceFailure(options.profile, error);
    return name + failure;
  }
  failure.clear();
  shown = {recipe, ProfileOfSource(source), options.preview.paintOverhang, options.overhangAngle};
  loaded = true;
  return name + solidpanel::Report();
}

int Usage(const std::string& reason) {
  std::fprintf(stderr, "gyrolux view: %s (see gyrolux view --help)\n",
               EscapeControlCharacters(reason).c_str());
  return BadCommand;
}

}  // namespace

int RunViewCommand(int argc, char** argv) {
  // The table's rows that view takes: those that make the solid, and the window's.
  OptionsOutcome outcome = ParseProfileArguments(ViewCommand, argc, argv, &options);
  if (outcome.kind == OptionsOutcome::Help) {
    std::fputs(OptionsHelp(ViewCommand).c_str(), stdout);
    return BuildOk;
  }
  if (outcome.kind == OptionsOutcome::Usage) return Usage(outcome.reason);
  // Checked as a build that writes only a preview would be: the modern formats' ranges.
  options.preview.path = options.profile + ".view.png";
  outcome = ValidateBuildOptions(&options);
  if (outcome.kind == OptionsOutcome::Usage) return Usage(outcome.reason);
  if (!StartUpForBatch()) {
    std::fprintf(stderr, "gyrolux view: not enough memory to start\n");
    return BuildFailed;
  }
  SetReliefImageReader(ReadReliefPng);
  solidpanel::SetSolidSource(Shown);
  solidpanel::Install();
  solidpanel::SetStartView(options.preview.view);
  sdlview::Options view;
  view.title = Load();
  if (!loaded) {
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
