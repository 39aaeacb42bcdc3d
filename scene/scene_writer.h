// DAT-Generate: the scene file.
#pragma once
#include <cstdint>

void DatGenerate();
// Asks for the file name and writes the scene file; returns 1 when a file was written.
int16_t WriteSceneFile();
