#include "text/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Room for any number printed here: a double's 309 integer digits, sign, point and decimals.
constexpr std::size_t NumberRoom = 320;

// Appends value in fixed notation with 6 decimals, or in general notation with 9 significant
// digits. The browser build's C++ library has std::to_chars for integers only; printf gives
// the same text there.
void AppendNumber(std::string* text, double value, bool fixed) {
  const std::size_t start = text->size();
  text->resize(start + NumberRoom);
  char* begin = text->data() + start;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  const std::to_chars_result printed =
      fixed ? std::to_chars(begin, begin + NumberRoom, value, std::chars_format::fixed, 6)
            : std::to_chars(begin, begin + NumberRoom, value, std::chars_format::general, 9);
  text->resize(static_cast<std::size_t>(printed.ptr - text->data()));
#else
  const int length = std::snprintf(begin, NumberRoom, fixed ? "%.6f" : "%.9g", value);
  text->resize(start + static_cast<std::size_t>(length > 0 ? length : 0));
#endif
}

}  // namespace

std::string ShortestByPrintf(float value) {
  char text[40];
  if (value == 0.0f || !std::isfinite(value)) {
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
  }
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  // text is [-]d[.ddd]e(+|-)XX
  std::string sign, mantissa;
  const char* p = text;
  if (*p == '-') sign = *p++;
  for (; *p != 'e'; ++p)
    if (*p != '.') mantissa += *p;
  const int exponent = std::atoi(p + 1);
  std::string scientific = sign + mantissa.substr(0, 1);
  if (mantissa.size() > 1) scientific += "." + mantissa.substr(1);
  char exponentText[16];
  std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+',
                std::abs(exponent));
  scientific += exponentText;
  const int count = static_cast<int>(mantissa.size());
  std::string fixed = sign;
  if (exponent < 0) {
    fixed += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
  } else if (exponent + 1 >= count) {
    // A whole number in fixed notation shows its exact digits, as "%.0f" does.
    char whole[48];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
    fixed = whole;
  } else {
    fixed += mantissa.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
             mantissa.substr(static_cast<std::size_t>(exponent + 1));
  }
  return fixed.size() <= scientific.size() ? fixed : scientific;
}

void AppendFixed6(std::string* text, double value) { AppendNumber(text, value, true); }

void AppendGeneral9(std::string* text, double value) { AppendNumber(text, value, false); }

void AppendShortest(std::string* text, float value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  char digits[48];
  const std::to_chars_result printed = std::to_chars(digits, digits + sizeof digits, value);
  text->append(digits, printed.ptr);
#else
  text->append(ShortestByPrintf(value));
#endif
}
