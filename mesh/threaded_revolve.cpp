// The profile's columns with a thread band spliced into one straight upright run. Keys along a
// column are the profile's order: the points before the run, the band's points squeezed into
// the gap after the run's start, the points after; only the band's rows move on with the helix
// over a full turn.
//
// With a relief, the profile's side of every column is sampled as the shaping stage samples a
// plain sweep (its rows, its fades, its relief field and its fold checks), on the profile with the
// band's ends put on the run, and each of its points is pushed along the plain solid's normal at
// the column's angle. The band's rows and every part of the profile that does not face away from
// the axis keep the relief's share at 0, so the band meets the shaped surface on plain points.
#include "mesh/threaded_revolve.h"

#include <algorithm>
#include <cmath>

#include "mesh/radial_mesh.h"
#include "mesh/relief_field.h"
#include "mesh/shaped_positions.h"
#include "mesh/shaping_plan.h"
#include "mesh/sweep_grid.h"
#include "mesh/thread_band.h"
#include "mesh/thread_parts.h"
#include "mesh/thread_profile.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

struct Chain {
  std::vector<MeshProfilePoint> points;  // without the end points on the axis
  std::vector<int> source;               // per point, the given profile point it is
  int startSource = -1, endSource = -1;  // the given profile points of the axis end points
  bool closed = false;                   // a loop
  bool axisStart = false, axisEnd = false;
  double startY = 0, endY = 0;           // heights of the axis end points
};

// The profile without repeated points, as a loop or as a chain between two points on the axis,
// by the rule every stage takes for a profile that bounds a solid. A loop that runs along the
// axis (as the editor closes a cup) is the chain between the ends of that run.
bool MakeChain(const std::vector<MeshProfilePoint>& profile, Chain* chain) {
  CleanedProfile cleaned;
  MeshErrorDetail unused;
  if (CleanProfilePoints(profile, &cleaned, &unused) != MeshError::None || !BoundsSolid(cleaned)) return false;
  std::vector<MeshProfilePoint> points = cleaned.points;
  std::vector<int> source = cleaned.source;
  const std::size_t n = points.size();
  auto onAxis = [&](std::size_t i) { return points[i % n].x == 0; };
  std::size_t run = n;  // the loop's line along the axis, from point run to the next
  if (cleaned.closed)
    for (std::size_t i = 0; i < n && run == n; ++i)
      if (onAxis(i) && onAxis(i + 1)) run = i;
  if (cleaned.closed && run == n) {
    chain->closed = true;
  } else {
    if (cleaned.closed) {
      // Start after the run along the axis, and end at its start.
      std::rotate(points.begin(), points.begin() + static_cast<std::ptrdiff_t>((run + 1) % n), points.end());
      std::rotate(source.begin(), source.begin() + static_cast<std::ptrdiff_t>((run + 1) % n), source.end());
    }
    if (points.size() < 3) return false;
    chain->axisStart = chain->axisEnd = true;
    chain->startY = points.front().y;
    chain->endY = points.back().y;
    chain->startSource = source.front();
    chain->endSource = source.back();
    points.erase(points.begin());
    points.pop_back();
    source.erase(source.begin());
    source.pop_back();
  }
  for (const MeshProfilePoint& p : points)
    if (p.x <= 0) return false;  // a loop or a middle point on the axis
  chain->points = points;
  chain->source = source;
  return !points.empty();
}

