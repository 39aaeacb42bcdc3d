// The PC keyboard's 16-bit key codes (scan code in the high byte, character in the low byte) as
// the devices produce them: for typed characters and for the named special keys.
#pragma once

#include <cstdint>
#include <string>

namespace pckeys {

constexpr uint16_t Enter = 0x1C0D;
constexpr uint16_t Esc = 0x011B;
constexpr uint16_t Backspace = 0x0E08;
constexpr uint16_t Tab = 0x0F09;
constexpr uint16_t Space = 0x3920;
constexpr uint16_t Up = 0x4800;
constexpr uint16_t Down = 0x5000;
constexpr uint16_t Left = 0x4B00;
constexpr uint16_t Right = 0x4D00;
constexpr uint16_t Home = 0x4700;
constexpr uint16_t End = 0x4F00;
constexpr uint16_t PgUp = 0x4900;
constexpr uint16_t PgDn = 0x5100;
constexpr uint16_t Del = 0x5300;
// F1 to F10 are 0x3B00 to 0x4400.
constexpr uint16_t F1 = 0x3B00;
constexpr uint16_t F10 = 0x4400;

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
