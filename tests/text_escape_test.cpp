// Escaping the control characters of names and arguments quoted in one-line messages.
#include "text/escape_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EscapeTextTest, ControlCharactersBecomeEscapesAndEverythingElseStays) {
  struct Case {
    std::string text, escaped;
  };
  const Case cases[] = {
      {"GYROLUX.PRF", "GYROLUX.PRF"},
      {"", ""},
      {"a\nb", "a\\nb"},
      {"tab\there", "tab\\there"},
      {"dos\r\n", "dos\\x0D\\n"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"\x1b[31mred", "\\x1B[31mred"},
      {"del\x7f", "del\\x7F"},
      {"\x1f\x20", "\\x1F "},
      {"back\\slash", "back\\slash"},        // a backslash is no control character
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},  // UTF-8 is kept
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeControlCharacters(c.text), c.escaped) << c.escaped;
    EXPECT_EQ(EscapeControlCharacters(c.escaped), c.escaped) << "escaping twice changes nothing";
  }
}

}  // namespace
