// Coarse pitches from ISO 261, hex nut sizes from ISO 4032 (style 1) and hex head heights from
// ISO 4017, for the sizes these standards list; the second-choice diameters are included.
#include "mesh/thread_size.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "mesh/thread_profile.h"

const ThreadSizeRow ThreadSizes[] = {
    // d      P      s     m      k
    {1.0, 0.25, 0, 0, 0},
    {1.2, 0.25, 0, 0, 0},
    {1.4, 0.3, 0, 0, 0},
    {1.6, 0.35, 3.2, 1.3, 0},
    {1.8, 0.35, 0, 0, 0},
    {2.0, 0.4, 4, 1.6, 0},
    {2.5, 0.45, 5, 2, 0},
    {3.0, 0.5, 5.5, 2.4, 2},
    {3.5, 0.6, 0, 0, 0},
    {4.0, 0.7, 7, 3.2, 2.8},
    {5.0, 0.8, 8, 4.7, 3.5},
    {6.0, 1.0, 10, 5.2, 4},
    {7.0, 1.0, 0, 0, 0},
    {8.0, 1.25, 13, 6.8, 5.3},
    {10.0, 1.5, 16, 8.4, 6.4},
    {12.0, 1.75, 18, 10.8, 7.5},
    {14.0, 2.0, 0, 0, 0},
    {16.0, 2.0, 24, 14.8, 10},
    {18.0, 2.5, 0, 0, 0},
    {20.0, 2.5, 30, 18, 12.5},
    {22.0, 2.5, 0, 0, 0},
    {24.0, 3.0, 36, 21.5, 15},
    {27.0, 3.0, 0, 0, 0},
    {30.0, 3.5, 46, 25.6, 18.7},
    {33.0, 3.5, 0, 0, 0},
    {36.0, 4.0, 55, 31, 22.5},
    {39.0, 4.0, 0, 0, 0},
    {42.0, 4.5, 65, 34, 0},
    {45.0, 4.5, 0, 0, 0},
    {48.0, 5.0, 75, 38, 0},
    {52.0, 5.0, 0, 0, 0},
    {56.0, 5.5, 85, 45, 0},
    {60.0, 5.5, 0, 0, 0},
    {64.0, 6.0, 95, 51, 0},
};
const int ThreadSizeCount = sizeof ThreadSizes / sizeof ThreadSizes[0];

const ThreadSizeRow* ThreadSizeOf(double diameter) {
  for (const ThreadSizeRow& row : ThreadSizes)
    if (std::fabs(row.diameter - diameter) < 1e-9) return &row;
  return nullptr;
}

namespace {

// A plain decimal number (digits, at most one point) that takes the whole of text.
bool Decimal(const std::string& text, double* value) {
  if (text.empty() || text.size() > 12) return false;
  int points = 0, digits = 0;
  for (char c : text) {
    if (c == '.') ++points;
    else if (c >= '0' && c <= '9') ++digits;
    else return false;
  }
  if (points > 1 || digits == 0) return false;
  *value = std::strtod(text.c_str(), nullptr);
  return true;
}

std::string Shown(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

bool ParseThreadSpec(const std::string& text, ThreadSpec* spec, std::string* reason) {
  const std::string quoted = "\"" + text + "\"";
  if (text.size() < 2 || (text[0] != 'M' && text[0] != 'm')) {
    *reason = quoted + " is not a metric thread; give M and the diameter, as in M8 or M8x1";
    return false;
  }
  std::string rest = text.substr(1);
  std::size_t x = rest.find_first_of("xX");
  double diameter = 0, pitch = 0;
  if (!Decimal(rest.substr(0, x), &diameter) ||
      (x != std::string::npos && !Decimal(rest.substr(x + 1), &pitch))) {
    *reason = quoted + " is not a metric thread; give M and the diameter, as in M8, and an x "
              "and the pitch for a fine thread, as in M8x1";
    return false;
  }
  if (diameter < MinThreadDiameter || diameter > MaxThreadDiameter) {
    *reason = quoted + ": the diameter must be from 1 to 64 mm";
    return false;
  }
  spec->diameter = diameter;
  spec->row = ThreadSizeOf(diameter);
  spec->fine = x != std::string::npos;
  if (!spec->fine) {
    if (spec->row == nullptr) {
      *reason = quoted + " is not a size of the coarse series; name the pitch, as in M" +
                Shown(diameter) + "x1";
      return false;
    }
    spec->pitch = spec->row->pitch;
    return true;
  }
  // The bolt's core (its minor diameter) must keep at least half the diameter, and a pitch
  // below 0.05 mm is finer than any printer or the table's finest thread.
  const double largest = diameter / 2 / MinorDiameterFactor;
  if (pitch < 0.05 || pitch > largest) {
    *reason = quoted + ": the pitch must be from 0.05 to " + Shown(std::floor(largest * 1000) / 1000) +
              " mm for this diameter, so that the bolt keeps a core of half its diameter";
    return false;
  }
  spec->pitch = pitch;
  return true;
}
