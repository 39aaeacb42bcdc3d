// The thread tables. Metric: coarse pitches from ISO 261, hex nut sizes from ISO 4032 (style 1)
// and hex head heights from ISO 4017, the second-choice diameters included. Unified: ASME B1.1's
// UNC, UNF and UNEF threads per inch, #0 to 1-1/2 (a number size #n is 0.060 + 0.013 n inches).
// British pipe: ISO 228-1's threads per inch and major diameters, ISO 7-1's gauge lengths.
// NPT: ASME B1.20.1's threads per inch, pipe outside diameters D and hand-tight engagements L1,
// with E0 = D - (0.05 D + 1.1) / n. Trapezoidal: ISO 2902's preferred sizes, ISO 2904's crest
// clearances. ACME: ASME B1.5's general-purpose sizes. Buttress: DIN 513's figures, on the
// trapezoidal series of sizes. Bottle finishes: the SPI neck finish table (T, E, H of 400, 410 and
// 415, S, threads per inch; the middle of each tolerance), and PCO 1810 and 1881's thread
// diameters T and E, pitches, flanks and crests as the ISBT drawings give them (one start each).
#include "mesh/thread_size.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

const ThreadSizeRow ThreadSizes[] = {
    // d      P      s     m      k
    {1.0, 0.25, 0, 0, 0},
    {1.2, 0.25, 0, 0, 0},
    {1.4, 0.3, 0, 0, 0},
    {1.6, 0.35, 3.2, 1.3, 0},
    {1.8, 0.35, 0, 0, 0},
    {2.0, 0.4, 4, 1.6, 0},
    {2.5, 0.45, 5, 2, 0},
    {3.0, 0.5, 5.5, 2.4, 2},
    {3.5, 0.6, 0, 0, 0},
    {4.0, 0.7, 7, 3.2, 2.8},
    {5.0, 0.8, 8, 4.7, 3.5},
    {6.0, 1.0, 10, 5.2, 4},
    {7.0, 1.0, 0, 0, 0},
    {8.0, 1.25, 13, 6.8, 5.3},
    {10.0, 1.5, 16, 8.4, 6.4},
    {12.0, 1.75, 18, 10.8, 7.5},
    {14.0, 2.0, 0, 0, 0},
    {16.0, 2.0, 24, 14.8, 10},
    {18.0, 2.5, 0, 0, 0},
    {20.0, 2.5, 30, 18, 12.5},
    {22.0, 2.5, 0, 0, 0},
    {24.0, 3.0, 36, 21.5, 15},
    {27.0, 3.0, 0, 0, 0},
    {30.0, 3.5, 46, 25.6, 18.7},
    {33.0, 3.5, 0, 0, 0},
    {36.0, 4.0, 55, 31, 22.5},
    {39.0, 4.0, 0, 0, 0},
    {42.0, 4.5, 65, 34, 0},
    {45.0, 4.5, 0, 0, 0},
    {48.0, 5.0, 75, 38, 0},
    {52.0, 5.0, 0, 0, 0},
    {56.0, 5.5, 85, 45, 0},
    {60.0, 5.5, 0, 0, 0},
    {64.0, 6.0, 95, 51, 0},
};
const int ThreadSizeCount = sizeof ThreadSizes / sizeof ThreadSizes[0];

const ThreadSizeRow* ThreadSizeOf(double diameter) {
  for (const ThreadSizeRow& row : ThreadSizes)
    if (std::fabs(row.diameter - diameter) < 1e-9) return &row;
  return nullptr;
}

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Inch = 25.4;  // mm
constexpr double Degree = Pi / 180;

// ASME B1.1: size, major diameter (in), threads per inch of UNC, UNF and UNEF (0: none).
struct UnifiedRow {
  const char* size;
  double diameter;
  int unc, unf, unef;
};
const UnifiedRow UnifiedSizes[] = {
    {"#0", 0.060, 0, 80, 0},   {"#1", 0.073, 64, 72, 0},     {"#2", 0.086, 56, 64, 0},
    {"#3", 0.099, 48, 56, 0},  {"#4", 0.112, 40, 48, 0},     {"#5", 0.125, 40, 44, 0},
    {"#6", 0.138, 32, 40, 0},  {"#8", 0.164, 32, 36, 0},     {"#10", 0.190, 24, 32, 0},
    {"#12", 0.216, 24, 28, 32}, {"1/4", 0.25, 20, 28, 32},   {"5/16", 0.3125, 18, 24, 32},
    {"3/8", 0.375, 16, 24, 32}, {"7/16", 0.4375, 14, 20, 28}, {"1/2", 0.5, 13, 20, 28},
    {"9/16", 0.5625, 12, 18, 24}, {"5/8", 0.625, 11, 18, 24}, {"3/4", 0.75, 10, 16, 20},
    {"7/8", 0.875, 9, 14, 20}, {"1", 1.0, 8, 12, 20},       {"1-1/8", 1.125, 7, 12, 18},
    {"1-1/4", 1.25, 7, 12, 18}, {"1-3/8", 1.375, 6, 12, 18}, {"1-1/2", 1.5, 6, 12, 18},
};

