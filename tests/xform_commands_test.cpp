// XForm-Scale, Translate, Rotate and Original: what each typed entry does to NetMatrix, the base
// matrices and NetScale, what is refused, and the prompts on the screen.
#include "xform/xform_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "model/model.h"
#include "pc/machine.h"
#include "tests/support/key_script.h"
#include "tests/support/model_arrays.h"
#include "tests/support/model_defaults.h"
#include "xform/matrix.h"

namespace {

using namespace keyscript;
using modelarrays::SetIdentityTransform;

// Compares bytes rather than values, so even a zero that changed sign counts as a change; a
// refused entry has to leave the matrix exactly as it was.
bool SameMatrix(const Matrix4& a, const Matrix4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class XFormTest : public ::testing::Test {
 protected:
  // Vertex 0 lies on the X axis and vertex 1 has only Y and Z, so the tests can follow one
  // coordinate at a time. The last call fills Vertices from SpunVertices through the identity,
  // after both the points and their count are set.
  void SetUp() override {
    modeldefaults::Set();
    SetIdentityTransform();
    NumVertices = 2;
    SpunVertices[0] = Point3{1, 0, 0};
    SpunVertices[1] = Point3{0, 2, -1};
    RevolveDone = 1;
    ApplyNetTransform();
  }
  void TearDown() override { Stop(); }

  // Runs a command on typed text confirmed with Enter; the command must take every key.
  void Enter(void (*command)(), const std::string& text) {
    // The key needs its namespace here: inside the class, plain Enter names this method and hides
    // it.
    Start(Typed(text) + Keys({keyscript::Enter}));
    command();
    EXPECT_EQ(Unread(), 0u) << "keys left after \"" << text << "\"";
    Stop();
  }

  // Recomputes Vertices from SpunVertices before reading, so the result shows the whole net
  // transform applied once, however often this is called. With a net scale of 4, vertex 1 (0, 2,
  // -1) gives (0, 8, -4).
  Point3 Transformed(int i) {
    ApplyNetTransform();
    return Vertices[i];
  }

  // As a member it exists before SetUp writes the vertices and lasts until after TearDown.
  modelarrays::Arrays arrays;
};

// ---------------------------------------------------------------------------------------------
// Scale.

struct ScaleCase {
  const char* typed;
  bool accepted;
  // Compared only in accepted rows; the zeros in refused rows are filler.
  float sx, sy, sz;
};

const ScaleCase ScaleCases[] = {
    {"2 3 4", true, 2, 3, 4},
    {"2 3 4 5", true, 2, 3, 4},   // text after the third field is ignored
    {"-1 1 1", true, -1, 1, 1},   // a negative factor mirrors
    {"0.5e1 1 1", true, 5, 1, 1}, //
    {"1 0 1", false, 0, 0, 0},    // an exact zero is refused
    {"0.0 1 1", false, 0, 0, 0},  //
    {"1 1 -0", false, 0, 0, 0},   // negative zero is zero
    {"2 3", false, 0, 0, 0},      // two fields
    {"", false, 0, 0, 0},         //
    {"abc", false, 0, 0, 0},      //
    {"nan 1 1", false, 0, 0, 0},  // not finite, in any field
    {"1 inf 1", false, 0, 0, 0},  //
    {"1 1 -inf", false, 0, 0, 0}, //
    {"1e39 1 1", false, 0, 0, 0}, // beyond single precision: infinite
};

TEST_F(XFormTest, ScaleAcceptsThreeNonZeroFiniteFactors) {
  for (const ScaleCase& c : ScaleCases) {
    SCOPED_TRACE(c.typed);
    // Each row starts from the identity because an accepted scale multiplies into the net
    // transform: without the reset, the second row would find NetScale[0] at 4 instead of 2.
    SetIdentityTransform();
    // No row uses the factor 7, so an accepted row cannot pass on what was there before.
    BuildScale(7, 7, 7, ScaleMatrix);  // shows whether the command built a new one
    const Matrix4 scaleBefore = ScaleMatrix;
    const Matrix4 netBefore = NetMatrix;
    Enter(XFormScale, c.typed);
    if (c.accepted) {
      EXPECT_EQ(ScaleMatrix.m[1][1], c.sx);
      EXPECT_EQ(ScaleMatrix.m[2][2], c.sy);
      EXPECT_EQ(ScaleMatrix.m[3][3], c.sz);
      // The net matrix was the identity, so after one scale it holds the same factor as the scale
      // matrix.
      EXPECT_EQ(NetMatrix.m[1][1], c.sx);
      EXPECT_EQ(NetScale[0], c.sx);
      EXPECT_EQ(NetScale[1], c.sy);
      EXPECT_EQ(NetScale[2], c.sz);
    } else {
      // A refusal must come before anything is written: the base matrix keeps its sevens, and the
      // net matrix and net scale stay at the identity.
      EXPECT_TRUE(SameMatrix(ScaleMatrix, scaleBefore));
      EXPECT_TRUE(SameMatrix(NetMatrix, netBefore));
      EXPECT_EQ(NetScale[0], 1.0f);
      EXPECT_EQ(NetScale[1], 1.0f);
      EXPECT_EQ(NetScale[2], 1.0f);
    }
  }
}

TEST_F(XFormTest, TwoScalesMultiplyAndOriginalUndoesThem) {
  Enter(XFormScale, "2 2 2");
  Enter(XFormScale, "2 2 2");
  EXPECT_EQ(NetScale[0], 4.0f);
  EXPECT_EQ(NetScale[1], 4.0f);
  EXPECT_EQ(NetScale[2], 4.0f);
  // The net factor is 2 x 2 = 4, so y goes from 2 to 8 and z from -1 to -4.
  Point3 v = Transformed(1);
  EXPECT_EQ(v.y, 8.0f);
  EXPECT_EQ(v.z, -4.0f);

  XFormOriginal();
  EXPECT_EQ(NetScale[0], 1.0f);
  EXPECT_EQ(NetScale[2], 1.0f);
  // All four matrices are checked although only scales were typed, since Original resets the
  // rotation and translation as well.
  for (const Matrix4* m : {&ScaleMatrix, &RotateMatrix, &TranslateMatrix, &NetMatrix})
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j) EXPECT_EQ(m->m[i][j], i == j ? 1.0 : 0.0);
  // The old coordinates return because they are computed again from the untouched SpunVertices,
  // not by dividing the scaled ones.
  v = Transformed(1);
  EXPECT_EQ(v.y, 2.0f);
  EXPECT_EQ(v.z, -1.0f);
}

TEST_F(XFormTest, ScaleShowsTheCurrentBoundsAndItsPrompt) {
  // Written directly, and unrelated to the two vertices, so the screen must show what Extents
  // holds when the command starts. The values cover a sign, a wide number that has to use up
  // padding to stay aligned, and a tiny negative that rounds to zero but keeps its minus.
  Extents[ExtMinX] = -1.0;
  Extents[ExtMaxX] = 2.0;
  Extents[ExtMinY] = 0.5;
  Extents[ExtMaxY] = 123456.25;
  Extents[ExtMinZ] = -0.0000004;
  Extents[ExtMaxZ] = 0.0;
  // Esc ends the command without an entry, leaving the prompt on the screen to be read.
  Start(Keys({Esc}));
  XFormScale();
  EXPECT_EQ(Row(15), " Current dimensions:");
  EXPECT_EQ(Row(16), "  X        -1.000000 to        2.000000");
  EXPECT_EQ(Row(17), "  Y         0.500000 to   123456.250000");
  EXPECT_EQ(Row(18), "  Z        -0.000000 to        0.000000");
  EXPECT_EQ(Row(20), "  Enter three scale factors (>0) for object (enter X Y Z on one line)");
  // Row 19 stays blank here; the rotate prompt is the one that writes on it.
  EXPECT_EQ(Row(19), "");
}

// ---------------------------------------------------------------------------------------------
// Translate.

TEST_F(XFormTest, TranslateMovesTheSolidByTheTypedOffsets) {
  Enter(XFormTranslate, "1 0 0");
  // Offsets sit in the fourth column, with indices counted from 1.
  EXPECT_EQ(TranslateMatrix.m[1][4], 1.0);
  Point3 v = Transformed(0);
  EXPECT_EQ(v.x, 2.0f);
  // The bounds follow the moved vertices: x was 1 and 0, and is now 2 and 1.
  EXPECT_EQ(Extents[ExtMaxX], 2.0);
  EXPECT_EQ(Extents[ExtMinX], 1.0);
  EXPECT_EQ(NetScale[0], 1.0f);  // translations leave the net scale alone
  // The rows can still be read although Enter has already stopped the key script.
  EXPECT_EQ(Row(20), " Enter three translation factors for object (enter X Y Z on one line)");
}

TEST_F(XFormTest, ATranslationThenAScaleScalesTheOffsetToo) {
  Enter(XFormTranslate, "1 0 0");
  Enter(XFormScale, "2 2 2");
  // A new transform is applied after those already in the net matrix. The other order would give 1
  // x 2 + 1 = 3.
  EXPECT_EQ(Transformed(0).x, 4.0f);  // (1 + 1) x 2
}

TEST_F(XFormTest, TranslateRefusesIncompleteOrNonFiniteOffsets) {
  // In turn: too few fields, a field that is no number, two values that are not finite, and one
  // too large for single precision. A zero offset is fine here, unlike a zero scale factor.
  for (const char* typed : {"1 2", "x 1 2", "1 nan 2", "inf 0 0", "0 0 1e40"}) {
    SCOPED_TRACE(typed);
    SetIdentityTransform();
    const Matrix4 before = TranslateMatrix;
    Enter(XFormTranslate, typed);
    EXPECT_TRUE(SameMatrix(TranslateMatrix, before));
    // One saved copy serves both checks, because the reset makes the translation and net matrices
    // the same identity.
    EXPECT_TRUE(SameMatrix(NetMatrix, before));
  }
}

// ---------------------------------------------------------------------------------------------
// Rotate.

struct RotateCase {
  const char* typed;
  // 1, 2 and 3 stand for X, Y and Z, and also index the matrix row and column that the rotation
  // leaves alone.
  int16_t axis;  // 0: refused
  double c, s;   // the matrix's cosine and sine, when accepted
};

// Expected values repeat the command's rounding: the angle is narrowed to float, its sine and
// cosine are taken in double, and each is narrowed again. That is why 90 degrees has the cosine
// -4.371139e-08 and not 0: the nearest float lies just above pi / 2. The axis letter is taken in
// either case.
const RotateCase RotateCases[] = {
    // 90 degrees is the single-precision angle 1.5707963705062866, not pi / 2.
    {"y 90", 2, static_cast<float>(std::cos(1.5707963705062866)), 1.0},
    {"Z 90", 3, -4.371139e-08f, 1.0},
    {"x 30", 1, static_cast<float>(std::cos(static_cast<double>(static_cast<float>(30.0L / 360.0f * 2.0f * 3.1415926535)))),
     static_cast<float>(std::sin(static_cast<double>(static_cast<float>(30.0L / 360.0f * 2.0f * 3.1415926535))))},
    {"Z -45.2", 3,
     static_cast<float>(std::cos(static_cast<double>(static_cast<float>(-45.2f / 360.0L * 2.0f * 3.1415926535)))),
     static_cast<float>(std::sin(static_cast<double>(static_cast<float>(-45.2f / 360.0L * 2.0f * 3.1415926535))))},
    {"X 0", 1, 1.0, 0.0},
    // The eleven-digit pi, formed wide, gives 3.1538097858428955 here; a more precise pi, or
    // single-precision arithmetic, gives the next float up, 3.1538100242614746.
    {"z 180.7", 3, static_cast<float>(std::cos(3.1538097858428955)),
     static_cast<float>(std::sin(3.1538097858428955))},
    {"x30", 0, 0, 0},       // no blank: one field
    {"30", 0, 0, 0},        //
    {"w 30", 0, 0, 0},      // no such axis
    {"xx 30", 0, 0, 0},     // the word is compared whole
    {"xaxis 30", 0, 0, 0},  //
    {"y nan", 0, 0, 0},     // not finite
    {"y -inf", 0, 0, 0},    //
    {"", 0, 0, 0},          //
};

TEST_F(XFormTest, RotateTakesAnAxisLetterAndDegrees) {
  for (const RotateCase& c : RotateCases) {
    SCOPED_TRACE(c.typed);
    SetIdentityTransform();
    BuildScale(7, 7, 7, RotateMatrix);
    const Matrix4 rotateBefore = RotateMatrix;
    const Matrix4 netBefore = NetMatrix;
    Enter(XFormRotate, c.typed);
    if (c.axis == 0) {
      EXPECT_TRUE(SameMatrix(RotateMatrix, rotateBefore));
      EXPECT_TRUE(SameMatrix(NetMatrix, netBefore));
      continue;
    }
    // Axis 1 gives a = 2, b = 3; axis 2 gives 3 and 1; axis 3 gives 1 and 2. Keeping this cyclic
    // order puts the positive sine at [b][a] for all three axes.
    const int a = c.axis % 3 + 1, b = (c.axis + 1) % 3 + 1;  // the two turned axes, in order
    EXPECT_EQ(RotateMatrix.m[c.axis][c.axis], 1.0);
    EXPECT_EQ(RotateMatrix.m[a][a], c.c);
    EXPECT_EQ(RotateMatrix.m[b][a], c.s);
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j) EXPECT_EQ(NetMatrix.m[i][j], RotateMatrix.m[i][j]);
  }
}