// Twice the signed area of the solid's cross-section: the chain closed along the axis.
double SignedArea(const Chain& chain) {
  std::vector<MeshProfilePoint> loop;
  if (chain.axisStart) loop.push_back({0, chain.startY});
  loop.insert(loop.end(), chain.points.begin(), chain.points.end());
  if (chain.axisEnd) loop.push_back({0, chain.endY});
  double area = 0;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const MeshProfilePoint &a = loop[i], &b = loop[(i + 1) % loop.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area;
}

struct Run {
  std::size_t segment = 0;  // from point segment to the next
  bool up = true;           // the profile runs up it
  double radius = 0;
};

// The straight upright segment that covers the heights on the side asked for: the outermost
// with the material inside it for a raised thread, the innermost with the material outside for
// a cut one.
bool FindRun(const Chain& chain, double from, double to, bool internal, Run* run) {
  const double area = SignedArea(chain);
  const std::size_t n = chain.points.size();
  const std::size_t segments = chain.closed ? n : n - 1;
  bool found = false;
  for (std::size_t s = 0; s < segments; ++s) {
    const MeshProfilePoint &a = chain.points[s], &b = chain.points[(s + 1) % n];
    if (std::fabs(a.x - b.x) > 1e-9 * std::max(1.0, a.x)) continue;
    if (std::min(a.y, b.y) > from || std::max(a.y, b.y) < to) continue;
    const bool up = b.y > a.y;
    // Counter-clockwise, the material lies left of each edge: inside an edge that runs up.
    const bool materialInside = (area > 0) == up;
    if (materialInside == internal) continue;
    if (!found || (internal ? a.x < run->radius : a.x > run->radius)) {
      *run = {s, up, a.x};
      found = true;
    }
  }
  return found;
}

// True when the segment a-b passes through the inside of the box x in (x0, x1), y in (y0, y1):
// the segment clipped to the box (Liang-Barsky) keeps a length.
bool CrossesBox(const MeshProfilePoint& a, const MeshProfilePoint& b, double x0, double x1, double y0, double y1) {
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy}, q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] <= 0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  return t1 - t0 > 1e-9;
}

ThreadedRevolveError Check(const ThreadedRevolveOptions& o, Chain* chain, Run* run, double* radius) {
  const double P = o.spec.pitch;
  if (o.segments < MinThreadSegments || o.segments > MaxMeshSegments) return ThreadedRevolveError::SegmentsOutOfRange;
  if (!(o.clearance >= -P / 8 && o.clearance <= P / 2)) return ThreadedRevolveError::ClearanceOutOfRange;
  if (o.shaping.ShapesCrossSection()) return ThreadedRevolveError::ShapingCrossSection;
  if (!MakeChain(o.profile, chain)) return ThreadedRevolveError::NotASolid;
  if (!(o.to - o.from >= P + o.starts * P / 2)) return ThreadedRevolveError::TooShort;
  if (!FindRun(*chain, o.from, o.to, o.internal, run)) return ThreadedRevolveError::NoUprightRun;
  *radius = run->radius;
  // The thread's reach at its two ends (they differ on a taper, which grows from the low end).
  ThreadProfile profile;
  profile.form = o.spec.form;
  profile.internal = o.internal;
  profile.offset = o.internal ? o.clearance / 2 : -o.clearance / 2;
  const double length = (o.to - o.from) * o.spec.form.taper;
  const double reachLow = o.internal ? ThreadMinorRadius(profile) : ThreadMajorRadius(profile);
  const double reachHigh = reachLow + length;
  if (o.internal ? run->radius <= reachHigh : run->radius >= reachLow)
    return ThreadedRevolveError::SurfaceOutsideThread;
  // The room the thread takes beside the run: out to the major diameter, or in to the nut's
  // minor one. No other part of the profile may reach into it.
  const double x0 = std::min(reachLow, run->radius), x1 = std::max(reachHigh, run->radius);
  const std::size_t n = chain->points.size();
  const std::size_t segments = chain->closed ? n : n - 1;
  for (std::size_t s = 0; s < segments; ++s) {
    if (s == run->segment) continue;
    const MeshProfilePoint &a = chain->points[s], &b = chain->points[(s + 1) % n];
    if (CrossesBox(a, b, x0, x1, o.from, o.to)) return ThreadedRevolveError::ProfileInTheWay;
  }
  return ThreadedRevolveError::None;
}

// The profile's side of the surface, as every column has it: per row its key, and per row and
// column its place. Rows with keys below the band's lie before it along the profile, the others
// after it.
struct SideRows {
  std::vector<double> keys;
  std::vector<double> y, r;  // row by row, one per column

  void Add(double key) { keys.push_back(key); }
};

// The rows of the unshaped solid: the profile's points, the same in every column.
SideRows PlainSide(const Chain& chain, int columns) {
  SideRows side;
  for (std::size_t i = 0; i < chain.points.size(); ++i) {
    side.Add(static_cast<double>(i));
    side.y.insert(side.y.end(), columns, chain.points[i].y);
    side.r.insert(side.r.end(), columns, chain.points[i].x);
  }
  return side;
}