// ISO 228-1 (G) and ISO 7-1 (R): size, threads per inch, major diameter (mm) at the gauge
// plane, basic gauge length (mm; 0 where ISO 7-1 has no such size).
struct PipeRow {
  const char* size;
  double tpi, major, gauge;
};
const PipeRow BritishPipeSizes[] = {
    {"1/16", 28, 7.723, 4.0},   {"1/8", 28, 9.728, 4.0},     {"1/4", 19, 13.157, 6.0},
    {"3/8", 19, 16.662, 6.4},   {"1/2", 14, 20.955, 8.2},    {"5/8", 14, 22.911, 0},
    {"3/4", 14, 26.441, 9.5},   {"7/8", 14, 30.201, 0},      {"1", 11, 33.249, 10.4},
    {"1-1/8", 11, 37.897, 0},   {"1-1/4", 11, 41.910, 12.7}, {"1-1/2", 11, 47.803, 12.7},
    {"1-3/4", 11, 53.746, 0},   {"2", 11, 59.614, 15.9},     {"2-1/2", 11, 75.184, 17.5},
    {"3", 11, 87.884, 20.6},    {"4", 11, 113.030, 25.4},
};

// ASME B1.20.1: size, threads per inch, pipe outside diameter D (in), hand-tight engagement L1 (in).
const PipeRow NptSizes[] = {
    {"1/16", 27, 0.3125, 0.160}, {"1/8", 27, 0.405, 0.180},  {"1/4", 18, 0.540, 0.200},
    {"3/8", 18, 0.675, 0.240},   {"1/2", 14, 0.840, 0.320},  {"3/4", 14, 1.050, 0.339},
    {"1", 11.5, 1.315, 0.400},   {"1-1/4", 11.5, 1.660, 0.420}, {"1-1/2", 11.5, 1.900, 0.420},
    {"2", 11.5, 2.375, 0.436},   {"2-1/2", 8, 2.875, 0.682}, {"3", 8, 3.500, 0.766},
    {"4", 8, 4.500, 0.844},
};

// ISO 2902's preferred trapezoidal sizes (d, P in mm), which DIN 513 shares for buttress threads.
const double TrapezoidalSizes[][2] = {
    {8, 1.5}, {10, 2}, {12, 3}, {14, 3}, {16, 4}, {18, 4}, {20, 4}, {22, 5}, {24, 5}, {26, 5}, {28, 5}, {30, 6},
    {32, 6}, {36, 6}, {40, 7}, {44, 7}, {48, 8}, {52, 8}, {60, 9}, {70, 10}, {80, 10}, {90, 12}, {100, 12},
};

// ASME B1.5 general-purpose ACME: size, major diameter (in), threads per inch.
const UnifiedRow AcmeSizes[] = {
    {"1/4", 0.25, 16, 0, 0},  {"5/16", 0.3125, 14, 0, 0}, {"3/8", 0.375, 12, 0, 0}, {"7/16", 0.4375, 12, 0, 0},
    {"1/2", 0.5, 10, 0, 0},   {"5/8", 0.625, 8, 0, 0},    {"3/4", 0.75, 6, 0, 0},   {"7/8", 0.875, 6, 0, 0},
    {"1", 1.0, 5, 0, 0},      {"1-1/4", 1.25, 5, 0, 0},   {"1-1/2", 1.5, 4, 0, 0},  {"1-3/4", 1.75, 4, 0, 0},
    {"2", 2.0, 4, 0, 0},
};

