// The Info panel.
#pragma once

// Shows the settings and the state of the model, waits for a key, puts the screen back.
void ShowSettings();
