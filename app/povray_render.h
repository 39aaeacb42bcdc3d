// `gyrolux build --render`: the written POV-Ray scene rendered by the installed povray.
#pragma once
#include "app/build_options.h"

// Renders options.output into options.image with povray, at options.width x options.height:
// into a temporary picture beside the image first, which is then saved over the image, so that
// a failed render leaves no partial picture. Returns the exit status, with its line printed.
int RenderWithPovray(const BuildOptions& options);
