// The ISO metric thread sizes: the coarse pitch of each nominal diameter (ISO 261) and the hex
// of its nut (ISO 4032) and its bolt head (ISO 4017), in one table, and the size names that
// pick them ("M8", "M8x1").
#pragma once
#include <string>

// One row of the size table, in millimetres. A figure the standards do not give for a size
// is 0.
struct ThreadSizeRow {
  double diameter;    // nominal (major) diameter d
  double pitch;       // coarse pitch P
  double flats;       // width across flats s of the nut and the head
  double nutHeight;   // nut height m (maximum)
  double headHeight;  // head height k (maximum)
};

// The table, smallest diameter first; ThreadSizeCount rows.
extern const ThreadSizeRow ThreadSizes[];
extern const int ThreadSizeCount;

// A thread as named: its diameter and pitch, and the hex of its size when the table has one.
struct ThreadSpec {
  double diameter = 0;
  double pitch = 0;
  bool fine = false;          // the pitch was named (M8x1), not taken from the table
  const ThreadSizeRow* row = nullptr;  // the table's row of this diameter, if any
};

// The smallest and largest diameters a name may give.
constexpr double MinThreadDiameter = 1.0;
constexpr double MaxThreadDiameter = 64.0;

// Reads "M<d>" (the coarse pitch of d, which must be in the table) or "M<d>x<P>" (any d from 1
// to 64 and a pitch that leaves the bolt a core of at least half its diameter). On failure
// returns false and says why in *reason, in words fit for a message ("M7.5 is not a size of
// the coarse series; name the pitch, as in M7.5x1").
bool ParseThreadSpec(const std::string& text, ThreadSpec* spec, std::string* reason);

// The row of diameter d, or nullptr.
const ThreadSizeRow* ThreadSizeOf(double diameter);
