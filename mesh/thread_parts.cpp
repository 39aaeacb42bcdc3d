// Rod, bolt and nut from the thread band and the hex band, shaped by the thread's tooth.
#include "mesh/thread_parts.h"

#include <algorithm>
#include <cmath>

#include "mesh/hex_band.h"
#include "mesh/mesh_builder.h"
#include "mesh/radial_mesh.h"
#include "mesh/thread_band.h"
#include "mesh/thread_profile.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// A bottle finish's counterpart is a cap, not a hex nut.
bool IsCap(const ThreadPartOptions& o) { return o.kind == ThreadPartKind::Nut && o.spec.family == ThreadFamily::Bottle; }

ThreadPartError Check(const ThreadPartOptions& o) {
  const double P = o.spec.pitch;
  if (o.segments < MinThreadSegments || o.segments > MaxMeshSegments) return ThreadPartError::SegmentsOutOfRange;
  if (o.starts < 1 || o.starts > MaxThreadStarts) return ThreadPartError::StartsOutOfRange;
  if (!(o.clearance >= -P / 8 && o.clearance <= P / 2)) return ThreadPartError::ClearanceOutOfRange;
  WasherSize washer;
  if (o.kind == ThreadPartKind::Washer)
    return WasherSizeOf(o.spec, &washer) ? ThreadPartError::None : ThreadPartError::NoWasherSize;
  HeadSize head;
  const bool hex = (o.kind == ThreadPartKind::Nut && !IsCap(o)) || (o.kind == ThreadPartKind::Bolt && o.head == HeadKind::Hex);
  if (hex && (o.spec.flats == 0 || o.spec.nutHeight == 0)) return ThreadPartError::NoHexSize;
  const bool headless = o.head == HeadKind::Hex ? o.spec.headHeight == 0 : !HeadSizeOf(o.head, o.spec, &head);
  if (o.kind == ThreadPartKind::Bolt && headless) return ThreadPartError::NoHeadSize;
  if (o.kind != ThreadPartKind::Nut) {
    const double shortest = o.kind == ThreadPartKind::Bolt ? P + o.starts * P / 4 : 2 * P;
    if (!(o.length >= shortest && o.length <= 10000)) return ThreadPartError::LengthOutOfRange;
  }
  return ThreadPartError::None;
}

// A sixth of the segments, rounded up: 64 segments give 11 columns a side.
int HexColumnsPerSide(int segments) { return std::max(2, (segments + 5) / 6); }

double Height(const ThreadPartOptions& o) {
  return o.kind == ThreadPartKind::Nut ? o.spec.nutHeight : o.length;
}

// The head's surface of a bolt with a head other than the hex, on the plane at height.
RadialSurface HeadOf(const ThreadPartOptions& o, double height) {
  HeadSize size;
  HeadSizeOf(o.head, o.spec, &size);
  return MakeHeadSurface(o.head, size, o.spec, height, o.segments);
}

// An ISO 7089 washer: two walls and two flat rings.
Mesh BuildWasher(const ThreadPartOptions& o) {
  WasherSize w;
  WasherSizeOf(o.spec, &w);
  RadialSurface outer, inner;
  outer.columns.resize(o.segments);
  inner.columns.resize(o.segments);
  inner.facesAxis = true;
  for (int c = 0; c < o.segments; ++c) {
    const double angle = 2 * Pi * c / o.segments;
    outer.columns[c] = {angle, {{0, w.outer / 2, 0}, {w.thickness, w.outer / 2, 1}}};
    inner.columns[c] = {angle, {{0, w.inner / 2, 0}, {w.thickness, w.inner / 2, 1}}};
  }
  RadialMeshBuilder builder;
  RadialRing outerLow, outerHigh, innerLow, innerHigh;
  builder.AddSurface(outer, &outerLow, &outerHigh);
  builder.AddSurface(inner, &innerLow, &innerHigh);
  builder.AddAnnulus(innerLow, outerLow, false);
  builder.AddAnnulus(innerHigh, outerHigh, true);
  return builder.Finish(o.shading);
}

}  // namespace

double CapWall(const ThreadSpec& spec) { return std::max(MinCapWall, spec.diameter / 25); }

double DefaultThreadClearanceFor(double pitch) { return std::min(DefaultThreadClearance, 0.3 * pitch); }

double ThreadRowSag(const ThreadPartOptions& o) {
  // The sag of one column chord at the nominal radius, about 0.0048 mm for M8 at 64 segments. The
  // floor keeps the row count bounded when segments is large.
  return std::max(1e-6, o.spec.diameter / 2 * (1 - std::cos(Pi / o.segments)));
}

uint64_t EstimateThreadTriangles(const ThreadPartOptions& o) {
  if (Check(o) != ThreadPartError::None) return 0;
  const double rows = static_cast<double>(ThreadRowPhases(o.spec.form, ThreadRowSag(o)).size());
  const double pitches = Height(o) / o.spec.pitch + 2;
  double triangles = 2.0 * o.segments * (rows * pitches + 4);
  triangles += 2.0 * o.segments + 6.0 * HexColumnsPerSide(o.segments) * 8;
  if (o.kind == ThreadPartKind::Bolt && o.head != HeadKind::Hex) {
    const RadialSurface head = HeadOf(o, o.length);
    for (const RadialColumn& column : head.columns) triangles += 2.0 * static_cast<double>(column.points.size()) + 4;
  }
  return static_cast<uint64_t>(std::min(triangles, 1e18));
}

