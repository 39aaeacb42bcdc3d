// The size table against the published figures (ISO 261 pitches, ISO 4032 nuts, ISO 4017
// heads), and the names of sizes.
#include "mesh/thread_size.h"

#include <gtest/gtest.h>

#include <string>

#include "mesh/thread_profile.h"

namespace {

struct Published {
  const char* name;
  double diameter, pitch, flats, nutHeight, headHeight;
  double pitchDiameter, nutMinor, boltMinor;  // d2, D1, d3 as the standards' tables print them
};

// d2, D1 and d3 as printed in the tables of ISO 724 (three decimals).
const Published Sizes[] = {
    {"M3", 3, 0.5, 5.5, 2.4, 2, 2.675, 2.459, 2.387},
    {"M8", 8, 1.25, 13, 6.8, 5.3, 7.188, 6.647, 6.466},
    {"M20", 20, 2.5, 30, 18, 12.5, 18.376, 17.294, 16.933},
    {"M8x1", 8, 1.0, 13, 6.8, 5.3, 7.350, 6.917, 6.773},
};

TEST(ThreadSize, TableAndFormulasGiveThePublishedFigures) {
  for (const Published& p : Sizes) {
    SCOPED_TRACE(p.name);
    ThreadSpec spec;
    std::string reason;
    ASSERT_TRUE(ParseThreadSpec(p.name, &spec, &reason)) << reason;
    EXPECT_DOUBLE_EQ(spec.diameter, p.diameter);
    EXPECT_DOUBLE_EQ(spec.pitch, p.pitch);
    ASSERT_NE(spec.row, nullptr);
    EXPECT_DOUBLE_EQ(spec.row->flats, p.flats);
    EXPECT_DOUBLE_EQ(spec.row->nutHeight, p.nutHeight);
    EXPECT_DOUBLE_EQ(spec.row->headHeight, p.headHeight);
    EXPECT_NEAR(p.diameter - PitchDiameterFactor * spec.pitch, p.pitchDiameter, 0.0005);
    EXPECT_NEAR(p.diameter - NutMinorDiameterFactor * spec.pitch, p.nutMinor, 0.0005);
    EXPECT_NEAR(p.diameter - MinorDiameterFactor * spec.pitch, p.boltMinor, 0.0005);
  }
}

TEST(ThreadSize, TableRunsFromM1ToM64InOrderWithPitchesThatGrow) {
  ASSERT_GT(ThreadSizeCount, 30);
  EXPECT_DOUBLE_EQ(ThreadSizes[0].diameter, 1.0);
  EXPECT_DOUBLE_EQ(ThreadSizes[ThreadSizeCount - 1].diameter, 64.0);
  EXPECT_DOUBLE_EQ(ThreadSizes[ThreadSizeCount - 1].pitch, 6.0);
  for (int i = 1; i < ThreadSizeCount; ++i) {
    EXPECT_GT(ThreadSizes[i].diameter, ThreadSizes[i - 1].diameter) << i;
    EXPECT_GE(ThreadSizes[i].pitch, ThreadSizes[i - 1].pitch) << i;
    // A hex's chamfered face (0.9 s across) is wider than the nut's countersink (1.05 d).
    if (ThreadSizes[i].flats > 0) {
      EXPECT_GT(0.9 * ThreadSizes[i].flats, 1.05 * ThreadSizes[i].diameter) << i;
    }
  }
}

TEST(ThreadSize, NamesOfSizes) {
  struct Case {
    const char* text;
    bool ok;
    double diameter, pitch;
    const char* reasonHas;
  };
  const Case cases[] = {
      {"M10", true, 10, 1.5, ""},
      {"m10", true, 10, 1.5, ""},
      {"M1", true, 1, 0.25, ""},
      {"M64", true, 64, 6, ""},
      {"M10x1.25", true, 10, 1.25, ""},
      {"M7.5x1", true, 7.5, 1, ""},
      {"M7.5", false, 0, 0, "name the pitch"},
      {"M0.8x0.2", false, 0, 0, "from 1 to 64"},
      {"M65", false, 0, 0, "from 1 to 64"},
      {"M8x5", false, 0, 0, "core of half"},
      {"M8x0", false, 0, 0, "pitch must be"},
      {"M8x", false, 0, 0, "not a metric thread"},
      {"8", false, 0, 0, "not a thread this program knows"},
      {"M8.1.2", false, 0, 0, "not a metric thread"},
      {"M-8", false, 0, 0, "not a metric thread"},
      {"M 8", false, 0, 0, "not a metric thread"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ThreadSpec spec;
    std::string reason;
    ASSERT_EQ(ParseThreadSpec(c.text, &spec, &reason), c.ok) << reason;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(spec.diameter, c.diameter);
      EXPECT_DOUBLE_EQ(spec.pitch, c.pitch);
    } else {
      EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << reason;
    }
  }
}

}  // namespace

