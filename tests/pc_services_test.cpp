// Program services: the heap's failure switch, the program's end, safe saving, the data file
// search, running other programs and the free-memory figure.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/platform.h"

namespace {

// A file that cannot be opened reads as an empty string, so a comparison with expected text fails
// instead of crashing.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Existing contents are replaced. The stream closes on return, so the text is in the file before
// the next step reads it.
void Spit(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The system lists names in no fixed order, so comparisons with a whole list are only made where
// one name is expected. A folder that cannot be opened gives an empty list.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

// A fresh directory for each test, removed with its files afterwards.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::Reset();
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // string constant.
    char tmpl[] = "/tmp/gyrolux-services-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    // unlink removes files but not folders, so a test that makes folders here has to remove them
    // itself.
    for (const std::string& name : Entries(dir)) unlink((dir + "/" + name).c_str());
    rmdir(dir.c_str());
  }
  std::string dir;
};

TEST_F(ServicesTest, HeapFailsFromTheNthBlockOn) {
  struct Case { long n; std::vector<bool> succeeds; };
  // 0 switches failing off. With 3, blocks 1 and 2 succeed and the third and later ones fail.
  for (const Case& c : {Case{0, {true, true, true}}, Case{1, {false, false}},
                        Case{3, {true, true, false, false, false}}}) {
    machine::Reset();
    HeapFailFrom(c.n);
    for (std::size_t i = 0; i < c.succeeds.size(); ++i) {
      void* p = HeapAlloc(64);
      EXPECT_EQ(p != nullptr, c.succeeds[i]) << "fail from " << c.n << ", block " << i + 1;
      // Each block is freed before the next is asked for, so the switch counts requests made and
      // not blocks in use. In the failing cases p is null here, which HeapFree must accept.
      HeapFree(p);
    }
  }
  HeapFailFrom(0);
  void* p = HeapAlloc(10);
  EXPECT_NE(p, nullptr);
  HeapFree(p);
  HeapFailFrom(1);
  machine::Reset();  // the switch is part of the machine's state
  p = HeapAlloc(10);
  EXPECT_NE(p, nullptr);
  HeapFree(p);
  HeapFree(nullptr);
}

// The message goes to stderr because that is where EXPECT_EXIT looks for its text.
void ReportShutdown(int status) { std::fprintf(stderr, "shutdown with %d\n", status); }

TEST_F(ServicesTest, EndProgramRunsShutdownHandlerThenExits) {
  machine::SetShutdownHandler(ReportShutdown);
  // EndProgram runs in a child process that inherits the handler, so the test program itself
  // carries on.
  EXPECT_EXIT(EndProgram(4), ::testing::ExitedWithCode(4), "shutdown with 4");
  machine::SetShutdownHandler(nullptr);
  EXPECT_EXIT(EndProgram(0), ::testing::ExitedWithCode(0), "");
}

TEST_F(ServicesTest, SaveCommitReplacesTarget) {
  std::string target = dir + "/GYROLUX.PRF";
  Spit(target, "old contents\n");
  SaveFile* f = SaveOpen(target.c_str());
  ASSERT_NE(f, nullptr);
  // Formatted and raw writes go to the same file in call order; SaveWrite takes a length and adds
  // nothing of its own.
  SavePrintf(f, "%d %s\n", 3, "points");
  SaveWrite(f, "raw", 3);
  EXPECT_EQ(Slurp(target), "old contents\n");  // nothing changes before the commit
  EXPECT_TRUE(SaveCommit(f));
  EXPECT_EQ(Slurp(target), "3 points\nraw");
  // A single entry shows that no temporary file is left beside the target.
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"GYROLUX.PRF"});
}

