// What a printer (or a turner) needs to know of a solid before making it: where the surface
// overhangs, how much of it stands on the plate, whether it stands, and how thin its walls are.
// Measured on the swept profile (the profile as the profile stage left it) through the net
// transform, in the units and along the up axis of the written file, exactly and without the
// mesh: a revolve's surface is the profile's lines turned, so each line is one cone of one angle.
// Shaping (cross-section, twist, ribs, waves, knurl, relief) and a thread are not measured: the
// numbers are the plain profile's, and the preview's overhang colour (a rule per face of the
// mesh, OverhangingFace) shows what the shaping does.
#pragma once

#include <vector>

#include "mesh/mesh_builder.h"

// Degrees from the vertical beyond which a downward surface needs support: the slicers' usual.
constexpr double DefaultOverhangAngle = 45.0;

// Heights from..to where the surface faces downward more steeply than the limit; angle is the
// steepest there, degrees from the vertical (90: a ceiling).
struct OverhangBand {
  double from = 0, to = 0, angle = 0;
};

enum class PrintabilityGap {
  None,
  Helix,         // a helix's surface is no cone
  PartialTurn,   // a partial revolve stands on a sector: its centre of mass is off the axis
  OpenSurface,   // the profile bounds no solid
  TiltedAxis,    // the net transform tilts the spin axis off the up axis, or stretches the solid
                 // unevenly across it
};

struct Printability {
  PrintabilityGap gap = PrintabilityGap::None;  // None: measured
  double overhangAngle = DefaultOverhangAngle;  // the limit it was measured against
  std::vector<OverhangBand> overhangs;          // from the bottom up, apart from each other
  double bottom = 0, height = 0;  // the lowest height and the height above it of the highest
  // The flat contact on the plate: the lines of the profile that lie at the lowest height and
  // face down, turned into discs and rings.
  double baseArea = 0;
  // The centre of mass lies within the base's outline (a ring's inside counts: the plate holds
  // the solid up there as a table's legs do). A revolve's centre of mass is on its axis, so a
  // solid stands once it has any flat base; one that touches the plate at a point or along a
  // circle's edge does not.
  bool stands = false;
  double centreHeight = 0;  // the centre of mass's height
  // A hollow (a profile with a surface that faces the axis: a cup, a tube) has a thinnest wall,
  // measured across the profile: from points of each line straight through the material along
  // its inward normal to the surface on the other side (through the axis to the far side where
  // the line crosses it). A solid has none.
  bool hollow = false;
  double minWall = 0;

  bool Measured() const { return gap == PrintabilityGap::None; }
};

// The printability of the solid swept with these options (the pipeline's Solid::swept), its
// overhangs against overhangAngle degrees from the vertical.
Printability MeasurePrintability(const MeshOptions& swept, double overhangAngle);

// Why a solid is not measured, in a few words ("a helix").
const char* PrintabilityGapText(PrintabilityGap gap);

// The per-face rule of the overhang colour: a face whose unit normal has this component along
// the up axis faces downward more steeply than overhangAngle degrees from the vertical.
bool OverhangingFace(double upComponent, double overhangAngle);