ThreadPart BuildThreadPart(const ThreadPartOptions& o) {
  ThreadPart part;
  part.error = Check(o);
  if (part.error != ThreadPartError::None) return part;
  if (EstimateThreadTriangles(o) > MaxMeshTriangles) {
    part.error = ThreadPartError::TooLarge;
    return part;
  }
  if (o.kind == ThreadPartKind::Washer) {
    part.mesh = BuildWasher(o);
    part.facts = CheckMesh(part.mesh);
    return part;
  }
  const double P = o.spec.pitch, lead = o.starts * P;
  const bool nut = o.kind == ThreadPartKind::Nut, head = o.kind == ThreadPartKind::Bolt;
  const double height = Height(o);

  ThreadBandOptions band;
  band.pitch = P;
  band.starts = o.starts;
  band.leftHand = o.leftHand;
  band.segments = o.segments;
  band.low = 0;
  band.high = height;
  band.phases = ThreadRowPhases(o.spec.form, ThreadRowSag(o));

  ThreadProfile profile;
  profile.form = o.spec.form;
  profile.internal = nut;
  profile.offset = nut ? o.clearance / 2 : -o.clearance / 2;
  // A taper's radii grow along the height; the chamfers and the countersinks follow them.
  const double taper = o.spec.form.taper;
  const double major = ThreadMajorRadius(profile), tip = ThreadMinorRadius(profile);
  const double countersink = CountersinkFactor * (major - profile.offset) + profile.offset;
  const double start = o.spec.threadStart;

  ThreadShape shape;
  if (nut) {
    shape = [=](double y, double u) {
      ShapedRadius s = {ThreadRadius(profile, u) + taper * y, 0};
      const double low = countersink - y, high = countersink + CountersinkFactor * taper * height - (height - y);
      if (low > s.r) s = {low, 1};
      if (high > s.r) s = {high, 2};
      return s;
    };
  } else {
    shape = [=](double y, double u) {
      ShapedRadius s = {ThreadRadius(profile, u) + taper * y, 0};
      if (head && y > height - lead / 4) {
        // Under the head the groove grows shallower over a quarter turn, up to the major
        // diameter at the head.
        const double share = (height - y) / (lead / 4);
        s = {major + taper * y - share * (major + taper * y - s.r), 3};
      }
      const double low = tip + y;
      if (low < s.r) s = {low, 1};
      if (!head) {
        // A bottle finish's neck is plain for its start S below the top, where the thread's
        // chamfer begins; other threads start at the top.
        const double high = tip + taper * height + std::max(0.0, height - start - y);
        if (high < s.r) s = {high, 2};
      }
      return s;
    };
  }
  RadialSurface thread = MakeThreadBand(band, shape);
  thread.facesAxis = nut;

  RadialMeshBuilder builder;
  RadialRing threadLow, threadHigh;
  builder.AddSurface(thread, &threadLow, &threadHigh);
  // The band's points are in the builder now; their memory goes back for the stages after.
  thread = RadialSurface();
  if (IsCap(o)) {
    // A round cap: its wall stands round the thread and goes on above it, closed by its top;
    // inside, the thread's top ring closes the bore.
    const double wall = CapWall(o.spec), outer = ThreadMajorRadius(profile) + wall;
    RadialSurface side;
    side.columns.resize(o.segments);
    for (int c = 0; c < o.segments; ++c)
      side.columns[c] = {2 * Pi * c / o.segments, {{0, outer, 0}, {height + wall, outer, 1}}};
    RadialRing sideLow, sideHigh;
    builder.AddSurface(side, &sideLow, &sideHigh);
    builder.AddAnnulus(threadLow, sideLow, false);
    builder.AddDisc(threadHigh, false);
    builder.AddDisc(sideHigh, true);
  } else if (nut) {
    HexBandOptions hex;
    hex.flats = o.spec.flats;
    hex.low = 0;
    hex.high = height;
    hex.faceRadius = HexFaceFactor * hex.flats;
    hex.columnsPerSide = HexColumnsPerSide(o.segments);
    RadialRing hexLow, hexHigh;
    builder.AddSurface(MakeHexBand(hex), &hexLow, &hexHigh);
    builder.AddAnnulus(threadLow, hexLow, false);
    builder.AddAnnulus(threadHigh, hexHigh, true);
  } else if (head && o.head != HeadKind::Hex) {
    RadialRing headLow, headHigh;
    builder.AddSurface(HeadOf(o, height), &headLow, &headHigh);
    builder.AddDisc(threadLow, false);
    builder.AddAnnulus(threadHigh, headLow, false);
    builder.AddDisc(headHigh, true);
  } else if (head) {
    HexBandOptions hex;
    hex.flats = o.spec.flats;
    hex.low = height;
    hex.high = height + o.spec.headHeight;
    hex.chamferLow = false;
    hex.faceRadius = HexFaceFactor * hex.flats;
    hex.columnsPerSide = HexColumnsPerSide(o.segments);
    RadialRing hexLow, hexHigh;
    builder.AddSurface(MakeHexBand(hex), &hexLow, &hexHigh);
    builder.AddDisc(threadLow, false);
    builder.AddAnnulus(threadHigh, hexLow, false);
    builder.AddDisc(hexHigh, true);
  } else {
    builder.AddDisc(threadLow, false);
    builder.AddDisc(threadHigh, true);
  }
  part.mesh = builder.Finish(o.shading);
  builder = RadialMeshBuilder();  // its points too, before the check allocates its own
  part.facts = CheckMesh(part.mesh);
  return part;
}
