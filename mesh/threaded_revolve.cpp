// The profile's columns with a thread band spliced into one straight upright run. Keys along a
// column are the profile's order: the points before the run, the band's points squeezed into
// the gap after the run's start, the points after; only the band's rows move on with the helix
// over a full turn.
#include "mesh/threaded_revolve.h"

#include <algorithm>
#include <cmath>

#include "mesh/radial_mesh.h"
#include "mesh/thread_band.h"
#include "mesh/thread_parts.h"
#include "mesh/thread_profile.h"

namespace {

struct Chain {
  std::vector<MeshProfilePoint> points;  // without the end points on the axis
  bool closed = false;                   // a loop
  bool axisStart = false, axisEnd = false;
  double startY = 0, endY = 0;           // heights of the axis end points
};

bool OnAxis(const MeshProfilePoint& p, double size) { return std::fabs(p.x) <= size * 1e-9; }

// The profile without repeated points, as a loop or as a chain between two points on the axis.
bool MakeChain(const std::vector<MeshProfilePoint>& profile, Chain* chain) {
  double size = 0;
  for (const MeshProfilePoint& p : profile) size = std::max({size, std::fabs(p.x), std::fabs(p.y)});
  std::vector<MeshProfilePoint> points;
  for (const MeshProfilePoint& p : profile)
    if (points.empty() || std::hypot(points.back().x - p.x, points.back().y - p.y) > size * 1e-9) points.push_back(p);
  if (points.size() >= 4 && std::hypot(points.front().x - points.back().x, points.front().y - points.back().y) <= size * 1e-9) {
    points.pop_back();
    chain->closed = true;
  } else if (points.size() >= 3 && OnAxis(points.front(), size) && OnAxis(points.back(), size)) {
    chain->axisStart = chain->axisEnd = true;
    chain->startY = points.front().y;
    chain->endY = points.back().y;
    points.erase(points.begin());
    points.pop_back();
  } else {
    return false;
  }
  for (const MeshProfilePoint& p : points)
    if (p.x <= size * 1e-9) return false;  // a loop or a middle point on the axis or across it
  chain->points = points;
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
  if (!MakeChain(o.profile, chain)) return ThreadedRevolveError::NotASolid;
  if (!(o.to - o.from >= P + o.starts * P / 2)) return ThreadedRevolveError::TooShort;
  if (!FindRun(*chain, o.from, o.to, o.internal, run)) return ThreadedRevolveError::NoUprightRun;
  *radius = run->radius;
  const double d = o.spec.diameter;
  if (o.internal ? run->radius <= d / 2 - NutMinorDiameterFactor * P / 2 + o.clearance / 2
                 : run->radius >= d / 2 - o.clearance / 2)
    return ThreadedRevolveError::SurfaceOutsideThread;
  // The room the thread takes beside the run: out to the major diameter, or in to the nut's
  // minor one. No other part of the profile may reach into it.
  const double reach = o.internal ? d / 2 - NutMinorDiameterFactor * P / 2 + o.clearance / 2 : d / 2 - o.clearance / 2;
  const double x0 = std::min(reach, run->radius), x1 = std::max(reach, run->radius);
  const std::size_t n = chain->points.size();
  const std::size_t segments = chain->closed ? n : n - 1;
  for (std::size_t s = 0; s < segments; ++s) {
    if (s == run->segment) continue;
    const MeshProfilePoint &a = chain->points[s], &b = chain->points[(s + 1) % n];
    if (CrossesBox(a, b, x0, x1, o.from, o.to)) return ThreadedRevolveError::ProfileInTheWay;
  }
  return ThreadedRevolveError::None;
}

}  // namespace

uint64_t EstimateThreadedRevolveTriangles(const ThreadedRevolveOptions& o) {
  Chain chain;
  Run run;
  double radius = 0;
  if (Check(o, &chain, &run, &radius) != ThreadedRevolveError::None) return 0;
  ThreadPartOptions part;
  part.spec = o.spec;
  part.segments = o.segments;
  const double rows = static_cast<double>(ThreadRowPhases(o.spec.pitch, ThreadRowSag(part)).size());
  const double triangles = 2.0 * o.segments * (rows * ((o.to - o.from) / o.spec.pitch + 2) + chain.points.size() + 8);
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
  band.phases = ThreadRowPhases(P, ThreadRowSag(part));
  ThreadProfile profile;
  profile.diameter = o.spec.diameter;
  profile.pitch = P;
  profile.internal = o.internal;
  profile.offset = o.internal ? o.clearance / 2 : -o.clearance / 2;
  const bool internal = o.internal;
  const double from = o.from, to = o.to, runout = lead / 4;
  // The thread's depth grows from the surface over a quarter turn at each end.
  ThreadShape shape = [=](double y, double u) {
    const double thread = internal ? std::min(ThreadRadius(profile, u), R0) : std::max(ThreadRadius(profile, u), R0);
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
  for (std::size_t c = 0; c < threads.columns.size(); ++c) {
    RadialColumn& column = surface.columns[c];
    const RadialColumn& rows = threads.columns[c];
    column.angle = rows.angle;
    for (std::size_t i = 0; i <= run.segment; ++i)
      column.points.push_back({chain.points[i].y, chain.points[i].x, static_cast<double>(i), false});
    const double base = static_cast<double>(run.segment) + 0.5;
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
    for (std::size_t i = run.segment + 1; i < n; ++i)
      column.points.push_back({chain.points[i].y, chain.points[i].x, static_cast<double>(i), false});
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
