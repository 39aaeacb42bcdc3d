// `gyrolux build`: a profile file to a scene, mesh or picture in one command, with no screen.
//
// The command runs the model code that the menus run, in the order a user would choose the
// items: Profile-Read, the Spin-Settings and DAT settings, Spin-Revolve or Spin-Helical, the
// XForm steps in the order given, then DAT-Generate (classic) or DAT-Export (the other
// formats). The checks and their message texts are the menus' own; they go to stderr.
#include "app/build_command.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/startup.h"
#include "model/model.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "profile/profile_file.h"
#include "scene/exporters.h"
#include "scene/scene_writer.h"
#include "scene/vertex_normals.h"
#include "solid/helical.h"
#include "solid/revolve.h"
#include "xform/matrix.h"
#include "xform/xform_commands.h"

namespace {

// Exit statuses.
constexpr int BuildOk = 0;
constexpr int BuildFailed = 1;  // the model refused, a file could not be read or written
constexpr int BadCommand = 2;   // the command line itself is wrong

const char HelpText[] =
    "usage: gyrolux build PROFILE -o OUTPUT [options]\n"
    "\n"
    "Reads a profile file (as Profile-Save writes it), spins it, transforms it and writes the\n"
    "solid in one go, with no screen. Everything runs through the same code and the same\n"
    "checks as the menus; a refusal prints the menu's message on stderr.\n"
    "\n"
    "  -o, --output OUTPUT      the file to write (required); it is replaced only when it is\n"
    "                           complete, so a failed build never leaves a partial file\n"
    "  --format FORMAT          classic      the upper-case scene file of DAT-Generate, byte\n"
    "                                        for byte\n"
    "                           pov          a POV-Ray 3.7 scene, ready to render: the mesh2,\n"
    "                                        a default texture, a camera and a light\n"
    "                           pov-include  the mesh2 alone, declared as GyroluxSolid, for\n"
    "                                        your own scenes: object { GyroluxSolid ... }\n"
    "                           obj          Wavefront OBJ (v, vn, f a//a b//b c//c)\n"
    "                           stl          binary STL, Z up, for slicers\n"
    "                           glb          glTF 2.0 binary, for three.js, Blender, game\n"
    "                                        engines and web viewers\n"
    "                           gltf         glTF 2.0 JSON with its buffer inside the file\n"
    "                           3mf          a 3MF model for slicers, Z up; the surface must\n"
    "                                        be closed\n"
    "                           Without --format the extension of OUTPUT decides: .dat\n"
    "                           classic, .pov pov, .inc pov-include, .obj obj, .stl stl, .glb\n"
    "                           glb, .gltf gltf, .3mf 3mf (any letter case).\n"
    "  --up y|z                 the axis that points up in the file (every format but\n"
    "                           classic): Y as the profile stands, or Z, turned a quarter turn\n"
    "                           about X after every --scale, --translate and --rotate; the\n"
    "                           frame stays right-handed. Default z for stl and 3mf, y for\n"
    "                           the others; the pov scene's camera and lights follow it.\n"
    "  --color R G B            the surface colour, each 0 to 1 in linear light: glTF's base\n"
    "                           colour (default a mid grey, 0.5 0.5 0.5), the pov scene's\n"
    "                           pigment (default 0.85 0.72 0.42) and a base material in 3mf;\n"
    "                           obj, stl and pov-include have no colour\n"
    "\n"
    "Units: one model unit is one millimetre in stl and 3mf; --scale sets the size.\n"
    "\n"
    "Spin (Spin menu and Spin-Settings; the default is Spin-Revolve):\n"
    "  --helical                Spin-Helical instead of Spin-Revolve\n"
    "  --segments N             Number_Of_Segments, 1 to 100 (default 10)\n"
    "  --pitch P                Pitch: rise per revolution of the helix (default 0.0, which\n"
    "                           Spin-Helical refuses)\n"
    "  --revolutions R          Revolutions of the helix (default 1)\n"
    "\n"
    "Transform (XForm menu), applied in the order given, each option as often as needed:\n"
    "  --scale X Y Z            XForm-Scale; a factor of 0 is refused\n"
    "  --translate X Y Z        XForm-Translate\n"
    "  --rotate AXIS DEGREES    XForm-Rotate; AXIS is x, y or z\n"
    "\n"
    "Classic scene file only (DAT menu):\n"
    "  --texture LINE           a texture line, up to three times, at most 80 printable\n"
    "                           ASCII characters each; without one every TEXTURE block is\n"
    "                           empty\n"
    "  --clearance C            Bounding_Clearance (default 0.1)\n"
    "\n"
    "Picture (needs the pov format and the povray program):\n"
    "  --render IMAGE.png       renders the written scene with povray into IMAGE.png\n"
    "  --size WxH               the picture's size in pixels (default 640x480)\n"
    "\n"
    "  -h, --help               this text\n"
    "\n"
    "Numbers must be whole arguments: finite decimal numbers, integers for --segments and\n"
    "--revolutions. Options may come before or after PROFILE; -- ends the options.\n"
    "\n"
    "Exit status: 0 when OUTPUT (and IMAGE) were written; 1 when the profile, the spin, the\n"
    "writing or the rendering failed; 2 for a bad command line. Each failure is one line on\n"
    "stderr. On success the triangle count and the dimensions go to stdout, as DAT-Generate\n"
    "reports them.\n";

enum class Format { Classic, Pov, PovInclude, Obj, Stl, Glb, Gltf, ThreeMf };

// The names --format takes, for the messages that list them.
const char FormatNames[] = "classic, pov, pov-include, obj, stl, glb, gltf or 3mf";

// One XForm step of the command line.
struct TransformStep {
  enum Kind { Scale, Translate, Rotate } kind;
  float value[3];  // factors, offsets, or the degrees in value[0]
  int16_t axis;    // Rotate: 1 X, 2 Y, 3 Z
};

struct BuildOptions {
  std::string profile;
  std::string output;
  bool formatGiven = false;
  Format format = Format::Classic;
  bool helical = false;
  bool segmentsGiven = false, pitchGiven = false, revolutionsGiven = false;
  int16_t segments = 0, revolutions = 0;
  float pitch = 0.0f;
  bool clearanceGiven = false;
  float clearance = 0.0f;
  std::vector<std::string> textures;
  std::vector<TransformStep> steps;
  bool upGiven = false;
  UpAxis up = UpAxis::Y;
  bool colorGiven = false;
  LinearColor color = DefaultSurfaceColor;
  std::string image;
  bool sizeGiven = false;
  int width = 640, height = 480;
};

// Prints the one-line reason for a failure; returns status for the caller to pass on.
int Fail(int status, const std::string& reason) {
  std::fprintf(stderr, "gyrolux build: %s\n", reason.c_str());
  return status;
}

int BadUsage(const std::string& reason) {
  std::fprintf(stderr, "gyrolux build: %s (see gyrolux build --help)\n", reason.c_str());
  return BadCommand;
}

// A message of the menus (lines separated by '\n') as one line: the lines joined by one blank,
// without the blanks that lined them up on the screen.
std::string OneLine(const std::string& text) {
  std::string line;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::size_t first = piece.find_first_not_of(' ');
    std::size_t last = piece.find_last_not_of(' ');
    if (first != std::string::npos) {
      if (!line.empty()) line += ' ';
      line += piece.substr(line.empty() ? 0 : first, last + 1 - (line.empty() ? 0 : first));
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return line;
}

std::string Lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A single-precision number that takes the whole argument and is finite once stored.
bool ParseFloat(const char* text, float* out) {
  if (text == nullptr || *text == '\0') return false;
  if (std::isspace(static_cast<unsigned char>(*text))) return false;
  errno = 0;
  char* end = nullptr;
  double value = std::strtod(text, &end);
  if (end == text || *end != '\0') return false;
  if (!std::isfinite(value)) return false;
  float stored = static_cast<float>(value);
  if (!std::isfinite(stored)) return false;
  *out = stored;
  return true;
}

// A 16-bit integer that takes the whole argument.
bool ParseInt16(const char* text, int16_t* out) {
  if (text == nullptr || *text == '\0') return false;
  if (std::isspace(static_cast<unsigned char>(*text))) return false;
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno == ERANGE) return false;
  if (value < INT16_MIN || value > INT16_MAX) return false;
  *out = static_cast<int16_t>(value);
  return true;
}

// "WxH" with both between 1 and 16384.
bool ParseSize(const char* text, int* width, int* height) {
  const char* x = std::strchr(text, 'x');
  if (x == nullptr) x = std::strchr(text, 'X');
  if (x == nullptr) return false;
  std::string w(text, static_cast<std::size_t>(x - text)), h(x + 1);
  for (const std::string* part : {&w, &h}) {
    if (part->empty() || part->size() > 5) return false;
    for (char c : *part)
      if (c < '0' || c > '9') return false;
  }
  *width = std::atoi(w.c_str());
  *height = std::atoi(h.c_str());
  return *width >= 1 && *width <= 16384 && *height >= 1 && *height <= 16384;
}

// True when two names lead to one file: the same path once made absolute and tidied, or, for
// files that exist, one file reached by another name (a link).
bool SameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path pathA = fs::absolute(a, error).lexically_normal();
  if (error) pathA = fs::path(a).lexically_normal();
  fs::path pathB = fs::absolute(b, error).lexically_normal();
  if (error) pathB = fs::path(b).lexically_normal();
  if (pathA == pathB) return true;
  return fs::equivalent(a, b, error);  // false (with error set) when either is missing
}