// The relief's plan beside the band: the profile as a plain sweep with the band's ends put on the
// run (sweep.profile), each of its points' key in the columns and the given profile point it lies
// on or after, the shaping's plain grid and plan, and the steps each band of the plain grid takes,
// 1 (no row inserted) where the surface stays plain.
struct ReliefPlan {
  MeshOptions sweep;
  std::vector<double> keys;
  std::vector<int> given;
  std::vector<bool> axisEnd, bandEnd;  // per point: an end point on the axis, a band end put on the run
  std::vector<bool> plainAfter;        // per point: the line from it to the next stays plain
  SweepGrid plain;
  ShapingPlan plan;
  std::vector<uint64_t> steps;
  uint64_t insertedRows = 0;
};

// The relief fades to nothing where it meets the band and the plain faces, so that they meet on
// plain points. Without a fade of its own it fades within twice its greatest depth: a short ramp,
// which still leaves a long run its relief in full, and one the rows' fade step samples.
double ReliefFade(const SurfaceShaping& sh) {
  if (sh.fade > 0) return sh.fade;
  double depth = 0;
  if (sh.ribs > 0) depth += std::fabs(sh.ribDepth);
  if (sh.waves > 0) depth += std::fabs(sh.waveDepth);
  if (sh.knurlPitch > 0) depth += std::fabs(sh.knurlDepth);
  if (sh.image != nullptr) depth += std::fabs(sh.imageDepth);
  return 2 * depth;
}

// What the shaping's plan refuses, in the thread's words: sizes as TooLarge, and a profile the
// plain sweep would not take (it crosses itself) as no solid.
ThreadedRevolveError FromMeshError(MeshError error) {
  if (error == MeshError::None) return ThreadedRevolveError::None;
  if (error == MeshError::TooLarge) return ThreadedRevolveError::TooLarge;
  return ThreadedRevolveError::NotASolid;
}

ThreadedRevolveError PlanRelief(const ThreadedRevolveOptions& o, const Chain& chain, const Run& run, ReliefPlan* r,
                                MeshErrorDetail* detail) {
  const std::size_t n = chain.points.size(), s = run.segment;
  auto add = [&](const MeshProfilePoint& p, double key, int given, bool axis, bool band) {
    r->sweep.profile.push_back(p);
    r->keys.push_back(key);
    r->given.push_back(given);
    r->axisEnd.push_back(axis);
    r->bandEnd.push_back(band);
  };
  if (chain.axisStart) add({0, chain.startY}, -1, chain.startSource, true, false);
  const MeshProfilePoint& first = chain.points[s];
  const MeshProfilePoint& next = chain.points[(s + 1) % n];
  auto same = [](double y, double at) { return std::fabs(y - at) < 1e-9 * std::max(1.0, std::fabs(at)); };
  std::size_t bandStart = 0;
  for (std::size_t i = 0; i < n; ++i) {
    add(chain.points[i], static_cast<double>(i), chain.source[i], false, false);
    if (i != s) continue;
    // The band's ends in the profile's order, keyed where the band's own ends are.
    const double nearY = run.up ? o.from : o.to, farY = run.up ? o.to : o.from;
    bandStart = r->keys.size() - 1;
    if (!same(nearY, first.y)) {
      bandStart = r->keys.size();
      add({run.radius, nearY}, static_cast<double>(s) + 0.1, chain.source[s], false, true);
    }
    if (!same(farY, next.y)) add({run.radius, farY}, static_cast<double>(s) + 0.9, chain.source[s], false, true);
  }
  if (chain.closed) add(chain.points[0], static_cast<double>(n), chain.source[0], false, false);
  if (chain.axisEnd) add({0, chain.endY}, static_cast<double>(n), chain.endSource, true, false);

  r->sweep.segments = o.segments;
  r->sweep.shaping = o.shaping;
  r->sweep.shaping.fade = ReliefFade(o.shaping);
  MeshError error = PlanShapedRows(r->sweep, &r->plain, &r->plan, &r->steps, detail);
  if (error != MeshError::None) return FromMeshError(error);

  // Only the lines that face away from the axis take the relief: not the band's, not a surface
  // facing the axis, not a flat end or shoulder.
  const SweepGrid& plain = r->plain;
  const std::size_t points = r->keys.size(), rows = plain.Rows();
  const double hand = ProfileHand(plain);
  r->plainAfter.assign(points, true);
  r->insertedRows = 0;
  for (int b = 0; b < plain.bands; ++b) {
    const MeshProfilePoint &p = plain.points[b], &q = plain.points[(b + 1) % rows];
    const double dy = q.y - p.y, length = std::hypot(q.x - p.x, dy);
    const std::size_t k = static_cast<std::size_t>(plain.source[b]);
    const bool facesOut = length > 0 && hand * dy / length > 1e-9;
    if (k == bandStart || !facesOut) r->steps[b] = 1;
    else r->plainAfter[k] = false;
  }
  // The fade's rows, where it runs beside the plain lines.
  std::vector<bool> keepPlain(rows, false), shapedBands(plain.bands, false);
  for (int b = 0; b < plain.bands; ++b) shapedBands[b] = !r->plainAfter[static_cast<std::size_t>(plain.source[b])];
  for (std::size_t i = 0; i < rows; ++i)
    keepPlain[i] = (plain.RowStartsBand(i) && !shapedBands[i % plain.bands]) ||
                   (plain.RowEndsBand(i) && !shapedBands[(i + rows - 1) % rows % plain.bands]);
  error = AddFadeRows(plain, r->sweep.shaping, keepPlain, shapedBands, &r->steps, &r->plan);
  if (error != MeshError::None) return FromMeshError(error);
  for (int b = 0; b < plain.bands; ++b) r->insertedRows += r->steps[b] - 1;
  return ThreadedRevolveError::None;
}

