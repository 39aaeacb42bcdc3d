// Start-up and shut-down of the interactive program and of the batch build.
#pragma once

// Sets the defaults, allocates the model arrays with the memory report, probes the graphics
// screen. Returns with the whole state initialised or ends the program with status 0.
void StartUp();
// The start-up of the batch build: the state StartUp leaves, without what only a screen needs
// (the memory report that waits for a key, the switch into graphics mode and back). False, with
// no array held, when memory runs out.
bool StartUpForBatch();
// Allocates the eight arrays after the memory report, or ends the program. Called by StartUp.
void AllocateModelArrays();
// Releases the eight arrays in their fixed order; arrays never obtained are skipped.
void FreeModelArrays();