bool FormatByName(const std::string& name, Format* format) {
  if (name == "classic") *format = Format::Classic;
  else if (name == "pov") *format = Format::Pov;
  else if (name == "pov-include") *format = Format::PovInclude;
  else if (name == "obj") *format = Format::Obj;
  else if (name == "stl") *format = Format::Stl;
  else if (name == "glb") *format = Format::Glb;
  else if (name == "gltf") *format = Format::Gltf;
  else if (name == "3mf") *format = Format::ThreeMf;
  else return false;
  return true;
}

bool FormatByExtension(const std::string& path, Format* format) {
  std::string name = Lowered(path);
  if (EndsWith(name, ".dat")) *format = Format::Classic;
  else if (EndsWith(name, ".pov")) *format = Format::Pov;
  else if (EndsWith(name, ".inc")) *format = Format::PovInclude;
  else if (EndsWith(name, ".obj")) *format = Format::Obj;
  else if (EndsWith(name, ".stl")) *format = Format::Stl;
  else if (EndsWith(name, ".glb")) *format = Format::Glb;
  else if (EndsWith(name, ".gltf")) *format = Format::Gltf;
  else if (EndsWith(name, ".3mf")) *format = Format::ThreeMf;
  else return false;
  return true;
}

// The export format of a modern format.
ExportFormat ExportFormatOf(Format format) {
  switch (format) {
    case Format::Classic:
    case Format::Pov: return ExportFormat::PovScene;
    case Format::PovInclude: return ExportFormat::PovInclude;
    case Format::Obj: return ExportFormat::Obj;
    case Format::Stl: return ExportFormat::Stl;
    case Format::Glb: return ExportFormat::Glb;
    case Format::Gltf: return ExportFormat::Gltf;
    case Format::ThreeMf: return ExportFormat::ThreeMf;
  }
  return ExportFormat::PovScene;
}

