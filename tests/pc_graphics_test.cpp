// The graphics screen: mode changes, clipped lines (exact pixels, far-off end points), the
// exclusive-or mode, bars and text in viewport coordinates, and saving and restoring images.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "pc/fonts.h"
#include "pc/machine.h"
#include "pc/platform.h"

namespace {

using Screen = std::vector<uint8_t>;  // a copy of the pixels, row by row

// sizeof gives bytes and is used here as an element count, which works because a pixel takes one
// byte. The copy spans the whole array, so in EGA mode it also holds the rows below 349.
Screen Grab() {
  return Screen(&machine::Pixels[0][0], &machine::Pixels[0][0] + sizeof machine::Pixels);
}

// The textbook incremental Bresenham line, walked from the end with the smaller major
// coordinate; plot(x, y) receives every pixel of the whole, unclipped line.
template <class Plot>
void ReferenceLine(long long x1, long long y1, long long x2, long long y2, Plot plot) {
  // 64-bit arithmetic keeps the doubled distances exact: end points a million away on either side
  // give a distance of 2000000.
  long long adx = std::llabs(x2 - x1), ady = std::llabs(y2 - y1);
  if (adx >= ady) {
    // Starting from the smaller x makes a line and its reverse produce the same pixels, ties
    // included. Erasing an exclusive-or line from its other end depends on that.
    if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
    // For (3,7)-(200,9), adx is 197 and ady is 2, so err starts at -193 and gains 4 a pixel. It
    // first exceeds 0 at x = 52, so y becomes 8 from x = 53.
    long long sy = y2 >= y1 ? 1 : -1, err = 2 * ady - adx, y = y1;
    for (long long x = x1; x <= x2; ++x) {
      plot(x, y);
      // An err of exactly 0 does not step, so a tie stays on the row nearer the starting end.
      if (err > 0) y += sy, err -= 2 * adx;
      err += 2 * ady;
    }
  } else {
    if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
    long long sx = x2 >= x1 ? 1 : -1, err = 2 * adx - ady, x = x1;
    // The steep case is the same walk with x and y exchanged, giving one pixel for each row.
    for (long long y = y1; y <= y2; ++y) {
      plot(x, y);
      if (err > 0) x += sx, err -= 2 * ady;
      err += 2 * adx;
    }
  }
}

// The reference line in colour c onto a copy of the screen, kept to a clip rectangle.
void ReferenceOnto(Screen& s, long long x1, long long y1, long long x2, long long y2, int left,
                   int top, int right, int bottom, uint8_t c) {
  // Clipping is done pixel by pixel after the walk, so it cannot shift the rounding of the part
  // that remains. The clip rectangle must lie within the screen, because the index into s has no
  // other check.
  ReferenceLine(x1, y1, x2, y2, [&](long long x, long long y) {
    if (x >= left && x <= right && y >= top && y <= bottom)
      s[static_cast<std::size_t>(y * machine::GraphicsWidth + x)] = c;
  });
}

class GraphicsTest : public ::testing::Test {
 protected:
  // The adapter is chosen before initgraph because detection (driver 0) reads it. Each test
  // therefore starts on a 640 x 480 graphics screen with colour 15, copy mode and a full-screen
  // viewport.
  void SetUp() override {
    machine::Reset();
    machine::SetAdapter(machine::Adapter::Vga);
    int driver = 0, mode = 0;
    initgraph(&driver, &mode, "");
  }
  // Some tests switch to the EGA, so the adapter is put back for whatever runs next in this
  // process.
  void TearDown() override { machine::SetAdapter(machine::Adapter::Vga); }
  // A fixed seed gives the same picture on each run. The mask keeps the values to the 16 colours 0
  // to 15.
  static void Noise(unsigned seed) {
    std::mt19937 rng(seed);
    for (auto& row : machine::Pixels)
      for (auto& p : row) p = static_cast<uint8_t>(rng() & 15);
  }
};

TEST_F(GraphicsTest, InitgraphDetectsAdapterAndClosegraphReturnsToClearedText) {
  struct Case { machine::Adapter adapter; int driver, mode, maxY; };
  // Each case lists the driver and mode that detection must report, and the last row of that
  // adapter's screen.
  for (Case c : {Case{machine::Adapter::Vga, 9, 2, 479}, Case{machine::Adapter::Ega, 3, 1, 349}}) {
    machine::Reset();
    machine::SetAdapter(c.adapter);
    window(5, 5, 30, 10);
    textattr(0x1E);
    cprintf("text");
    // The non-zero fill makes the later checks for 0 prove that initgraph cleared the screen, down
    // to the last visible row.
    std::memset(machine::Pixels, 7, sizeof machine::Pixels);
    // Mode goes in as 3, which neither adapter reports, so the expected 2 or 1 must have been
    // written by initgraph.
    int driver = 0, mode = 3;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_TRUE(machine::GraphicsMode);
    EXPECT_EQ(driver, c.driver);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), c.maxY);
    EXPECT_EQ(getcolor(), 15);
    EXPECT_EQ(machine::Pixels[100][100], 0);
    EXPECT_EQ(machine::Pixels[c.maxY][639], 0);

