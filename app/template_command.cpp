// `gyrolux template`: the profile read and shaped as `gyrolux build` would (the source, the
// profile stage's spline and wall, --scale) through the one pipeline, then its half profile laid
// out at full size (app/template_drawing) and written as SVG, or as PDF where the program
// carries the PDF writer.
#include "app/template_command.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/build_command.h"
#include "app/build_options.h"
#include "app/build_recipe.h"
#include "app/build_refusal.h"
#include "app/option_table.h"
#include "app/startup.h"
#include "app/template_drawing.h"
#include "mesh/solid_pipeline.h"
#include "model/model.h"
#include "pc/platform.h"
#include "source/profile_source.h"
#include "text/escape_text.h"

namespace {

const char HelpNotes[] =
    "The diameters are those of the profile's points (for --spline, the points given, which\n"
    "the curve passes through), one decimal; a point on the axis has none. Numbers are\n"
    "millimetres, a model unit a millimetre.\n"
    "\n"
    "Exit status: 0 when FILE was written; 1 when the profile or the writing failed; 2 for a\n"
    "bad command line.\n";

int Usage(const std::string& reason) {
  std::fprintf(stderr, "gyrolux template: %s (see gyrolux template --help)\n", EscapeControlCharacters(reason).c_str());
  return BadCommand;
}

int Failed(const std::string& reason) {
  std::fprintf(stderr, "gyrolux template: %s\n", EscapeControlCharacters(reason).c_str());
  return BuildFailed;
}

bool EndsWith(const std::string& name, const char* ending) {
  std::string lowered = name;
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const std::string e = ending;
  return lowered.size() > e.size() && lowered.compare(lowered.size() - e.size(), e.size(), e) == 0;
}

std::string Stem(const std::string& path) {
  std::string stem = path.substr(path.find_last_of('/') + 1);
  return stem;
}

int Make(BuildOptions& o) {
  const bool pdf = EndsWith(o.output, ".pdf");
  if (o.output.empty()) return Usage("no output file given (-o FILE.svg or -o FILE.pdf)");
  if (!pdf && !EndsWith(o.output, ".svg"))
    return Usage("cannot tell the kind of template from \"" + o.output + "\"; name it .svg or .pdf");
  if (!pdf && !o.paper.empty()) return Usage("--paper belongs to a PDF template; an SVG is the part's own size");
  const PaperSize* paper = PaperByName(o.paper.empty() ? "a4" : o.paper);
  const TemplatePdfWriter writer = RegisteredTemplatePdfWriter();
  if (pdf && writer == nullptr)
    return Failed("a PDF template is written by the native program only; here, write FILE.svg and print that");
  if (o.profileShape.wall == 0 && (o.wallSideGiven || o.rimGiven))
    return Usage(std::string(o.wallSideGiven ? "--wall-side" : "--rim") + " goes with --wall, the wall's thickness");

  Recipe recipe = RecipeOfBuild(o);
  // A template is flat: the profile's plane, x across and y along the axis. --scale's Z would
  // make the rings ellipses, which a lathe does not turn.
  const double (&m)[3][4] = recipe.transform;
  const double across = std::fabs(m[0][0]), along = m[1][1];
  if (std::fabs(std::fabs(m[2][2]) - across) > 1e-6 * across)
    return Usage("--scale: a turned part is round, so its X and Z factors must be alike");
  if (!StartUpForBatch()) return Failed("not enough memory to start");
  ProfileSource source;
  if (const SourceError error = ReadProfileSource(o.profile.c_str(), SourceOptionsOf(recipe.source), &source))
    return Failed(SourceFailure(o.profile, error));
  // The profile stage and the checks of the solid, as build runs them; a coarse sweep, since
  // only the swept profile is read.
  o.format = &InfoOf(ExportFormat::Stl);
  recipe.sweep.segments = 12;
  SolidInputs inputs;
  inputs.shading = false;
  const Solid solid = BuildSolid(recipe, ProfileOfSource(source), inputs);
  if (!solid.Built()) return Failed(BuildRefusalLine(solid, o, source));

  auto placed = [&](const ProfileXY& p) { return ProfileXY{p.x * across, p.y * along}; };
  std::vector<ProfileXY> profile, labelled;
  for (const ProfileXY& p : solid.swept.profile) profile.push_back(placed(p));
  const bool closed = profile.size() > 2 && (profile.front() == profile.back() ||
                                             (profile.front().x == 0 && profile.back().x == 0));
  if (o.profileShape.spline && o.profileShape.wall == 0 && !source.points.empty()) {
    for (const ProfileXY& p : source.points) labelled.push_back(placed(p));
  } else if (profile.size() <= 60) {
    labelled = profile;
  } else {
    // A drawing's curve, flattened into many chords: every few points, and the ends.
    const std::size_t every = (profile.size() + 39) / 40;
    for (std::size_t k = 0; k < profile.size(); k += every) labelled.push_back(profile[k]);
    labelled.push_back(profile.back());
  }
  const TemplateDrawing drawing =
      LayOutTemplate(profile, closed, labelled, "GYROLUX turning template: " + Stem(o.profile) + ", 1:1, mm");

  int pages = 1;
  if (pdf) {
    const std::string problem = writer(drawing, *paper, o.output, &pages);
    if (!problem.empty()) return Failed(problem);
  } else {
    const std::string svg = TemplateSvg(drawing);
    SaveFile* save = SaveOpen(o.output.c_str());
    if (save == nullptr) return Failed("cannot create " + o.output + "; check that its folder exists and may be written");
    SaveWrite(save, svg.data(), svg.size());
    if (!SaveCommit(save))
      return Failed("error writing " + o.output + " (is the disk full?); any old file of that name is unchanged");
  }
  if (!o.quiet) {
    char line[200];
    const ProfileBounds b = BoundsOfProfile(profile);
    std::snprintf(line, sizeof line, "template 1:1, length %.1f mm, largest diameter %.1f mm, ", b.Height(),
                  2 * b.maxX);
    std::string text = line;
    if (pdf) {
      text += std::to_string(pages) + (pages == 1 ? " page " : " pages ") + paper->name;
    } else {
      std::snprintf(line, sizeof line, "%.1f x %.1f mm", drawing.width, drawing.height);
      text += line;
    }
    std::printf("%s: %s\n", EscapeControlCharacters(o.output).c_str(), text.c_str());
  }
  return BuildOk;
}

}  // namespace

const std::string& TemplateHelpText() {
  static const std::string text = OptionsHelp(TemplateCommand) + HelpNotes;
  return text;
}

int RunTemplateCommand(int argc, char** argv) {
  BuildOptions options;
  const OptionsOutcome outcome = ParseProfileArguments(TemplateCommand, argc, argv, &options);
  if (outcome.kind == OptionsOutcome::Help) {
    std::fputs(TemplateHelpText().c_str(), stdout);
    return BuildOk;
  }
  if (outcome.kind == OptionsOutcome::Usage) return Usage(outcome.reason);
  const int status = Make(options);
  FreeModelArrays();
  return status;
}