TEST_F(ServicesTest, SaveCreatesNewFileWithUsualPermissions) {
  std::string target = dir + "/new.dat";
  SaveFile* f = SaveOpen(target.c_str());
  ASSERT_NE(f, nullptr);
  SavePrintf(f, "x");
  EXPECT_TRUE(SaveCommit(f));
  EXPECT_EQ(Slurp(target), "x");
  // The mask can only be read by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the new file must have mode 0644.
  mode_t mask = umask(0);
  umask(mask);
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(ServicesTest, SaveKeepsPermissionsAndFollowsSymbolicLink) {
  std::string real = dir + "/real.prf", link = dir + "/link.prf";
  Spit(real, "old");
  // 0640 is not what a new file gets under the common mask 022, so the last check can tell kept
  // permissions from fresh ones.
  chmod(real.c_str(), 0640);
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
  SaveFile* f = SaveOpen(link.c_str());
  ASSERT_NE(f, nullptr);
  SavePrintf(f, "new");
  EXPECT_TRUE(SaveCommit(f));
  struct stat st;
  // lstat looks at the link itself. A save that renamed its file over the link would leave a
  // regular file here and the old text in real.prf.
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Slurp(real), "new");
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(ServicesTest, SaveAbandonLeavesTargetAndNoTemporaryFile) {
  std::string target = dir + "/keep.prf";
  Spit(target, "old");
  SaveFile* f = SaveOpen(target.c_str());
  ASSERT_NE(f, nullptr);
  SavePrintf(f, "new");
  // Abandoning takes the place of the commit: it ends the save and discards what was written.
  SaveAbandon(f);
  EXPECT_EQ(Slurp(target), "old");
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"keep.prf"});
}

TEST_F(ServicesTest, SaveOpenFailsWithoutChangingAnything) {
  EXPECT_EQ(SaveOpen((dir + "/missing/dir/file").c_str()), nullptr);
  EXPECT_EQ(SaveOpen(dir.c_str()), nullptr);  // a directory
  EXPECT_EQ(SaveOpen(""), nullptr);
  EXPECT_TRUE(Entries(dir).empty());
  // A null save is reported as a failure, so a caller may pass on the result of a failed SaveOpen.
  EXPECT_FALSE(SaveCommit(nullptr));
}

TEST_F(ServicesTest, FailedWriteReportsFalseAndLeavesOldFile) {
  std::string target = dir + "/big.dat";
  Spit(target, "old contents");
  // The limit set below cannot be raised again without privilege, so it is confined to a child
  // process.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child may write at most 1000 bytes into any file: the save must fail.
    signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit returns an error instead of ending the child.
    // Soft and hard limits are both 1000 bytes.
    rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    SaveFile* f = SaveOpen(target.c_str());
    if (f == nullptr) _exit(2);
    std::string line(100, 'x');
    // 1000 lines of 101 bytes make 101000 bytes, far over the limit.
    for (int i = 0; i < 1000; ++i) SavePrintf(f, "%s\n", line.c_str());
    // _exit skips the exit handlers and buffered output inherited from the test program. 0 means
    // that the failure was reported, 1 that it was missed, and 2 above that the save never opened.
    _exit(SaveCommit(f) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the failed save was reported as success";
  EXPECT_EQ(Slurp(target), "old contents");
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"big.dat"});
}

TEST_F(ServicesTest, TargetsWithTheLongestNamesTheSystemAllowsAreSaved) {
  // 255 bytes is the usual longest file name on Linux. A temporary named after the target with a
  // suffix would be too long at 255, and at 250 with any suffix over five characters.
  for (std::size_t length : {250u, 255u}) {
    std::string target = dir + "/" + std::string(length - 4, 'n') + ".dat";
    Spit(target, "old");
    SaveFile* f = SaveOpen(target.c_str());
    ASSERT_NE(f, nullptr) << length;
    SavePrintf(f, "new %zu", length);
    EXPECT_TRUE(SaveCommit(f)) << length;
    EXPECT_EQ(Slurp(target), "new " + std::to_string(length));
    EXPECT_EQ(Entries(dir).size(), 1u);
    // Removed so that the next length again finds an otherwise empty folder.
    unlink(target.c_str());
  }
}

// Ends the process the moment the save has handed this many bytes to the system.
void KillAfterTwoBlocks(std::size_t bytesWritten) {
  // 131072 bytes must have been written. SIGKILL cannot be caught, so the child gets no chance to
  // tidy up.
  if (bytesWritten >= 2 * 65536) raise(SIGKILL);
}

