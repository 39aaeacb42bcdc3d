// The shaping stage's plan: the sampling that the shape, the twist and the relief ask for, the
// rows inserted along the profile and the columns around.
#include "mesh/shaping_plan.h"

#include "mesh/profile_stage.h"
#include "mesh/shaped_positions.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// The samples per period of a smooth wave whose amplitude (half its depth) is a: a cosine's chord
// of length h strays about a k^2 h^2 / 8 from it, which the tolerance bounds.
int WaveSteps(double amplitude, double tolerance) {
  const double steps = Pi * std::sqrt(std::max(amplitude, 0.0) / (2.0 * tolerance));
  return static_cast<int>(std::clamp(std::ceil(steps), 8.0, 256.0));
}

// The smaller of two limits, 0 meaning none.
double Tighter(double limit, double other) { return limit == 0 ? other : std::min(limit, other); }

// Steps that a gap takes when no step may be wider than most (0: one step).
uint64_t StepsIn(double gap, double most) {
  if (most <= 0) return 1;
  return std::max<uint64_t>(1, static_cast<uint64_t>(std::ceil(gap / most - 1e-9)));
}

// The sweep's angle in radians.
double SweepAngle(const MeshOptions& o) {
  return o.helical ? 2.0 * Pi * o.revolutions : o.angle * Pi / 180.0;
}

// Walks the columns of the sweep in order, column 0 at angle 0: the section's angles turn after
// turn up to the sweep's angle, each gap split into steps no wider than the plan's column step.
// Calls column(angle) for each when given; returns the number of steps, K.
template <typename Column>
uint64_t WalkColumns(const ShapingPlan& plan, double total, Column column) {
  uint64_t steps = 0;
  double from = 0;
  column(0.0);
  auto stepTo = [&](double to) {
    const uint64_t m = StepsIn(to - from, plan.columnStep);
    for (uint64_t j = 1; j <= m; ++j) column(j == m ? to : from + (to - from) * static_cast<double>(j) / m);
    steps += m;
    from = to;
  };
  const double same = 1e-9;
  for (uint64_t t = 0;; ++t) {
    const double start = 2.0 * Pi * static_cast<double>(t);
    if (start >= total - same) break;
    for (double a : plan.turn) {
      const double at = start + a;
      if (at >= total - same) break;
      if (at > from + same) stepTo(at);
    }
  }
  stepTo(total);
  return steps;
}

// Fills the grid's columns: their angles, where they crease around (the section turns more
// sharply than the smooth angle between its neighbouring chords), their render columns, and the
// mean step that the coincidence check reads.
void ShapeColumns(const MeshOptions& o, const ShapingPlan& plan, SweepGrid* s) {
  const double total = SweepAngle(o);
  s->angles.clear();
  s->columns = WalkColumns(plan, total, [&](double a) { s->angles.push_back(a); });
  const uint64_t K = s->columns;
  s->stepAngle = total / static_cast<double>(K);
  s->stepRise = o.helical ? o.pitch * s->stepAngle / (2.0 * Pi) : 0.0;
  s->creaseEvery = false;
  s->columnCrease.clear();
  s->columnBase.clear();
  s->renderColumns = K + 1;
  if (o.smoothAngle >= 180.0) return;
  const double limit = std::cos(o.smoothAngle * Pi / 180.0);
  auto point = [&](uint64_t c) {
    const double r = SectionAt(plan.section, s->angles[c]).radius;
    return std::array<double, 2>{r * std::cos(s->angles[c]), r * std::sin(s->angles[c])};
  };
  std::vector<bool> crease(K + 1, false);
  bool any = false;
  for (uint64_t c = 0; c <= K; ++c) {
    const bool end = c == 0 || c == K;
    if (end && !s->wraps) continue;
    const uint64_t before = c == 0 ? K - 1 : c - 1, after = c == K ? 1 : c + 1;
    const auto p = point(before), q = point(c), r = point(after);
    const double ux = q[0] - p[0], uy = q[1] - p[1], vx = r[0] - q[0], vy = r[1] - q[1];
    const double cosine = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
    crease[c] = cosine < limit;
    any = any || crease[c];
  }
  if (!any) return;
  s->columnCrease = crease;
  s->columnBase.assign(K + 1, 0);
  for (uint64_t c = 1; c <= K; ++c) s->columnBase[c] = s->columnBase[c - 1] + 1 + (c - 1 > 0 && crease[c - 1] ? 1 : 0);
  s->renderColumns = s->columnBase[K] + 1;
}

}  // namespace

