#include "text/number_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Room for any number printed here: a double's 309 integer digits, sign, point and decimals.
constexpr std::size_t NumberRoom = 320;

// "%.9g" of a double that holds a float of ordinary size, by integer arithmetic: the float's
// exact value m * 2^e is rounded to nine significant digits (ties to even, as printf rounds the
// exact value), then written in printf's fixed or scientific style. The text writers print
// millions of coordinates this way; the library's precision formatting costs several times as
// much. False, with nothing appended, for anything else (the caller formats it the slow way).
bool AppendFloatGeneral9(std::string* text, double value) {
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0) {
    text->append(negative ? "-0" : "0");
    return true;
  }
  if (!(magnitude >= 1e-20 && magnitude < 1e20)) return false;  // NaN too
  const float single = static_cast<float>(magnitude);
  if (static_cast<double>(single) != magnitude) return false;
  uint32_t bits;
  std::memcpy(&bits, &single, sizeof bits);
  const int biased = static_cast<int>((bits >> 23) & 0xff);
  const uint64_t m = biased == 0 ? (bits & 0x7fffff) : ((bits & 0x7fffff) | 0x800000);
  const int e = biased == 0 ? -149 : biased - 150;
  using Wide = unsigned __int128;
  static const auto powers = [] {
    std::array<Wide, 31> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
  }();
  // The decimal exponent x with 10^x <= magnitude < 10^(x+1): a guess from the binary exponent
  // (1233 / 4096 is just over log10 2), corrected until the truncated nine-digit quotient,
  // magnitude * 10^(8 - x), has nine digits. The quotient and what it leaves are exact: the
  // factor 2^e is a shift, and 10^(8 - x) a multiplication or, for large numbers, a division.
  const int binaryExponent = e + 63 - std::countl_zero(m);
  int x = (binaryExponent * 1233) >> 12;
  uint64_t digits = 0;
  bool roundUp = false;
  for (int attempt = 0;; ++attempt) {
    if (attempt == 4) return false;
    const int shift = 8 - x;
    if (shift < -19 || shift >= static_cast<int>(powers.size())) return false;
    Wide quotient, remainder, half;
    bool exactHalf;
    if (shift >= 0) {
      const Wide numerator = static_cast<Wide>(m) * powers[static_cast<std::size_t>(shift)];
      if (e >= 0) {
        quotient = numerator << e;
        remainder = 0, half = 1, exactHalf = false;
      } else {
        quotient = numerator >> -e;
        remainder = numerator - (quotient << -e);
        half = static_cast<Wide>(1) << (-e - 1);
        exactHalf = remainder == half;
      }
    } else {
      const Wide numerator = static_cast<Wide>(m) << e, divisor = powers[static_cast<std::size_t>(-shift)];
      quotient = numerator / divisor;
      remainder = numerator - quotient * divisor;
      half = divisor / 2;  // divisor is even: remainder == half is an exact tie
      exactHalf = remainder == half;
    }
    if (quotient < 100000000) {
      --x;
    } else if (quotient >= 1000000000) {
      ++x;
    } else {
      digits = static_cast<uint64_t>(quotient);
      roundUp = remainder > half || (exactHalf && (digits & 1) != 0);
      break;
    }
  }
  if (roundUp) ++digits;
  if (digits == 1000000000) {
    digits = 100000000;
    ++x;
  }
  char d[9];
  for (int i = 8; i >= 0; --i, digits /= 10) d[i] = static_cast<char>('0' + digits % 10);
  int used = 9;
  while (used > 1 && d[used - 1] == '0') --used;
  char out[40];
  int n = 0;
  if (negative) out[n++] = '-';
  if (x >= -4 && x < 9) {
    if (x < 0) {
      out[n++] = '0';
      out[n++] = '.';
      for (int i = 0; i < -x - 1; ++i) out[n++] = '0';
      for (int i = 0; i < used; ++i) out[n++] = d[i];
    } else {
      for (int i = 0; i <= x; ++i) out[n++] = d[i];
      if (used > x + 1) {
        out[n++] = '.';
        for (int i = x + 1; i < used; ++i) out[n++] = d[i];
      }
    }
  } else {
    out[n++] = d[0];
    if (used > 1) {
      out[n++] = '.';
      for (int i = 1; i < used; ++i) out[n++] = d[i];
    }
    out[n++] = 'e';
    out[n++] = x < 0 ? '-' : '+';
    const int a = x < 0 ? -x : x;
    out[n++] = static_cast<char>('0' + a / 10);
    out[n++] = static_cast<char>('0' + a % 10);
  }
  text->append(out, static_cast<std::size_t>(n));
  return true;
}

