// Program services: the free-memory figure, the heap, the program's end, safe saving of
// files, the data file search and running another program.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/random.h>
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
#include <vector>

#include "pc/machine.h"
#include "pc/machine_internal.h"
#include "pc/platform.h"

extern char** environ;

#ifndef GYROLUX_DATA_DIR
#define GYROLUX_DATA_DIR ""
#endif
#ifndef GYROLUX_DATA_DIR_FROM_BIN
#define GYROLUX_DATA_DIR_FROM_BIN "../share/gyrolux"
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
// Saving. The new contents go into an unnamed file in the target's folder (O_TMPFILE), which
// gets a short temporary name only once every byte is written and synced, and is then renamed
// over the target: a save that fails or is killed while it writes leaves nothing behind, and
// the old file is never touched before the rename. Where the file system has no unnamed files,
// the temporary file is named from the start. Temporary names are short (".gyrolux-" and six
// random characters), so that a target whose name is as long as the system allows can be
// saved. A target that exists but is no regular file (a device, a pipe) is written directly:
// renaming over it would replace the device node with a plain file.
// ---------------------------------------------------------------------------------------------

namespace {

// Bytes collected before they are handed to the system in one write.
constexpr std::size_t SaveBufferBytes = 1 << 16;

constinit machine::SaveWriteHook saveWriteHook = nullptr;

}  // namespace

namespace machine {
void SetSaveWriteHook(SaveWriteHook hook) { saveWriteHook = hook; }
}  // namespace machine

struct SaveFile {
  std::string target;   // the file being replaced (symbolic links resolved)
  std::string folder;   // the target's folder, where the temporary file lives
  std::string temp;     // the temporary file's name once it has one
  int fd;               // the file written
  bool direct;          // a device or pipe written in place: no temporary file
  bool failed;          // a write failed; the save can only be given up
  std::size_t handed;   // bytes handed to the system so far
  std::string pending;  // bytes not yet handed to the system
  std::size_t started = 0;  // bytes whose writing to the disk has been started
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
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// A fresh temporary name in the folder: ".gyrolux-" and six random letters and digits.
std::string TemporaryName(const std::string& folder) {
  static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[6];
  // getentropy, which the browser build's C library has too (getrandom it has not).
  if (getentropy(random, sizeof random) != 0) {
    // Without the kernel's random numbers the name still differs per process and per call.
    static unsigned long calls = 0;
    unsigned long mix = static_cast<unsigned long>(getpid()) * 2654435761UL + ++calls * 40503UL;
    for (unsigned char& r : random) r = static_cast<unsigned char>(mix >>= 5);
  }
  std::string name = folder + "/.gyrolux-";
  for (unsigned char r : random) name += Alphabet[r % (sizeof Alphabet - 1)];
  return name;
}

// Tries fresh temporary names until make (which returns 0 or an errno) no longer finds the name
// taken. Returns 0 or the errno of the last attempt.
template <typename Make>
int WithTemporaryName(const std::string& folder, std::string* name, Make make) {
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    *name = TemporaryName(folder);
    error = make(*name);
  }
  if (error != 0) name->clear();
  return error;
}

// Starts writing to the disk what has been handed to the system since the last start, once
// that is large. Only a head start for the sync that SaveCommit waits for: a failure here
// changes nothing, and the sync reports any that matters.
void StartWriteback(SaveFile* file) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // Bytes handed to the system after which the disk is asked to start writing them, so that a
  // large file is mostly on its way by the time the save waits for all of it.
  constexpr std::size_t EarlyWritebackBytes = 1 << 20;
  if (file->direct || file->handed - file->started < EarlyWritebackBytes) return;
  sync_file_range(file->fd, static_cast<off_t>(file->started), static_cast<off_t>(file->handed - file->started),
                  SYNC_FILE_RANGE_WRITE);
  file->started = file->handed;
#else
  (void)file;
#endif
}

