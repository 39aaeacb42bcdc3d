// Text from outside the program (arguments, file names, script lines) made safe to quote in a
// one-line message.
#pragma once

#include <string>
#include <string_view>

// The text with every control character (bytes 0x00-0x1F and 0x7F) written as \n, \t or \xNN
// (two upper-case hex digits), so that a message quoting it stays one line. Every other byte,
// UTF-8 included, is kept. Text without control characters comes back unchanged, so escaping
// twice changes nothing.
std::string EscapeControlCharacters(std::string_view text);
