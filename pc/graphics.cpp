// The graphics screen: 640 pixels wide, 480 (VGA) or 350 (EGA) high, 16 colours, with a
// viewport, clipped lines, bars, 8 x 8 text and image save and restore.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <cstring>

#include "pc/fonts.h"
#include "pc/machine.h"
#include "pc/machine_internal.h"
#include "pc/platform.h"

using machine::Pixels;

namespace {

// Driver and mode numbers that initgraph reports for the detected adapter.
constexpr int EgaDriver = 3, EgaHiMode = 1;
constexpr int VgaDriver = 9, VgaHiMode = 2;
constexpr int grNoInitGraph = -1;

struct Rect {
  int left, top, right, bottom;  // inclusive
};

struct GraphicsState {
  Rect viewport;
  bool clip;
  int color;
  int writeMode;
  int cpX, cpY;  // current position, viewport coordinates
  int fillPattern, fillColor;
  int justifyH, justifyV;
  int result;
  bool initialised;
};

constinit GraphicsState g{{0, 0, 639, 479}, true, 15, COPY_PUT, 0, 0, SOLID_FILL, 15,
                          LEFT_TEXT, TOP_TEXT, grOk, false};

// The graphresult code initgraph fails with; 0 when graphics mode starts.
constinit int failure = grOk;

int ScreenBottom() { return machine::GraphicsHeight() - 1; }

Rect ScreenRect() { return Rect{0, 0, machine::GraphicsWidth - 1, ScreenBottom()}; }

// The rectangle drawing may touch, in screen coordinates: the viewport when clipping is on,
// and never more than the screen.
Rect ClipRect() {
  Rect s = ScreenRect();
  if (!g.clip) return s;
  return Rect{std::max(s.left, g.viewport.left), std::max(s.top, g.viewport.top),
              std::min(s.right, g.viewport.right), std::min(s.bottom, g.viewport.bottom)};
}

void Plot(int x, int y, int mode, uint8_t color) {
  if (mode == XOR_PUT)
    Pixels[y][x] ^= color;
  else
    Pixels[y][x] = color;
}

using i128 = __int128;

// Offset along the minor axis at step i of a line with major length a (> 0) and minor length b
// (0 <= b <= a): i * b / a rounded to nearest with halves rounded down, which is what the
// classic incremental Bresenham loop produces.
int64_t MinorOffset(int64_t i, int64_t a, int64_t b) {
  return static_cast<int64_t>((static_cast<i128>(2) * i * b + a - 1) / (static_cast<i128>(2) * a));
}

// Draws a line given in screen coordinates, touching only the pixels inside clip.
//
// The line is walked from the end with the smaller major coordinate, so that (a, b) and (b, a)
// give the same pixels, and each step sets exactly one pixel, so that exclusive-or drawing twice
// restores the screen. The visible steps are found before any pixel is touched: the major axis
// bounds them directly, and because the minor offset never decreases along the walk, the minor
// bounds are found by bisection. The pixels are those of the unclipped line, restricted to clip.
void DrawLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Rect& clip, int mode,
              uint8_t color) {
  if (clip.left > clip.right || clip.top > clip.bottom) return;
  bool xMajor = (x2 > x1 ? x2 - x1 : x1 - x2) >= (y2 > y1 ? y2 - y1 : y1 - y2);
  // Work in (major, minor) coordinates.
  int64_t p1 = xMajor ? x1 : y1, q1 = xMajor ? y1 : x1;
  int64_t p2 = xMajor ? x2 : y2, q2 = xMajor ? y2 : x2;
  int64_t pMin = xMajor ? clip.left : clip.top, pMax = xMajor ? clip.right : clip.bottom;
  int64_t qMin = xMajor ? clip.top : clip.left, qMax = xMajor ? clip.bottom : clip.right;
  if (p1 > p2) {
    std::swap(p1, p2);
    std::swap(q1, q2);
  }
  int64_t a = p2 - p1;
  int64_t b = q2 >= q1 ? q2 - q1 : q1 - q2;
  int64_t sq = q2 >= q1 ? 1 : -1;

  // Steps whose major coordinate is visible.
  int64_t lo = std::max<int64_t>(0, pMin - p1), hi = std::min<int64_t>(a, pMax - p1);
  if (lo > hi) return;
  if (a == 0) {
    if (q1 >= qMin && q1 <= qMax) Plot(static_cast<int>(xMajor ? p1 : q1),
                                       static_cast<int>(xMajor ? q1 : p1), mode, color);
    return;
  }
  // Minor offsets that are visible: kLo <= offset <= kHi.
  int64_t kLo = sq > 0 ? qMin - q1 : q1 - qMax;
  int64_t kHi = sq > 0 ? qMax - q1 : q1 - qMin;
  // First step with offset >= kLo.
  int64_t l = lo, h = hi + 1;
  while (l < h) {
    int64_t m = l + (h - l) / 2;
    if (MinorOffset(m, a, b) >= kLo) h = m; else l = m + 1;
  }
  int64_t first = l;
  // Last step with offset <= kHi.
  l = lo - 1;
  h = hi;
  while (l < h) {
    int64_t m = h - (h - l) / 2;
    if (MinorOffset(m, a, b) <= kHi) l = m; else h = m - 1;
  }
  int64_t last = l;
  if (first > last) return;

  // Incremental walk over the visible steps: offset = floor(num / (2a)), rem = num mod 2a.
  i128 num = static_cast<i128>(2) * first * b + a - 1;
  int64_t offset = static_cast<int64_t>(num / (2 * static_cast<i128>(a)));
  int64_t rem = static_cast<int64_t>(num % (2 * static_cast<i128>(a)));
  for (int64_t i = first; i <= last; ++i) {
    int64_t p = p1 + i, q = q1 + sq * offset;
    Plot(static_cast<int>(xMajor ? p : q), static_cast<int>(xMajor ? q : p), mode, color);
    rem += 2 * b;
    if (rem >= 2 * a) {
      rem -= 2 * a;
      ++offset;
    }
  }
}

