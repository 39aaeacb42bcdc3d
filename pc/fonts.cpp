// Code page 437 glyphs from the Debian console fonts. The fonts are PSF files (version 1 or 2,
// gzip-compressed as Debian ships them, or uncompressed as the browser build preloads them)
// whose Unicode table says which characters each glyph shows; a code page 437 byte is turned
// into Unicode with iconv and its glyph found through that table.
//
// No single console font covers all of code page 437, so each size searches a short list of
// fonts in the same VGA style. An 8 x 8 glyph that no 8 x 8 font has is made from the 8 x 16 one
// by merging pairs of rows. The control codes (0x00-0x1F, 0x7F) show as blanks: iconv maps
// them to control characters, which no console font draws.
#include "pc/fonts.h"

#include <iconv.h>
#if GYROLUX_GZIP_FONTS
#include <zlib.h>
#endif

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#ifndef GYROLUX_CONSOLE_FONTS
#define GYROLUX_CONSOLE_FONTS "/usr/share/consolefonts"
#endif

namespace {

// One loaded console font: glyph bitmaps and the glyph of each Unicode character it names.
struct PsfFont {
  int height = 0;
  int bytesPerGlyph = 0;
  std::vector<uint8_t> bitmaps;
  std::unordered_map<char32_t, int> glyphOf;
};

// Reads a whole uncompressed file; false (with no message) when it cannot be opened.
bool ReadPlain(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  uint8_t chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) error = "cannot read " + path;
  return ok;
}

#if GYROLUX_GZIP_FONTS
bool ReadGzip(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) {
    error = "cannot open " + path;
    return false;
  }
  uint8_t chunk[65536];
  int n;
  while ((n = gzread(f, chunk, sizeof chunk)) > 0) out.insert(out.end(), chunk, chunk + n);
  bool ok = n == 0;
  gzclose(f);
  if (!ok) error = "cannot read " + path;
  return ok;
}
#endif

// Reads the font NAME from the font folder: NAME.psf uncompressed if it is there, else the
// gzip-compressed NAME.psf.gz (in builds with zlib). *path says which file was read.
bool ReadFont(const std::string& name, std::vector<uint8_t>& out, std::string& path,
              std::string& error) {
  std::string base = std::string(GYROLUX_CONSOLE_FONTS) + "/" + name;
  path = base + ".psf";
  error.clear();
  if (ReadPlain(path, out, error)) return true;
  if (!error.empty()) return false;
#if GYROLUX_GZIP_FONTS
  path = base + ".psf.gz";
  return ReadGzip(path, out, error);
#else
  error = "cannot open " + path;
  return false;
#endif
}

uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Decodes one UTF-8 character of a PSF2 Unicode table; returns its length, 0 when malformed.
int DecodeUtf8(const uint8_t* p, const uint8_t* end, char32_t& c) {
  int length = p[0] < 0x80 ? 1 : (p[0] & 0xE0) == 0xC0 ? 2 : (p[0] & 0xF0) == 0xE0 ? 3
               : (p[0] & 0xF8) == 0xF0 ? 4 : 0;
  if (length == 0 || end - p < length) return 0;
  c = length == 1 ? p[0] : p[0] & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    c = (c << 6) | (p[i] & 0x3F);
  }
  return length;
}

// Parses a PSF1 or PSF2 font 8 pixels wide. Only single characters of the Unicode table are
// used; combining sequences are skipped.
bool ParsePsf(const std::vector<uint8_t>& data, PsfFont& font, std::string& error) {
  const uint8_t* d = data.data();
  std::size_t size = data.size();
  std::size_t glyphs, tableStart;
  bool hasTable;
  if (size >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    glyphs = (d[2] & 0x01) ? 512 : 256;
    hasTable = (d[2] & 0x06) != 0;
    font.height = d[3];
    font.bytesPerGlyph = d[3];
    tableStart = 4 + glyphs * font.bytesPerGlyph;
    if (tableStart > size) return error = "truncated font", false;
    font.bitmaps.assign(d + 4, d + tableStart);
    if (hasTable) {
      std::size_t g = 0;
      bool sequence = false;
      for (std::size_t i = tableStart; i + 1 < size && g < glyphs; i += 2) {
        unsigned v = d[i] | (d[i + 1] << 8);
        if (v == 0xFFFF) {
          ++g;
          sequence = false;
        } else if (v == 0xFFFE) {
          sequence = true;
        } else if (!sequence) {
          font.glyphOf.emplace(static_cast<char32_t>(v), static_cast<int>(g));
        }
      }
    }
  } else if (size >= 32 && Le32(d) == 0x864AB572) {
    uint32_t headerSize = Le32(d + 8), flags = Le32(d + 12);
    glyphs = Le32(d + 16);
    font.bytesPerGlyph = static_cast<int>(Le32(d + 20));
    font.height = static_cast<int>(Le32(d + 24));
    uint32_t width = Le32(d + 28);
    if (width != 8 || font.bytesPerGlyph != font.height) return error = "not 8 pixels wide", false;
    hasTable = (flags & 1) != 0;
    tableStart = headerSize + glyphs * font.bytesPerGlyph;
    if (tableStart > size) return error = "truncated font", false;
    font.bitmaps.assign(d + headerSize, d + tableStart);
    if (hasTable) {
      std::size_t g = 0;
      bool sequence = false;
      const uint8_t* end = d + size;
      for (const uint8_t* p = d + tableStart; p < end && g < glyphs;) {
        if (*p == 0xFF) {
          ++g;
          sequence = false;
          ++p;
        } else if (*p == 0xFE) {
          sequence = true;
          ++p;
        } else {
          char32_t c;
          int n = DecodeUtf8(p, end, c);
          if (n == 0) return error = "bad Unicode table", false;
          if (!sequence) font.glyphOf.emplace(c, static_cast<int>(g));
          p += n;
        }
      }
    }
  } else {
    return error = "not a PSF font", false;
  }
  if (!hasTable) return error = "font has no Unicode table", false;
  return true;
}