TEST_F(ServicesTest, ASaveKilledWhileItWritesLeavesNothingBehind) {
  for (bool targetExists : {true, false}) {
    std::string target = dir + "/scene.dat";
    if (targetExists) Spit(target, "old contents");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The hook is set in the child alone, so saves in the test program are not affected.
      machine::SetSaveWriteHook(KillAfterTwoBlocks);
      SaveFile* f = SaveOpen(target.c_str());
      if (f == nullptr) _exit(2);
      std::string line(99, 'x');
      // The lines add up to 1000000 bytes, so the hook's threshold is passed long before the data
      // ends.
      for (int i = 0; i < 10000; ++i) SavePrintf(f, "%s\n", line.c_str());
      _exit(SaveCommit(f) ? 3 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A normal exit means that the kill never came: 2 for a save that did not open, 3 or 4 for a
    // commit that returned.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was not killed while it wrote: exit "
                                     << WEXITSTATUS(status);
    if (targetExists) {
      EXPECT_EQ(Slurp(target), "old contents");
      EXPECT_EQ(Entries(dir), std::vector<std::string>{"scene.dat"});
      // The second pass needs a folder without the target, to show that a killed first save leaves
      // no partial file.
      unlink(target.c_str());
    } else {
      EXPECT_TRUE(Entries(dir).empty());
    }
  }
}

// Makes every open of an unnamed file (O_TMPFILE) fail in this process, as on a file system
// that has none. False when the kernel takes no such filter.
bool RefuseUnnamedFiles() {
  // The filter loads the system call's number and lets anything but openat through. For openat it
  // tests the flags, and a match returns EOPNOTSUPP. O_TMPFILE contains the O_DIRECTORY bit, which
  // is masked out so that ordinary opens of folders still work. The jump counts are relative: 3
  // and 1 both lead to the final allow.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),  // the flags
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_TMPFILE & ~O_DIRECTORY, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  // An unprivileged process may install a filter only after giving up new privileges, hence the
  // order. A filter cannot be taken off again, so this is for a child process only.
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST_F(ServicesTest, WithoutUnnamedFilesASaveGoesThroughAShortNamedTemporary) {
  // 251 letters and ".prf" make 255 characters, leaving no room to build the temporary's name by
  // adding to the target's.
  const std::string target = dir + "/" + std::string(251, 'n') + ".prf";
  struct Case {
    const char* what;
    long sizeLimit;  // bytes the child may write into a file; 0 for no limit
    int status;      // 0: the save succeeded, 1: it failed
    const char* contents;
  };
  // The second case allows 5 bytes where the text has 12, so the write fails and the old contents
  // must remain.
  for (const Case& c : {Case{"a save", 0, 0, "new contents"}, Case{"a failed save", 5, 1, "old"}}) {
    SCOPED_TRACE(c.what);
    Spit(target, "old");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (!RefuseUnnamedFiles()) _exit(3);
      // Tries the filter before relying on it: the open has to fail, and with exactly the error
      // the filter returns. Otherwise the test would pass through the unnamed path and prove
      // nothing about the named one.
      if (open(dir.c_str(), O_TMPFILE | O_WRONLY, 0600) >= 0 || errno != EOPNOTSUPP) _exit(4);
      signal(SIGXFSZ, SIG_IGN);
      if (c.sizeLimit > 0) {
        rlimit limit{static_cast<rlim_t>(c.sizeLimit), static_cast<rlim_t>(c.sizeLimit)};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      SaveFile* f = SaveOpen(target.c_str());
      if (f == nullptr) _exit(2);
      SavePrintf(f, "new contents");
      _exit(SaveCommit(f) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // Exit codes 3 and 4 concern the filter, not the save, so they are dealt with before the
    // result is judged.
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "the kernel takes no system call filter";
    ASSERT_NE(WEXITSTATUS(status), 4) << "the filter did not refuse unnamed files";
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    EXPECT_EQ(Slurp(target), c.contents);
    EXPECT_EQ(Entries(dir).size(), 1u) << "a temporary file was left behind";
  }
}

// The write end of the pipe on which a child tells that its save is under way.
int underWay = -1;

// Once the save has handed two blocks to the system, tells the parent so and waits to be ended.
void WaitToBeEndedAfterTwoBlocks(std::size_t bytesWritten) {
  if (bytesWritten < 2 * 65536 || underWay < 0) return;
  const char ready = 'w';
  if (write(underWay, &ready, 1) != 1) _exit(5);
  close(underWay);
  underWay = -1;
  for (;;) pause();
}

// On a file system without unnamed files the temporary file has a name while the save writes;
// a SIGTERM or SIGHUP sent then from outside removes it, and the old file stays as it was.
TEST_F(ServicesTest, ASaveEndedBySigtermOrSighupLeavesNoTemporaryFile) {
  const std::string target = dir + "/big.stl";
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    Spit(target, "old contents");
    int tell[2];
    ASSERT_EQ(pipe(tell), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(tell[0]);
      if (!RefuseUnnamedFiles()) _exit(3);
      underWay = tell[1];
      machine::SetSaveWriteHook(WaitToBeEndedAfterTwoBlocks);
      SaveFile* f = SaveOpen(target.c_str());
      if (f == nullptr) _exit(2);
      std::string line(99, 'x');
      for (int i = 0; i < 10000; ++i) SavePrintf(f, "%s\n", line.c_str());
      _exit(SaveCommit(f) ? 0 : 1);
    }
    close(tell[1]);
    char ready = 0;
    const bool writing = read(tell[0], &ready, 1) == 1;
    close(tell[0]);
    if (writing) {
      // The temporary file is there beside the target while the save writes.
      EXPECT_EQ(Entries(dir).size(), 2u);
      kill(pid, signal);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (!writing && WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << "the kernel takes no system call filter";
    ASSERT_TRUE(writing) << "the child ended before its save was under way";
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"big.stl"});
    EXPECT_EQ(Slurp(target), "old contents");
  }
}

// A symbolic link as the target is written through, as editors do: the file it names gets the
// bytes (made when the link dangles), and the link stays the same link.
TEST_F(ServicesTest, ALinkIsWrittenThroughToTheFileItNames) {
  const std::string folder = dir + "/real";
  ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
  const struct {
    const char* what;
    const char* old;  // the named file's contents before, or null when the link dangles
  } cases[] = {{"a dangling link", nullptr}, {"a link to an existing file", "old contents"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string link = dir + "/out.stl", named = folder + "/part.stl";
    if (c.old != nullptr) Spit(named, c.old);
    ASSERT_EQ(symlink("real/part.stl", link.c_str()), 0);
    SaveFile* f = SaveOpen(link.c_str());
    ASSERT_NE(f, nullptr);
    SavePrintf(f, "new contents");
    ASSERT_TRUE(SaveCommit(f));
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
    char text[64] = {};
    EXPECT_EQ(readlink(link.c_str(), text, sizeof text - 1), 13);
    EXPECT_STREQ(text, "real/part.stl");
    EXPECT_EQ(Slurp(named), "new contents");
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"part.stl"});
    EXPECT_EQ(Entries(dir).size(), 2u);  // the link and the folder: no temporary file
    unlink(link.c_str());
    unlink(named.c_str());
  }
  rmdir(folder.c_str());
}

// Removes the save's folder under it, with whatever it holds.
std::string folderToRemove;
void RemoveTheFolder(std::size_t) {
  std::error_code error;
  if (!folderToRemove.empty()) std::filesystem::remove_all(folderToRemove, error);
}

// A failed save says why, so that its message can name the cause.
TEST_F(ServicesTest, AFailedSaveSaysWhy) {
  const std::string sub = dir + "/sub";
  ASSERT_EQ(mkdir(sub.c_str(), 0777), 0);
  EXPECT_EQ(SaveOpen(sub.c_str()), nullptr);
  EXPECT_EQ(LastSaveFailure(), SaveFailure::IsFolder);
  EXPECT_EQ(SaveOpen((dir + "/none/out.stl").c_str()), nullptr);
  EXPECT_EQ(LastSaveFailure(), SaveFailure::NoFolder);
  SaveFile* full = SaveOpen("/dev/full");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(LastSaveFailure(), SaveFailure::None);
  SavePrintf(full, "more than fits");
  EXPECT_FALSE(SaveCommit(full));
  EXPECT_EQ(LastSaveFailure(), SaveFailure::DiskFull);
  // The folder removed while the file is written: the rename (or the naming) finds it gone.
  const std::string target = sub + "/out.stl";
  SaveFile* f = SaveOpen(target.c_str());
  ASSERT_NE(f, nullptr);
  folderToRemove = sub;
  machine::SetSaveWriteHook(RemoveTheFolder);
  SaveWrite(f, std::string(1 << 17, 'x').data(), 1 << 17);
  machine::SetSaveWriteHook(nullptr);
  folderToRemove.clear();
  ASSERT_FALSE(std::filesystem::exists(sub));
  EXPECT_FALSE(SaveCommit(f));
  EXPECT_EQ(LastSaveFailure(), SaveFailure::FolderGone);
}

// Replacing a file by renaming needs write permission on the folder only, so a save could succeed
// here without ever being allowed to write the file. It must be refused when it is opened.
TEST_F(ServicesTest, ATargetTheUserMayNotWriteIsRefusedAndKept) {
  std::string target = dir + "/locked.prf";
  Spit(target, "old contents");
  ASSERT_EQ(chmod(target.c_str(), 0444), 0);
  // The folder is open to everyone, so only the file's own permission stands in the way.
  ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The groups and the group id are given up before the user id, because after setuid the process
  // may no longer change them.
  if (pid == 0) {
    // Root may write any file: the save runs as the unprivileged user nobody instead.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(5);
    if (access(target.c_str(), W_OK) == 0) _exit(6);  // still allowed: nothing to test
    SaveFile* f = SaveOpen(target.c_str());
    if (f == nullptr) _exit(0);
    SavePrintf(f, "new");
    // Both outcomes are failures: 1 for a file that was replaced, 7 for a refusal that came only
    // after the caller had written its data.
    _exit(SaveCommit(f) ? 1 : 7);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 5) GTEST_SKIP() << "cannot run the save as the user nobody";
  if (WEXITSTATUS(status) == 6) GTEST_SKIP() << "this user may write a file of mode 0444";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: replaced, 7: refused only when committed";
  EXPECT_EQ(Slurp(target), "old contents");
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"locked.prf"});
}