void FillScreenRect(Rect r, uint8_t color) {
  Rect c = ClipRect();
  r.left = std::max(r.left, c.left);
  r.top = std::max(r.top, c.top);
  r.right = std::min(r.right, c.right);
  r.bottom = std::min(r.bottom, c.bottom);
  if (r.left > r.right || r.top > r.bottom) return;
  for (int y = r.top; y <= r.bottom; ++y)
    std::memset(&Pixels[y][r.left], color, static_cast<std::size_t>(r.right - r.left + 1));
}

// Corners of a rectangle in either order.
Rect Normalised(int left, int top, int right, int bottom) {
  return Rect{std::min(left, right), std::min(top, bottom), std::max(left, right),
              std::max(top, bottom)};
}

// The header of a saved image: width and height, each 16 bits little-endian.
constexpr unsigned ImageHeader = 4;

}  // namespace

namespace machine::internal {
void ResetGraphics(bool clearPixels) {
  g = GraphicsState{{0, 0, 639, 479}, true, 15, COPY_PUT, 0, 0, SOLID_FILL, 15,
                    LEFT_TEXT, TOP_TEXT, grOk, false};
  if (clearPixels) std::memset(Pixels, 0, sizeof Pixels);
  failure = grOk;
}
}  // namespace machine::internal

void machine::SetGraphicsFailure(int code) { failure = code; }

int registerbgidriver() { return 0; }

void initgraph(int* driver, int* mode, const char* /*path*/) {
  if (failure != grOk) {
    // A failed start reports the code in graphresult and in the driver number and leaves the
    // text screen on display as it was.
    if (driver != nullptr) *driver = failure;
    g.result = failure;
    return;
  }
  bool ega = machine::CurrentAdapter() == machine::Adapter::Ega;
  if (driver != nullptr) *driver = ega ? EgaDriver : VgaDriver;
  if (mode != nullptr) *mode = ega ? EgaHiMode : VgaHiMode;
  std::memset(Pixels, 0, sizeof Pixels);
  g.viewport = ScreenRect();
  g.clip = true;
  g.color = 15;
  g.writeMode = COPY_PUT;
  g.cpX = g.cpY = 0;
  g.fillPattern = SOLID_FILL;
  g.fillColor = 15;
  g.justifyH = LEFT_TEXT;
  g.justifyV = TOP_TEXT;
  g.initialised = true;
  g.result = grOk;
  machine::GraphicsMode = true;
  machine::internal::Touch();
}