const char* FormatLabel(Format format) {
  return format == Format::Classic ? "classic scene file" : ExportFormatName(ExportFormatOf(format));
}

// Reads the command line into options; returns BuildOk or the status of a usage error (with
// its message printed). *help is set for --help.
int ParseCommandLine(int argc, char** argv, BuildOptions* o, bool* help) {
  *help = false;
  bool optionsEnded = false;
  std::vector<std::string> positional;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      positional.push_back(arg);
      continue;
    }
    // True when the next count arguments are there to be the option's values.
    auto values = [&](int count) { return i + count < argc; };
    auto needs = [&](const std::string& what) {
      return BadUsage(arg + " needs " + what);
    };
    auto badNumber = [&](const char* text, const char* what) {
      return BadUsage(arg + ": \"" + text + "\" is not " + what);
    };
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-h" || arg == "--help") {
      *help = true;
      return BuildOk;
    } else if (arg == "-o" || arg == "--output") {
      if (!values(1)) return needs("a file name");
      o->output = argv[++i];
      if (o->output.empty()) return needs("a file name");
    } else if (arg == "--format") {
      if (!values(1)) return needs(std::string("a format: ") + FormatNames);
      std::string name = argv[++i];
      if (!FormatByName(name, &o->format))
        return BadUsage("unknown format \"" + name + "\" (" + FormatNames + ")");
      o->formatGiven = true;
    } else if (arg == "--up") {
      if (!values(1)) return needs("an axis, y or z");
      std::string axis = Lowered(argv[++i]);
      if (axis == "y") o->up = UpAxis::Y;
      else if (axis == "z") o->up = UpAxis::Z;
      else return BadUsage("--up: unknown axis \"" + std::string(argv[i]) + "\" (y or z)");
      o->upGiven = true;
    } else if (arg == "--color") {
      if (!values(3)) return needs("three numbers R G B, each 0 to 1");
      float rgb[3] = {};
      for (int k = 0; k < 3; ++k)
        if (!ParseFloat(argv[i + 1 + k], &rgb[k]) || rgb[k] < 0.0f || rgb[k] > 1.0f)
          return badNumber(argv[i + 1 + k], "a number from 0 to 1");
      i += 3;
      o->color = {rgb[0], rgb[1], rgb[2]};
      o->colorGiven = true;
    } else if (arg == "--helical") {
      o->helical = true;
    } else if (arg == "--segments" || arg == "--revolutions") {
      if (!values(1)) return needs("an integer");
      int16_t value = 0;
      if (!ParseInt16(argv[i + 1], &value))
        return badNumber(argv[i + 1], "an integer from -32768 to 32767");
      ++i;
      if (arg == "--segments") {
        o->segments = value;
        o->segmentsGiven = true;
      } else {
        o->revolutions = value;
        o->revolutionsGiven = true;
      }
    } else if (arg == "--pitch" || arg == "--clearance") {
      if (!values(1)) return needs("a number");
      float value = 0.0f;
      if (!ParseFloat(argv[i + 1], &value)) return badNumber(argv[i + 1], "a finite number");
      ++i;
      if (arg == "--pitch") {
        o->pitch = value;
        o->pitchGiven = true;
      } else {
        o->clearance = value;
        o->clearanceGiven = true;
      }
    } else if (arg == "--scale" || arg == "--translate") {
      if (!values(3)) return needs("three numbers X Y Z");
      TransformStep step = {};
      step.kind = arg == "--scale" ? TransformStep::Scale : TransformStep::Translate;
      for (int k = 0; k < 3; ++k)
        if (!ParseFloat(argv[i + 1 + k], &step.value[k]))
          return badNumber(argv[i + 1 + k], "a finite number");
      i += 3;
      if (step.kind == TransformStep::Scale &&
          (step.value[0] == 0.0f || step.value[1] == 0.0f || step.value[2] == 0.0f))
        return BadUsage("--scale: a factor of 0 is refused, as XForm-Scale refuses it");
      o->steps.push_back(step);
    } else if (arg == "--rotate") {
      if (!values(2)) return needs("an axis (x, y or z) and degrees");
      TransformStep step = {};
      step.kind = TransformStep::Rotate;
      std::string axis = Lowered(argv[i + 1]);
      if (axis == "x") step.axis = 1;
      else if (axis == "y") step.axis = 2;
      else if (axis == "z") step.axis = 3;
      else return BadUsage("--rotate: unknown axis \"" + std::string(argv[i + 1]) + "\" (x, y or z)");
      if (!ParseFloat(argv[i + 2], &step.value[0])) return badNumber(argv[i + 2], "a finite number");
      i += 2;
      o->steps.push_back(step);
    } else if (arg == "--texture") {
      if (!values(1)) return needs("a line of text");
      std::string line = argv[++i];
      if (o->textures.size() == 3) return BadUsage("--texture may be given at most three times");
      if (line.size() > 80) return BadUsage("--texture: a line holds at most 80 characters");
      // The texture field of the menus takes printable ASCII only; a line end or other control
      // character would break the block structure of the scene file.
      for (char c : line)
        if (c < 32 || c > 126)
          return BadUsage("--texture: a line holds printable ASCII characters only");
      o->textures.push_back(line);
    } else if (arg == "--render") {
      if (!values(1)) return needs("an image file name");
      o->image = argv[++i];
      if (o->image.empty()) return needs("an image file name");
    } else if (arg == "--size") {
      if (!values(1)) return needs("a size WxH");
      if (!ParseSize(argv[i + 1], &o->width, &o->height))
        return BadUsage("--size: \"" + std::string(argv[i + 1]) +
                        "\" is not a size WxH (1 to 16384 each)");
      ++i;
      o->sizeGiven = true;
    } else {
      return BadUsage("unknown option \"" + arg + "\"");
    }
  }

  if (positional.empty()) return BadUsage("no profile file given");
  if (positional.size() > 1) return BadUsage("one profile file only (\"" + positional[1] + "\" is extra)");
  o->profile = positional[0];
  if (o->output.empty()) return BadUsage("no output file given (-o OUTPUT)");
  if (SameFile(o->output, o->profile)) return BadUsage("OUTPUT would replace the profile file");
  if (!o->formatGiven && !FormatByExtension(o->output, &o->format))
    return BadUsage("cannot tell the format from \"" + o->output + "\"; use --format " + FormatNames);
  if (o->format != Format::Classic && (!o->textures.empty() || o->clearanceGiven))
    return BadUsage("--texture and --clearance belong to the classic format only");
  if (o->format == Format::Classic && o->colorGiven)
    return BadUsage("--color belongs to the modern formats; the classic format takes --texture");
  if (!o->upGiven) o->up = DefaultUpAxis(ExportFormatOf(o->format));
  if (o->sizeGiven && o->image.empty()) return BadUsage("--size goes with --render");
  if (!o->image.empty() && o->format != Format::Pov)
    return BadUsage("--render needs the pov format (an OUTPUT ending in .pov, or --format pov)");
  if (!o->image.empty() && SameFile(o->image, o->output))
    return BadUsage("--render needs an image name other than OUTPUT");
  if (!o->image.empty() && SameFile(o->image, o->profile))
    return BadUsage("IMAGE would replace the profile file");
  return BuildOk;
}

