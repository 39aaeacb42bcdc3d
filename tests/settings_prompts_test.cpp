// The Spin-Settings and DAT prompts: what each typed text does to its setting and to the
// validity flags, the texts on the screen, and the texture lines.
#include "tui/settings_prompts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/model.h"
#include "pc/machine.h"
#include "pc/platform.h"
#include "tests/support/command_test.h"
#include "tests/support/key_script.h"
#include "tests/support/model_defaults.h"

namespace {

using namespace keyscript;

class SettingsPromptsTest : public CommandTest {};

// ---------------------------------------------------------------------------------------------
// Parsing, as a table: one typed text, the value that results from a known old value.

struct IntCase {
  const char* typed;
  bool changes;
  int expected;
};

const IntCase IntCases[] = {
    {"12x", true, 12},     // a number followed by other characters is read as far as it goes
    {"abc", false, 0},     // no number: the old value stays
    {"1e3", true, 1},      // "%d" stops at the e
    {"nan", false, 0},     //
    {"inf", false, 0},     //
    {"", false, 0},        // Enter on the untouched field
    {"-99", true, -99},    // no range test in the prompt
    {"1234", true, 124},   // the fourth digit overtypes the third in the 3-wide field
    {" 7", true, 7},       // leading blanks are skipped by the scan
};

struct FloatCase {
  const char* typed;
  bool changes;
  float expected;
};

const FloatCase FloatCases[] = {
    {"12x", true, 12.0f},   //
    {"abc", false, 0},      //
    {"1e3", true, 1000.0f}, // exponent form
    {"nan", false, 0},      // "%f" reads nan and inf, but they are no setting
    {"inf", false, 0},      //
    {"-inf", false, 0},     //
    {"1e39", false, 0},     // overflows single precision to infinity
    {"", false, 0},         //
    {"-2.5", true, -2.5f},  //
};

struct IntPrompt {
  const char* name;
  void (*command)();
  int16_t* setting;
};

struct FloatPrompt {
  const char* name;
  void (*command)();
  float* setting;
};

TEST_F(SettingsPromptsTest, IntegerPromptsParseTheTypedText) {
  const IntPrompt prompts[] = {{"Revolutions", PromptRevolutions, &NumRevolutions},
                               {"Number_Of_Segments", PromptSegments, &SegmentsPerRev}};
  for (const IntPrompt& prompt : prompts) {
    for (const IntCase& c : IntCases) {
      SCOPED_TRACE(std::string(prompt.name) + " typed \"" + c.typed + "\"");
      *prompt.setting = 37;
      Run(prompt.command, Typed(c.typed) + Keys({Enter}));
      EXPECT_EQ(*prompt.setting, c.changes ? c.expected : 37);
    }
  }
}

TEST_F(SettingsPromptsTest, FloatPromptsParseTheTypedTextAndRefuseNonFiniteValues) {
  const FloatPrompt prompts[] = {{"Pitch", PromptPitch, &DeltaYPerRev},
                                 {"Bounding_Clearance", PromptBoundingClearance, &BoundingClearance}};
  for (const FloatPrompt& prompt : prompts) {
    for (const FloatCase& c : FloatCases) {
      SCOPED_TRACE(std::string(prompt.name) + " typed \"" + c.typed + "\"");
      *prompt.setting = 0.75f;
      Run(prompt.command, Typed(c.typed) + Keys({Enter}));
      EXPECT_TRUE(std::isfinite(*prompt.setting));
      EXPECT_EQ(*prompt.setting, c.changes ? c.expected : 0.75f);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The flags: any Enter clears the prompt's flags, a number or not; Esc keeps everything.

struct FlagCase {
  const char* name;
  void (*command)();
  bool clearsRevolve;
  bool clearsHelical;
};

const FlagCase FlagCases[] = {
    {"Revolutions", PromptRevolutions, false, true},
    {"Pitch", PromptPitch, false, true},
    {"Number_Of_Segments", PromptSegments, true, true},
    {"Bounding_Clearance", PromptBoundingClearance, false, false},
};

TEST_F(SettingsPromptsTest, EnterClearsTheFlagsOfThePromptEvenWithoutANumber) {
  for (const FlagCase& c : FlagCases) {
    for (const char* typed : {"", "abc", "nan", "5"}) {
      SCOPED_TRACE(std::string(c.name) + " typed \"" + typed + "\"");
      RevolveDone = 1;
      HelicalDone = 1;
      Run(c.command, Typed(typed) + Keys({Enter}));
      EXPECT_EQ(RevolveDone, c.clearsRevolve ? 0 : 1);
      EXPECT_EQ(HelicalDone, c.clearsHelical ? 0 : 1);
    }
  }
}

TEST_F(SettingsPromptsTest, EscKeepsTheSettingAndTheFlags) {
  for (const FlagCase& c : FlagCases) {
    SCOPED_TRACE(c.name);
    RevolveDone = 1;
    HelicalDone = 1;
    const int16_t revolutions = NumRevolutions, segments = SegmentsPerRev;
    const float pitch = DeltaYPerRev, clearance = BoundingClearance;
    Run(c.command, Typed("42") + Keys({Esc}));
    EXPECT_EQ(RevolveDone, 1);
    EXPECT_EQ(HelicalDone, 1);
    EXPECT_EQ(NumRevolutions, revolutions);
    EXPECT_EQ(SegmentsPerRev, segments);
    EXPECT_EQ(DeltaYPerRev, pitch);
    EXPECT_EQ(BoundingClearance, clearance);
  }
}

// ---------------------------------------------------------------------------------------------
// The screen of the single-value prompts.

struct ScreenCase {
  const char* name;
  void (*command)();
  const char* question;
  const char* current;
  int width;
};

TEST_F(SettingsPromptsTest, PromptsShowQuestionCurrentValueAndFieldInTheirPlaces) {
  NumRevolutions = 3;
  SegmentsPerRev = 24;
  DeltaYPerRev = 1.5f;
  const ScreenCase cases[] = {
      {"Revolutions", PromptRevolutions, "Enter integer number of complete revolutions for helix",
       " Current value: 3", 3},
      {"Pitch", PromptPitch, "Enter height of helix per revolution", " Current value: 1.500000", 15},
      {"Number_Of_Segments", PromptSegments, "Enter integer number of segments (snapshots) per revolution",
       " Current value: 24", 3},
      {"Bounding_Clearance", PromptBoundingClearance,
       "Enter clearance between bounding cube and actual XYZ dimenstions", " Current value: 0.100000", 15},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    bool looked = false;
    Run(c.command, Look([&] {
                     looked = true;
                     EXPECT_EQ(Row(19), std::string(" ") + c.question);
                     EXPECT_EQ(Row(20), std::string(" ") + c.current);
                     // The field: light grey cells at (2, 22), exactly width of them.
                     for (int x = 2; x < 2 + c.width; ++x) EXPECT_EQ(Attr(x, 22), 0x70) << "column " << x;
                     EXPECT_NE(Attr(2 + c.width, 22), 0x70);
                   }) + Keys({Esc}));
    EXPECT_TRUE(looked);
  }
}

// ---------------------------------------------------------------------------------------------
// DAT-Texture and DAT-Clear_Texture.

TEST_F(SettingsPromptsTest, TextureReplacesTypedLinesAndKeepsTheOthers) {
  std::snprintf(TextureString[1], 81, "COLOR Red");
  std::snprintf(TextureString[2], 81, "PHONG 1.0");
  std::snprintf(TextureString[3], 81, "AMBIENT 0.3");
  bool looked = false;
  Run(PromptTexture, Look([&] {
                       looked = true;
                       EXPECT_EQ(Row(13), " Current Texture:");
                       EXPECT_EQ(Row(14), " 1: COLOR Red");
                       EXPECT_EQ(Row(15), " 2: PHONG 1.0");
                       EXPECT_EQ(Row(16), " 3: AMBIENT 0.3");
                       EXPECT_EQ(Row(18), " Text to be inserted between TEXTURE END_TEXTURE keywords");
                       EXPECT_EQ(Row(19), " Enter up to three lines (Enter on blank line leaves unchanged))");
                       EXPECT_EQ(Cells(2, 20, 2), "1:");
                       EXPECT_EQ(Attr(4, 20), 0x70);  // the first field is open
                     }) +
                         Typed("COLOR Blue") + Keys({Enter}) +  // line 1 replaced
                         Keys({Enter}) +                        // line 2 untouched: kept
                         Typed("xyz") + Keys({Esc}) +           // line 3 cancelled: kept
                         Look([&] {
                           // The lines in force stand where the fields were, and the wait shows.
                           EXPECT_EQ(Row(20), " 1:COLOR Blue");
                           EXPECT_EQ(Row(21), " 2:PHONG 1.0");
                           EXPECT_EQ(Row(22), " 3:AMBIENT 0.3");
                           EXPECT_EQ(Cells(60, 24, 11), "Hit any key");
                         }) +
                         Keys({'q'}));
  EXPECT_TRUE(looked);
  EXPECT_STREQ(TextureString[1], "COLOR Blue");
  EXPECT_STREQ(TextureString[2], "PHONG 1.0");
  EXPECT_STREQ(TextureString[3], "AMBIENT 0.3");
}

TEST_F(SettingsPromptsTest, TextureStoresALineOfSeventyCharactersWhole) {
  const std::string full(70, 'T');
  Run(PromptTexture, Typed(full + "XYZ") + Keys({Enter, Enter, Enter, 'q'}));
  // The field holds 70 cells; further characters overtype the last one.
  EXPECT_EQ(std::string(TextureString[1]), std::string(69, 'T') + "Z");
  Run(PromptTexture, Keys({Enter}) + Typed(full) + Keys({Enter, Enter, 'q'}));
  EXPECT_EQ(std::string(TextureString[2]), full);
}

TEST_F(SettingsPromptsTest, TextureTakesTheClosingKeyWhole) {
  Start(Keys({Enter, Enter, Enter, F1, 'z'}));
  PromptTexture();
  EXPECT_EQ(getch(), 'z') << "the second half of the key was left for the next wait";
}

TEST_F(SettingsPromptsTest, TextureChangesNoFlag) {
  RevolveDone = 1;
  Run(PromptTexture, Typed("a") + Keys({Enter, Enter, Enter, 'q'}));
  EXPECT_EQ(RevolveDone, 1);
}

TEST_F(SettingsPromptsTest, ClearTextureEmptiesAllThreeLinesSilently) {
  for (int k = 1; k <= 3; ++k) std::snprintf(TextureString[k], 81, "line %d", k);
  RevolveDone = 1;
  Run(ClearTexture, {});  // no key is read
  for (int k = 1; k <= 3; ++k) EXPECT_STREQ(TextureString[k], "") << k;
  EXPECT_EQ(RevolveDone, 1);
}

}  // namespace
