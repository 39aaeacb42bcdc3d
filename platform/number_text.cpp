#include "platform/number_text.h"

#include <charconv>
#include <cstdio>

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

void AppendFixed6(std::string* text, double value) { AppendNumber(text, value, true); }

void AppendGeneral9(std::string* text, double value) { AppendNumber(text, value, false); }
