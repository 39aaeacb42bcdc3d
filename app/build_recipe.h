// The recipe of `gyrolux build`'s and `gyrolux view`'s command line.
#pragma once
#include <vector>

#include "app/build_options.h"
#include "mesh/recipe.h"

// The net transform of the XForm steps in the order given, as the XForm commands compose it
// from the start-up transform, without touching the model's matrices.
void TransformOfSteps(const std::vector<TransformStep>& steps, double transform[3][4]);

// The recipe the options ask for; the up axis is the one the options resolved.
Recipe RecipeOfBuild(const BuildOptions& options);
