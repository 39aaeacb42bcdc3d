// The program's name and version as the modern outputs state it (glTF's asset.generator, the
// 3MF Application metadata, `gyrolux --version`).
#pragma once

constexpr const char ProgramNameAndVersion[] = "GYROLUX 1.0";
