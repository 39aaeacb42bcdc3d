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
