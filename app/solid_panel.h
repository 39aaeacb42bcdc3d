// The 3D panel's solid: the modern mesh of the model's current profile, spin settings, net
// transform and DAT-Export's settings (segments, angle, smooth angle, colour), drawn by the
// renderer, rebuilt whenever those change. The solid stands with its spin axis upright whatever
// the export's up axis, as a viewer that honours a file's up axis shows it. The devices reach it through
// the hooks of devices/panel_source.h.
#pragma once

#include <string>

#include "mesh/mesh_builder.h"
#include "render/camera.h"

namespace solidpanel {

// Installs the panel for the devices (the replay device's snap3d, the window's panel).
void Install();

// Where the panel's mesh options come from: the model's settings (MeshOptionsFromModel) unless
// another source is set, as `gyrolux view` sets its command line's.
void SetOptionsSource(MeshOptions (*source)());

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