namespace {

TEST(ThreadSize, NamesOfEveryFamily) {
  struct Case {
    const char* text;
    bool ok;
    ThreadFamily family;
    double diameter, pitch;  // the external thread's major diameter (at a taper's small end)
    const char* reasonHas;
  };
  const double in = 25.4;
  const Case cases[] = {
      {"1/4-20UNC", true, ThreadFamily::Unified, 0.25 * in, in / 20, ""},
      {"#10-32UNF", true, ThreadFamily::Unified, 0.19 * in, in / 32, ""},
      {"#0-80unf", true, ThreadFamily::Unified, 0.06 * in, in / 80, ""},
      {"1/4-32UNEF", true, ThreadFamily::Unified, 0.25 * in, in / 32, ""},
      {"1-1/2-6UNC", true, ThreadFamily::Unified, 1.5 * in, in / 6, ""},
      {"G1/2", true, ThreadFamily::PipeParallel, 20.955, in / 14, ""},
      {"Rp1/2", true, ThreadFamily::PipeParallel, 20.955, in / 14, ""},
      {"R1/2", true, ThreadFamily::PipeTaper, 20.955 - 8.2 / 16, in / 14, ""},
      {"Rc1/2", true, ThreadFamily::PipeTaper, 20.955 - 8.2 / 16, in / 14, ""},
      {"1/2-14NPT", true, ThreadFamily::Npt, (0.84 - (0.05 * 0.84 + 1.1) / 14 + 0.8 / 14) * in, in / 14, ""},
      {"Tr20x4", true, ThreadFamily::Trapezoidal, 20, 4, ""},
      {"tr20", true, ThreadFamily::Trapezoidal, 20, 4, ""},
      {"Tr100x12", true, ThreadFamily::Trapezoidal, 100, 12, ""},
      {"1/2-10ACME", true, ThreadFamily::Acme, 0.5 * in, in / 10, ""},
      {"S20x4", true, ThreadFamily::Buttress, 20, 4, ""},
      {"28-400", true, ThreadFamily::Bottle, 1.078 * in, in / 6, ""},
      {"24-415", true, ThreadFamily::Bottle, 0.932 * in, in / 8, ""},
      {"33-415", true, ThreadFamily::Bottle, 1.253 * in, in / 6, ""},
      {"120-400", true, ThreadFamily::Bottle, 4.7065 * in, in / 5, ""},
      {"pco1881", true, ThreadFamily::Bottle, 27.4, 2.7, ""},
      {"PCO-1810", true, ThreadFamily::Bottle, 27.43, 3.18, ""},
      {"1/4-28UNC", false, ThreadFamily::Metric, 0, 0, "1/4 UNC has 20 threads per inch"},
      {"#0-80UNC", false, ThreadFamily::Metric, 0, 0, "no UNC thread of size #0"},
      {"3-4UNC", false, ThreadFamily::Metric, 0, 0, "the unified sizes run from #0 to 1-1/2"},
      {"R5/8", false, ThreadFamily::Metric, 0, 0, "no taper thread of size 5/8"},
      {"G9", false, ThreadFamily::Metric, 0, 0, "not a pipe size of ISO 228-1"},
      {"1/2-13NPT", false, ThreadFamily::Metric, 0, 0, "1/2 NPT has 14 threads per inch"},
      {"Tr20x2.5", false, ThreadFamily::Metric, 0, 0, "one of ISO 2902's"},
      {"Tr21", false, ThreadFamily::Metric, 0, 0, "not a preferred size of ISO 2902"},
      {"S6x1.5", false, ThreadFamily::Metric, 0, 0, "from 8 to 300 mm"},
      {"1/2-12ACME", false, ThreadFamily::Metric, 0, 0, "1/2 ACME has 10 threads per inch"},
      {"30-410", false, ThreadFamily::Metric, 0, 0, "the 410 finish is not made in size 30"},
      {"28-420", false, ThreadFamily::Metric, 0, 0, "not a bottle finish"},
      {"36-400", false, ThreadFamily::Metric, 0, 0, "the finish table has the neck sizes 18, 20"},
      {"PCO1234", false, ThreadFamily::Metric, 0, 0, "PCO1810 and PCO1881"},
      {"1/4-20UNX", false, ThreadFamily::Metric, 0, 0, "not a thread this program knows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ThreadSpec spec;
    std::string reason;
    ASSERT_EQ(ParseThreadSpec(c.text, &spec, &reason), c.ok) << reason;
    if (c.ok) {
      EXPECT_EQ(spec.family, c.family);
      EXPECT_NEAR(spec.diameter, c.diameter, 1e-3);
      EXPECT_NEAR(spec.pitch, c.pitch, 1e-9);
      EXPECT_GT(spec.flats, 0);
      EXPECT_GT(spec.nutHeight, 0);
    } else {
      EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << reason;
    }
  }
}

// Every listed size parses, each family is listed, and its line names the family and the pitch.
TEST(ThreadSize, TheListHoldsEveryFamilyAndEverySizeParses) {
  const std::vector<std::string> names = ListedThreadNames();
  bool seen[9] = {};
  for (const std::string& name : names) {
    ThreadSpec spec;
    std::string reason;
    ASSERT_TRUE(ParseThreadSpec(name, &spec, &reason)) << name << ": " << reason;
    seen[static_cast<int>(spec.family)] = true;
    const std::string line = ThreadListLine(name, spec);
    EXPECT_EQ(line.rfind(name + " ", 0), 0u) << line;
    EXPECT_NE(line.find(" pitch "), std::string::npos) << line;
  }
  for (int f = 0; f < 9; ++f) EXPECT_TRUE(seen[f]) << f;
  ThreadSpec spec;
  std::string reason;
  ASSERT_TRUE(ParseThreadSpec("G1/2", &spec, &reason));
  EXPECT_EQ(ThreadListLine("G1/2", spec),
            "G1/2        pipe ISO 228-1       major  20.955  minor  18.632  nut minor  18.632  pitch 1.814 (14 per inch)");
}

}  // namespace
