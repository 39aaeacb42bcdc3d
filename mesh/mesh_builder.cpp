// The sweep of a profile into a welded, capped, outward-facing mesh with crease-aware normals
// and UVs: the options are planned into a sweep grid (mesh/sweep_grid.h), which the stages of
// mesh/mesh_stages.h turn into the mesh, one after the other.
#include "mesh/mesh_builder.h"

#include <cstdio>

#include "mesh/mesh_stages.h"
#include "mesh/profile_stage.h"
#include "mesh/shaped_positions.h"
#include "mesh/shaping_plan.h"
#include "mesh/sweep_grid.h"

namespace {

// The sweep grid of the options, shaped when the shaping stage has anything to do.
MeshError PlanGrid(const MeshOptions& options, SweepGrid* grid, ShapingPlan* plan, MeshErrorDetail* detail) {
  if (options.shaping.Active()) return PlanShapedGrid(options, grid, plan, detail);
  return PlanSweepGrid(options, grid, detail);
}

}  // namespace

MeshError EstimateMeshSize(const MeshOptions& given, MeshSize* size, MeshErrorDetail* detail) {
  SweepGrid grid;
  ShapingPlan plan;
  MeshErrorDetail unused;
  MeshOptions options;
  MeshError error = ShapeProfile(given, &options, detail != nullptr ? detail : &unused);
  if (error != MeshError::None) return error;
  error = PlanGrid(options, &grid, &plan, detail != nullptr ? detail : &unused);
  if (error != MeshError::None) return error;
  *size = GridMeshSize(grid);
  return MeshError::None;
}

MeshBuild BuildMesh(const MeshOptions& given) {
  MeshBuild result;
  MeshOptions o;
  result.error = ShapeProfile(given, &o, &result.detail);
  if (result.error != MeshError::None) return result;
  SweepGrid grid;
  ShapingPlan plan;
  result.error = PlanGrid(o, &grid, &plan, &result.detail);
  if (result.error != MeshError::None) return result;
  // The size is known before anything that grows with it is allocated.
  const MeshSize size = GridMeshSize(grid);
  if (size.triangles > MaxMeshTriangles || size.renderVertices > UINT32_MAX) {
    result.error = MeshError::TooLarge;
    return result;
  }

  GridPositions welds;
  result.error = o.shaping.Active() ? PlaceShapedPositions(grid, o.shaping, plan, o.transform, &welds, &result.detail)
                                     : PlaceGridPositions(grid, o.transform, &welds);
  if (result.error != MeshError::None) return result;
  const uint64_t coincident = CountCoincidentWelds(grid, welds, o.transform);

  Mesh& mesh = result.mesh;
  const RenderLayout layout(grid, welds, o.shading);
  if (o.shading) {
    MakeSideVertices(layout, size.renderVertices, &mesh);
    if (grid.capped) MakeCapVertices(layout, &mesh);
  }
  MakeSideTriangles(layout, size.triangles, &mesh);
  if (grid.capped) MakeCapTriangles(layout, &mesh);
  // Without shading the render vertices are the welded positions themselves, which the layout
  // has numbered the triangles by.
  if (!o.shading) UseWeldedVertices(&welds, &mesh);

  std::vector<Vec3d> sums;
  const double volume = OrientOutward(grid, o.transform, o.shading, &mesh, &sums);
  result.notes.capped = grid.capped;
  result.notes.openProfile = !grid.closedProfile && !grid.axisEnded;
  result.notes.turnsOverlap = grid.turnsOverlap;
  MeasureMesh(grid, welds, volume, coincident, mesh, &result.facts);
  if (!o.shading) return result;

  std::vector<uint32_t> group;
  MakeSideNormals(layout, &sums, &group, &mesh);
  if (grid.capped) ShadeCaps(layout, o.smoothAngle, sums, group, &mesh);
  return result;
}