// Hands bytes to the system, whole; false on any failure.
bool WriteAll(SaveFile* file, const char* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t n = write(file->fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<std::size_t>(n);
    file->handed += static_cast<std::size_t>(n);
    if (saveWriteHook != nullptr) saveWriteHook(file->handed);
  }
  StartWriteback(file);
  return true;
}

bool FlushPending(SaveFile* file) {
  if (file->failed) return false;
  if (!WriteAll(file, file->pending.data(), file->pending.size())) file->failed = true;
  file->pending.clear();
  return !file->failed;
}

// Gives the unnamed file of a save its temporary name.
bool NameUnnamedFile(SaveFile* file) {
  const std::string descriptor = "/proc/self/fd/" + std::to_string(file->fd);
  int error = WithTemporaryName(file->folder, &file->temp, [&](const std::string& name) {
    if (linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return 0;
    // Without /proc, a privileged process can still name the file by its descriptor.
    if (errno != EEXIST && linkat(file->fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
      return 0;
    return errno;
  });
  return error == 0;
}

// Releases a save that did not succeed: its temporary file (if it has a name) goes.
void Discard(SaveFile* file) {
  if (file->fd >= 0) close(file->fd);
  if (!file->temp.empty()) unlink(file->temp.c_str());
  delete file;
}

}  // namespace

SaveFile* SaveOpen(const char* path) {
  if (path == nullptr || *path == '\0') return nullptr;
  std::string target = path;
  struct stat st;
  bool exists = stat(path, &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return nullptr;
    int fd = open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return new SaveFile{target, std::string(), std::string(), fd, true, false, 0, std::string()};
  }
  if (exists) {
    // Replace the file a symbolic link points at, not the link itself.
    if (char* real = realpath(path, nullptr)) {
      target = real;
      std::free(real);
    }
    // A file the user may not write is refused, as opening it for writing would refuse it.
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return nullptr;
  }
  const std::string folder = DirectoryOf(target);
  // The new file gets the old file's permissions, or the usual ones for a new file.
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  std::string temp;
  int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) {
    // No unnamed files here: a named temporary file, removed again if the save fails.
    WithTemporaryName(folder, &temp, [&](const std::string& name) {
      fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      return fd < 0 ? errno : 0;
    });
    if (fd < 0) return nullptr;
  }
  fchmod(fd, mode);
  SaveFile* file = new SaveFile{target, folder, temp, fd, false, false, 0, std::string()};
  file->pending.reserve(SaveBufferBytes);
  return file;
}

void SavePrintf(SaveFile* file, const char* format, ...) {
  if (file == nullptr || file->failed) return;
  char line[512];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (length < 0) {
    file->failed = true;
  } else if (static_cast<std::size_t>(length) < sizeof line) {
    SaveWrite(file, line, static_cast<std::size_t>(length));
  } else {
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    SaveWrite(file, text.data(), static_cast<std::size_t>(length));
  }
  va_end(again);
}

void SaveWrite(SaveFile* file, const void* bytes, std::size_t count) {
  if (file == nullptr || file->failed || count == 0) return;
  const char* data = static_cast<const char*>(bytes);
  if (file->pending.size() + count > SaveBufferBytes && !FlushPending(file)) return;
  if (count >= SaveBufferBytes) {
    if (!WriteAll(file, data, count)) file->failed = true;
    return;
  }
  file->pending.append(data, count);
}

bool SaveCommit(SaveFile* file) {
  if (file == nullptr) return false;
  bool ok = FlushPending(file);
  if (!file->direct) {
    if (ok && fsync(file->fd) != 0) ok = false;
    if (ok && file->temp.empty() && !NameUnnamedFile(file)) ok = false;
  }
  if (close(file->fd) != 0) ok = false;
  file->fd = -1;
  if (ok && !file->direct && std::rename(file->temp.c_str(), file->target.c_str()) != 0) ok = false;
  if (!ok) {
    Discard(file);
    return false;
  }
  // The one place where a save has succeeded.
  if (!file->direct) SyncDirectory(file->folder);
  machine::internal::ReportFileSaved(file->target.c_str());
  delete file;
  return true;
}

void SaveAbandon(SaveFile* file) {
  if (file == nullptr) return;
  Discard(file);
}

// ---------------------------------------------------------------------------------------------
// Data files and other programs.
// ---------------------------------------------------------------------------------------------

namespace {

bool IsRegularFile(std::FILE* f) {
  struct stat st;
  return fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}

// The letters A to Z fold to a to z; every other byte stands for itself, as on the PC, whose
// file system folded only the English letters.
bool SameIgnoringCase(const char* a, const char* b) {
  auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (fold(static_cast<unsigned char>(*a)) != fold(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

// The regular files of a folder whose names differ from name only in case (the name itself is
// not among them); at most two are looked for, as two already make the name ambiguous.
int FilesMatchingIgnoringCase(const std::string& folder, const char* name, std::string* first) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return 0;
  int found = 0;
  while (found < 2) {
    dirent* entry = readdir(dir);
    if (entry == nullptr) break;
    if (std::strcmp(entry->d_name, name) == 0 || !SameIgnoringCase(entry->d_name, name)) continue;
    const std::string path = folder == "/" ? "/" + std::string(entry->d_name) : folder + "/" + entry->d_name;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (++found == 1) *first = path;
  }
  closedir(dir);
  return found;
}

}  // namespace

std::FILE* OpenInputFile(const char* path, NameMatch* match) {
  NameMatch how = NameMatch::None;
  std::FILE* file = nullptr;
  struct stat st;
  if (path != nullptr && *path != '\0') {
    if (stat(path, &st) == 0 || errno != ENOENT) {
      // The name exists (or cannot be looked at for some other reason than its absence): it is
      // opened as given, so that the system's reason for a refusal stands.
      how = NameMatch::Exact;
      file = std::fopen(path, "r");
    } else {
      const char* slash = std::strrchr(path, '/');
      const char* name = slash == nullptr ? path : slash + 1;
      std::string found;
      const int matches = *name == '\0' ? 0 : FilesMatchingIgnoringCase(DirectoryOf(path), name, &found);
      if (matches == 1) {
        how = NameMatch::IgnoringCase;
        file = std::fopen(found.c_str(), "r");
      } else if (matches > 1) {
        how = NameMatch::Several;
      }
    }
  }
  if (match != nullptr) *match = how;
  return file;
}

std::FILE* StandardInput() { return stdin; }

namespace machine {
std::string ExecutableDirectory() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  buf[n] = '\0';
  return DirectoryOf(buf);
}
}  // namespace machine

std::FILE* OpenDataFile(const char* name, NameMatch* match) {
  NameMatch how = NameMatch::None;
  std::FILE* file = nullptr;
  if (name != nullptr && *name != '\0') {
    std::vector<std::string> folders;
    if (name[0] == '/') {
      folders.push_back(std::string());
    } else {
      // The current directory first, then beside the executable (a build folder), then the
      // data folder of the installed tree the executable sits in (wherever that tree was
      // put), and last the data folder the build was made for.
      folders.push_back(".");
      const std::string exeDir = machine::ExecutableDirectory();
      if (!exeDir.empty()) {
        folders.push_back(exeDir);
        folders.push_back(exeDir + "/" GYROLUX_DATA_DIR_FROM_BIN);
      }
      if (*GYROLUX_DATA_DIR != '\0') folders.push_back(GYROLUX_DATA_DIR);
    }
    for (const std::string& folder : folders) {
      const std::string path = folder.empty() ? name : folder + "/" + name;
      file = OpenInputFile(path.c_str(), &how);
      // A folder of that name is no data file: the next place may hold one.
      if (file != nullptr && !IsRegularFile(file)) {
        std::fclose(file);
        file = nullptr;
        how = NameMatch::None;
      }
      // Two files that match but for case: the user's own folder holds the name, and which of
      // them was meant cannot be told, so the search stops there.
      if (file != nullptr || how == NameMatch::Several) break;
    }
  }
  if (match != nullptr) *match = how;
  return file;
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