MeshError PlanShapedRows(const MeshOptions& o, SweepGrid* plain, ShapingPlan* plan, std::vector<uint64_t>* steps,
                         MeshErrorDetail* detail) {
  *plain = SweepGrid();
  MeshError error = PlanSweepGrid(o, plain, detail);
  if (error != MeshError::None) return error;
  const SurfaceShaping& sh = o.shaping;
  const ProfileBounds bounds = BoundsOfProfile(plain->points);
  const double size = std::max({std::fabs(bounds.minX), std::fabs(bounds.maxX), std::fabs(bounds.minY),
                                std::fabs(bounds.maxY)});
  // The build's --tolerance, when given, samples the shaping as it flattens the profile.
  if (sh.tolerance > 0)
    plan->tolerance = sh.tolerance;
  else if (o.shape.tolerance > 0)
    plan->tolerance = ProfileTolerance(o);
  else
    plan->tolerance = DefaultShapingTolerance * size;
  const double tolerance = plan->tolerance;
  plan->widest = bounds.maxX;
  if (sh.sides >= 3 && sh.cornerRadius >= std::cos(Pi / sh.sides) * plan->widest) {
    detail->x = std::cos(Pi / sh.sides) * plan->widest;
    return MeshError::CornerTooRound;
  }
  plan->section = MakeCrossSection(sh.sides, sh.cornerRadius / plan->widest);
  plan->turn = SectionAngles(plan->section, o.segments, tolerance / plan->widest);
  plan->perimeter = plan->widest * SectionPerimeter(plan->section);

  const std::size_t n = plain->Rows();
  auto bandLength = [&](int b) {
    const MeshProfilePoint &p = plain->points[b], &q = plain->points[(b + 1) % n];
    return std::hypot(q.x - p.x, q.y - p.y);
  };
  plan->length = 0;
  for (int b = 0; b < plain->bands; ++b) plan->length += bandLength(b);

  plan->columnStep = 0;
  plan->rowStep = 0;
  if (sh.ribs > 0)
    plan->columnStep = Tighter(plan->columnStep, 2.0 * Pi / (sh.ribs * WaveSteps(std::fabs(sh.ribDepth) / 2, tolerance)));
  if (sh.waves > 0)
    plan->rowStep = Tighter(plan->rowStep, plan->length / (sh.waves * WaveSteps(std::fabs(sh.waveDepth) / 2, tolerance)));
  if (sh.knurlPitch > 0) {
    const double slant = sh.knurlAngle * Pi / 180.0;
    plan->knurlAround = std::max(1, static_cast<int>(std::lround(plan->perimeter * std::cos(slant) / sh.knurlPitch)));
    plan->columnStep = Tighter(plan->columnStep, 2.0 * Pi / (8.0 * plan->knurlAround));
    if (std::sin(slant) > 1e-9) plan->rowStep = Tighter(plan->rowStep, sh.knurlPitch / (8.0 * std::sin(slant)));
  }
  if (sh.image != nullptr) {
    const ReliefImage& image = *sh.image;
    double width = sh.imageWidth, height = sh.imageHeight;
    if (width <= 0 && height <= 0) width = plan->perimeter;
    if (width <= 0) width = height * image.width / image.height;
    if (height <= 0) height = width * image.height / image.width;
    plan->imageAround = std::max(1, static_cast<int>(std::lround(plan->perimeter / width)));
    plan->imageWidth = plan->perimeter / plan->imageAround;
    plan->imageHeight = height;
    plan->columnStep = Tighter(plan->columnStep, 2.0 * Pi / (static_cast<double>(plan->imageAround) * image.width));
    plan->rowStep = Tighter(plan->rowStep, height / image.height);
  }
  plan->twistSteps = 0;
  if (sh.twist != 0 && plain->high > plain->low) {
    // A ring turned by t between two rows strays r (1 - cos(t / 2)) from the chord between them.
    const double most = std::clamp(2.0 * std::acos(std::max(-1.0, 1.0 - tolerance / plan->widest)), 1e-4, Pi / 8);
    plan->twistSteps = static_cast<uint64_t>(std::ceil(std::fabs(sh.twist) * Pi / 180.0 / most));
    // A pattern around (ribs, a knurl, an image) turns with the twist: between two rows it may
    // turn no further than its columns lie apart, or the rows' straight lines would cut across it.
    if (plan->columnStep > 0)
      plan->twistSteps = std::max(plan->twistSteps,
                                  static_cast<uint64_t>(std::ceil(std::fabs(sh.twist) * Pi / 180.0 / plan->columnStep)));
  }

  // The steps of each band: as many as the relief and the twist ask for, none along the axis.
  // The relief goes on the outer wall alone (OuterWallDirections): a face square to the axis and
  // an inner wall take rows for the twist only.
  const double height = plain->high - plain->low, hand = ProfileHand(*plain);
  steps->assign(plain->bands, 1);
  plan->bandCuts.assign(plain->bands, {});
  double rows = static_cast<double>(n);
  for (int b = 0; b < plain->bands; ++b) {
    const MeshProfilePoint &p = plain->points[b], &q = plain->points[(b + 1) % n];
    if (plain->onAxis[b] && plain->onAxis[(b + 1) % n]) continue;
    const double length = bandLength(b);
    const bool outerWall = length > 0 && hand * (q.y - p.y) / length > OuterWallShare;
    double m = plan->rowStep > 0 && outerWall ? std::ceil(length / plan->rowStep - 1e-9) : 1.0;
    if (plan->twistSteps > 0) m = std::max(m, std::ceil(std::fabs(q.y - p.y) / height * plan->twistSteps - 1e-9));
    m = std::max(m, 1.0);
    rows += m - 1;
    if (rows > static_cast<double>(MaxMeshTriangles)) return MeshError::TooLarge;
    (*steps)[b] = static_cast<uint64_t>(m);
  }
  return MeshError::None;
}