std::string MaxMeshTrianglesText() {
  if (MaxMeshTriangles % 1000000 == 0) return std::to_string(MaxMeshTriangles / 1000000) + " million";
  return std::to_string(MaxMeshTriangles);
}

const char* MeshErrorText(MeshError error) {
  switch (error) {
    case MeshError::None: return "no error";
    case MeshError::TooFewPoints: return "the profile has fewer than two distinct points";
    case MeshError::SegmentsOutOfRange: {
      static const std::string text = "the modern formats need " + std::to_string(MinMeshSegments) + " to " +
                                      std::to_string(MaxMeshSegments) + " segments per turn";
      return text.c_str();
    }
    case MeshError::AngleOutOfRange: return "the sweep angle must be more than 0 and at most 360 degrees";
    case MeshError::AngleWithHelix: return "a helix always sweeps whole turns; a partial angle is for a revolve";
    case MeshError::ZeroPitch: return "a helix needs a pitch other than 0";
    case MeshError::RevolutionsOutOfRange: {
      static const std::string text = "a helix takes 1 to " + std::to_string(MaxMeshRevolutions) + " turns";
      return text.c_str();
    }
    case MeshError::SmoothAngleOutOfRange: return "the smooth angle must be from 0 to 180 degrees";
    case MeshError::CapCrossesItself:
      return "the profile crosses itself, so it cannot cap the open ends of the sweep";
    case MeshError::TurnsCutEachOther:
      return "the pitch is below the profile's height, so the turns of the helix would cut into each other";
    case MeshError::ProfileCrossesItself: return "the profile crosses itself, so it bounds no solid";
    case MeshError::LeftOfAxis: return "a profile point lies left of the axis";
    case MeshError::NoSurface: return "every profile point lies on the axis, so the profile sweeps no surface";
    case MeshError::TooLarge: {
      static const std::string text = "the mesh would have more than " + MaxMeshTrianglesText() + " triangles";
      return text.c_str();
    }
    case MeshError::NotFinite: return "the mesh is too large to write (numbers not finite)";
    case MeshError::CornerTooRound:
      return "the corner radius reaches the middle of the cross-section's sides, so no side is left";
    case MeshError::SurfaceFolds: return "the relief would fold the surface through itself";
    case MeshError::ToleranceOutOfRange: return "the tolerance must be a number above 0";
    case MeshError::WallOutOfRange: return "the wall thickness must be a number above 0";
    case MeshError::WallOnSolidProfile:
      return "a wall thickens an open line, and this profile bounds a solid already (it closes on itself or "
             "has both ends on the axis)";
    case MeshError::WallHole: return "the wall is so thick that it meets itself round a hole";
    case MeshError::WallPieces: return "the wall falls into separate pieces, so it is no one band";
    case MeshError::WallEmpty: return "nothing of the wall lies right of the axis";
  }
  return "";
}

std::string MeshErrorLine(MeshError error, const MeshErrorDetail& d) {
  char text[240];
  switch (error) {
    case MeshError::LeftOfAxis:
      std::snprintf(text, sizeof text,
                    "profile point %d lies left of the axis (x %.6g); the modern formats need every point at x 0 or more",
                    d.points[0], d.x);
      return text;
    case MeshError::ProfileCrossesItself:
      std::snprintf(text, sizeof text,
                    "the profile crosses itself: its line from point %d to point %d meets its line from point %d to point %d, "
                    "so it bounds no solid",
                    d.points[0], d.points[1], d.points[2], d.points[3]);
      return text;
    case MeshError::SurfaceFolds:
      std::snprintf(text, sizeof text,
                    "the relief would fold the surface through itself near profile point %d (height %.6g): "
                    "it is deeper than the surface's curvature there allows",
                    d.points[0], d.x);
      return text;
    case MeshError::CornerTooRound:
      std::snprintf(text, sizeof text,
                    "the corner radius must be below the cross-section's apothem, %.6g, where the profile is widest",
                    d.x);
      return text;
    default: return MeshErrorText(error);
  }
}
