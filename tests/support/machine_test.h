// The in-process machine for one test: the console apart from the terminal
// on a blank in-memory screen, the mouse driver and the window kit at their
// start, the DOS view as the environment now gives it, and a keyboard
// source of the test's choosing.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "terminal/input.h"
#include "terminal/keyboard.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/scripted_input.h"

namespace test_support {

// The one reset: every layer's state back to its start, in the order the
// layers build on each other (the error trap and the menu program's record
// too), with `keyboard` as the keyboard's source.
void ResetMachine(std::unique_ptr<terminal::InputSource> keyboard, bool inputRedirected = false,
                  bool outputRedirected = false);

// What the program wrote to redirected standard output since the reset.
std::string& StandardOutput();

// A fixture on that machine. The settings the machine reads (VORN_DRIVES,
// COMSPEC, VORN_ALIAS_TABLE) are removed for the test and HOME is "/", so
// C: is the host root, there is no home drive, "~" is C:\ and COMSPEC the
// bundled interpreter, whatever the test run was started with; they, and
// the working directory, are put back after the test.
class MachineTest : public ::testing::Test {
 protected:
  MachineTest();
  void SetUp() override { Reset(); }
  void TearDown() override;

  // The machine at its start again, with a fresh keyboard source.
  template <class Source = ScriptedInput>
  Source& Reset(bool inputRedirected = false, bool outputRedirected = false) {
    auto source = std::make_unique<Source>();
    Source& kept = *source;
    ResetMachine(std::move(source), inputRedirected, outputRedirected);
    return kept;
  }

  ScopedEnvironment env_;

 private:
  std::filesystem::path workingDirectory_;
};

}  // namespace test_support