// Start-up in batch: the menus' StartUp with its memory report answered at once. Should it end
// the program (no memory), the reason goes to stderr and the status is not 0.
void BatchShutdown(int) {
  std::string last;
  for (int row = machine::TextRows - 1; row >= 0 && last.empty(); --row) {
    std::string text;
    for (int col = 0; col < machine::TextColumns; ++col) text += static_cast<char>(machine::Text[row][col].ch);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    last = text;
  }
  std::fprintf(stderr, "gyrolux build: start-up failed: %s\n", last.c_str());
  std::fflush(stderr);
  std::_Exit(BuildFailed);
}

void BatchStartUp() {
  machine::SetShutdownHandler(BatchShutdown);
  machine::PushKey(0x1C0D);  // the key that the memory report waits for
  StartUp();
  machine::SetShutdownHandler(nullptr);
}

std::string JoinLines(const SpinMessage& message) {
  std::string text;
  for (int i = 0; i < message.count; ++i) {
    if (i > 0) text += '\n';
    text += message.lines[i];
  }
  return OneLine(text);
}

// One XForm step, as the XForm command of its kind applies it once its input is accepted.
void ApplyStep(const TransformStep& step) {
  switch (step.kind) {
    case TransformStep::Scale: ApplyScale(step.value[0], step.value[1], step.value[2]); break;
    case TransformStep::Translate:
      ApplyTranslation(step.value[0], step.value[1], step.value[2]);
      break;
    case TransformStep::Rotate: ApplyRotation(step.axis, step.value[0]); break;
  }
}

