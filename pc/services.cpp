// Program services: the free-memory figure, the heap, the program's end, safe saving of
// files, the data file search and running another program.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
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
// renaming over it would replace the device node with a plain file. A symbolic link is written
// through, as editors do: the temporary file goes beside the file the link names and is renamed
// onto that name, so the link stays a link (a dangling one then names the new file).
//
// A named temporary file is listed, while it exists, in a fixed table that a handler of SIGTERM
// and SIGHUP reads: it removes them and ends the program by the signal's default action, so a
// save ended that way leaves nothing behind on a file system without unnamed files either. The
// handler goes only where the signal's action is the default: a signal the program ignores or
// handles itself is left to it.
// ---------------------------------------------------------------------------------------------

namespace {

// Bytes collected before they are handed to the system in one write.
constexpr std::size_t SaveBufferBytes = 1 << 16;

constinit machine::SaveWriteHook saveWriteHook = nullptr;

constinit SaveFailure lastSaveFailure = SaveFailure::None;

// The named temporary files that exist now, for the signal handler. A slot is in use while its
// flag is set; the name is written before the flag is set and the flag cleared before the slot
// is used again, with the two signals blocked, so the handler never reads half a name.
constexpr int PendingSlots = 8;
constexpr std::size_t PendingNameBytes = 4096;
char pendingNames[PendingSlots][PendingNameBytes];
volatile sig_atomic_t pendingUsed[PendingSlots];
constexpr int CleanupSignals[] = {SIGTERM, SIGHUP};
// What the signals did before, for the handler to be installed only where that was the default.
struct sigaction previousActions[sizeof CleanupSignals / sizeof CleanupSignals[0]];
constinit bool cleanupInstalled = false;

// Removes the pending temporary files (async-signal-safe: unlink only), then ends the program
// by the signal's default action.
void RemovePendingOnSignal(int signal) {
  const int saved = errno;
  for (int k = 0; k < PendingSlots; ++k)
    if (pendingUsed[k]) unlink(pendingNames[k]);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  errno = saved;
}

// Blocks the cleanup signals for the life of the value, so the table changes as one step.
class CleanupSignalsBlocked {
 public:
  CleanupSignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : CleanupSignals) sigaddset(&set, signal);
    sigprocmask(SIG_BLOCK, &set, &before_);
  }
  ~CleanupSignalsBlocked() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_;
};

void InstallCleanupHandler() {
  if (cleanupInstalled) return;
  cleanupInstalled = true;
  for (std::size_t k = 0; k < sizeof CleanupSignals / sizeof CleanupSignals[0]; ++k) {
    struct sigaction action {};
    action.sa_handler = RemovePendingOnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : CleanupSignals) sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    sigaction(CleanupSignals[k], &action, &previousActions[k]);
    // Only a signal that would end the program by its default action gets the handler: one the
    // program ignores stays ignored, and one it handles itself (a window asked to close) is
    // its own to answer, and its saves end as it lets them.
    if ((previousActions[k].sa_flags & SA_SIGINFO) || previousActions[k].sa_handler != SIG_DFL)
      sigaction(CleanupSignals[k], &previousActions[k], nullptr);
  }
}

// Lists a named temporary file for the signal handler; the slot it took, or -1 when the table
// is full or the name too long (the file is then removed only by the program itself).
int ListPending(const std::string& name) {
  if (name.size() >= PendingNameBytes) return -1;
  CleanupSignalsBlocked blocked;
  InstallCleanupHandler();
  for (int k = 0; k < PendingSlots; ++k) {
    if (pendingUsed[k]) continue;
    std::memcpy(pendingNames[k], name.c_str(), name.size() + 1);
    pendingUsed[k] = 1;
    return k;
  }
  return -1;
}

void Unlist(int slot) {
  if (slot < 0) return;
  CleanupSignalsBlocked blocked;
  pendingUsed[slot] = 0;
}

