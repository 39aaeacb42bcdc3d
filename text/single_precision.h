// Rounding to single precision that every optimization level keeps.
#pragma once

// The value rounded to the nearest float. The classic arithmetic stores many results in
// single precision and its output depends on that rounding; a plain cast is not enough under
// g++ -O2, whose vectoriser has been seen to store the double results of sin and cos where the
// code rounded them to float. A store through a volatile float cannot be skipped or folded.
inline float RoundToSingle(long double value) {
  volatile float stored = static_cast<float>(value);
  return stored;
}
