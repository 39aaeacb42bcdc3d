// The thread sizes of every family, each from its standard's table, and the names that pick
// them: ISO metric ("M8", "M8x1"), unified inch ("1/4-20UNC", "#10-32UNF", "1/4-32UNEF"), British
// pipe parallel and taper ("G1/2", "R1/2", "Rp1/2"), American pipe taper ("1/2-14NPT"),
// trapezoidal ("Tr20x4"), ACME ("1/2-10ACME"), buttress ("S20x4") and bottle finishes ("28-400",
// "PCO1881"). One parser reads them all into a ThreadSpec: its tooth (mm), the standard's part
// sizes, and its figures for the list.
#pragma once
#include <string>
#include <vector>

#include "mesh/thread_profile.h"

// One row of the metric size table, in millimetres. A figure the standards do not give for a
// size is 0.
struct ThreadSizeRow {
  double diameter;    // nominal (major) diameter d
  double pitch;       // coarse pitch P
  double flats;       // width across flats s of the nut and the head
  double nutHeight;   // nut height m (maximum)
  double headHeight;  // head height k (maximum)
};

// The metric table, smallest diameter first; ThreadSizeCount rows.
extern const ThreadSizeRow ThreadSizes[];
extern const int ThreadSizeCount;

enum class ThreadFamily {
  Metric,       // ISO 261 sizes, ISO 68-1 tooth
  Unified,      // ASME B1.1 UNC, UNF, UNEF: ISO 68-1's tooth in inches
  PipeParallel, // ISO 228-1 G (and ISO 7-1 Rp): Whitworth's 55 degree rounded tooth
  PipeTaper,    // ISO 7-1 R (Rc inside): the same tooth, tapered 1 in 16
  Npt,          // ASME B1.20.1: 60 degrees, flat crests and roots, tapered 1 in 16
  Trapezoidal,  // ISO 2904 tooth, ISO 2902 sizes
  Acme,         // ASME B1.5 general purpose
  Buttress,     // DIN 513
  Bottle,       // SPI/GPI 400, 410, 415 and PCO 1810, 1881 finishes
};

// A thread as named. Lengths in mm.
struct ThreadSpec {
  ThreadFamily family = ThreadFamily::Metric;
  double diameter = 0;  // the external thread's major diameter (at its small end for a taper)
  double pitch = 0;
  bool fine = false;          // metric: the pitch was named (M8x1), not taken from the table
  const ThreadSizeRow* row = nullptr;  // metric: the table's row of this diameter, if any
  ToothForm form;             // the tooth, its radii at height 0
  // The nut's (socket's, cap's) width across flats and height, and a bolt head's height; 0
  // where there is none. Metric sizes take ISO 4032 and ISO 4017; other families a hex of
  // 1.5 d across flats, a nut 0.8 d high and a head 0.65 d high (a taper's socket is its
  // hand-tight engagement long, a bottle's cap the finish's height).
  double flats = 0, nutHeight = 0, headHeight = 0;
  // A taper's hand-tight engagement (NPT's L1, ISO 7-1's gauge length), from the small end.
  double engagement = 0;
  // A bottle finish's thread start S below the top, finish height H and thread starts.
  double threadStart = 0, finishHeight = 0;
  int starts = 1;
};

// The smallest and largest diameters an M name may give.
constexpr double MinThreadDiameter = 1.0;
constexpr double MaxThreadDiameter = 64.0;

// Reads a thread's name (the forms above, letters in either case). On failure returns false and
// says why in *reason, in words fit for a message ("M7.5 is not a size of the coarse series;
// name the pitch, as in M7.5x1").
bool ParseThreadSpec(const std::string& text, ThreadSpec* spec, std::string* reason);

// The metric row of diameter d, or nullptr.
const ThreadSizeRow* ThreadSizeOf(double diameter);

// Every size of every family that the tables hold, by name, as ParseThreadSpec reads them.
std::vector<std::string> ListedThreadNames();

// One line of gyrolux thread --list for a parsed size: its name, family, the external thread's
// major and minor diameters, the nut's minor diameter, and the pitch (with threads per inch for
// inch sizes).
std::string ThreadListLine(const std::string& name, const ThreadSpec& spec);