MeshError AddFadeRows(const SweepGrid& plain, const SurfaceShaping& sh, const std::vector<bool>& keepPlain,
                      const std::vector<bool>& shapedBands, std::vector<uint64_t>* steps, ShapingPlan* plan) {
  if (!(sh.fade > 0) || !sh.HasRelief()) return MeshError::None;
  const std::size_t n = plain.Rows();
  const std::vector<double> fromEdge = ReliefEdgeDistances(plain, keepPlain);
  plan->bandCuts.resize(plain.bands);
  const double step = sh.fade / 4;
  double rows = static_cast<double>(n);
  for (int b = 0; b < plain.bands; ++b) {
    const uint64_t even = (*steps)[b];
    if (shapedBands[b]) {
      const MeshProfilePoint &p = plain.points[b], &q = plain.points[(b + 1) % n];
      const double length = std::hypot(q.x - p.x, q.y - p.y);
      const double reach[2] = {sh.fade - fromEdge[b], sh.fade - fromEdge[(b + 1) % n]};
      if (length > 0 && (reach[0] > 0 || reach[1] > 0)) {
        // The even steps, and the fade's rows from either end as far as the fade reaches, the
        // last where it is over, so that the relief's full depth has a row.
        std::vector<double>& cuts = plan->bandCuts[b];
        cuts.clear();
        for (uint64_t j = 0; j < even; ++j) cuts.push_back(static_cast<double>(j) / static_cast<double>(even));
        for (int end = 0; end < 2; ++end) {
          const double most = std::min(reach[end], length);
          for (double d = step; d < most - 1e-9 * length; d += step) cuts.push_back(end == 0 ? d / length : 1.0 - d / length);
          if (reach[end] > 0 && reach[end] < length - 1e-9 * length)
            cuts.push_back(end == 0 ? reach[end] / length : 1.0 - reach[end] / length);
        }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end(), [](double x, double y) { return y - x < 1e-9; }), cuts.end());
        (*steps)[b] = cuts.size();
      }
    }
    rows += static_cast<double>((*steps)[b]) - 1;
    if (rows > static_cast<double>(MaxMeshTriangles)) return MeshError::TooLarge;
  }
  return MeshError::None;
}