// The profile's side of the surface with the relief: the plan's grid, each row pushed along the
// plain solid's normal by the relief at each column, refused where the pushed surface folds.
ThreadedRevolveError ShapedSide(ReliefPlan& r, int columns, SideRows* side,
                                MeshErrorDetail* detail) {
  SweepGrid grid;
  MeshError error = RefineShapedRows(r.sweep, r.plain, r.steps, &grid, &r.plan, detail);
  if (error != MeshError::None) return FromMeshError(error);
  const std::vector<MeshProfilePoint>& q = r.sweep.profile;
  const std::size_t rows = grid.Rows();
  // Per row: the point of the profile it lies on or after, and its share of the way to the next.
  std::vector<std::size_t> at(rows);
  std::vector<double> fraction(rows, 0);
  std::vector<bool> keepPlain(rows, false);
  for (std::size_t i = 0; i < rows; ++i) {
    const std::size_t k = static_cast<std::size_t>(r.plan.rowSource[i]);
    at[i] = k;
    if (k + 1 < q.size()) {
      const double dx = q[k + 1].x - q[k].x, dy = q[k + 1].y - q[k].y;
      fraction[i] = ((grid.points[i].x - q[k].x) * dx + (grid.points[i].y - q[k].y) * dy) / (dx * dx + dy * dy);
      if (fraction[i] < 1e-12) fraction[i] = 0;
    }
  }
  // A row stays plain when a line it ends or starts stays plain.
  for (std::size_t i = 0; i < rows; ++i) {
    const bool after = grid.RowStartsBand(i) && r.plainAfter[at[i]];
    const bool before = grid.RowEndsBand(i) && r.plainAfter[at[(i + rows - 1) % rows]];
    keepPlain[i] = after || before;
  }
  const SurfaceShaping& shaping = r.sweep.shaping;
  const ReliefRows shares = ReliefRowShares(grid, shaping, keepPlain);
  const std::vector<std::array<double, 2>> normals = ProfileRowNormals(grid);
  const ReliefField relief(shaping, r.plan);
  const double twist = shaping.twist * Pi / 180.0, height = grid.high - grid.low;

  std::vector<double> cosines(columns), sines(columns);
  for (int c = 0; c < columns; ++c) {
    cosines[c] = std::cos(2 * Pi * c / columns);
    sines[c] = std::sin(2 * Pi * c / columns);
  }
  std::vector<Vec3d> plainRow(columns), pushedRow(columns), plainBefore, pushedBefore, plainFirst, pushedFirst;
  std::vector<double> rowY(columns), rowR(columns);
  auto folded = [&](std::size_t i) {
    detail->points[0] = r.given[at[i]];
    detail->x = grid.points[i].y;
    return ThreadedRevolveError::SurfaceFolds;
  };
  auto rowFolds = [&](const std::vector<Vec3d>& plainA, const std::vector<Vec3d>& pushedA,
                      const std::vector<Vec3d>& plainB, const std::vector<Vec3d>& pushedB) {
    for (int c = 0; c < columns; ++c)
      if (StepFolds(plainA[c], pushedA[c], plainB[c], pushedB[c])) return true;
    return false;
  };
  for (std::size_t i = 0; i < rows; ++i) {
    const std::size_t k = at[i];
    const bool onPoint = fraction[i] == 0;
    const MeshProfilePoint p = onPoint ? q[k] : grid.points[i];
    const double x = onPoint && r.axisEnd[k] ? 0.0 : p.x;
    const double turn = height > 0 ? twist * (p.y - grid.low) / height : 0.0;
    const double nx = normals[i][0], ny = normals[i][1], share = shares.share[i];
    for (int c = 0; c < columns; ++c) {
      const Vec3d plain = {x * cosines[c], p.y, -x * sines[c]};
      Vec3d pushed = plain;
      double depth = 0;
      // The pattern turns with the twist: at height y the column at angle a shows the relief of
      // the untwisted angle a - turn.
      if (share > 0) depth = share * relief.Height(2 * Pi * c / columns - turn, shares.along[i]);
      rowR[c] = x + depth * nx;
      rowY[c] = p.y + depth * ny;
      if (depth != 0) pushed = {rowR[c] * cosines[c], rowY[c], -rowR[c] * sines[c]};
      if (x > 0 && PushedPastAxis(plain, pushed)) return folded(i);
      if (x > 0 && c > 0 && StepFolds(plainRow[c - 1], pushedRow[c - 1], plain, pushed)) return folded(i);
      plainRow[c] = plain;
      pushedRow[c] = pushed;
    }
    if (x > 0 && StepFolds(plainRow[columns - 1], pushedRow[columns - 1], plainRow[0], pushedRow[0])) return folded(i);
    if (i > 0 && rowFolds(plainBefore, pushedBefore, plainRow, pushedRow)) return folded(i);
    if (i == 0) plainFirst = plainRow, pushedFirst = pushedRow;
    if (i + 1 == rows && grid.closedProfile && rowFolds(plainRow, pushedRow, plainFirst, pushedFirst)) return folded(i);
    // The axis end points close the columns as cones, and the band's ends put on the run are the
    // band's own.
    if (!(onPoint && (r.axisEnd[k] || r.bandEnd[k]))) {
      side->Add(r.keys[k] + fraction[i] * (r.keys[k + 1 < q.size() ? k + 1 : k] - r.keys[k]));
      side->y.insert(side->y.end(), rowY.begin(), rowY.end());
      side->r.insert(side->r.end(), rowR.begin(), rowR.end());
    }
    std::swap(plainBefore, plainRow);
    std::swap(pushedBefore, pushedRow);
    plainRow.resize(columns);
    pushedRow.resize(columns);
  }
  return ThreadedRevolveError::None;
}

}  // namespace

