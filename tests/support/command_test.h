// A fixture for the text-mode commands run in-process on a key script, from the model as
// start-up leaves it on a VGA screen.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/key_script.h"
#include "tests/support/model_defaults.h"

namespace keyscript {

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override { modeldefaults::Set(); }
  void TearDown() override { Stop(); }

  // Runs a command on the script and checks that it took every step.
  void Run(void (*command)(), const Script& script) {
    Start(script);
    command();
    EXPECT_EQ(Unread(), 0u) << "the command left keys unread";
  }
};

}  // namespace keyscript
