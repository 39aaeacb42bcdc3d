// The installed program: `cmake --install` of this build into a fresh prefix, and the Debian
// package that cpack makes of the same tree, unpacked with dpkg -x. Each is run from a folder
// of its own, away from the build, so that what it finds it finds from where it was installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "model/version.h"
#include "tests/support/external_tools.h"
#include "tests/support/replay_run.h"
#include "tests/support/work_folder.h"

namespace {

namespace fs = std::filesystem;
using externaltools::Capture;
using externaltools::Quoted;

// The files every installed tree holds, relative to its prefix.
const char* const InstalledFiles[] = {
    "bin/gyrolux",
    "lib/gyrolux/gyrolux-window.so",
#ifdef GYROLUX_STEP_MODULE
    "lib/gyrolux/gyrolux-step.so",
#endif
    "share/gyrolux/GYROLUX.HLP",
    "share/gyrolux/examples/vase.prf",
    "share/gyrolux/examples/ring.prf",
    "share/gyrolux/examples/tube.prf",
    "share/gyrolux/examples/thread.prf",
    "share/gyrolux/examples/goblet.prf",
    "share/man/man1/gyrolux.1",
    "share/applications/gyrolux.desktop",
    "share/icons/hicolor/scalable/apps/gyrolux.svg",
    "share/bash-completion/completions/gyrolux",
};

// Runs a command line in a folder; its output (stdout and stderr) and exit status.
std::string RunIn(const std::string& folder, const std::string& command, int* status) {
  return Capture("cd " + Quoted(folder) + " && " + command, status);
}

// Checks an installed tree under prefix from a folder outside it: every file is there, the
// version is the build's, an installed example builds, and F1 on the menu bar shows the
// installed help (a replay run whose snapshot shows the Profile menu's help text).
void ExpectWorkingTree(const std::string& prefix, const std::string& elsewhere) {
  for (const char* file : InstalledFiles)
    EXPECT_TRUE(fs::exists(prefix + "/" + file)) << file << " is not installed";
  const std::string program = Quoted(prefix + "/bin/gyrolux");
  int status = -1;
  EXPECT_EQ(RunIn(elsewhere, program + " --version", &status),
            std::string(ProgramNameAndVersion) + "\n");
  EXPECT_EQ(status, 0);

  std::string report = RunIn(elsewhere,
                             program + " build " +
                                 Quoted(prefix + "/share/gyrolux/examples/vase.prf") +
                                 " -o vase.stl --segments 64",
                             &status);
  EXPECT_EQ(status, 0) << report;
  EXPECT_EQ(report.rfind("vase.stl: 1792 triangles, 898 vertices, closed,", 0), 0u) << report;
  EXPECT_TRUE(fs::exists(elsewhere + "/vase.stl"));
#ifdef GYROLUX_STEP_MODULE
  // The STEP module is found in the installed tree's lib/gyrolux/.
  report = RunIn(elsewhere,
                 program + " build " + Quoted(prefix + "/share/gyrolux/examples/vase.prf") + " -o vase.step",
                 &status);
  EXPECT_EQ(status, 0) << report;
  EXPECT_EQ(report.rfind("vase.step: a STEP solid of 15 faces,", 0), 0u) << report;
#endif

  ASSERT_FALSE(fs::exists(elsewhere + "/GYROLUX.HLP"));
  WriteFile(elsewhere + "/help.txt", "key Space\nkey F1\nsnap help\nkey Esc\nkey Esc\nkey q\n");
  std::string out = RunIn(elsewhere, program + " --replay help.txt --snapshots snaps", &status);
  EXPECT_EQ(status, 0) << out;
  TextSnap help = ReadTextSnap(elsewhere + "/snaps", "help");
  ASSERT_TRUE(help.ok) << out;
  EXPECT_EQ(help.Text(2, 2, 12), "PROFILE menu") << help.Row(2) << "\n" << help.Row(20);
}

// The build's own data folder (the last place the program looks) must not hold a help file
// for the help check to show that the installed tree's was found.
void NoteBuildDataFolder() {
  const std::string built = std::string(GYROLUX_BUILT_DATA_DIR) + "/GYROLUX.HLP";
  if (fs::exists(built))
    std::printf("note: %s exists, so the help check cannot tell it from the installed one\n",
                built.c_str());
}

// Every shared library that the packaged executable loads at start comes from a package that
// Depends names, as dpkg-shlibdeps finds them (the window module's libraries are Recommends, and
// are not checked here): a library linked in later and left out of Depends would leave
// `gyrolux build` unable to start on a fresh system.
void ExpectDependsCoverExecutable(const std::string& depends, const std::string& work,
                                  const std::string& deb) {
#if defined(__SANITIZE_ADDRESS__)
  // This build's executable loads the sanitizers' runtimes and the shared C++ runtime, which the
  // shipped build, made without sanitizers, does not; its own tests check Depends.
  (void)depends, (void)work, (void)deb;
  std::printf("note: a sanitized build, so Depends is not checked\n");
  return;
#endif
  int status = -1;
  Capture("command -v dpkg-shlibdeps", &status);
  if (status != 0) {
    std::printf("note: dpkg-shlibdeps is not installed, so Depends is not checked\n");
    return;
  }
  fs::create_directories(work + "/debian");
  WriteFile(work + "/debian/control", "Source: gyrolux\n\nPackage: gyrolux\nArchitecture: any\n");
  std::string out = Capture("dpkg -x " + Quoted(deb) + " " + Quoted(work + "/root"), &status);
  ASSERT_EQ(status, 0) << out;
  out = Capture("cd " + Quoted(work) + " && dpkg-shlibdeps -O root/usr/bin/gyrolux", &status);
  ASSERT_EQ(status, 0) << out;
  // Its warnings come first; the list is the line that starts with the variable's name.
  const std::string prefix = "shlibs:Depends=";
  const std::size_t at = out.rfind("\n" + prefix) != std::string::npos ? out.rfind("\n" + prefix) + 1
                         : out.rfind(prefix, 0) == 0                    ? 0
                                                                        : std::string::npos;
  ASSERT_NE(at, std::string::npos) << out;
  out = out.substr(at);
  // The package names of a Depends list: the first word of each entry.
  auto Names = [](const std::string& list) {
    std::vector<std::string> names;
    std::istringstream in(list);
    for (std::string entry; std::getline(in, entry, ',');) {
      std::istringstream words(entry);
      std::string name;
      if (words >> name) names.push_back(name);
    }
    return names;
  };
  const std::vector<std::string> given = Names(depends);
  const std::vector<std::string> needed = Names(out.substr(prefix.size(), out.find('\n') - prefix.size()));
  for (const std::string& package : needed)
    EXPECT_NE(std::find(given.begin(), given.end(), package), given.end())
        << "the executable needs " << package << ", which Depends (" << depends << ") leaves out";
  const int packages = static_cast<int>(needed.size());
  EXPECT_GE(packages, 1) << out;
}

class InstalledTree : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Enter("install");
    prefix_ = folder_.Path("prefix");
    elsewhere_ = folder_.Path("elsewhere");
    fs::create_directories(elsewhere_);
    int status = -1;
    std::string out = Capture(Quoted(CMAKE_COMMAND) + " --install " + Quoted(GYROLUX_BUILD_DIR) +
                                  " --prefix " + Quoted(prefix_),
                              &status);
    ASSERT_EQ(status, 0) << out;
  }
  WorkFolder folder_;
  std::string prefix_, elsewhere_;
};

