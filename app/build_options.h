// `gyrolux build`'s command line (and the other commands', which share its options): read into
// BuildOptions through the option table (app/option_table.h), then checked as a whole, with no
// screen and nothing printed, so that tests can run both in process. A refusal is a value: the
// one line's reason, which the command prints.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/option_table.h"
#include "app/spring_options.h"
#include "app/thread_options.h"
#include "app/preview.h"
#include "app/shape_options.h"
#include "mesh/printability.h"
#include "mesh/profile_shape.h"
#include "mesh/thread_parts.h"
#include "scene/formats.h"
#include "scene/surface_color.h"
#include "scene/up_axis.h"

// Exit statuses.
constexpr int BuildOk = 0;
constexpr int BuildFailed = 1;  // the model refused, a file could not be read or written
constexpr int BadCommand = 2;   // the command line itself is wrong

// One XForm step of the command line.
struct TransformStep {
  enum Kind { Scale, Translate, Rotate } kind;
  float value[3];  // factors, offsets, or the degrees in value[0]
  int16_t axis;    // Rotate: 1 X, 2 Y, 3 Z
};

// `gyrolux thread`'s part: a rod, a bolt (--head hex) or a nut (--nut).
struct ThreadPartRequest {
  bool made = false;  // the options make a standard part, not the profile's solid
  ThreadPartKind kind = ThreadPartKind::Rod;
  bool lengthGiven = false, headGiven = false, nut = false, washer = false;
  HeadKind head = HeadKind::Hex;  // --head
  bool list = false;  // --list: print every size instead of making a part
  bool layFlat = false, pair = false;  // --lay-flat, --pair
  double length = 0;
};

struct BuildOptions {
  std::string profile;  // the profile file, point list or SVG
  std::string output;
  std::string svgPath;  // --svg-path: the id of the SVG's path
  bool axisGiven = false;
  double axisX = 0;     // --axis-x: the axis in the SVG document's coordinates
  bool povLathe = false;  // --pov-object lathe
  const FormatInfo* format = nullptr;
  bool helical = false;
  bool segmentsGiven = false, pitchGiven = false, revolutionsGiven = false;
  long segments = 10, revolutions = 1;
  float pitch = 0.0f;
  bool angleGiven = false, smoothAngleGiven = false;
  double angle = 360.0, smoothAngle = 60.0;
  bool clearanceGiven = false;
  float clearance = 0.0f;
  std::vector<std::string> textures;
  std::vector<TransformStep> steps;
  bool upGiven = false;
  UpAxis up = UpAxis::Y;
  bool colorGiven = false;
  LinearColor color = DefaultSurfaceColor;
  std::string image;
  PreviewRequest preview;  // path empty: no preview
  bool viewGiven = false;
  bool sizeGiven = false;
  int width = 640, height = 480;
  bool quiet = false;
  ThreadBuildOptions threading;  // --thread and its companions
  bool reportJson = false;      // --report json: the report as one JSON object on stdout
  bool densityGiven = false;    // --density: the JSON report adds the mass
  double density = 0.0;         // grams per cubic centimetre
  double overhangAngle = DefaultOverhangAngle;  // --overhang: degrees from the vertical
  std::string paper;  // gyrolux template --paper: a4, letter or a3; empty for the default (a4)
  SpringBuildOptions spring;     // --wire-frame, --ends, --taper, --pitch-to
  ThreadPartRequest part;        // gyrolux thread: --length, --head, --nut
  ShapeBuildOptions shape;  // --sides, --twist, --ribs and the other shaping options
  // The profile stage (app/profile_options.h).
  ProfileShape profileShape;
  bool toleranceGiven = false, wallSideGiven = false, rimGiven = false;

  bool Classic() const { return format->format == ExportFormat::Classic; }
};

// What became of reading the command line.
struct OptionsOutcome {
  enum Kind {
    Run,    // the options are complete and consistent
    Help,   // --help was asked for
    Usage,  // the command line is wrong; reason says how, in the words of the one line
  } kind = Run;
  std::string reason;
};

// Reads each option with its values (argv[1] is "build") and the one profile name; a value
// that an option cannot take is refused here.
OptionsOutcome ParseBuildArguments(int argc, char** argv, BuildOptions* options);
// The same for a command that takes a profile and the options of the table that it takes.
OptionsOutcome ParseProfileArguments(OptionCommand command, int argc, char** argv, BuildOptions* options);
// Checks the options together and fills in what follows from them: the format from the output
// name, the format's up axis, the ranges of the chosen format.
OptionsOutcome ValidateBuildOptions(BuildOptions* options);
// Both, in that order.
OptionsOutcome ReadBuildOptions(int argc, char** argv, BuildOptions* options);

// The preview's size and colour from the options (--size, --color).
void TakePreviewSettings(BuildOptions* options);

// Where the report goes: standard error when the output file is standard output, so that the
// report does not run into the file; standard output otherwise.
std::FILE* ReportStream(const BuildOptions& options);

// A number as it was typed, for messages ("--segments 5000", "--pitch 0.5").
std::string ShownNumber(double value);

// The text of --help.
const std::string& BuildHelpText();