bool LoadFont(const char* name, int height, PsfFont& font, std::string& error) {
  std::string path;
  std::vector<uint8_t> data;
  if (!ReadFont(name, data, path, error)) return false;
  if (!ParsePsf(data, font, error)) {
    error = path + ": " + error;
    return false;
  }
  if (font.height != height) {
    error = path + ": glyphs are not " + std::to_string(height) + " pixels high";
    return false;
  }
  return true;
}

// The glyph tables of both sizes, built once at first use.
struct GlyphTables {
  bool ok = false;
  std::string error;
  std::array<char32_t, 256> unicode{};
  uint8_t glyph16[256][16] = {};
  uint8_t glyph8[256][8] = {};
};

bool BuildUnicode(std::array<char32_t, 256>& unicode, std::string& error) {
  // glibc knows the code page as IBM437; musl (the browser build's C library) only as CP437.
  iconv_t cd = iconv_open("UTF-32LE", "IBM437");
  if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("UTF-32LE", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    error = "iconv does not know code page 437 (IBM437 or CP437)";
    return false;
  }
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    uint8_t out[4] = {};
    char* inp = &in;
    char* outp = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = 4;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1) || outLeft != 0) {
      iconv_close(cd);
      error = "iconv cannot convert code page 437 byte " + std::to_string(b);
      return false;
    }
    char32_t c = Le32(out);
    // Control codes show as blanks on this screen.
    unicode[b] = (c < 0x20 || c == 0x7F) ? U' ' : c;
  }
  iconv_close(cd);
  return true;
}

// Copies the glyph of c from the first font that has it; false when none has.
bool FindGlyph(const std::vector<PsfFont>& fonts, char32_t c, uint8_t* out, int height) {
  for (const PsfFont& font : fonts) {
    auto it = font.glyphOf.find(c);
    if (it == font.glyphOf.end()) continue;
    std::memcpy(out, &font.bitmaps[static_cast<std::size_t>(it->second) * font.bytesPerGlyph],
                height);
    return true;
  }
  return false;
}

// Fonts in the order they are searched. Most console fonts stand in the single-line glyph for
// the double-line box pieces; the "Full" VGA fonts draw them double, so they come first, and
// Uni2 adds the few letters they lack (å, ì, Å, ò).
constexpr const char* Fonts16[] = {"FullGreek-VGA16", "Uni2-VGA16"};
constexpr const char* Fonts8[] = {"FullGreek-VGA8", "Uni2-VGA8"};

GlyphTables* Build() {
  auto* t = new GlyphTables;
  if (!BuildUnicode(t->unicode, t->error)) return t;
  std::vector<PsfFont> fonts16, fonts8;
  for (const char* name : Fonts16) {
    PsfFont f;
    if (!LoadFont(name, 16, f, t->error)) return t;
    fonts16.push_back(std::move(f));
  }
  for (const char* name : Fonts8) {
    PsfFont f;
    if (!LoadFont(name, 8, f, t->error)) return t;
    fonts8.push_back(std::move(f));
  }
  for (int b = 0; b < 256; ++b) {
    char32_t c = t->unicode[b];
    if (c == U' ') continue;  // all zero already
    if (!FindGlyph(fonts16, c, t->glyph16[b], 16)) {
      t->error = "no console font has a glyph for code page 437 byte " + std::to_string(b);
      return t;
    }
    if (!FindGlyph(fonts8, c, t->glyph8[b], 8))
      for (int row = 0; row < 8; ++row)
        t->glyph8[b][row] = t->glyph16[b][2 * row] | t->glyph16[b][2 * row + 1];
  }
  t->ok = true;
  return t;
}

const GlyphTables& Tables() {
  static const GlyphTables* tables = Build();
  return *tables;
}

const GlyphTables& LoadedTables() {
  const GlyphTables& t = Tables();
  if (!t.ok) {
    std::fprintf(stderr, "gyrolux: %s (the console fonts come with the console-setup-linux package)\n",
                 t.error.c_str());
    std::exit(1);
  }
  return t;
}

}  // namespace

const char* FontError() {
  const GlyphTables& t = Tables();
  return t.ok ? nullptr : t.error.c_str();
}

char32_t Cp437ToUnicode(uint8_t cp437) { return LoadedTables().unicode[cp437]; }

const uint8_t* Glyph8x16(uint8_t cp437) { return LoadedTables().glyph16[cp437]; }

const uint8_t* Glyph8x8(uint8_t cp437) { return LoadedTables().glyph8[cp437]; }