// Appends value in fixed notation with 6 decimals, or in general notation with 9 significant
// digits. The digits are made in a buffer of their own and appended, so the text grows by just
// their length. The browser build's C++ library has std::to_chars for integers only; printf
// gives the same text there.
void AppendNumber(std::string* text, double value, bool fixed) {
  char digits[NumberRoom];
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  const std::to_chars_result printed =
      fixed ? std::to_chars(digits, digits + NumberRoom, value, std::chars_format::fixed, 6)
            : std::to_chars(digits, digits + NumberRoom, value, std::chars_format::general, 9);
  text->append(digits, printed.ptr);
#else
  const int length = std::snprintf(digits, NumberRoom, fixed ? "%.6f" : "%.9g", value);
  text->append(digits, static_cast<std::size_t>(length > 0 ? length : 0));
#endif
}

// text holds value as "%.*e" prints it with digits significant digits. Replaces it with the
// decimal one unit above or below in the last digit, in the same form, when that reads back as
// value (the nearer one to value when both do); false, leaving text alone, when neither does.
bool NeighbourReadsBack(float value, int digits, char* text, std::size_t size) {
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  long long mantissa = 0;
  for (; *p != 'e'; ++p)
    if (*p != '.') mantissa = mantissa * 10 + (*p - '0');
  const int exponent = std::atoi(p + 1);
  long long lowest = 1;
  for (int i = 1; i < digits; ++i) lowest *= 10;
  char best[40] = "";
  double bestDistance = INFINITY;
  for (int step : {1, -1}) {
    long long m = mantissa + step;
    int x = exponent;
    if (m == lowest * 10) m = lowest, ++x;
    if (m < lowest) m = lowest * 10 - 1, --x;
    char digitsText[24], candidate[40];
    std::snprintf(digitsText, sizeof digitsText, "%lld", m);
    std::snprintf(candidate, sizeof candidate, "%s%c%s%s%s%c%02d", negative ? "-" : "", digitsText[0],
                  digits > 1 ? "." : "", digitsText + 1, "e", x < 0 ? '-' : '+', x < 0 ? -x : x);
    if (std::strtof(candidate, nullptr) != value) continue;
    const double distance = std::fabs(std::strtod(candidate, nullptr) - static_cast<double>(value));
    if (distance < bestDistance) {
      bestDistance = distance;
      std::snprintf(best, sizeof best, "%s", candidate);
    }
  }
  if (best[0] == '\0') return false;
  std::snprintf(text, size, "%s", best);
  return true;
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
    // The nearest decimal of this many digits can miss where the float's neighbours are not
    // equally far (at a power of two), while the next one up or down reads back: the shortest
    // text is then that one, the nearer of the two where both do.
    if (NeighbourReadsBack(value, digits, text, sizeof text)) break;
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

void AppendGeneral9(std::string* text, double value) {
  if (!AppendFloatGeneral9(text, value)) AppendNumber(text, value, false);
}

void AppendShortest(std::string* text, float value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  char digits[48];
  const std::to_chars_result printed = std::to_chars(digits, digits + sizeof digits, value);
  text->append(digits, printed.ptr);
#else
  text->append(ShortestByPrintf(value));
#endif
}
