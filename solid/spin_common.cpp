// Vertex and facet emission and the refusal messages of the spin commands.
#include "solid/spin_common.h"

#include <cstdarg>
#include <cstdio>

#include "tui/wait_key.h"
#include "pc/platform.h"

namespace {

// Appends one facet whose corners are the next entries of FacetIndices. FacetFirst must take the
// old NumFacetIndices before it advances: with 8 entries stored, a quad fills 8 to 11 and leaves
// the count at 12. The caller must have checked that the arrays have room.
void EmitFacet(int16_t sides, const int16_t* numbers) {
  const int16_t f = NumFacets;
  FacetSides[f] = sides;
  FacetFirst[f] = NumFacetIndices;
  for (int i = 0; i < sides; ++i) FacetIndices[NumFacetIndices + i] = numbers[i];
  NumFacetIndices = static_cast<int16_t>(NumFacetIndices + sides);
  FacetDrawList[f] = f;
  NumFacets = static_cast<int16_t>(f + 1);
}

}  // namespace

int16_t AppendSpunVertex(const Point3& p) {
  const int16_t v = NumVertices;
  SpunVertices[v] = p;
  NumVertices = static_cast<int16_t>(v + 1);
  return v;
}

void EmitBand(const int16_t* prevRing, const int16_t* curRing, int16_t s) {
  // An axis ring repeats one vertex number in all its entries, so comparing the first two is
  // enough to tell it.
  const bool prevAxis = prevRing[0] == prevRing[1];
  const bool curAxis = curRing[0] == curRing[1];
  if (prevAxis && curAxis) return;
  for (int j = 0; j < s; ++j) {
    if (!prevAxis && !curAxis) {
      const int16_t quad[4] = {prevRing[j + 1], curRing[j + 1], curRing[j], prevRing[j]};
      EmitFacet(4, quad);
    } else if (curAxis) {
      // This is the quad with its two corners on the current ring merged into one, so the
      // remaining corners keep the same turning direction. The other branch does the same for an
      // axis ring that comes first.
      const int16_t tri[3] = {prevRing[j + 1], curRing[j], prevRing[j]};
      EmitFacet(3, tri);
    } else {
      const int16_t tri[3] = {curRing[j + 1], curRing[j], prevRing[j]};
      EmitFacet(3, tri);
    }
  }
}

void AddLine(SpinMessage* message, const char* format, ...) {
  // A sixth line is dropped, since lines has five rows; an overlong line is cut to 80 characters
  // and its terminator.
  if (message->count >= 5) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(message->lines[message->count], sizeof message->lines[0], format, args);
  va_end(args);
  ++message->count;
}

void AddEmptyProfileLines(SpinMessage* message) {
  message->problem = SpinProblem::EmptyProfile;
  AddLine(message, "Array of X-Y profile points is empty");
  AddLine(message, "Use Profile-Draw or Profile-Read, hit any key");
}

void AddSegmentRangeLines(SpinMessage* message, const char* command) {
  message->problem = SpinProblem::SegmentsOutOfRange;
  AddLine(message, "Number_Of_Segments is %d, %s needs 1 to %d segments", SegmentsPerRev,
          command, MaxClassicSegments);
  AddLine(message, "Use Spin-Settings to change Number_Of_Segments, hit any key");
}

void AddCapacityWarning(SpinMessage* message, SpinProblem problem, const char* estimated, const char* formula,
                        long long estimate, const char* advice) {
  // The warning fills all five rows, so message must arrive with count 0, as the refusal functions
  // leave it when they reset it.
  message->problem = problem;
  message->estimate = estimate;
  AddLine(message, "Warning: Program handles up to %d facets and %d vertices", MaxFacets,
          MaxVertices);
  // Ready-made texts go through %s so that a percent sign in one would not be read as a format.
  AddLine(message, "%s", estimated);
  AddLine(message, "%s", formula);
  AddLine(message, "   = %lld", estimate);
  AddLine(message, "%s", advice);
}

void ShowSpinRefusal(const SpinMessage& message) {
  for (int i = 0; i < message.count; ++i) {
    gotoxy(2, 20 + i);
    ttyprintf("%s", message.lines[i]);
  }
  WaitForAnyKey();
}