    closegraph();
    EXPECT_FALSE(machine::GraphicsMode);
    // The window starts at column 5, row 5, so the "t" stood in cell [4][4]. closegraph blanks it
    // with attribute 0x07, yet the window and the text attribute 0x1E survive, as the checks below
    // show.
    EXPECT_EQ(machine::Text[4][4].ch, ' ');
    EXPECT_EQ(machine::Text[4][4].attr, 0x07);
    EXPECT_EQ(machine::CursorX, 1);
    EXPECT_EQ(machine::CursorY, 1);
    TextInfo info;
    gettextinfo(&info);
    EXPECT_EQ(info.winLeft, 5);
    EXPECT_EQ(info.winBottom, 10);
    EXPECT_EQ(info.attribute, 0x1E);
  }
}

TEST_F(GraphicsTest, InitgraphRestoresDefaults) {
  setcolor(3);
  setviewport(10, 10, 20, 20, 1);
  setwritemode(XOR_PUT);
  int driver = 0, mode = 0;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(getcolor(), 15);
  line(0, 0, 639, 0);  // full-screen viewport, copy mode
  EXPECT_EQ(machine::Pixels[0][0], 15);
  EXPECT_EQ(machine::Pixels[0][639], 15);
  // A second pass tells the modes apart: exclusive-or would turn 15 back into 0, while copying
  // leaves 15.
  line(0, 0, 639, 0);
  EXPECT_EQ(machine::Pixels[0][300], 15);
}

// The fields are as wide as the reference's parameters, but the values must fit in int because the
// tests cast them for line().
struct LineCase {
  long long x1, y1, x2, y2;
};

// The nearly flat and nearly upright lines catch clipping that rounds at the screen's edge. From
// (-1000000,240) to (1000000,241), only x = 0 is on row 240 on screen; x = 1 onwards is on row
// 241. The line ending at (-999000,-999000) misses the screen and must draw nothing.
const std::vector<LineCase> kLines = {
    {0, 0, 639, 479},       {639, 0, 0, 479},       {10, 400, 600, 20},   {5, 5, 5, 5},
    {3, 7, 200, 9},         {300, 2, 301, 470},     {-3, 17, 700, 300},   {100, -50, 300, 100000},
    {-1000000, -1000000, 1000000, 1000000},         {-1000000, 240, 1000000, 241},
    {320, -1000000, 321, 1000000},                  {1000000, -999999, -1000000, 1000000},
    {-1000000, 100, 1000000, 300},                  {-1000000, -1000000, -999000, -999000},
    {-999999, 1000000, 1000000, -999998},           {0, 1000000, 1000, -1000000},
};

TEST_F(GraphicsTest, LinesAreExactlyTheOnScreenPixelsOfTheWholeLine) {
  for (const LineCase& c : kLines) {
    // Both directions are held to the same reference, so the choice of starting end must not show
    // in the pixels.
    for (bool reversed : {false, true}) {
      clearviewport();
      Screen expect = Grab();
      ReferenceOnto(expect, c.x1, c.y1, c.x2, c.y2, 0, 0, 639, 479, 15);
      if (reversed)
        line(int(c.x2), int(c.y2), int(c.x1), int(c.y1));
      else
        line(int(c.x1), int(c.y1), int(c.x2), int(c.y2));
      // Comparing the whole screen finds stray pixels as well as missing ones.
      EXPECT_TRUE(Grab() == expect) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2
                                    << (reversed ? " reversed" : "");
    }
  }
}