TEST_F(XFormTest, RotatingYNinetyDegreesTakesXToMinusZ) {
  Enter(XFormRotate, "y 90");
  EXPECT_EQ(RotateMatrix.m[1][1], static_cast<double>(-4.371139e-08f));
  // Vertex 0 is (1, 0, 0), so the result is the matrix's first column: the cosine, 0 and minus the
  // sine. This pins the negative sine, which the table test does not compare with a number.
  Point3 v = Transformed(0);
  EXPECT_EQ(v.x, -4.371139e-08f);
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_EQ(v.z, -1.0f);
  EXPECT_EQ(Row(19), " Enter axis and degrees (clockwise looking from positive axis)");
  EXPECT_EQ(Row(20), "  Syntax:  x 30 (enter)  or Y -45.2 (enter)");
}

TEST_F(XFormTest, EscInAnyPromptChangesNothing) {
  // Starts from a transform that is not the identity, so a command that reset the matrices on Esc
  // would be noticed too.
  Enter(XFormScale, "2 3 4");
  const Matrix4 net = NetMatrix, scale = ScaleMatrix;
  for (void (*command)() : {XFormScale, XFormTranslate, XFormRotate}) {
    // The Enter helper cannot be used, as it would confirm the text. For scale and translate "5 5
    // 5" is a complete entry, so there Esc alone keeps it from taking effect.
    Start(Typed("5 5 5") + Keys({Esc}));
    command();
    EXPECT_EQ(Unread(), 0u);
    Stop();
    EXPECT_TRUE(SameMatrix(NetMatrix, net));
    EXPECT_TRUE(SameMatrix(ScaleMatrix, scale));
    EXPECT_EQ(NetScale[1], 3.0f);
  }
}

}  // namespace