// The cause of a failed save from the system's errno, the target's folder looked at again: a
// folder that is no longer there is the cause whatever the call that failed said.
SaveFailure ProblemOf(int error, const std::string& folder, bool began) {
  struct stat st;
  if (!folder.empty() && (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
    return began ? SaveFailure::FolderGone : SaveFailure::NoFolder;
  switch (error) {
    case ENOENT:
    case ENOTDIR:  // the folder is there (looked at above): something else went missing
      return began ? SaveFailure::Failed : SaveFailure::NoFolder;
    case EISDIR: return SaveFailure::IsFolder;
    case EACCES:
    case EPERM:
    case EROFS: return SaveFailure::NotPermitted;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return SaveFailure::DiskFull;
    default: return SaveFailure::Failed;
  }
}

}  // namespace

SaveFailure LastSaveFailure() { return lastSaveFailure; }

namespace machine {
void SetSaveWriteHook(SaveWriteHook hook) { saveWriteHook = hook; }
}  // namespace machine

struct SaveFile {
  std::string target;   // the file being replaced (symbolic links resolved)
  std::string folder;   // the target's folder, where the temporary file lives
  std::string temp;     // the temporary file's name once it has one
  int slot;             // its place in the signal handler's table, or -1
  int fd;               // the file written
  bool direct;          // a device or pipe written in place: no temporary file
  bool failed;          // a write failed; the save can only be given up
  std::size_t handed;   // bytes handed to the system so far
  std::string pending;  // bytes not yet handed to the system
  std::size_t started = 0;  // bytes whose writing to the disk has been started
  int error = 0;            // the errno of the first failure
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
    if (n <= 0) {
      if (file->error == 0) file->error = n < 0 ? errno : ENOSPC;
      return false;
    }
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
  // Listed before it has the name, so that a signal between the two finds it.
  int error = WithTemporaryName(file->folder, &file->temp, [&](const std::string& name) {
    file->slot = ListPending(name);
    if (linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return 0;
    // Without /proc, a privileged process can still name the file by its descriptor.
    if (errno != EEXIST && linkat(file->fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
      return 0;
    const int failure = errno;
    Unlist(file->slot);
    file->slot = -1;
    return failure;
  });
  if (error != 0 && file->error == 0) file->error = error;
  return error == 0;
}

// Releases a save that did not succeed: its temporary file (if it has a name) goes.
void Discard(SaveFile* file) {
  if (file->fd >= 0) close(file->fd);
  if (!file->temp.empty()) unlink(file->temp.c_str());
  Unlist(file->slot);
  delete file;
}

// The path a symbolic link leads to, through every link on the way, even when the last one names
// no file yet; the path itself when it is no link. False on a loop of links.
bool FollowLinks(const std::string& path, std::string* target) {
  std::string at = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *target = at;
      return true;
    }
    std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = readlink(at.c_str(), buffer.data(), buffer.size());
    if (n < 0 || static_cast<std::size_t>(n) >= buffer.size()) return false;
    const std::string link(buffer.data(), static_cast<std::size_t>(n));
    at = link[0] == '/' || at.find('/') == std::string::npos ? link : DirectoryOf(at) + "/" + link;
  }
  errno = ELOOP;
  return false;
}

SaveFile* Refuse(SaveFailure problem) {
  lastSaveFailure = problem;
  return nullptr;
}

}  // namespace

SaveFile* SaveOpen(const char* path) {
  if (path == nullptr || *path == '\0') return Refuse(SaveFailure::Failed);
  // A link is written through: the save replaces the file it names, and the link stays.
  std::string target;
  if (!FollowLinks(path, &target)) return Refuse(ProblemOf(errno, std::string(), false));
  struct stat st;
  bool exists = stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return Refuse(SaveFailure::IsFolder);
    int fd = open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return Refuse(ProblemOf(errno, std::string(), false));
    lastSaveFailure = SaveFailure::None;
    return new SaveFile{target, std::string(), std::string(), -1, fd, true, false, 0, std::string()};
  }
  if (exists) {
    // The file's own path, its folders' links resolved too.
    if (char* real = realpath(target.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
    // A file the user may not write is refused, as opening it for writing would refuse it.
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return Refuse(SaveFailure::NotPermitted);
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
  int slot = -1;
  int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) {
    // No unnamed files here: a named temporary file, removed again if the save fails, and by
    // the signal handler if the program is ended while it writes.
    const int error = WithTemporaryName(folder, &temp, [&](const std::string& name) {
      slot = ListPending(name);
      fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd >= 0) return 0;
      const int failure = errno;
      Unlist(slot);
      slot = -1;
      return failure;
    });
    if (fd < 0) return Refuse(ProblemOf(error, folder, false));
  }
  fchmod(fd, mode);
  lastSaveFailure = SaveFailure::None;
  SaveFile* file = new SaveFile{target, folder, temp, slot, fd, false, false, 0, std::string()};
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
    if (ok && fsync(file->fd) != 0) {
      file->error = errno;
      ok = false;
    }
    if (ok && file->temp.empty() && !NameUnnamedFile(file)) ok = false;
  }
  if (close(file->fd) != 0 && ok) {
    file->error = errno;
    ok = false;
  }
  file->fd = -1;
  if (ok && !file->direct && std::rename(file->temp.c_str(), file->target.c_str()) != 0) {
    file->error = errno;
    ok = false;
  }
  if (!ok) {
    lastSaveFailure = ProblemOf(file->error, file->folder, true);
    Discard(file);
    return false;
  }
  // The one place where a save has succeeded; the temporary name is the target's now.
  Unlist(file->slot);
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

namespace {

// The cause of a failed open for reading, from the system's errno.
InputProblem InputProblemOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return InputProblem::Missing;
    case EISDIR: return InputProblem::Folder;
    case EACCES:
    case EPERM: return InputProblem::NotPermitted;
    default: return InputProblem::Other;
  }
}

