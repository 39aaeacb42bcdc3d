// The program's name and version as the modern outputs state it (glTF's asset.generator, the
// 3MF Application metadata, `gyrolux --version`). The number comes from the build
// (project(VERSION) in CMakeLists.txt), which gives the package the same one.
#pragma once

#ifndef GYROLUX_VERSION
#error "GYROLUX_VERSION comes from the build (model/CMakeLists.txt)"
#endif

constexpr const char ProgramNameAndVersion[] = "GYROLUX " GYROLUX_VERSION;
