// Code page 437 through the console fonts: the Unicode of each byte and the glyphs of both
// sizes, above all the double-line frame pieces of the main screen.
#include <gtest/gtest.h>

#include <cstdint>

#include "pc/fonts.h"

namespace {

TEST(FontsTest, FontsAreAvailable) { EXPECT_EQ(FontError(), nullptr) << FontError(); }

TEST(FontsTest, CodePageBytesBecomeUnicode) {
  struct Case { uint8_t byte; char32_t unicode; };
  for (Case c : {Case{'A', U'A'}, Case{' ', U' '}, Case{'~', U'~'}, Case{130, U'é'},
                 Case{156, U'£'}, Case{176, U'░'}, Case{179, U'│'}, Case{186, U'║'},
                 Case{187, U'╗'}, Case{188, U'╝'}, Case{200, U'╚'}, Case{201, U'╔'},
                 Case{205, U'═'}, Case{219, U'█'}, Case{224, U'α'}, Case{227, U'π'},
                 Case{248, U'°'}, Case{0, U' '}, Case{13, U' '}, Case{127, U' '}})
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.unicode) << int(c.byte);
}

// The 8 x 16 rows of a glyph, and the 8 x 8 ones.
struct Rows16 { const uint8_t* r; };

int Runs(uint8_t row) {  // separate runs of set bits in a row
  int runs = 0;
  for (int b = 0; b < 8; ++b)
    if ((row & (0x80 >> b)) && (b == 0 || !(row & (0x80 >> (b - 1))))) ++runs;
  return runs;
}

TEST(FontsTest, DoubleLineFramePiecesLookLikeThem) {
  for (int size : {16, 8}) {
    auto G = [&](uint8_t c) { return size == 16 ? Glyph8x16(c) : Glyph8x8(c); };
    // ═: exactly two full-width rows, nothing else.
    const uint8_t* h = G(205);
    int full = 0, empty = 0;
    for (int r = 0; r < size; ++r) full += h[r] == 0xFF, empty += h[r] == 0;
    EXPECT_EQ(full, 2) << size;
    EXPECT_EQ(full + empty, size) << size;
    // ║: the same two strokes on every row.
    const uint8_t* v = G(186);
    for (int r = 0; r < size; ++r) {
      EXPECT_EQ(v[r], v[0]) << size << " row " << r;
    }
    EXPECT_EQ(Runs(v[0]), 2) << size;
    // Corners: the double strokes leave at the bottom (╔ ╗) or the top (╚ ╝), the double
    // lines at the right (╔ ╚) or the left (╗ ╝).
    struct Corner { uint8_t c; bool strokesDown; bool lineRight; };
    for (Corner k : {Corner{201, true, true}, Corner{187, true, false}, Corner{200, false, true},
                     Corner{188, false, false}}) {
      const uint8_t* g = G(k.c);
      const uint8_t strokes = k.strokesDown ? g[size - 1] : g[0];
      const uint8_t away = k.strokesDown ? g[0] : g[size - 1];
      EXPECT_EQ(strokes, v[0]) << int(k.c) << " size " << size;
      EXPECT_EQ(away, 0) << int(k.c) << " size " << size;
      int reachRight = 0, reachLeft = 0;
      for (int r = 0; r < size; ++r) reachRight += (g[r] & 0x01) != 0, reachLeft += (g[r] & 0x80) != 0;
      EXPECT_EQ(reachRight, k.lineRight ? 2 : 0) << int(k.c) << " size " << size;
      EXPECT_EQ(reachLeft, k.lineRight ? 0 : 2) << int(k.c) << " size " << size;
    }
  }
}

TEST(FontsTest, EveryPrintableByteHasAGlyphInBothSizes) {
  for (int b = 0x21; b <= 0xFE; ++b) {
    if (b == 0x7F) continue;
    int set16 = 0, set8 = 0;
    for (int r = 0; r < 16; ++r) set16 += Glyph8x16(static_cast<uint8_t>(b))[r] != 0;
    for (int r = 0; r < 8; ++r) set8 += Glyph8x8(static_cast<uint8_t>(b))[r] != 0;
    EXPECT_GT(set16, 0) << b;
    EXPECT_GT(set8, 0) << b;
  }
  for (uint8_t blank : {0x00, 0x20, 0xFF})
    for (int r = 0; r < 16; ++r) EXPECT_EQ(Glyph8x16(blank)[r], 0) << int(blank);
  // The full block fills its whole cell.
  for (int r = 0; r < 16; ++r) EXPECT_EQ(Glyph8x16(219)[r], 0xFF);
}

}  // namespace
