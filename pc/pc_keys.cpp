/*
 * Turns characters, Unicode code points and key names into 16-bit key codes, and decodes and
 * encodes UTF-8. A code point is first reduced to its code page 437 byte, whose scan code then
 * follows from its place in a keyboard row; names have a table of their own. The functions share
 * only constant tables, so they can be called in any order. Those that can fail return false and
 * leave their outputs untouched.
 */
#include "pc/pc_keys.h"

#include "pc/fonts.h"

#include <cstring>
#include <initializer_list>
#include <strings.h>

namespace pckeys {

namespace {

// Scan codes of the US keyboard's character keys: each row lists the unshifted and the
// shifted characters of consecutive scan codes, starting at the row's first code.
struct KeyRow {
  uint8_t firstScan;
  const char* plain;
  // Must run parallel to plain: the same index in both strings means the same key.
  const char* shifted;
};
constexpr KeyRow Rows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

struct NamedKey {
  const char* name;
  uint16_t code;
};
constexpr NamedKey Names[] = {
    {"Enter", Enter}, {"Esc", Esc},     {"Backspace", Backspace}, {"Del", Del},
    {"Tab", Tab},     {"Up", Up},       {"Down", Down},           {"Left", Left},
    {"Right", Right}, {"Home", Home},   {"End", End},             {"PgUp", PgUp},
    {"PgDn", PgDn},   {"Space", Space}, {"F1", F1},               {"F2", FunctionKey(2)},
    {"F3", FunctionKey(3)}, {"F4", FunctionKey(4)}, {"F5", FunctionKey(5)}, {"F6", FunctionKey(6)},
    {"F7", FunctionKey(7)}, {"F8", FunctionKey(8)}, {"F9", FunctionKey(9)}, {"F10", F10},
};

}  // namespace

uint16_t ForCharacter(uint8_t ch) {
  if (ch == ' ') return Space;
  if (ch == '\r') return Enter;
  if (ch == '\t') return Tab;
  if (ch == 8) return Backspace;
  if (ch == 27) return Esc;
  // The lower bound also keeps 0 out of strchr, which would match the string's terminator.
  if (ch > ' ' && ch < 127) {
    for (const KeyRow& row : Rows) {
      for (const char* keys : {row.plain, row.shifted}) {
        const char* at = std::strchr(keys, ch);
        // For '@', index 1 of the shifted row at 0x02 gives scan code 0x03, so the result is
        // 0x0340.
        if (at != nullptr) return static_cast<uint16_t>(((row.firstScan + (at - keys)) << 8) | ch);
      }
    }
  }
  return ch;
}

bool ForUnicode(char32_t c, uint16_t* code) {
  if (c >= 0x20 && c < 0x7F) {
    *code = ForCharacter(static_cast<uint8_t>(c));
    return true;
  }
  // Characters beyond ASCII as the PC's upper half shows them (accents, box pieces, symbols).
  for (int b = 0x80; b <= 0xFF; ++b) {
    if (Cp437ToUnicode(static_cast<uint8_t>(b)) == c) {
      *code = ForCharacter(static_cast<uint8_t>(b));
      return true;
    }
  }
  return false;
}

bool DecodeUtf8(const std::string& text, size_t* at, char32_t* c) {
  unsigned char b = static_cast<unsigned char>(text[*at]);
  int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  // At the end of the text the terminator reads as a one-byte character, and the length test turns
  // it into false.
  if (extra < 0 || *at + extra >= text.size()) return false;
  char32_t v = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k <= extra; ++k) {
    unsigned char cont = static_cast<unsigned char>(text[*at + k]);
    if ((cont & 0xC0) != 0x80) return false;
    // Each continuation byte adds six bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
    v = (v << 6) | (cont & 0x3F);
  }
  *at += extra + 1;
  *c = v;
  return true;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool ForName(const std::string& name, uint16_t* code) {
  for (const NamedKey& key : Names) {
    // Compares whole names, so "F1" does not match "F10".
    if (strcasecmp(key.name, name.c_str()) == 0) {
      *code = key.code;
      return true;
    }
  }
  return false;
}

}  // namespace pckeys
