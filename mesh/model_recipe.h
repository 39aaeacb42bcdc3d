// The recipe of the model's solid: the profile in the model, Spin-Settings, the net transform
// and DAT-Export's settings, as DAT-Export writes it and the 3D panel shows it.
#pragma once

#include "mesh/recipe.h"
#include "mesh/solid_pipeline.h"

Recipe RecipeFromModel();

// The model's profile points, as the pipeline takes them.
SolidProfile ModelProfile();