// The SPI neck finish table, in inches (the middle of each tolerance): neck size (mm), T, E, the
// finish height H of 400, 410 and 415 (0: not made), S, threads per inch.
struct FinishRow {
  int size;
  double t, e, h400, h410, h415, s;
  int tpi;
};
const FinishRow SpiFinishes[] = {
    {18, 0.696, 0.612, 0.371, 0.523, 0.617, 0.037, 8}, {20, 0.775, 0.691, 0.371, 0.554, 0.742, 0.037, 8},
    {22, 0.854, 0.770, 0.371, 0.585, 0.837, 0.037, 8}, {24, 0.932, 0.848, 0.400, 0.646, 0.957, 0.046, 8},
    {28, 1.078, 0.984, 0.400, 0.708, 1.082, 0.046, 6}, {30, 1.117, 1.023, 0.403, 0, 0, 0.046, 6},
    {33, 1.253, 1.159, 0.403, 0, 1.274, 0.046, 6},
    {35, 1.352, 1.258, 0.403, 0, 0, 0.046, 6}, {38, 1.464, 1.37, 0.403, 0, 0, 0.046, 6},
    {40, 1.565, 1.471, 0.403, 0, 0, 0.046, 6}, {43, 1.639, 1.545, 0.403, 0, 0, 0.046, 6},
    {45, 1.725, 1.631, 0.403, 0, 0, 0.046, 6}, {48, 1.855, 1.761, 0.403, 0, 0, 0.046, 6},
    {51, 1.9505, 1.8565, 0.408, 0, 0, 0.046, 6}, {53, 2.0495, 1.9555, 0.408, 0, 0, 0.046, 6},
    {58, 2.2065, 2.1125, 0.408, 0, 0, 0.046, 6}, {60, 2.3245, 2.2305, 0.408, 0, 0, 0.046, 6},
    {63, 2.4435, 2.3495, 0.408, 0, 0, 0.046, 6}, {65, 2.5615, 2.4675, 0.408, 0, 0, 0.046, 6},
    {70, 2.7185, 2.6245, 0.408, 0, 0, 0.046, 6}, {75, 2.8955, 2.8015, 0.408, 0, 0, 0.046, 6},
    {77, 3.0175, 2.9235, 0.487, 0, 0, 0.06, 6}, {83, 3.2505, 3.1305, 0.487, 0, 0, 0.06, 5},
    {89, 3.4935, 3.3735, 0.535, 0, 0, 0.06, 5}, {100, 3.9195, 3.7995, 0.597, 0, 0, 0.06, 5},
    {110, 4.3135, 4.1935, 0.597, 0, 0, 0.06, 5}, {120, 4.7065, 4.5865, 0.685, 0, 0, 0.06, 5},
};

// PCO 1810 and 1881: thread diameter T, root diameter E, pitch, the flanks below and above the
// tooth (degrees to the plane across the axis) and the crest's width, in mm.
struct PcoRow {
  const char* name;
  double t, e, pitch, lower, upper, crest;
};
const PcoRow PcoFinishes[] = {
    {"PCO1810", 27.43, 24.51, 3.18, 20, 20, 1.05},
    {"PCO1881", 27.40, 24.94, 2.70, 10, 20, 0.80},
};

// A plain decimal number (digits, at most one point) that takes the whole of text.
bool Decimal(const std::string& text, double* value) {
  if (text.empty() || text.size() > 12) return false;
  int points = 0, digits = 0;
  for (char c : text) {
    if (c == '.') ++points;
    else if (c >= '0' && c <= '9') ++digits;
    else return false;
  }
  if (points > 1 || digits == 0) return false;
  *value = std::strtod(text.c_str(), nullptr);
  return true;
}