// Opens path for reading; a folder, which the system would open, is refused as one.
std::FILE* OpenForReading(const char* path, const char* mode, InputProblem* problem) {
  std::FILE* file = std::fopen(path, mode);
  if (file == nullptr) {
    *problem = InputProblemOf(errno);
    return nullptr;
  }
  struct stat st;
  if (fstat(fileno(file), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(file);
    *problem = InputProblem::Folder;
    return nullptr;
  }
  *problem = InputProblem::None;
  return file;
}

}  // namespace

std::FILE* OpenInputFile(const char* path, NameMatch* match, InputProblem* problem) {
  NameMatch how = NameMatch::None;
  InputProblem why = InputProblem::Missing;
  std::FILE* file = nullptr;
  struct stat st;
  if (path != nullptr && *path != '\0') {
    if (stat(path, &st) == 0 || errno != ENOENT) {
      // The name exists (or cannot be looked at for some other reason than its absence): it is
      // opened as given, so that the system's reason for a refusal stands.
      how = NameMatch::Exact;
      file = OpenForReading(path, "r", &why);
    } else {
      const char* slash = std::strrchr(path, '/');
      const char* name = slash == nullptr ? path : slash + 1;
      std::string found;
      const int matches = *name == '\0' ? 0 : FilesMatchingIgnoringCase(DirectoryOf(path), name, &found);
      if (matches == 1) {
        how = NameMatch::IgnoringCase;
        file = OpenForReading(found.c_str(), "r", &why);
      } else if (matches > 1) {
        how = NameMatch::Several;
        why = InputProblem::Other;
      }
    }
  }
  if (match != nullptr) *match = how;
  if (problem != nullptr) *problem = why;
  return file;
}

std::FILE* OpenBinaryInput(const char* path, InputProblem* problem) {
  InputProblem why = InputProblem::Missing;
  std::FILE* file = path != nullptr && *path != '\0' ? OpenForReading(path, "rb", &why) : nullptr;
  if (problem != nullptr) *problem = why;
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

