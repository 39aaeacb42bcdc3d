// The Spin-Settings and DAT prompts that change one setting.
#pragma once

void PromptRevolutions();
void PromptPitch();
void PromptSegments();
void PromptBoundingClearance();
void PromptTexture();
void ClearTexture();