void PrintBounds(const char* title, double minX, double maxX, double minY, double maxY,
                 double minZ, double maxZ) {
  std::printf("%s\n", title);
  std::printf("   X %10.5f %10.5f  Y %10.5f %10.5f  Z %10.5f %10.5f\n", minX, maxX, minY, maxY, minZ,
              maxZ);
}

// The failures of a save, in the words DAT-Generate uses for them on the screen.
std::string CantOpen(const std::string& path) { return "Can't open " + path + " for some reason"; }
std::string WriteError(const std::string& path) {
  return "Error writing " + path + ", nothing was saved; any old file of that name is unchanged";
}
std::string TooLarge() { return "The solid is too large to write (numbers not finite), nothing was saved"; }

// Puts a file name into a povray option; false when no quoting can hold it.
bool PovOption(const char* key, const std::string& path, std::string* option) {
  char quote = '\'';
  if (path.find('\'') != std::string::npos) quote = '"';
  if (quote == '"' && path.find('"') != std::string::npos) return false;
  *option = std::string(key) + "=" + quote + path + quote;
  return true;
}

// The line of a povray log that says what went wrong: the first that reports an error
// ("Parse Error: ...", "Cannot create ..."), or else the last line with text. Empty when the log
// has none.
std::string PovrayComplaint(const std::string& logPath) {
  std::FILE* f = std::fopen(logPath.c_str(), "r");
  if (f == nullptr) return "";
  std::string last, complaint;
  char line[1024];
  while (complaint.empty() && std::fgets(line, sizeof line, f) != nullptr) {
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
      text.pop_back();
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) continue;
    last = text.substr(begin);
    if (last.find("Error") != std::string::npos || last.find("Cannot") != std::string::npos)
      complaint = last;
  }
  std::fclose(f);
  return complaint.empty() ? last : complaint;
}