int graphresult() {
  int r = g.result;
  g.result = grOk;
  return r;
}

const char* grapherrormsg(int code) {
  switch (code) {
    case grOk: return "No error";
    case grNoInitGraph: return "Graphics not initialized";
    case -2: return "Graphics hardware not detected";
    case -3: return "Device driver file not found";
    case -4: return "Invalid device driver file";
    case -5: return "Not enough memory to load driver";
    default: return "Graphics error";
  }
}

void closegraph() {
  g.initialised = false;
  machine::GraphicsMode = false;
  machine::internal::ClearTextScreen();
  // The mode change takes the pointer off: a pointer the profile editor left shown would
  // otherwise stand over the next graphics screen, the wireframe viewer's.
  machine::internal::HideMousePointer();
}

int getmaxx() { return machine::GraphicsWidth - 1; }

int getmaxy() { return ScreenBottom(); }

void setwritemode(int mode) { g.writeMode = mode == XOR_PUT ? XOR_PUT : COPY_PUT; }

void setcolor(int color) { g.color = color & 0x0F; }

int getcolor() { return g.color; }

void line(int x1, int y1, int x2, int y2) {
  int64_t ox = g.viewport.left, oy = g.viewport.top;
  DrawLine(ox + x1, oy + y1, ox + x2, oy + y2, ClipRect(), g.writeMode,
           static_cast<uint8_t>(g.color));
  machine::internal::Touch();
}

void moveto(int x, int y) {
  g.cpX = x;
  g.cpY = y;
}

void lineto(int x, int y) {
  line(g.cpX, g.cpY, x, y);
  g.cpX = x;
  g.cpY = y;
}

void clearviewport() {
  Rect s = ScreenRect();
  Rect v{std::max(s.left, g.viewport.left), std::max(s.top, g.viewport.top),
         std::min(s.right, g.viewport.right), std::min(s.bottom, g.viewport.bottom)};
  for (int y = v.top; y <= v.bottom; ++y)
    for (int x = v.left; x <= v.right; ++x) Pixels[y][x] = 0;
  g.cpX = g.cpY = 0;
  machine::internal::Touch();
}

void setviewport(int left, int top, int right, int bottom, int clip) {
  Rect s = ScreenRect();
  if (left < 0 || top < 0 || right > s.right || bottom > s.bottom || left > right ||
      top > bottom) {
    g.result = -11;  // an invalid viewport leaves the old one
    return;
  }
  g.viewport = Rect{left, top, right, bottom};
  g.clip = clip != 0;
  g.cpX = g.cpY = 0;
}

void setfillstyle(int pattern, int color) {
  g.fillPattern = pattern;
  g.fillColor = color & 0x0F;
}

void bar(int left, int top, int right, int bottom) {
  Rect r = Normalised(left, top, right, bottom);
  // In screen coordinates, held within a margin of the screen so that no sum overflows.
  auto ToScreen = [](int v, int origin) {
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(v) + origin, -1, 1 << 20));
  };
  Rect screen{ToScreen(r.left, g.viewport.left), ToScreen(r.top, g.viewport.top),
              ToScreen(r.right, g.viewport.left), ToScreen(r.bottom, g.viewport.top)};
  // The empty pattern fills with the background colour; every other pattern is drawn solid.
  uint8_t color = g.fillPattern == 0 ? 0 : static_cast<uint8_t>(g.fillColor);
  FillScreenRect(screen, color);
  machine::internal::Touch();
}

