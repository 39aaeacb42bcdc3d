// Replay keys for DAT-Export's settings form: its rows top down, and the keys that open the
// form, move the highlight and set a row.
#pragma once
#include <string>

namespace exportform {

// The rows of the form, top down.
enum Row {
  Segments, Angle, SmoothAngle, UpAxis, Colour, Sides, Twist, Ribs, Waves, Knurl, ReliefImage, ReliefDepth,
  ReliefSize, Fade, Thread, ThreadHeights, ThreadClearance, WireFrame, SpringEnds, Taper, PitchTo, Spline, Tolerance,
  Wall, WallSide, Rim, OverhangView, Write
};
constexpr int RowCount = 28;

// Keys that move the highlight from the first row to row.
inline std::string Down(int row) {
  std::string keys;
  for (int k = 0; k < row; ++k) keys += "key Down\n";
  return keys;
}

// Opens DAT-Export for name (a name whose extension names a format), from the DAT menu.
inline std::string Export(const std::string& name) { return "key e\ntype " + name + "\nkey Enter\n"; }

// From the first row: sets row to text and goes back to the first row.
inline std::string Set(int row, const std::string& text) {
  std::string keys = Down(row) + "key Enter\ntype " + text + "\nkey Enter\n";
  for (int k = 0; k < row; ++k) keys += "key Up\n";
  return keys;
}

}  // namespace exportform
