// The pipeline's refusals in the batch's words: what is wrong and which option mends it.
#pragma once
#include <string>

#include "app/build_options.h"
#include "mesh/exact_revolve.h"
#include "mesh/solid_pipeline.h"
#include "source/profile_source.h"

// The one line for a solid that could not be built from the options and their profile source.
std::string BuildRefusalLine(const Solid& solid, const BuildOptions& options, const ProfileSource& source);

// The one line for a recipe that has no exact solid to write as STEP (mesh/exact_revolve).
std::string StepRefusalLine(const ExactRevolve& exact, const BuildOptions& options, const ProfileSource& source);

// The one line for two options that do not go together.
std::string CombinationLine(const SolidRefusal& refusal);

// The one line for the first rule of the pipeline's combination table (RecipeConflict) that the
// options' recipe breaks, or "" when it breaks none.
std::string CombinationRefusal(const BuildOptions& options);
