// `gyrolux build` compiled to WebAssembly for node: the browser build's arithmetic on the batch
// command, so that its classic scene files can be compared byte for byte with the native ones.
#include <spawn.h>

#include <cerrno>

#include "app/build_command.h"

// emscripten's C library cannot start programs; --render, the only user, is not compared here.
extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*,
                            const posix_spawnattr_t*, char* const[], char* const[]) {
  return ENOSYS;
}

int main(int argc, char** argv) { return RunBuildCommand(argc, argv); }
