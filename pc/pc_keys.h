// The PC keyboard's 16-bit key codes (scan code in the high byte, character in the low byte) as
// the devices produce them: for typed characters and for key names. The codes of the special
// keys (pckeys::Enter, pckeys::F1, ...) are the program's, in pc/platform.h.
#pragma once

#include <cstdint>
#include <string>

#include "pc/platform.h"

namespace pckeys {

// The code of a typed code page 437 character: the scan code of its key on the US layout for
// printable ASCII (shifted or not), scan code 0 for every other character.
uint16_t ForCharacter(uint8_t ch);

// The code of a typed Unicode character: its code page 437 byte with the scan code as
// ForCharacter. False when code page 437 has no such printable character.
bool ForUnicode(char32_t c, uint16_t* code);

// Decodes the UTF-8 character at text[*at] and moves *at past it; false on a malformed sequence.
bool DecodeUtf8(const std::string& text, size_t* at, char32_t* c);
// Appends the UTF-8 bytes of the character to out.
void AppendUtf8(std::string& out, char32_t c);

// The code of a named key (Enter, Esc, F1 to F10, Backspace, Del, Tab, Up, Down, Left, Right,
// Home, End, PgUp, PgDn, Space; case ignored). False for an unknown name.
bool ForName(const std::string& name, uint16_t* code);

}  // namespace pckeys
