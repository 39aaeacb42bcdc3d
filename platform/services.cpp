// Program services: the free-memory figure, the heap, the program's end, safe saving of
// files, the data file search and running another program.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/machine.h"
#include "platform/machine_internal.h"
#include "platform/platform.h"

extern char** environ;

#ifndef GYROLUX_DATA_DIR
#define GYROLUX_DATA_DIR ""
#endif

namespace {

// Heap blocks handed out so far, and the block number from which every request fails (0: none).
constinit long heapRequests = 0;
constinit long heapFailAt = 0;

}  // namespace

namespace machine::internal {
void ResetHeap() {
  heapRequests = 0;
  heapFailAt = 0;
}
}  // namespace machine::internal

unsigned long FreeMemoryBytes() {
  if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    unsigned long kb = 0;
    bool found = false;
    while (std::fgets(line, sizeof line, f) != nullptr) {
      if (std::sscanf(line, "MemAvailable: %lu kB", &kb) == 1) {
        found = true;
        break;
      }
    }
    std::fclose(f);
    if (found) return kb * 1024UL;
  }
  long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  if (pages < 0 || size < 0) return 0;
  return static_cast<unsigned long>(pages) * static_cast<unsigned long>(size);
}

void* HeapAlloc(std::size_t bytes) {
  ++heapRequests;
  if (heapFailAt != 0 && heapRequests >= heapFailAt) return nullptr;
  return std::malloc(bytes == 0 ? 1 : bytes);
}

void HeapFree(void* block) { std::free(block); }

void HeapFailFrom(long n) { heapFailAt = n > 0 ? heapRequests + n : 0; }

void EndProgram(int status) {
  std::fflush(stdout);
  machine::internal::RunShutdownHandler(status);
  std::exit(status);
}

// ---------------------------------------------------------------------------------------------
// Saving: a temporary file beside the target, renamed over it once complete. A target that
// exists but is no regular file (a device, a pipe) is written directly: renaming over it would
// replace the device node with a plain file.
// ---------------------------------------------------------------------------------------------

struct SaveFile {
  std::string target;  // the file being replaced (symbolic links resolved)
  std::string temp;    // the temporary file; empty when writing the target directly
  std::FILE* stream;
  bool failed;
};

namespace {

std::string DirectoryOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Flushes the directory entry of a renamed file to the disk; a failure here is not fatal.
void SyncDirectory(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

SaveFile* SaveOpen(const char* path) {
  if (path == nullptr || *path == '\0') return nullptr;
  std::string target = path;
  struct stat st;
  bool exists = stat(path, &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return nullptr;
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return nullptr;
    return new SaveFile{target, std::string(), f, false};
  }
  if (exists) {
    // Replace the file a symbolic link points at, not the link itself.
    if (char* real = realpath(path, nullptr)) {
      target = real;
      std::free(real);
    }
  }
  std::string temp = target + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return nullptr;
  // The new file gets the old file's permissions, or the usual ones for a new file.
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);
  std::FILE* f = fdopen(fd, "wb");
  if (f == nullptr) {
    close(fd);
    unlink(temp.c_str());
    return nullptr;
  }
  return new SaveFile{target, temp, f, false};
}

void SavePrintf(SaveFile* file, const char* format, ...) {
  if (file == nullptr || file->failed) return;
  va_list args;
  va_start(args, format);
  if (std::vfprintf(file->stream, format, args) < 0) file->failed = true;
  va_end(args);
}

void SaveWrite(SaveFile* file, const void* bytes, std::size_t count) {
  if (file == nullptr || file->failed || count == 0) return;
  if (std::fwrite(bytes, 1, count, file->stream) != count) file->failed = true;
}

bool SaveCommit(SaveFile* file) {
  if (file == nullptr) return false;
  bool ok = !file->failed;
  if (std::fflush(file->stream) != 0 || std::ferror(file->stream)) ok = false;
  if (ok && !file->temp.empty() && fsync(fileno(file->stream)) != 0) ok = false;
  if (std::fclose(file->stream) != 0) ok = false;
  if (!file->temp.empty()) {
    if (ok && std::rename(file->temp.c_str(), file->target.c_str()) != 0) ok = false;
    if (ok)
      SyncDirectory(DirectoryOf(file->target));
    else
      unlink(file->temp.c_str());
  }
  if (ok) machine::internal::ReportFileSaved(file->target.c_str());
  delete file;
  return ok;
}

void SaveAbandon(SaveFile* file) {
  if (file == nullptr) return;
  std::fclose(file->stream);
  if (!file->temp.empty()) unlink(file->temp.c_str());
  delete file;
}

// ---------------------------------------------------------------------------------------------
// Data files and other programs.
// ---------------------------------------------------------------------------------------------

namespace {

// Opens a regular file for reading; null for a missing file or a directory.
std::FILE* OpenRegular(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return nullptr;
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

std::string ExecutableDirectory() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  buf[n] = '\0';
  return DirectoryOf(buf);
}

}  // namespace

std::FILE* OpenDataFile(const char* name) {
  if (name == nullptr || *name == '\0') return nullptr;
  if (std::FILE* f = OpenRegular(name)) return f;
  if (name[0] == '/') return nullptr;
  std::string dataDir = GYROLUX_DATA_DIR;
  if (!dataDir.empty())
    if (std::FILE* f = OpenRegular(dataDir + "/" + name)) return f;
  std::string exeDir = ExecutableDirectory();
  if (!exeDir.empty())
    if (std::FILE* f = OpenRegular(exeDir + "/" + name)) return f;
  return nullptr;
}

namespace {

// Waits for a child and turns its end into an exit status: 128 + signal when it was killed.
int WaitForChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 127;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 127;
}

}  // namespace

int RunProgram(const char* const argv[], const char* logPath) {
  if (argv == nullptr || argv[0] == nullptr) return 127;
  std::fflush(stdout);
  std::fflush(stderr);
  // The log is opened here rather than in the child, so a log that cannot be made is our error.
  int log = -1;
  if (logPath != nullptr) {
    log = open(logPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (log < 0) return 127;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (log >= 0) {
    posix_spawn_file_actions_adddup2(&actions, log, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, log, STDERR_FILENO);
  }
  pid_t pid;
  int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv),
                             environ);
  posix_spawn_file_actions_destroy(&actions);
  if (log >= 0) close(log);
  return spawned == 0 ? WaitForChild(pid) : 127;
}

