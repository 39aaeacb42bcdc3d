// Every option of `gyrolux build`, `gyrolux view`, `gyrolux thread` and `gyrolux template` as one row of one table:
// its names, its values and their kind, its range and default, its lines of --help, the
// commands that take it and the field it sets. The three commands' parsers and their --help
// come from the table, so an option means one thing and reads one way on every command.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct BuildOptions;
struct OptionsOutcome;

// The commands, as bits of OptionRow::commands.
enum OptionCommand : unsigned {
  BuildCommand = 1,
  ViewCommand = 2,
  ThreadCommand = 4,
  TemplateCommand = 8,
};

// What one value of an option is.
enum class ValueKind {
  None,      // a flag: the option takes no value
  Integer,   // a whole number of at most six digits
  Number,    // a decimal number, finite in single precision
  Word,      // one of OptionRow::words
  FileName,  // a file name, not empty
  Text,      // any text, which the row's setter checks
  List,      // numbers separated by commas ("N[,DEPTH]"), which the row's setter reads
  Size,      // "WxH", each 1 to 16384
};

// The values of an option as the parser read them: the text of each, and what the kind made of
// it (a Number or an Integer in number[], a Word lowered in word[] where the row takes any case).
struct OptionValues {
  const char* text[3] = {nullptr, nullptr, nullptr};
  double number[3] = {0, 0, 0};
  std::string word[3];
  int width = 0, height = 0;  // a Size
};

// Where the range column says there is none.
constexpr double NoLow = -1e300, NoHigh = 1e300;

// The help sections; a row is listed under its section, in the table's order.
enum class OptionGroup {
  Source, Output, Spin, Profile, Spring, Thread, Part, Shape, Transform, Classic, Pictures, Help,
};

struct OptionRow {
  const char* name = nullptr;       // the long name, "--output"
  const char* shortName = nullptr;  // "-o", or nullptr
  unsigned commands = 0;      // OptionCommand bits: the commands that take it
  ValueKind kind = ValueKind::None;         // the first value's kind
  int count = 0;              // how many values follow: 0 to 3
  ValueKind then = ValueKind::None;         // the kind of the values after the first
  const char* words = nullptr;      // a Word's words, "y|z"; "center=centre" is a second name of a word
  bool anyCase = false;           // a Word is taken in any letter case
  const char* noun = nullptr;       // a Word: what a word is ("axis": --up: unknown axis "x" (y or z))
  double low = 0, high = 0;       // the range of a Number or Integer (NoLow, NoHigh: none); high is in it
  bool aboveLow = false;          // low itself is out of the range
  // A value out of the range or not of the kind: "--x: \"v\" is not <notWhat>".
  const char* notWhat = nullptr;
  // A number out of the range, when it has words of its own: "%s" stands for the number.
  const char* outOfRange = nullptr;
  const char* needs = nullptr;        // a missing value: "--x needs <needs>"
  const char* valueName = nullptr;    // the value as --help shows it: "OUTPUT", "R G B"
  const char* defaultText = "";  // the default, as a word or number ("" for none)
  OptionGroup group = OptionGroup::Help;
  const char* help = "";         // the lines of --help, '\n' between them
  const char* field = "";        // the field it sets, for the reader of the table
  // Stores the values; "" or the refusal, the one line's reason. Null for -h, which asks for help.
  std::string (*set)(const OptionValues& values, BuildOptions* options) = nullptr;
};

// The table, in the order --help lists the options.
const OptionRow* OptionTable(std::size_t* count);

// The row of the option that the command takes under this name (long or short); null for none.
const OptionRow* FindOption(OptionCommand command, const std::string& name);

// Reads the command line (argv[1] is the command) into *options through the table: each option
// with its values, and the other arguments into *positional. Stops at --help (Help) or at the
// first refusal (Usage, in the words of the one line).
OptionsOutcome ParseCommandOptions(OptionCommand command, int argc, char** argv, BuildOptions* options,
                                   std::vector<std::string>* positional);

// The option's names and value as --help shows them: "-o, --output OUTPUT".
std::string OptionLabel(const OptionRow& row);

// The options part of a command's --help: each section's heading, its rows and its notes.
std::string OptionsHelp(OptionCommand command);