MeshError RefineShapedRows(const MeshOptions& o, const SweepGrid& plain, const std::vector<uint64_t>& steps,
                           SweepGrid* grid, ShapingPlan* plan, MeshErrorDetail* detail) {
  const std::size_t n = plain.Rows();
  MeshOptions refined = o;
  refined.profile.clear();
  std::vector<int> from;  // the plain row each point of the refined profile lies after
  for (int b = 0; b < plain.bands; ++b) {
    const MeshProfilePoint &p = plain.points[b], &q = plain.points[(b + 1) % n];
    const bool cut = b < static_cast<int>(plan->bandCuts.size()) && plan->bandCuts[b].size() == steps[b];
    for (uint64_t j = 0; j < steps[b]; ++j) {
      const double t = cut ? plan->bandCuts[b][j] : static_cast<double>(j) / static_cast<double>(steps[b]);
      refined.profile.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
      from.push_back(b);
    }
  }
  refined.profile.push_back(plain.closedProfile ? plain.points[0] : plain.points[n - 1]);
  from.push_back(plain.closedProfile ? 0 : static_cast<int>(n - 1));
  // The inserted rows lie on the profile's own lines, so the plan refuses nothing it did not.
  *grid = SweepGrid();
  const MeshError error = PlanSweepGrid(refined, grid, detail);
  if (error != MeshError::None) return error;
  plan->rowSource.resize(grid->Rows());
  for (std::size_t i = 0; i < grid->Rows(); ++i) plan->rowSource[i] = plain.source[from[grid->source[i]]];
  return MeshError::None;
}

MeshError PlanShapedGrid(const MeshOptions& o, SweepGrid* grid, ShapingPlan* plan, MeshErrorDetail* detail) {
  SweepGrid plain;
  std::vector<uint64_t> steps;
  MeshError error = PlanShapedRows(o, &plain, plan, &steps, detail);
  if (error != MeshError::None) return error;
  const SurfaceShaping& sh = o.shaping;
  // The fade's rows, where it runs on the outer wall.
  {
    const ReliefDirections directions = OuterWallDirections(plain);
    const double hand = ProfileHand(plain);
    std::vector<bool> outer(plain.bands, false);
    for (int b = 0; b < plain.bands; ++b) {
      const MeshProfilePoint &p = plain.points[b], &q = plain.points[(b + 1) % plain.Rows()];
      const double length = std::hypot(q.x - p.x, q.y - p.y);
      outer[b] = length > 0 && hand * (q.y - p.y) / length > OuterWallShare;
    }
    error = AddFadeRows(plain, sh, directions.keepPlain, outer, &steps, plan);
    if (error != MeshError::None) return error;
  }
  // A round section takes equal steps, a whole number of them to each rib (an even number, so
  // the ribs' tops are columns), image tile or knurl groove, so the pattern repeats exactly.
  if (plan->section.sides == 0 && plan->columnStep > 0) {
    uint64_t unit = 1;
    if (sh.ribs > 0) unit = 2 * static_cast<uint64_t>(sh.ribs);
    else if (sh.image != nullptr) unit = static_cast<uint64_t>(plan->imageAround) * sh.image->width;
    else if (sh.knurlPitch > 0) unit = 2 * static_cast<uint64_t>(plan->knurlAround);
    const double wanted = std::max<double>(o.segments, std::ceil(2.0 * Pi / plan->columnStep - 1e-9));
    if (wanted > static_cast<double>(MaxMeshTriangles)) return MeshError::TooLarge;
    const uint64_t count = (static_cast<uint64_t>(wanted) + unit - 1) / unit * unit;
    // Every band off the axis takes two triangles a column, at least.
    uint64_t surfaceBands = 0;
    for (int b = 0; b < plain.bands; ++b) surfaceBands += plain.BandTriangles(b) > 0 ? 1 : 0;
    if (static_cast<double>(count) * 2.0 * static_cast<double>(surfaceBands) > static_cast<double>(MaxMeshTriangles))
      return MeshError::TooLarge;
    plan->turn.resize(count);
    for (uint64_t k = 0; k < count; ++k) plan->turn[k] = 2.0 * Pi * static_cast<double>(k) / static_cast<double>(count);
    plan->columnStep = 0;
  }
  double rows = 0;
  for (uint64_t m : steps) rows += static_cast<double>(m);
  if (!plain.closedProfile) rows += 1;
  const uint64_t columns = WalkColumns(*plan, SweepAngle(o), [](double) {});
  if (2.0 * rows * static_cast<double>(columns) > static_cast<double>(MaxMeshTriangles) * 1.01)
    return MeshError::TooLarge;
  error = RefineShapedRows(o, plain, steps, grid, plan, detail);
  if (error != MeshError::None) return error;
  ShapeColumns(o, *plan, grid);
  return MeshError::None;
}