TEST_F(GraphicsTest, ExtremeEndPointsAreClippedToo) {
  // The diagonal through the top left corner, from end points near the limits of int.
  line(-2147483647, -2147483647, 2147483647, 2147483647);
  // The reference would take over four billion steps here, so the expected pixels come from x == y
  // instead. The distance between the ends, 4294967294, does not fit in an int, which exposes
  // narrow arithmetic.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(machine::Pixels[y][x], x == y ? 15 : 0) << x << "," << y;
}

TEST_F(GraphicsTest, EgaLinesStopAtRow349) {
  machine::SetAdapter(machine::Adapter::Ega);
  int driver = 0, mode = 0;
  initgraph(&driver, &mode, "");
  // The fill marks the rows that the EGA does not show: clearviewport empties rows 0 to 349 and
  // leaves 9 below. The expected copy contains those rows too, so the comparison covers them.
  std::memset(machine::Pixels, 9, sizeof machine::Pixels);
  clearviewport();
  Screen expect = Grab();
  // The line's step to column 321 comes only at row 49500, so on screen it is all in column 320.
  // Pixel [350][320] is therefore the first one it would hit if it ran too far.
  ReferenceOnto(expect, 320, -1000, 321, 100000, 0, 0, 639, 349, 15);
  line(320, -1000, 321, 100000);
  EXPECT_TRUE(Grab() == expect);
  EXPECT_EQ(machine::Pixels[350][320], 9);  // rows past the EGA screen are left alone
}

TEST_F(GraphicsTest, LinesUseViewportCoordinatesAndClipToItWhenAsked) {
  for (int clip : {1, 0}) {
    // clearviewport clears only the current viewport, so the full screen is selected first.
    // Otherwise the first pass's line would remain outside the smaller viewport.
    setviewport(0, 0, 639, 479, 1);
    clearviewport();
    setviewport(100, 50, 299, 149, clip);
    Screen expect = Grab();
    if (clip)
      ReferenceOnto(expect, 90, 40, 600, 350, 100, 50, 299, 149, 15);
    else
      ReferenceOnto(expect, 90, 40, 600, 350, 0, 0, 639, 479, 15);
    // The viewport's origin is added to both ends: (-10,-10) becomes (90,40) and (500,300) becomes
    // (600,350), the ends given to the reference. With clip 0 the pixels outside the viewport are
    // drawn too.
    line(-10, -10, 500, 300);
    EXPECT_TRUE(Grab() == expect) << "clip " << clip;
  }
}

TEST_F(GraphicsTest, LinetoContinuesFromCurrentPosition) {
  Screen expect = Grab();
  // The two segments share the pixel (50,20), which copy mode simply writes twice.
  ReferenceOnto(expect, 10, 10, 50, 20, 0, 0, 639, 479, 15);
  ReferenceOnto(expect, 50, 20, 30, 90, 0, 0, 639, 479, 15);
  moveto(10, 10);
  lineto(50, 20);
  lineto(30, 90);
  EXPECT_TRUE(Grab() == expect);
}

TEST_F(GraphicsTest, ExclusiveOrTwiceRestoresEveryPixel) {
  Noise(1);
  Screen before = Grab();
  setwritemode(XOR_PUT);
  std::mt19937 rng(2);
  // The near range reaches about 100 pixels beyond the screen, so many lines cross an edge. The
  // far range tests clipping at a great distance.
  std::uniform_int_distribution<int> near(-100, 740), far(-1000000, 1000000);
  std::vector<LineCase> lines = kLines;
  // A quarter of the 200 lines are far ones. Braces evaluate the rng calls from left to right,
  // which fixes which number becomes which coordinate.
  for (int i = 0; i < 200; ++i)
    lines.push_back(i % 4 == 0 ? LineCase{far(rng), far(rng), far(rng), far(rng)}
                               : LineCase{near(rng), near(rng), near(rng), near(rng)});
  // The first pass must leave the noise as it was, so the same copy serves for the second.
  for (int clip : {0, 1}) {
    setviewport(30, 40, 500, 400, clip);
    setcolor(15);
    for (const LineCase& c : lines) line(int(c.x1), int(c.y1), int(c.x2), int(c.y2));
    // This makes sure that the lines drew something; otherwise the comparison after the second
    // pass would prove nothing.
    EXPECT_FALSE(Grab() == before);
    // Exclusive-or does not depend on order, so repeating the list from the start undoes the first
    // pass even where lines cross. Each line must hit exactly the same pixels both times.
    for (const LineCase& c : lines) line(int(c.x1), int(c.y1), int(c.x2), int(c.y2));
    EXPECT_TRUE(Grab() == before) << "clip " << clip;
  }
  // A single line drawn twice, the second time from its other end.
  setviewport(0, 0, 639, 479, 1);
  setcolor(9);
  line(5, 7, 333, 101);
  line(333, 101, 5, 7);
  EXPECT_TRUE(Grab() == before);
  // lineto is exclusive-or as well.
  moveto(0, 0);
  lineto(100, 37);
  EXPECT_TRUE(Grab() != before);
  // lineto left the position at (100,37), so it has to go back to the start before the same line
  // can be drawn again.
  moveto(0, 0);
  lineto(100, 37);
  EXPECT_TRUE(Grab() == before);
}