// Renders the pov file into image with povray: into a temporary picture beside the image first,
// which is then saved over the image, so that a failed render leaves no partial picture.
int Render(const BuildOptions& o) {
  std::string temp = o.image + ".gyrolux-render.png";
  std::string input, output;
  if (!PovOption("Input_File_Name", o.output, &input) || !PovOption("Output_File_Name", temp, &output))
    return Fail(BuildFailed, "cannot pass a file name holding both kinds of quotes to povray");
  std::string width = "+W" + std::to_string(o.width), height = "+H" + std::to_string(o.height);
  const char* args[] = {"povray", input.c_str(), output.c_str(), width.c_str(), height.c_str(),
                        "-D", "+FN", "+A", "-V", "-GS", "-GR", nullptr};
  std::remove(temp.c_str());
  // povray's banner and statistics go to a log; only its error, if any, reaches the user.
  // The log sits beside the pov file, whose folder is known to be writable.
  std::string log = o.output + ".gyrolux-povray.log";
  int status = RunProgram(args, log.c_str());
  std::string povrayError = PovrayComplaint(log);
  std::remove(log.c_str());
  if (status == 127) {
    std::remove(temp.c_str());
    return Fail(BuildFailed, "cannot run povray: is POV-Ray installed and on the PATH? (" +
                                 o.output + " was written)");
  }
  std::FILE* rendered = status == 0 ? std::fopen(temp.c_str(), "rb") : nullptr;
  if (rendered == nullptr) {
    std::remove(temp.c_str());
    if (status == 0) return Fail(BuildFailed, "povray made no picture of " + o.output);
    return Fail(BuildFailed, "povray failed on " + o.output + " (exit status " +
                                 std::to_string(status) + (povrayError.empty() ? "" : ": ") +
                                 povrayError + "), no picture written");
  }
  SaveFile* save = SaveOpen(o.image.c_str());
  bool ok = save != nullptr;
  char buffer[65536];
  std::size_t n = 0;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, rendered)) > 0) SaveWrite(save, buffer, n);
  if (std::ferror(rendered)) ok = false;
  std::fclose(rendered);
  std::remove(temp.c_str());
  if (save == nullptr) return Fail(BuildFailed, CantOpen(o.image));
  if (!ok) {
    SaveAbandon(save);
    return Fail(BuildFailed, "cannot read the picture that povray made");
  }
  if (!SaveCommit(save)) return Fail(BuildFailed, WriteError(o.image));
  std::printf("Picture %dx%d rendered to %s\n", o.width, o.height, o.image.c_str());
  return BuildOk;
}

