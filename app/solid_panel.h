// The 3D panel's solid: the recipe of the model's current profile, spin settings, net transform
// and DAT-Export's settings through the one pipeline, the very solid DAT-Export's Write saves,
// drawn by the renderer and rebuilt whenever the recipe changes. The solid stands with its spin axis upright whatever
// the export's up axis, as a viewer that honours a file's up axis shows it. The devices reach it through
// the hooks of devices/panel_source.h.
#pragma once

#include <string>

#include "mesh/printability.h"
#include "mesh/recipe.h"
#include "mesh/solid_pipeline.h"
#include "render/camera.h"

namespace solidpanel {

// Installs the panel for the devices (the replay device's snap3d, the window's panel).
void Install();

// What the panel shows: a recipe and the profile it is made from.
struct PanelSolid {
  Recipe recipe;
  SolidProfile profile;
  // The overhang colour (RenderStyle::paintOverhang): `gyrolux view --preview-overhang`.
  bool paintOverhang = false;
  double overhangAngle = DefaultOverhangAngle;
};

// Where the panel's solid comes from: the model's recipe (RecipeFromModel) unless another
// source is set, as `gyrolux view` sets its command line's.
void SetSolidSource(PanelSolid (*source)());

// Where the camera starts and returns to on a reset (iso unless set).
void SetStartView(ViewDirection view);

// The name a download of the solid takes before its format's extension: the file name of the
// profile it is made from (ProfileName) without its folder and its extension, in the case it
// was typed, or "solid" for a profile of no name. The name stays one a browser keeps as it is:
// a character that no download name may hold (a control character, \ : * ? " < > |) or one
// beyond ASCII (the program's names are code page 437) becomes _, and a name of nothing but
// dots and spaces is "solid".
std::string DownloadStem(const char* profileName);

// The mesh report line of what the panel shows now ("2400 triangles, ..."), or why it shows no
// solid.
std::string Report();

}  // namespace solidpanel
