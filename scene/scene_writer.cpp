// PENDING: placeholder until this command is built.
#include "scene/scene_writer.h"
void DatGenerate() {}
int16_t WriteSceneFile() { return 0; }
bool WriteSceneText(const char*, uint32_t* triangles) { *triangles = 0; return false; }