TEST_F(ServicesTest, DeviceTargetIsWrittenDirectlyAndNeverReplaced) {
  struct Case { const char* device; bool ok; };
  // /dev/null accepts whatever is written, while /dev/full fails writes as if the disk were full.
  for (Case c : {Case{"/dev/null", true}, Case{"/dev/full", false}}) {
    struct stat before;
    if (stat(c.device, &before) != 0) GTEST_SKIP() << c.device << " is missing";
    SaveFile* f = SaveOpen(c.device);
    ASSERT_NE(f, nullptr) << c.device;
    for (int i = 0; i < 100; ++i) SavePrintf(f, "%s\n", "some text that fills the buffer");
    // Output may still be buffered until the commit, so the device's error has to come out in
    // SaveCommit's result.
    EXPECT_EQ(SaveCommit(f), c.ok) << c.device;
    struct stat after;
    ASSERT_EQ(stat(c.device, &after), 0);
    // A save that renamed a file over the device would leave a regular file here. The device
    // number shows that it is still the same device.
    EXPECT_TRUE(S_ISCHR(after.st_mode)) << c.device;
    EXPECT_EQ(after.st_rdev, before.st_rdev) << c.device;
  }
}

TEST_F(ServicesTest, DataFileIsFoundInCurrentDirectoryFirstThenBesideExecutable) {
  char exe[PATH_MAX];
  // readlink adds no terminator, so one byte is kept free for the one written below.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  exe[n] = '\0';
  std::string exeDir = std::string(exe).substr(0, std::string(exe).rfind('/'));
  const std::string name = "gyrolux-data-file-test.txt";
  std::string beside = exeDir + "/" + name, here = dir + "/" + name;
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The current directory belongs to the whole process, so it is restored at the end of the test
  // for those that follow.
  ASSERT_EQ(chdir(dir.c_str()), 0);

  // Each call searches afresh, so the same lookup can be repeated as files come and go. Each file
  // holds a word for its place, which tells which one was opened.
  auto ReadData = [&]() -> std::string {
    std::FILE* f = OpenDataFile(name.c_str());
    if (f == nullptr) return "(none)";
    char buf[64] = {};
    std::fgets(buf, sizeof buf, f);
    std::fclose(f);
    return buf;
  };
  EXPECT_EQ(ReadData(), "(none)");
  Spit(beside, "beside");
  EXPECT_EQ(ReadData(), "beside");
  Spit(here, "here");
  EXPECT_EQ(ReadData(), "here");
  unlink(here.c_str());
  mkdir(here.c_str(), 0755);  // a directory of that name is no data file
  EXPECT_EQ(ReadData(), "beside");
  rmdir(here.c_str());

  // The current directory's file in other cases comes before the exact name beside the
  // executable; two such files there stop the search, which cannot tell which one was meant.
  const std::string upper = dir + "/GYROLUX-DATA-FILE-TEST.TXT", mixed = dir + "/Gyrolux-Data-File-Test.txt";
  Spit(upper, "upper");
  EXPECT_EQ(ReadData(), "upper");
  Spit(mixed, "mixed");
  // Starting from Exact shows that the call itself sets Several.
  NameMatch match = NameMatch::Exact;
  EXPECT_EQ(OpenDataFile(name.c_str(), &match), nullptr);
  EXPECT_EQ(match, NameMatch::Several);
  unlink(upper.c_str());
  unlink(mixed.c_str());
  // With both variants gone the search goes on to the executable's folder again.
  EXPECT_EQ(ReadData(), "beside");
  unlink(beside.c_str());
  EXPECT_EQ(chdir(cwd), 0);
}

