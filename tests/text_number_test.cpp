// Numbers as text: the fast paths give printf's text, and the printf-only shortest form (the
// browser build's) gives the text of std::to_chars.
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Floats of every magnitude and sign, with the awkward ones first: zeros, powers of two and ten,
// the smallest and largest, and values whose shortest text changes between fixed and scientific.
std::vector<float> SampleFloats() {
  std::vector<float> values = {0.0f,   -0.0f,    1.0f,        -1.0f,   0.1f,     0.85f,
                               1e-5f,  0.0001f,  0.001f,      100000.0f, 123456.0f, 1234567.0f,
                               1e7f,   16777216.0f, 3.4028235e38f, 1.17549435e-38f, 1e-45f,
                               0.5f,   1024.0f,  1e10f,       -2.5e-7f};
  // Powers of two and small multiples of them, whose exact decimals end in ...5 and so tie
  // when rounded to nine digits; and the floats on either side of each power of ten, where
  // rounding carries into a new digit and the style turns between fixed and scientific.
  for (int e = -149; e <= 127; ++e)
    for (float k : {1.0f, 3.0f, 5.0f, 7.0f}) values.push_back(std::ldexp(k, e));
  for (int e = -38; e <= 38; ++e) {
    const float ten = std::pow(10.0f, static_cast<float>(e));
    values.insert(values.end(), {ten, std::nextafter(ten, 0.0f), std::nextafter(ten, INFINITY)});
  }
  std::mt19937 random(7);
  std::uniform_int_distribution<uint32_t> bits;
  while (values.size() < 20000) {
    uint32_t b = bits(random);
    float v;
    std::memcpy(&v, &b, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
  }
  std::uniform_real_distribution<float> ordinary(-100.0f, 100.0f);
  for (int i = 0; i < 20000; ++i) values.push_back(ordinary(random));
  return values;
}

TEST(NumberTextTest, FixedAndGeneralAreTheTextOfPrintf) {
  for (float f : SampleFloats()) {
    const double v = f;
    char expected[400];
    std::string text;
    std::snprintf(expected, sizeof expected, "%.6f", v);
    AppendFixed6(&text, v);
    ASSERT_EQ(text, expected) << v;
    text.clear();
    std::snprintf(expected, sizeof expected, "%.9g", v);
    AppendGeneral9(&text, v);
    ASSERT_EQ(text, expected) << v;
  }
}

TEST(NumberTextTest, ShortestByPrintfIsTheTextOfToChars) {
  for (float v : SampleFloats()) {
    char digits[64];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, v);
    const std::string expected(digits, end.ptr);
    ASSERT_EQ(ShortestByPrintf(v), expected) << expected;
    std::string appended = "x";
    AppendShortest(&appended, v);
    ASSERT_EQ(appended, "x" + expected);
  }
}

}  // namespace