TEST_F(GraphicsTest, ExclusiveOrLineInvertsWithDrawingColour) {
  std::memset(machine::Pixels, 5, sizeof machine::Pixels);
  setwritemode(XOR_PUT);
  setcolor(15);
  line(0, 3, 639, 3);
  // 5 ^ 15 is 10, the complement of 5 within four bits. Both ends are checked because the end
  // pixels belong to the line.
  EXPECT_EQ(machine::Pixels[3][0], 5 ^ 15);
  EXPECT_EQ(machine::Pixels[3][639], 5 ^ 15);
  EXPECT_EQ(machine::Pixels[4][0], 5);
}

TEST_F(GraphicsTest, BarIsInViewportCoordinatesClippedAndAlwaysCopies) {
  struct Case { int clip; int left, top, right, bottom; };  // expected screen rectangle
  // The bar from (-10,-10) to (20,30) lands on screen at 90,40 to 120,80, both corners included.
  // Clipping raises the left and top to the viewport's 100,50.
  for (Case c : {Case{1, 100, 50, 120, 80}, Case{0, 90, 40, 120, 80}}) {
    std::memset(machine::Pixels, 1, sizeof machine::Pixels);
    setviewport(100, 50, 199, 149, c.clip);
    // Under exclusive-or the bar would leave 1 ^ 4 = 5; the expected 4 shows that bar ignores the
    // write mode.
    setwritemode(XOR_PUT);
    setfillstyle(SOLID_FILL, 4);
    bar(-10, -10, 20, 30);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        bool in = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
        ASSERT_EQ(machine::Pixels[y][x], in ? 4 : 1) << "clip " << c.clip << " at " << x << "," << y;
      }
  }
  // Clipped at the viewport's bottom right, and at the screen.
  std::memset(machine::Pixels, 1, sizeof machine::Pixels);
  setviewport(600, 400, 639, 479, 0);
  setfillstyle(SOLID_FILL, 11);
  // The viewport does not clip here, so the far corner (1600,1400) is cut at the screen's last
  // pixel.
  bar(0, 0, 1000, 1000);
  EXPECT_EQ(machine::Pixels[479][639], 11);
  EXPECT_EQ(machine::Pixels[400][600], 11);
  EXPECT_EQ(machine::Pixels[399][600], 1);
}

TEST_F(GraphicsTest, ClearviewportClearsOnlyTheViewportAndResetsPosition) {
  std::memset(machine::Pixels, 6, sizeof machine::Pixels);
  setviewport(10, 20, 29, 39, 1);
  moveto(5, 5);
  clearviewport();
  // The four probes are a pair just inside opposite corners and a pair just outside the top and
  // right edges.
  EXPECT_EQ(machine::Pixels[20][10], 0);
  EXPECT_EQ(machine::Pixels[39][29], 0);
  EXPECT_EQ(machine::Pixels[19][10], 6);
  EXPECT_EQ(machine::Pixels[20][30], 6);
  lineto(3, 0);  // from the viewport's (0, 0)
  EXPECT_EQ(machine::Pixels[20][10], 15);
  EXPECT_EQ(machine::Pixels[20][13], 15);
  // Had the position stayed at (5,5), the line would have begun here, at screen (15,25).
  EXPECT_EQ(machine::Pixels[25][15], 0);
}

