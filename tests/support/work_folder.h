// A fresh folder for a test to work in, so that the files the program finds first in the
// current directory (the help file, profiles) are the test's own.
#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

// Enter makes /tmp/gyrolux-NAME-XXXXXX and makes it the current directory; Leave goes back to
// the directory before and removes the folder with everything in it. A folder still entered
// when the helper goes is left the same way, so a test that stops early leaves nothing behind.
class WorkFolder {
 public:
  ~WorkFolder() {
    if (entered_) Leave();
  }

  // A failure here is fatal to the current test: its body does not run after a failed SetUp.
  void Enter(const std::string& name) {
    std::string pattern = "/tmp/gyrolux-" + name + "-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
    path_ = pattern;
    ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
    ASSERT_EQ(chdir(path_.c_str()), 0) << path_;
    entered_ = true;
  }

  void Leave() {
    entered_ = false;
    EXPECT_EQ(chdir(previous_), 0) << previous_;
    std::error_code error;
    std::filesystem::remove_all(path_, error);
    EXPECT_FALSE(error) << "cannot remove " << path_ << ": " << error.message();
  }

  const std::string& Path() const { return path_; }
  // The file of that name in the folder.
  std::string Path(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  char previous_[PATH_MAX] = "";
  bool entered_ = false;
};