void outtextxy(int x, int y, const char* text) {
  int width = textwidth(text);
  int64_t left = static_cast<int64_t>(g.viewport.left) + x;
  int64_t top = static_cast<int64_t>(g.viewport.top) + y;
  if (g.justifyH == CENTER_TEXT) left -= width / 2;
  else if (g.justifyH == RIGHT_TEXT) left -= width;
  if (g.justifyV == BOTTOM_TEXT) top -= 7;
  else if (g.justifyV == CENTER_TEXT) top -= 4;
  Rect c = ClipRect();
  if (top < c.top || top + 7 > c.bottom) return;
  uint8_t color = static_cast<uint8_t>(g.color);
  for (const char* p = text; *p != '\0'; ++p, left += 8) {
    if (left < c.left || left + 7 > c.right) continue;
    const uint8_t* glyph = Glyph8x8(static_cast<uint8_t>(*p));
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col)
        if (glyph[row] & (0x80 >> col))
          Pixels[top + row][left + col] = color;
  }
  machine::internal::Touch();
}

int textwidth(const char* text) { return 8 * static_cast<int>(std::strlen(text)); }

int textheight(const char* /*text*/) { return 8; }

void settextjustify(int horizontal, int vertical) {
  g.justifyH = horizontal;
  g.justifyV = vertical;
}

// Width and height of a rectangle given in either corner order, in 64 bits so that no
// rectangle overflows.
void ImageExtent(int left, int top, int right, int bottom, int64_t& w, int64_t& h) {
  w = std::llabs(static_cast<int64_t>(right) - left) + 1;
  h = std::llabs(static_cast<int64_t>(bottom) - top) + 1;
}

// The largest image side the header can hold.
constexpr int64_t MaxImageSide = 0xFFFF;

unsigned imagesize(int left, int top, int right, int bottom) {
  int64_t w, h;
  ImageExtent(left, top, right, bottom, w, h);
  // A rectangle too large for the header asks for more than any allocation can give.
  if (w > MaxImageSide || h > MaxImageSide || ImageHeader + w * h > UINT_MAX) return UINT_MAX;
  return static_cast<unsigned>(ImageHeader + w * h);
}

void getimage(int left, int top, int right, int bottom, void* buffer) {
  int64_t w64, h64;
  ImageExtent(left, top, right, bottom, w64, h64);
  auto* out = static_cast<uint8_t*>(buffer);
  if (w64 > MaxImageSide || h64 > MaxImageSide) w64 = h64 = 0;  // saved as an empty image
  int w = static_cast<int>(w64), h = static_cast<int>(h64);
  Rect r = Normalised(left, top, right, bottom);
  out[0] = static_cast<uint8_t>(w & 0xFF);
  out[1] = static_cast<uint8_t>((w >> 8) & 0xFF);
  out[2] = static_cast<uint8_t>(h & 0xFF);
  out[3] = static_cast<uint8_t>((h >> 8) & 0xFF);
  out += ImageHeader;
  Rect s = ScreenRect();
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      int64_t x = static_cast<int64_t>(g.viewport.left) + r.left + i;
      int64_t y = static_cast<int64_t>(g.viewport.top) + r.top + j;
      bool on = x >= s.left && x <= s.right && y >= s.top && y <= s.bottom;
      *out++ = on ? Pixels[y][x] : 0;
    }
}

void putimage(int left, int top, const void* buffer, int op) {
  const auto* in = static_cast<const uint8_t*>(buffer);
  int w = in[0] | (in[1] << 8), h = in[2] | (in[3] << 8);
  in += ImageHeader;
  Rect s = ScreenRect();
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      uint8_t v = in[j * w + i];
      int64_t x = static_cast<int64_t>(g.viewport.left) + left + i;
      int64_t y = static_cast<int64_t>(g.viewport.top) + top + j;
      if (x < s.left || x > s.right || y < s.top || y > s.bottom) continue;
      uint8_t& p = Pixels[y][x];
      switch (op) {
        case XOR_PUT: p ^= v; break;
        case 2: p |= v; break;            // OR
        case 3: p &= v; break;            // AND
        case 4: p = (~v) & 0x0F; break;   // NOT
        default: p = v; break;
      }
    }
  machine::internal::Touch();
}