std::string Shown(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// head then tail.
std::string Joined(const char* head, const std::string& tail) {
  std::string text = head;
  text += tail;
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool StartsWith(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

// A hex nut and head for a family without a table of its own: 1.5 d across flats (rounded up to
// half a millimetre), a nut 0.8 d and a head 0.65 d high.
void DerivedHex(ThreadSpec* s) {
  s->flats = std::ceil(1.5 * s->diameter * 2) / 2;
  s->nutHeight = 0.8 * s->diameter;
  s->headHeight = 0.65 * s->diameter;
}

// A symmetric tooth of flank angle a (radians) whose pitch line, where the tooth is half the
// pitch wide, lies at radius pitchRadius.
ToothForm Trapezoid(double pitch, double flank, double pitchRadius) {
  ToothForm f;
  f.pitch = pitch;
  f.lowerFlank = f.upperFlank = flank;
  f.tip = pitchRadius + pitch / 4 / std::tan(flank);
  return f;
}

// ISO 2904's crest clearance ac for pitch P, or 0 for a pitch ISO 2902 lacks.
double TrapezoidalClearance(double P) {
  const double pitches[] = {1.5, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 22, 24, 28, 32, 36, 40, 44};
  if (std::none_of(std::begin(pitches), std::end(pitches), [&](double p) { return std::fabs(p - P) < 1e-9; })) return 0;
  if (P < 2 - 1e-9) return 0.15;
  if (P >= 2 - 1e-9 && P <= 5 + 1e-9) return 0.25;
  if (P >= 6 - 1e-9 && P <= 12 + 1e-9) return 0.5;
  if (P >= 14 - 1e-9 && P <= 44 + 1e-9) return 1;
  return 0;
}

void MakeMetric(double d, double P, ThreadSpec* s) {
  s->family = ThreadFamily::Metric;
  s->diameter = d;
  s->pitch = P;
  s->form = IsoToothForm(d, P);
  s->row = ThreadSizeOf(d);
  if (s->row != nullptr) {
    s->flats = s->row->flats;
    s->nutHeight = s->row->nutHeight;
    s->headHeight = s->row->headHeight;
  }
}

// The ISO 68-1 tooth, 60 degree flat-topped as ASME B1.1 draws it in inches.
void MakeUnified(double inches, int tpi, ThreadSpec* s) {
  s->family = ThreadFamily::Unified;
  s->diameter = inches * Inch;
  s->pitch = Inch / tpi;
  s->form = IsoToothForm(s->diameter, s->pitch);
  DerivedHex(s);
}

// Whitworth's tooth: 55 degrees, H = 0.960491 P, crests and roots rounded with r = 0.137329 P,
// the depth 0.640327 P; the sharp tips stand H/6 above the major diameter.
ToothForm WhitworthForm(double major, double P) {
  ToothForm f;
  f.pitch = P;
  f.lowerFlank = f.upperFlank = 27.5 * Degree;
  const double H = 0.960491 * P, r = 0.137329 * P;
  f.tip = major / 2 + H / 6;
  f.external.tipRound = f.external.bottomRound = r;
  f.internal.tipRound = f.internal.bottomRound = r;
  return f;
}

bool MakePipe(const std::string& kind, const std::string& size, ThreadSpec* s, std::string* reason) {
  for (const PipeRow& row : BritishPipeSizes) {
    if (size != row.size) continue;
    const double P = Inch / row.tpi;
    s->pitch = P;
    if (kind == "G" || kind == "RP") {
      s->family = ThreadFamily::PipeParallel;
      s->diameter = row.major;
      s->form = WhitworthForm(row.major, P);
      DerivedHex(s);
      return true;
    }
    if (row.gauge == 0) {
      *reason = "ISO 7-1 has no taper thread of size " + size + "; G" + size + " is the parallel one";
      return false;
    }
    // The gauge plane, where the major diameter is the table's, lies the gauge length above the
    // small end.
    s->family = ThreadFamily::PipeTaper;
    s->diameter = row.major - row.gauge / 16;
    s->form = WhitworthForm(s->diameter, P);
    s->form.taper = 1.0 / 32;
    s->engagement = row.gauge;
    DerivedHex(s);
    s->flats = std::ceil(1.5 * row.major * 2) / 2;
    s->nutHeight = row.gauge;
    return true;
  }
  std::string sizes;
  for (const PipeRow& row : BritishPipeSizes) sizes += std::string(sizes.empty() ? "" : ", ") + row.size;
  *reason = "\"" + kind + size + "\" is not a pipe size of ISO 228-1; give one of " + sizes;
  return false;
}

// NPT: 60 degrees, h = 0.8 P, the crests and roots cut flat by (H - h) / 2 each; the pitch
// diameter at the small end is E0.
void MakeNpt(const PipeRow& row, ThreadSpec* s) {
  s->family = ThreadFamily::Npt;
  const double P = Inch / row.tpi, H = FundamentalHeightFactor * P, h = 0.8 * P, f = (H - h) / 2;
  const double e0 = (row.major - (0.05 * row.major + 1.1) / row.tpi) * Inch;
  s->pitch = P;
  s->diameter = e0 + h;
  ToothForm& t = s->form;
  t.pitch = P;
  t.tip = e0 / 2 + H / 2;
  t.external.outer = t.internal.outer = t.tip - f;
  t.external.inner = t.internal.inner = t.tip - H + f;
  t.taper = 1.0 / 32;
  s->engagement = row.gauge * Inch;
  DerivedHex(s);
  s->flats = std::ceil(1.5 * (s->diameter + s->engagement / 16) * 2) / 2;
  s->nutHeight = s->engagement;
}

// A trapezoid of ISO 2904's kind: flanks at a, the screw's crest at d, its root ac below d - P,
// the nut's root ac above d and its crest at d - P; the pitch diameter d - P/2.
void MakeTrapezoid(ThreadFamily family, double d, double P, double flank, double ac, ThreadSpec* s) {
  s->family = family;
  s->diameter = d;
  s->pitch = P;
  s->form = Trapezoid(P, flank, (d - P / 2) / 2);
  s->form.external.outer = d / 2;
  s->form.external.inner = d / 2 - P / 2 - ac;
  s->form.internal.outer = d / 2 + ac;
  s->form.internal.inner = d / 2 - P / 2;
  DerivedHex(s);
}

// DIN 513: flanks at 3 (below the tooth, the load flank) and 30 degrees, the screw's depth
// h3 = 0.86777 P with its root rounded to R = 0.12427 P, the overlap H1 = 0.75 P; the nut's root
// at d and its crest at d - 1.5 P.
void MakeButtress(double d, double P, ThreadSpec* s) {
  s->family = ThreadFamily::Buttress;
  s->diameter = d;
  s->pitch = P;
  ToothForm& f = s->form;
  f.pitch = P;
  f.lowerFlank = 3 * Degree;
  f.upperFlank = 30 * Degree;
  const double H = P / (std::tan(f.lowerFlank) + std::tan(f.upperFlank)), R = 0.12427 * P, h3 = 0.86777 * P;
  // The root arc's lowest point lies (cos 3 + cos 30) / sin 33 R - R above the sharp root.
  const double lift = R * (std::cos(f.lowerFlank) + std::cos(f.upperFlank)) / std::sin(f.lowerFlank + f.upperFlank) - R;
  f.tip = d / 2 - h3 - lift + H;
  f.external.outer = d / 2;
  f.external.bottomRound = R;
  f.internal.outer = d / 2;
  f.internal.inner = d / 2 - 0.75 * P;
  DerivedHex(s);
}

// An SPI finish: the thread from E up to T, flanks at 30 degrees, the tooth half the pitch wide
// halfway up.
void MakeSpi(const FinishRow& row, double height, ThreadSpec* s) {
  s->family = ThreadFamily::Bottle;
  const double T = row.t * Inch, E = row.e * Inch, P = Inch / row.tpi;
  s->diameter = T;
  s->pitch = P;
  s->form = Trapezoid(P, 30 * Degree, (T + E) / 4);
  s->form.external.outer = s->form.internal.outer = T / 2;
  s->form.external.inner = s->form.internal.inner = E / 2;
  s->finishHeight = height * Inch;
  s->threadStart = row.s * Inch;
  DerivedHex(s);
  s->nutHeight = s->finishHeight;
}

void MakePco(const PcoRow& row, ThreadSpec* s) {
  s->family = ThreadFamily::Bottle;
  s->diameter = row.t;
  s->pitch = row.pitch;
  ToothForm& f = s->form;
  f.pitch = row.pitch;
  f.lowerFlank = row.lower * Degree;
  f.upperFlank = row.upper * Degree;
  f.tip = row.t / 2 + row.crest / (std::tan(f.lowerFlank) + std::tan(f.upperFlank));
  f.external.outer = f.internal.outer = row.t / 2;
  f.external.inner = f.internal.inner = row.e / 2;
  DerivedHex(s);
}

const char* const Known =
    "; give a size as in M8, M8x1, 1/4-20UNC, #10-32UNF, G1/2, R1/2, 1/2-14NPT, Tr20x4, "
    "1/2-10ACME, S20x4, 28-400 or PCO1881 (gyrolux thread --list shows them all)";

bool ParseMetric(const std::string& text, const std::string& quoted, ThreadSpec* spec, std::string* reason) {
  std::string rest = text.substr(1);
  std::size_t x = rest.find_first_of("xX");
  double diameter = 0, pitch = 0;
  if (!Decimal(rest.substr(0, x), &diameter) ||
      (x != std::string::npos && !Decimal(rest.substr(x + 1), &pitch))) {
    *reason = quoted + " is not a metric thread; give M and the diameter, as in M8, and an x "
              "and the pitch for a fine thread, as in M8x1";
    return false;
  }
  if (diameter < MinThreadDiameter || diameter > MaxThreadDiameter) {
    *reason = quoted + ": the diameter must be from 1 to 64 mm";
    return false;
  }
  const bool fine = x != std::string::npos;
  if (!fine) {
    const ThreadSizeRow* row = ThreadSizeOf(diameter);
    if (row == nullptr) {
      *reason = quoted + " is not a size of the coarse series; name the pitch, as in M" + Shown(diameter) + "x1";
      return false;
    }
    MakeMetric(diameter, row->pitch, spec);
    return true;
  }
  // The bolt's core (its minor diameter) must keep at least half the diameter, and a pitch
  // below 0.05 mm is finer than any printer or the table's finest thread.
  const double largest = diameter / 2 / MinorDiameterFactor;
  if (pitch < 0.05 || pitch > largest) {
    *reason = quoted + ": the pitch must be from 0.05 to " + Shown(std::floor(largest * 1000) / 1000) +
              " mm for this diameter, so that the bolt keeps a core of half its diameter";
    return false;
  }
  MakeMetric(diameter, pitch, spec);
  spec->fine = true;
  return true;
}

// "Tr20x4", "Tr20" (the preferred pitch), and likewise "S20x4".
bool ParseTrapezoidal(const std::string& body, bool buttress, const std::string& quoted, ThreadSpec* spec,
                      std::string* reason) {
  const char* letters = buttress ? "S" : "Tr";
  std::size_t x = body.find_first_of("xX");
  double d = 0, P = 0;
  if (!Decimal(body.substr(0, x), &d) || (x != std::string::npos && !Decimal(body.substr(x + 1), &P))) {
    *reason = quoted + std::string(" is not a ") + (buttress ? "buttress" : "trapezoidal") + " thread; give " +
              letters + ", the diameter, x and the pitch, as in " + letters + "20x4";
    return false;
  }
  if (x == std::string::npos) {
    for (const auto& size : TrapezoidalSizes)
      if (std::fabs(size[0] - d) < 1e-9) P = size[1];
    if (P == 0) {
      *reason = quoted + " is not a preferred size of ISO 2902; name the pitch, as in " + letters + Shown(d) + "x4";
      return false;
    }
  }
  if (d < 8 || d > 300) {
    *reason = quoted + ": the diameter must be from 8 to 300 mm";
    return false;
  }
  const double ac = TrapezoidalClearance(P);
  if (ac == 0 || P > d / 4) {
    *reason = quoted + ": the pitch must be one of ISO 2902's (1.5, 2 to 10, 12, 14 to 24 by 2, 28 to 44 by 4 "
              "mm) and at most a quarter of the diameter";
    return false;
  }
  if (buttress) MakeButtress(d, P, spec);
  else MakeTrapezoid(ThreadFamily::Trapezoidal, d, P, 15 * Degree, ac, spec);
  return true;
}

// "1/4-20UNC", "1-1/2-6ACME", "1/2-14NPT".
bool ParseInch(const std::string& upper, const std::string& quoted, ThreadSpec* spec, std::string* reason) {
  std::size_t end = upper.size();
  while (end > 0 && std::isalpha(static_cast<unsigned char>(upper[end - 1]))) --end;
  const std::string series = upper.substr(end), front = upper.substr(0, end);
  const std::size_t dash = front.rfind('-');
  double tpi = 0;
  if (dash == std::string::npos || !Decimal(front.substr(dash + 1), &tpi)) {
    *reason = quoted + " is not an inch thread; give the size, a dash, the threads per inch and the series, "
              "as in 1/4-20UNC";
    return false;
  }
  const std::string size = front.substr(0, dash);
  if (series == "UNC" || series == "UNF" || series == "UNEF") {
    for (const UnifiedRow& row : UnifiedSizes) {
      if (size != row.size) continue;
      const int want = series == "UNC" ? row.unc : series == "UNF" ? row.unf : row.unef;
      if (want == 0) {
        *reason = quoted + ": ASME B1.1 has no " + series + " thread of size " + size;
        return false;
      }
      if (std::fabs(tpi - want) > 1e-9) {
        *reason = quoted + ": " + size + " " + series + " has " + std::to_string(want) + " threads per inch";
        return false;
      }
      MakeUnified(row.diameter, want, spec);
      return true;
    }
    *reason = quoted + ": the unified sizes run from #0 to 1-1/2 (#0 to #12, then 1/4 and up in inches)";
    return false;
  }
  if (series == "NPT") {
    for (const PipeRow& row : NptSizes) {
      if (size != row.size) continue;
      if (std::fabs(tpi - row.tpi) > 1e-9) {
        *reason = quoted + ": " + size + " NPT has " + Shown(row.tpi) + " threads per inch";
        return false;
      }
      MakeNpt(row, spec);
      return true;
    }
    *reason = quoted + ": the NPT sizes run from 1/16 to 4";
    return false;
  }
  if (series == "ACME") {
    for (const UnifiedRow& row : AcmeSizes) {
      if (size != row.size) continue;
      if (std::fabs(tpi - row.unc) > 1e-9) {
        *reason = quoted + ": " + size + " ACME has " + std::to_string(row.unc) + " threads per inch";
        return false;
      }
      // The allowance of the general-purpose class: 0.010 in a side for 10 threads per inch and
      // coarser, 0.005 in finer.
      const double ac = (row.unc <= 10 ? 0.010 : 0.005) * Inch;
      MakeTrapezoid(ThreadFamily::Acme, row.diameter * Inch, Inch / row.unc, 14.5 * Degree, ac, spec);
      return true;
    }
    *reason = quoted + ": the ACME sizes run from 1/4 to 2";
    return false;
  }
  *reason = quoted + " is not a thread this program knows" + Known;
  return false;
}

// "28-400": an SPI finish.
bool ParseSpi(const std::string& upper, const std::string& quoted, ThreadSpec* spec, std::string* reason) {
  const std::size_t dash = upper.find('-');
  double size = 0, style = 0;
  if (!Decimal(upper.substr(0, dash), &size) || !Decimal(upper.substr(dash + 1), &style) ||
      !(style == 400 || style == 410 || style == 415)) {
    *reason = quoted + " is not a bottle finish; give the neck size and 400, 410 or 415, as in 28-400";
    return false;
  }
  for (const FinishRow& row : SpiFinishes) {
    if (std::fabs(row.size - size) > 1e-9) continue;
    const double height = style == 400 ? row.h400 : style == 410 ? row.h410 : row.h415;
    if (height == 0) {
      *reason = quoted + ": the " + Shown(style) + " finish is not made in size " + Shown(size);
      return false;
    }
    MakeSpi(row, height, spec);
    return true;
  }
  std::string sizes;
  for (const FinishRow& row : SpiFinishes) sizes += (sizes.empty() ? "" : ", ") + std::to_string(row.size);
  *reason = quoted + ": the finish table has the neck sizes " + sizes;
  return false;
}

}  // namespace

bool ParseThreadSpec(const std::string& text, ThreadSpec* spec, std::string* reason) {
  const std::string quoted = "\"" + text + "\"";
  const std::string upper = Upper(text);
  *spec = ThreadSpec();
  const bool digitAfter1 = upper.size() > 1 && (std::isdigit(static_cast<unsigned char>(upper[1])) || upper[1] == '.');
  if (upper.size() >= 2 && upper[0] == 'M' && upper.find('-') == std::string::npos &&
      (digitAfter1 || upper.size() == 2 || !std::isalpha(static_cast<unsigned char>(upper[1]))))
    return ParseMetric(text, quoted, spec, reason);
  if (StartsWith(upper, "PCO")) {
    for (const PcoRow& row : PcoFinishes) {
      if (upper == row.name || upper == std::string("PCO-") + (row.name + 3)) {
        MakePco(row, spec);
        return true;
      }
    }
    *reason = quoted + ": the PCO finishes are PCO1810 and PCO1881";
    return false;
  }
  if (StartsWith(upper, "TR") && upper.size() > 2 && std::isdigit(static_cast<unsigned char>(upper[2])))
    return ParseTrapezoidal(upper.substr(2), false, quoted, spec, reason);
  if (upper[0] == 'S' && digitAfter1) return ParseTrapezoidal(upper.substr(1), true, quoted, spec, reason);
  if (StartsWith(upper, "RP") || StartsWith(upper, "RC"))
    return MakePipe(upper[1] == 'P' ? "RP" : "R", upper.substr(2), spec, reason);
  if ((upper[0] == 'G' || upper[0] == 'R') && digitAfter1)
    return MakePipe(upper.substr(0, 1), upper.substr(1), spec, reason);
  if (!upper.empty() && (std::isdigit(static_cast<unsigned char>(upper[0])) || upper[0] == '#') &&
      upper.find('-') != std::string::npos) {
    if (std::isdigit(static_cast<unsigned char>(upper.back()))) return ParseSpi(upper, quoted, spec, reason);
    return ParseInch(upper, quoted, spec, reason);
  }
  if (!upper.empty() && upper[0] == 'M')
    return ParseMetric(text, quoted, spec, reason);
  *reason = quoted + " is not a thread this program knows" + Known;
  return false;
}

std::vector<std::string> ListedThreadNames() {
  std::vector<std::string> names;
  for (const ThreadSizeRow& row : ThreadSizes) names.push_back(Joined("M", Shown(row.diameter)));
  for (const UnifiedRow& row : UnifiedSizes) {
    if (row.unc) names.push_back(std::string(row.size) + "-" + std::to_string(row.unc) + "UNC");
    if (row.unf) names.push_back(std::string(row.size) + "-" + std::to_string(row.unf) + "UNF");
    if (row.unef) names.push_back(std::string(row.size) + "-" + std::to_string(row.unef) + "UNEF");
  }
  for (const PipeRow& row : BritishPipeSizes) names.push_back(Joined("G", row.size));
  for (const PipeRow& row : BritishPipeSizes)
    if (row.gauge > 0) names.push_back(Joined("R", row.size));
  for (const PipeRow& row : NptSizes) names.push_back(std::string(row.size) + "-" + Shown(row.tpi) + "NPT");
  for (const auto& size : TrapezoidalSizes) names.push_back(Joined("Tr", Shown(size[0]) + "x" + Shown(size[1])));
  for (const UnifiedRow& row : AcmeSizes)
    names.push_back(std::string(row.size) + "-" + std::to_string(row.unc) + "ACME");
  for (const auto& size : TrapezoidalSizes) names.push_back(Joined("S", Shown(size[0]) + "x" + Shown(size[1])));
  for (const FinishRow& row : SpiFinishes) {
    names.push_back(std::to_string(row.size) + "-400");
    if (row.h410 > 0) names.push_back(std::to_string(row.size) + "-410");
    if (row.h415 > 0) names.push_back(std::to_string(row.size) + "-415");
  }
  for (const PcoRow& row : PcoFinishes) names.push_back(row.name);
  return names;
}

std::string ThreadListLine(const std::string& name, const ThreadSpec& spec) {
  static const char* const Families[] = {"metric ISO 261",  "unified ASME B1.1", "pipe ISO 228-1",
                                         "pipe taper ISO 7-1", "pipe taper NPT", "trapezoidal ISO 2902",
                                         "ACME ASME B1.5", "buttress DIN 513", "bottle finish"};
  ThreadProfile bolt{spec.form, false, 0}, nut{spec.form, true, 0};
  char line[200];
  std::snprintf(line, sizeof line, "%-11s %-20s major %7.3f  minor %7.3f  nut minor %7.3f  pitch %.4g",
                name.c_str(), Families[static_cast<int>(spec.family)], 2 * ThreadMajorRadius(bolt),
                2 * ThreadMinorRadius(bolt), 2 * ThreadMinorRadius(nut), spec.pitch);
  std::string text = line;
  if (spec.family == ThreadFamily::Unified || spec.family == ThreadFamily::Npt || spec.family == ThreadFamily::Acme ||
      spec.family == ThreadFamily::PipeParallel || spec.family == ThreadFamily::PipeTaper ||
      (spec.family == ThreadFamily::Bottle && spec.finishHeight > 0)) {
    std::snprintf(line, sizeof line, " (%.4g per inch)", Inch / spec.pitch);
    text += line;
  }
  if (spec.engagement > 0) {
    std::snprintf(line, sizeof line, ", small end; taper 1 in 16, hand-tight %.3g", spec.engagement);
    text += line;
  }
  if (spec.finishHeight > 0) {
    std::snprintf(line, sizeof line, ", H %.3g, S %.3g", spec.finishHeight, spec.threadStart);
    text += line;
  }
  return text;
}