TEST_F(InstalledTree, RunsFromAnotherFolderAndFindsItsExamplesAndHelp) {
  NoteBuildDataFolder();
  ExpectWorkingTree(prefix_, elsewhere_);
}

// The tree keeps working when it is moved: everything is found from the executable's folder.
TEST_F(InstalledTree, WorksWhereverTheTreeIsMoved) {
  const std::string moved = folder_.Path("moved");
  fs::rename(prefix_, moved);
  ExpectWorkingTree(moved, elsewhere_);
}

// Without the window module the program says so in one line, naming the file, and exits 1;
// the batch command does not need it.
TEST_F(InstalledTree, WithoutTheWindowModuleTheProgramSaysSoInOneLine) {
  fs::remove(prefix_ + "/lib/gyrolux/gyrolux-window.so");
  int status = -1;
  std::string out = RunIn(elsewhere_, "env -u DISPLAY -u WAYLAND_DISPLAY " +
                                          Quoted(prefix_ + "/bin/gyrolux"),
                          &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_NE(out.find("lib/gyrolux/gyrolux-window.so"), std::string::npos) << out;
  std::string report = RunIn(elsewhere_,
                             Quoted(prefix_ + "/bin/gyrolux") + " build " +
                                 Quoted(prefix_ + "/share/gyrolux/examples/ring.prf") +
                                 " -o ring.obj",
                             &status);
  EXPECT_EQ(status, 0) << report;
}

// The package: named gyrolux_<version>_<architecture>.deb with the version --version prints,
// its Depends cover what the executable loads and it recommends what the window needs, and
// unpacked it holds the same working tree under usr/.
TEST(DebianPackage, UnpackedItRunsAndItsVersionIsTheProgramsOwn) {
  int status = -1;
  Capture("command -v dpkg-deb", &status);
  if (status != 0) GTEST_SKIP() << "dpkg-deb is not installed";
  WorkFolder folder;
  folder.Enter("package");
  std::string out = Capture(Quoted(CPACK_COMMAND) + " --config " +
                                Quoted(std::string(GYROLUX_BUILD_DIR) + "/CPackConfig.cmake") +
                                " -G DEB -B " + Quoted(folder.Path("out")),
                            &status);
  ASSERT_EQ(status, 0) << out;
  std::string arch = Capture("dpkg --print-architecture", &status);
  arch = arch.substr(0, arch.find('\n'));
  const std::string version = std::string(ProgramNameAndVersion).substr(sizeof "GYROLUX");
  const std::string deb = folder.Path("out/gyrolux_" + version + "_" + arch + ".deb");
  ASSERT_TRUE(fs::exists(deb)) << deb << " was not made\n" << out;

  auto Field = [&](const std::string& name) {
    std::string value = Capture("dpkg-deb -f " + Quoted(deb) + " " + name, &status);
    return value.substr(0, value.find('\n'));
  };
  EXPECT_EQ(Field("Package"), "gyrolux");
  EXPECT_EQ(Field("Version"), version);
  ExpectDependsCoverExecutable(Field("Depends"), folder.Path("shlibs"), deb);
  EXPECT_NE(Field("Recommends").find("libsdl2-2.0-0"), std::string::npos);
  EXPECT_NE(Field("Recommends").find("console-setup-linux"), std::string::npos);
  // OpenCASCADE is the STEP module's, which only writing STEP loads: recommended, not a Depends.
  EXPECT_NE(Field("Recommends").find("libocct-data-exchange-7.6"), std::string::npos);
  EXPECT_EQ(Field("Depends").find("libocct"), std::string::npos);

  out = Capture("dpkg -x " + Quoted(deb) + " " + Quoted(folder.Path("root")), &status);
  ASSERT_EQ(status, 0) << out;
  fs::create_directories(folder.Path("elsewhere"));
  ExpectWorkingTree(folder.Path("root/usr"), folder.Path("elsewhere"));
}

}  // namespace