TEST_F(GraphicsTest, InvalidViewportIsReportedAndIgnored) {
  setviewport(10, 10, 100, 100, 1);
  EXPECT_EQ(graphresult(), grOk);
  // The left edge lies to the right of the right edge, so the call is refused.
  setviewport(50, 10, 20, 100, 1);
  EXPECT_NE(graphresult(), grOk);
  EXPECT_EQ(graphresult(), grOk);  // reading resets it
  // The point lands at (10,10), which shows that the earlier viewport is still in force.
  line(0, 0, 0, 0);
  EXPECT_EQ(machine::Pixels[10][10], 15);
}

// Whether the 8 x 8 glyph of c is drawn in colour col with its top left at (x, y).
::testing::AssertionResult GlyphAt(uint8_t c, int x, int y, uint8_t col, uint8_t background) {
  // A glyph is eight bytes, one a row, with the leftmost pixel in the top bit. The whole cell must
  // lie on screen, because the pixel indexes are not checked.
  const uint8_t* g = Glyph8x8(c);
  for (int r = 0; r < 8; ++r)
    for (int b = 0; b < 8; ++b) {
      // A row byte of 0x18, for example, asks for col at b = 3 and 4 and for the background
      // elsewhere.
      uint8_t want = (g[r] & (0x80 >> b)) ? col : background;
      if (machine::Pixels[y + r][x + b] != want)
        return ::testing::AssertionFailure() << "pixel " << x + b << "," << y + r;
    }
  return ::testing::AssertionSuccess();
}

// Counting non-zero pixels measures the drawing only if the screen was cleared to 0 first.
int SetPixels() {
  int n = 0;
  for (auto& row : machine::Pixels)
    for (auto p : row) n += p != 0;
  return n;
}

// The number of pixels a text sets when drawn in full. Character cells do not overlap, so the
// glyphs' counts simply add up. The cast keeps characters above 127 from becoming negative.
int GlyphPixels(const char* text) {
  int n = 0;
  for (const char* p = text; *p; ++p)
    for (int r = 0; r < 8; ++r) n += __builtin_popcount(Glyph8x8(static_cast<uint8_t>(*p))[r]);
  return n;
}

TEST_F(GraphicsTest, OuttextxyDrawsGlyphsWhereJustificationSays) {
  // 30 characters of 8 pixels each.
  EXPECT_EQ(textwidth("X:000000000000  Y:000000000000"), 240);
  EXPECT_EQ(textheight("X"), 8);
  struct Case { int h, v; int left, top; };
  // "Ab" is 16 pixels wide, so centring moves it left by 8 to 92 and right justification by 16 to
  // 84. Bottom justification makes y = 50 the last of the eight rows, so the top is 43.
  for (Case c : {Case{LEFT_TEXT, TOP_TEXT, 100, 50}, Case{CENTER_TEXT, TOP_TEXT, 92, 50},
                 Case{RIGHT_TEXT, TOP_TEXT, 84, 50}, Case{LEFT_TEXT, BOTTOM_TEXT, 100, 43}}) {
    clearviewport();
    setcolor(14);
    settextjustify(c.h, c.v);
    setwritemode(XOR_PUT);  // text is never exclusive-or
    outtextxy(100, 50, "Ab");
    EXPECT_TRUE(GlyphAt('A', c.left, c.top, 14, 0)) << c.h << "," << c.v;
    EXPECT_TRUE(GlyphAt('b', c.left + 8, c.top, 14, 0)) << c.h << "," << c.v;
    // The glyph checks prove the shapes, and the equal count proves that nothing was drawn
    // elsewhere.
    EXPECT_EQ(SetPixels(), GlyphPixels("Ab"));
  }
}

TEST_F(GraphicsTest, OuttextxyLeavesOutCharactersCrossingTheClipEdge) {
  struct Case { int x, y; const char* text; const char* shown; int shownAt; };
  // A character is drawn whole or not at all. At x = 90, A fills 90 to 97 but B would need 98 to
  // 105, past the edge at 99. At y = 92 the rows are 92 to 99, which just fit.
  for (Case c : {Case{90, 10, "AB", "A", 90}, Case{-4, 10, "AB", "B", 4},
                 Case{10, 95, "AB", "", 0}, Case{10, -1, "AB", "", 0}, Case{10, 92, "AB", "AB", 10}}) {
    setviewport(0, 0, 639, 479, 1);
    clearviewport();
    setviewport(0, 0, 99, 99, 1);
    outtextxy(c.x, c.y, c.text);
    EXPECT_EQ(SetPixels(), GlyphPixels(c.shown)) << c.x << "," << c.y;
    if (*c.shown) {
      EXPECT_TRUE(GlyphAt(static_cast<uint8_t>(c.shown[0]), c.shownAt, c.y, 15, 0));
    }
  }
  // Without clipping only the screen's edge counts.
  setviewport(0, 0, 639, 479, 1);
  clearviewport();
  setviewport(0, 0, 99, 99, 0);
  outtextxy(90, 10, "AB");
  EXPECT_EQ(SetPixels(), GlyphPixels("AB"));
  setviewport(0, 0, 639, 479, 1);
  clearviewport();
  // A would cover columns 636 to 643, and B lies wholly past 639, so neither appears.
  outtextxy(636, 10, "AB");
  EXPECT_EQ(SetPixels(), 0);
}

