// PENDING: placeholder until this command is built.
#include "tui/settings_prompts.h"
void PromptRevolutions() {}
void PromptPitch() {}
void PromptSegments() {}
void PromptBoundingClearance() {}
void PromptTexture() {}
void ClearTexture() {}