uint64_t EstimateThreadedRevolveTriangles(const ThreadedRevolveOptions& o) {
  Chain chain;
  Run run;
  double radius = 0;
  if (Check(o, &chain, &run, &radius) != ThreadedRevolveError::None) return 0;
  double sideRows = static_cast<double>(chain.points.size());
  if (o.shaping.HasRelief()) {
    ReliefPlan relief;
    MeshErrorDetail detail;
    if (PlanRelief(o, chain, run, &relief, &detail) != ThreadedRevolveError::None) return 0;
    sideRows += static_cast<double>(relief.insertedRows);
  }
  ThreadPartOptions part;
  part.spec = o.spec;
  part.segments = o.segments;
  const double rows = static_cast<double>(ThreadRowPhases(o.spec.form, ThreadRowSag(part)).size());
  const double triangles = 2.0 * o.segments * (rows * ((o.to - o.from) / o.spec.pitch + 2) + sideRows + 8);
  return static_cast<uint64_t>(std::min(triangles, 1e18));
}

ThreadedRevolve BuildThreadedRevolve(const ThreadedRevolveOptions& o) {
  ThreadedRevolve result;
  Chain chain;
  Run run;
  result.error = Check(o, &chain, &run, &result.surfaceRadius);
  if (result.error != ThreadedRevolveError::None) return result;
  if (EstimateThreadedRevolveTriangles(o) > MaxMeshTriangles) {
    result.error = ThreadedRevolveError::TooLarge;
    return result;
  }
  // The profile's side of every column; with a relief, sampled and pushed as the shaping asks.
  SideRows side;
  if (o.shaping.HasRelief()) {
    ReliefPlan relief;
    result.error = PlanRelief(o, chain, run, &relief, &result.detail);
    if (result.error == ThreadedRevolveError::None) result.error = ShapedSide(relief, o.segments, &side, &result.detail);
    if (result.error != ThreadedRevolveError::None) return result;
  } else {
    // A twist alone turns a round surface into itself: nothing to do.
    side = PlainSide(chain, o.segments);
  }
  const double P = o.spec.pitch, lead = o.starts * P, R0 = run.radius;
  ThreadPartOptions part;
  part.spec = o.spec;
  part.segments = o.segments;

  ThreadBandOptions band;
  band.pitch = P;
  band.starts = o.starts;
  band.leftHand = o.leftHand;
  band.segments = o.segments;
  band.low = o.from;
  band.high = o.to;
  band.phases = ThreadRowPhases(o.spec.form, ThreadRowSag(part));
  ThreadProfile profile;
  profile.form = o.spec.form;
  profile.internal = o.internal;
  profile.offset = o.internal ? o.clearance / 2 : -o.clearance / 2;
  const bool internal = o.internal;
  const double from = o.from, to = o.to, runout = lead / 4, taper = o.spec.form.taper;
  // The thread's depth grows from the surface over a quarter turn at each end; a taper's radii
  // grow from the thread's low end.
  ThreadShape shape = [=](double y, double u) {
    const double r = ThreadRadius(profile, u) + taper * (y - from);
    const double thread = internal ? std::min(r, R0) : std::max(r, R0);
    int branch = 0;
    double share = 1;
    if (y - from < runout) {
      share = (y - from) / runout;
      branch = 1;
    } else if (to - y < runout) {
      share = (to - y) / runout;
      branch = 2;
    }
    return ShapedRadius{R0 + share * (thread - R0), branch};
  };
  RadialSurface threads = MakeThreadBand(band, shape);

  // The profile's columns with the band in the run.
  RadialSurface surface;
  surface.closedColumns = chain.closed;
  const std::size_t n = chain.points.size();
  double widest = 1;
  for (const RadialColumn& column : threads.columns)
    for (const RadialPoint& p : column.points)
      if (p.turns) widest = std::max(widest, std::fabs(p.key));
  const double scale = 0.3 / (widest + std::fabs(threads.wrapKeyShift) + 1);
  surface.wrapKeyShift = threads.wrapKeyShift * scale * (run.up ? 1 : -1);
  surface.columns.resize(threads.columns.size());
  const double base = static_cast<double>(run.segment) + 0.5;
  const std::size_t columns = threads.columns.size();
  for (std::size_t c = 0; c < columns; ++c) {
    RadialColumn& column = surface.columns[c];
    const RadialColumn& rows = threads.columns[c];
    column.angle = rows.angle;
    std::size_t j = 0;
    for (; j < side.keys.size() && side.keys[j] < base; ++j)
      column.points.push_back({side.y[j * columns + c], side.r[j * columns + c], side.keys[j], false});
    std::vector<RadialPoint> spliced;
    for (const RadialPoint& p : rows.points) {
      if (p.turns) spliced.push_back({p.y, p.r, base + (run.up ? 1 : -1) * p.key * scale, true});
      else spliced.push_back({p.y, p.r, p.key == BottomKey ? (run.up ? base - 0.4 : base + 0.4)
                                                           : (run.up ? base + 0.4 : base - 0.4), false});
    }
    if (!run.up) std::reverse(spliced.begin(), spliced.end());
    // The band's ends are the run's own points where the run starts or ends at those heights.
    const MeshProfilePoint& first = chain.points[run.segment];
    const MeshProfilePoint& next = chain.points[(run.segment + 1) % n];
    if (std::fabs(spliced.front().y - first.y) < 1e-9 * std::max(1.0, std::fabs(first.y))) spliced.erase(spliced.begin());
    if (std::fabs(spliced.back().y - next.y) < 1e-9 * std::max(1.0, std::fabs(next.y))) spliced.pop_back();
    column.points.insert(column.points.end(), spliced.begin(), spliced.end());
    for (; j < side.keys.size(); ++j)
      column.points.push_back({side.y[j * columns + c], side.r[j * columns + c], side.keys[j], false});
  }

  RadialMeshBuilder builder;
  RadialRing start, end;
  builder.AddSurface(surface, &start, &end);
  if (chain.axisStart) builder.AddCone(start, chain.startY, true);
  if (chain.axisEnd) builder.AddCone(end, chain.endY, false);
  result.mesh = builder.Finish(o.shading, o.transform);
  result.facts = CheckMesh(result.mesh);
  return result;
}