TEST_F(GraphicsTest, GetimagePutimageRoundTrip) {
  Noise(7);
  Screen before = Grab();
  setviewport(10, 20, 300, 200, 1);
  // Corners are inclusive: 44 - 5 + 1 = 40 columns and 24 - 5 + 1 = 20 rows.
  unsigned size = imagesize(5, 5, 44, 24);
  // A fatal check, because getimage is about to write the block into a buffer of this size.
  ASSERT_GE(size, 40u * 20u);
  std::vector<uint8_t> buf(size);
  getimage(5, 5, 44, 24, buf.data());

  // Back in the same place: nothing changes.
  putimage(5, 5, buf.data(), COPY_PUT);
  EXPECT_TRUE(Grab() == before);

  // Elsewhere: the block appears there, in viewport coordinates.
  setviewport(0, 0, 639, 479, 1);
  clearviewport();
  setviewport(10, 20, 300, 200, 1);
  putimage(100, 100, buf.data(), COPY_PUT);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      bool in = x >= 110 && x < 150 && y >= 120 && y < 140;
      // The block was read from screen (15,25) and put at (110,120). Pixel (110,120) must
      // therefore equal the old (15,25), and the others follow with the same shift.
      uint8_t want = in ? before[(y - 120 + 25) * 640 + (x - 110 + 15)] : 0;
      ASSERT_EQ(machine::Pixels[y][x], want) << x << "," << y;
    }
}

TEST_F(GraphicsTest, OverlaySaveUnderRestoresXorDrawing) {
  // The mouse help overlay: save rows 21-320 in two pieces, cover them, put them back.
  Noise(3);
  Screen background = Grab();
  setwritemode(XOR_PUT);
  line(0, 0, 639, 479);
  Screen before = Grab();
  // Each piece is 150 rows of 640 pixels, and together they cover rows 21 to 320 without gap or
  // overlap.
  std::vector<uint8_t> top(imagesize(0, 21, 639, 170)), bottom(imagesize(0, 171, 639, 320));
  getimage(0, 21, 639, 170, top.data());
  getimage(0, 171, 639, 320, bottom.data());
  setfillstyle(SOLID_FILL, 11);
  setviewport(0, 21, 639, 320, 1);
  // The viewport's top is added to the bar's, so the bar starts at row 42, and its bottom is
  // clipped to 320. Rows 21 to 41 stay uncovered, hence the probes at rows 41 and 42.
  bar(0, 21, 639, 320);
  EXPECT_EQ(machine::Pixels[42][0], 11);
  EXPECT_EQ(machine::Pixels[320][639], 11);
  EXPECT_EQ(machine::Pixels[321][639], before[321 * 640 + 639]);
  EXPECT_EQ(machine::Pixels[41][5], before[41 * 640 + 5]);
  // putimage takes viewport coordinates, so the origin must be back at (0,0) for the pieces to
  // land where they were read.
  setviewport(0, 0, 639, 479, 1);
  putimage(0, 21, top.data(), COPY_PUT);
  putimage(0, 171, bottom.data(), COPY_PUT);
  EXPECT_TRUE(Grab() == before);
  // Exclusive-or mode is still on. The line disappears only if the restored pixels include it
  // exactly.
  line(0, 0, 639, 479);  // the editor's later erase still works
  EXPECT_TRUE(Grab() == background);
}

