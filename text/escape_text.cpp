/*
 * Copies text byte by byte, replacing control bytes with visible escapes; existing backslashes are
 * not doubled, so the original cannot always be recovered.
 */
#include "text/escape_text.h"

std::string EscapeControlCharacters(std::string_view text) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Where char is signed, UTF-8 bytes would be negative and fail the 0x20 test.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += "\\x";
      out += Hex[byte >> 4];
      out += Hex[byte & 0x0F];
    }
  }
  return out;
}