int Build(const BuildOptions& o) {
  BatchStartUp();

  // Profile-Read.
  static ProfileFileData data;
  char message[400];
  if (!ReadProfileFile(o.profile.c_str(), &data, message, sizeof message))
    return Fail(BuildFailed, OneLine(message));
  std::snprintf(ProfileReadName, sizeof ProfileReadName, "%s", o.profile.c_str());
  TakeProfileIntoModel(data);

  // Spin-Settings and DAT settings.
  if (o.segmentsGiven) SegmentsPerRev = o.segments;
  if (o.pitchGiven) DeltaYPerRev = o.pitch;
  if (o.revolutionsGiven) NumRevolutions = o.revolutions;
  if (o.clearanceGiven) BoundingClearance = o.clearance;
  for (std::size_t k = 0; k < o.textures.size(); ++k)
    std::snprintf(TextureString[k + 1], 81, "%s", o.textures[k].c_str());

  // Spin-Revolve or Spin-Helical.
  SpinMessage refusal = {};
  if (o.helical) {
    if (HelicalRefusal(&refusal)) return Fail(BuildFailed, JoinLines(refusal));
    HelicalSweep(NumProfilePoints, SegmentsPerRev, ProfilePoints, DeltaYPerRev, NumRevolutions);
    HelicalDone = 1;
    RevolveDone = 0;
  } else {
    if (RevolveRefusal(&refusal)) return Fail(BuildFailed, JoinLines(refusal));
    RevolveProfile(NumProfilePoints, SegmentsPerRev, ProfilePoints);
    RevolveDone = 1;
    HelicalDone = 0;
  }

  // XForm, in the order given; the net transform is applied once at the end, which gives the
  // vertices that applying it after every step would give.
  for (const TransformStep& step : o.steps) ApplyStep(step);
  ApplyNetTransform();

  // DAT-Generate's guard.
  if (NumFacets == 0 || (RevolveDone == 0 && HelicalDone == 0))
    return Fail(BuildFailed, "Facets have not been calculated, use Spin-Revolve or Spin-Helical");

  ComputeVertexNormals();
  uint32_t triangles = 0;
  if (o.format == Format::Classic) {
    std::snprintf(SceneFileName, sizeof SceneFileName, "%s", o.output.c_str());
    switch (TryWriteSceneText(o.output.c_str(), &triangles)) {
      case SceneWriteResult::Written: break;
      case SceneWriteResult::OpenFailed: return Fail(BuildFailed, CantOpen(o.output));
      case SceneWriteResult::WriteFailed: return Fail(BuildFailed, WriteError(o.output));
      case SceneWriteResult::NotFinite: return Fail(BuildFailed, TooLarge());
    }
  } else {
    ComputeExtents();
    ExportOptions options;
    options.up = o.up;
    options.color = o.color;
    options.colorGiven = o.colorGiven;
    std::string refusal;
    switch (WriteExport(ExportFormatOf(o.format), o.output.c_str(), options, &triangles, &refusal)) {
      case ExportResult::Written: break;
      case ExportResult::OpenFailed: return Fail(BuildFailed, CantOpen(o.output));
      case ExportResult::WriteFailed: return Fail(BuildFailed, WriteError(o.output));
      case ExportResult::NotFinite: return Fail(BuildFailed, TooLarge());
      case ExportResult::Refused: return Fail(BuildFailed, refusal + "; nothing was written");
    }
  }

  std::printf("%lu triangles written to %s (%s)\n", static_cast<unsigned long>(triangles),
              o.output.c_str(), FormatLabel(o.format));
  PrintBounds("Actual maximum XYZ dimensions were:", Extents[ExtMinX], Extents[ExtMaxX],
              Extents[ExtMinY], Extents[ExtMaxY], Extents[ExtMinZ], Extents[ExtMaxZ]);
  if (o.format == Format::Classic) {
    long double c = BoundingClearance;
    PrintBounds("Bounding planes written surround:", static_cast<double>(Extents[ExtMinX] - c),
                static_cast<double>(Extents[ExtMaxX] + c), static_cast<double>(Extents[ExtMinY] - c),
                static_cast<double>(Extents[ExtMaxY] + c), static_cast<double>(Extents[ExtMinZ] - c),
                static_cast<double>(Extents[ExtMaxZ] + c));
  }
  std::fflush(stdout);

  if (!o.image.empty()) return Render(o);
  return BuildOk;
}

}  // namespace

int RunBuildCommand(int argc, char** argv) {
  BuildOptions options;
  bool help = false;
  int status = ParseCommandLine(argc, argv, &options, &help);
  if (status != BuildOk) return status;
  if (help) {
    std::fputs(HelpText, stdout);
    return BuildOk;
  }
  status = Build(options);
  FreeModelArrays();
  return status;
}