TEST_F(GraphicsTest, PutimageAtScreenEdgeIsClipped) {
  Noise(5);
  std::vector<uint8_t> buf(imagesize(0, 0, 49, 49));
  getimage(0, 0, 49, 49, buf.data());
  Screen before = Grab();
  // Only 20 columns and 10 rows of the 50 x 50 block fit, so the screen's last pixel receives the
  // block's column 19, row 9. Row 469, just above, must not change.
  putimage(620, 470, buf.data(), COPY_PUT);
  EXPECT_EQ(machine::Pixels[479][639], before[9 * 640 + 19]);
  EXPECT_EQ(machine::Pixels[469][639], before[469 * 640 + 639]);
}

TEST_F(GraphicsTest, DrawingMovesScreenVersion) {
  // Only growth is checked, so a drawing call may raise the version by more than one.
  uint64_t v = machine::ScreenVersion;
  line(1, 1, 5, 5);
  EXPECT_GT(machine::ScreenVersion, v);
  v = machine::ScreenVersion;
  bar(1, 1, 5, 5);
  EXPECT_GT(machine::ScreenVersion, v);
  v = machine::ScreenVersion;
  outtextxy(1, 1, "x");
  EXPECT_GT(machine::ScreenVersion, v);
}

}  // namespace

namespace {

TEST_F(GraphicsTest, HugeRectanglesNeitherOverflowNorWriteOutside) {
  // A four-byte header plus one byte for each pixel, 96004 in all. The next check gives the same
  // corners in reverse order.
  EXPECT_EQ(imagesize(0, 0, 639, 149), 4u + 640u * 150u);
  EXPECT_EQ(imagesize(639, 149, 0, 0), 4u + 640u * 150u);
  // The width, 4000000001, does not fit in an int. UINT_MAX is the answer for a block that is too
  // large, and a width of 70001 already gets it.
  EXPECT_EQ(imagesize(-2000000000, 0, 2000000000, 0), UINT_MAX);
  EXPECT_EQ(imagesize(0, 0, 70000, 0), UINT_MAX);
  setfillstyle(SOLID_FILL, 2);
  bar(-2147483647, -2147483647, 2147483647, 2147483647);
  EXPECT_EQ(machine::Pixels[0][0], 2);
  EXPECT_EQ(machine::Pixels[479][639], 2);
  setviewport(600, 400, 639, 479, 1);
  setfillstyle(SOLID_FILL, 3);
  // Adding the viewport's origin takes these corners past the largest int. The bar lies wholly
  // outside, so the pixel keeps the 2 from the bar before.
  bar(2147483600, 2147483600, 2147483647, 2147483647);
  EXPECT_EQ(machine::Pixels[479][639], 2);
}

TEST_F(GraphicsTest, AFailingInitgraphReportsItsCodeAndLeavesTheTextScreen) {
  // SetUp has already opened the graphics screen, so the machine is reset before the failure is
  // tried.
  machine::Reset();
  gotoxy(7, 9);
  cprintf("text");
  std::memset(machine::Pixels, 7, sizeof machine::Pixels);
  uint64_t version = machine::ScreenVersion;
  machine::SetGraphicsFailure(-2);
  int driver = 0, mode = 3;
  initgraph(&driver, &mode, "");
  EXPECT_FALSE(machine::GraphicsMode);
  EXPECT_EQ(graphresult(), -2);
  EXPECT_EQ(graphresult(), grOk) << "graphresult clears the code it reports";
  EXPECT_EQ(driver, -2);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(machine::ScreenVersion, version) << "nothing on display changed";
  // Screen positions count from 1 and the array from 0, so (7,9) is cell [8][6]. Four characters
  // move the cursor from column 7 to 11.
  EXPECT_EQ(machine::Text[8][6].ch, 't');
  EXPECT_EQ(machine::CursorX, 11);
  EXPECT_EQ(machine::CursorY, 9);
  EXPECT_EQ(machine::Pixels[100][100], 7);

  // Working again, by the switch and by a reset of the machine.
  for (bool byReset : {false, true}) {
    machine::SetGraphicsFailure(-3);
    // In the second pass the failure stays switched on, so Reset alone has to clear it.
    if (byReset) machine::Reset(); else machine::SetGraphicsFailure(0);
    // The first pass hands in the -2 left by the failed call and the second the 9 from the pass
    // before; both must come back as 9.
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grOk) << (byReset ? "after the reset" : "after the switch");
    EXPECT_TRUE(machine::GraphicsMode);
    EXPECT_EQ(driver, 9);
    closegraph();
  }
}

}  // namespace