// Names as the PC's file system knew them: blind to the case of A to Z, in the file's own folder.
TEST_F(ServicesTest, AnInputFileMissingUnderItsNameIsTheOneFileThatMatchesButForCase) {
  struct Case {
    const char* what;
    std::vector<const char*> files;    // made in a fresh folder, each holding its own name
    std::vector<const char*> folders;  // made there too
    const char* asked;                 // relative to that folder
    NameMatch match;
    const char* read;                  // what the file opened holds; null: none is opened
  };
  // Some cases hold names that differ only in case, so the test folder must be on a file system
  // that tells them apart.
  const std::vector<Case> cases = {
      {"the exact name wins over other cases", {"VASE.PRF", "vase.prf"}, {}, "VASE.PRF", NameMatch::Exact, "VASE.PRF"},
      {"one lower-case file", {"myvase.prf"}, {}, "MYVASE.PRF", NameMatch::IgnoringCase, "myvase.prf"},
      {"mixed cases both ways", {"MyVase.Prf", "OTHER.PRF"}, {}, "myVASE.prf", NameMatch::IgnoringCase, "MyVase.Prf"},
      {"two files that match", {"myvase.prf", "MyVase.PRF"}, {}, "MYVASE.PRF", NameMatch::Several, nullptr},
      {"three files that match", {"a.prf", "A.prf", "a.PRF"}, {}, "A.PRF", NameMatch::Several, nullptr},
      {"no file of that name", {"other.prf"}, {}, "MYVASE.PRF", NameMatch::None, nullptr},
      {"a longer name is another name", {"myvase.prf.bak", "myvase.pr"}, {}, "MYVASE.PRF", NameMatch::None, nullptr},
      {"a folder is no file", {}, {"myvase.prf"}, "MYVASE.PRF", NameMatch::None, nullptr},
      {"a folder beside a file does not make it two", {"MyVase.prf"}, {"myvase.prf"}, "MYVASE.PRF",
       NameMatch::IgnoringCase, "MyVase.prf"},
      {"in a folder of the path", {"sub/vase.prf"}, {"sub"}, "sub/VASE.PRF", NameMatch::IgnoringCase, "sub/vase.prf"},
      {"the folder's own name is taken as given", {"sub/vase.prf"}, {"sub"}, "SUB/vase.prf", NameMatch::None, nullptr},
      {"only the letters A to Z fold", {"\xC3\xA9t\xC3\xA9.prf"}, {}, "\xC3\x89T\xC3\x89.PRF", NameMatch::None, nullptr},
      {"an empty name", {"x"}, {}, "", NameMatch::None, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A numbered folder for each case keeps its files from matching in another.
    const std::string folder = dir + "/case" + std::to_string(++n);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    // Folders come first because some of the files lie inside them.
    for (const char* sub : c.folders) ASSERT_EQ(mkdir((folder + "/" + sub).c_str(), 0755), 0);
    for (const char* file : c.files) Spit(folder + "/" + file, file);
    // An empty name is passed on as it is; joined to the folder it would name the folder itself.
    const std::string asked = *c.asked == '\0' ? std::string() : folder + "/" + c.asked;
    NameMatch match = NameMatch::Exact;
    std::FILE* f = OpenInputFile(asked.c_str(), &match);
    EXPECT_EQ(match, c.match);
    if (c.read == nullptr) {
      EXPECT_EQ(f, nullptr);
    } else {
      ASSERT_NE(f, nullptr);
      char buf[64] = {};
      EXPECT_NE(std::fgets(buf, sizeof buf, f), nullptr);
      std::fclose(f);
      EXPECT_STREQ(buf, c.read);
    }
  }
  std::error_code error;
  // The cases leave nested folders, which TearDown cannot remove. The tree is deleted here and an
  // empty folder made again for TearDown.
  std::filesystem::remove_all(dir, error);
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
}

TEST_F(ServicesTest, RunProgramReportsExitStatus) {
  struct Case { std::vector<const char*> argv; int status; };
  // Each argument list ends in a null pointer. A program ended by a signal reports 128 plus its
  // number, 143 for SIGTERM, and one that cannot be started reports 127. In the last case a shell
  // would have run "exit 5"; passed as plain text, the two strings are equal and the status is 0.
  const std::vector<Case> cases = {
      {{"true", nullptr}, 0},
      {{"false", nullptr}, 1},
      {{"sh", "-c", "exit 7", nullptr}, 7},
      {{"sh", "-c", "kill -TERM $$", nullptr}, 128 + SIGTERM},
      {{"gyrolux-no-such-program", nullptr}, 127},
      {{"test", "; exit 5", "=", "; exit 5", nullptr}, 0},  // no shell: arguments are just text
  };
  for (const Case& c : cases) EXPECT_EQ(RunProgram(c.argv.data()), c.status) << c.argv[0];
  const char* empty[] = {nullptr};
  EXPECT_EQ(RunProgram(empty), 127);
}

TEST_F(ServicesTest, RunProgramSendsTheProgramsOutputToItsLog) {
  std::string log = dir + "/run.log";
  Spit(log, "old text that must go\n");
  const char* args[] = {"sh", "-c", "echo out; echo err >&2; exit 3", nullptr};
  EXPECT_EQ(RunProgram(args, log.c_str()), 3);
  // The old text is gone, and output and error text share the log in the order written.
  EXPECT_EQ(Slurp(log), "out\nerr\n");
  std::string noFolder = dir + "/no/such/folder/run.log";
  EXPECT_EQ(RunProgram(args, noFolder.c_str()), 127);  // the program is not started
}

TEST_F(ServicesTest, FreeMemoryIsAvailablePhysicalMemoryInBytes) {
  unsigned long kb = 0;
  std::ifstream in("/proc/meminfo");
  std::string key;
  // Each turn reads the first word of a line and skips the rest. If the entry is missing, kb stays
  // 0 and the test is skipped.
  while (in >> key) {
    if (key == "MemAvailable:") {
      in >> kb;
      break;
    }
    in.ignore(1 << 10, '\n');
  }
  if (kb == 0) GTEST_SKIP() << "no MemAvailable";
  unsigned long bytes = FreeMemoryBytes();
  // The file gives kilobytes. Memory use changes between the two readings, so the result only has
  // to lie within a factor of two either way, which still catches a wrong unit.
  EXPECT_GT(bytes, kb * 1024 / 2);
  EXPECT_LT(bytes, kb * 1024 * 2);
}

}  // namespace
