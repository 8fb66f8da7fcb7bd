// Tests of the command interpreter in a temporary directory: drive C: is
// its "C" folder and the current directory, "BIN" (outside the drive) is
// the host PATH, and programs are started by a stand-in that records each
// run instead of starting it.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/drives.h"
#include "shell/interpreter.h"
#include "shell/session.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace shell_test {

struct ProgramRun {
  std::string program;  // the host program's file name
  std::vector<std::string> arguments;
};

class ShellTest : public testing::Test {
 protected:
  void SetUp() override {
    savedCwd_ = std::filesystem::current_path();
    dir_.MakeDir("C");
    dir_.MakeDir("BIN");
    root_ = std::filesystem::canonical(dir_ / "C").string();
    env_.Set("VORN_DRIVES", "C=" + root_);
    env_.Set("PATH", std::filesystem::canonical(dir_ / "BIN").string());
    std::filesystem::current_path(root_);
    dos::ResetDosView();
    session_.startProgram = [this](const std::string& hostPath, const std::vector<std::string>& arguments,
                                   int& error) {
      error = 0;
      runs_.push_back({hostPath.substr(hostPath.rfind('/') + 1), arguments});
      if (statuses_.empty()) return 0;
      const int status = statuses_.front();
      statuses_.pop_front();
      return status;
    };
  }

  void TearDown() override {
    std::error_code error;
    std::filesystem::current_path(savedCwd_, error);
    if (error) ADD_FAILURE() << "cannot go back to " << savedCwd_;
    env_.Restore();
    dos::ResetDosView();
  }

  // A host program the look-up finds along PATH.
  void Program(std::string_view name) const {
    const std::filesystem::path path = dir_.WriteFile("BIN/" + std::string(name), "#!/bin/sh\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  void Write(std::string_view relativeToC, std::string_view bytes = "x") const {
    dir_.WriteFile("C/" + std::string(relativeToC), bytes);
  }
  void MakeDir(std::string_view relativeToC) const { dir_.MakeDir("C/" + std::string(relativeToC)); }

  // The runs that one command line gives.
  std::vector<ProgramRun> RunsOf(std::string_view line) {
    runs_.clear();
    session_.status = 0;
    shell::RunLine(session_, line);
    return runs_;
  }

  test_support::TempDir dir_;
  std::string root_;  // drive C:'s host root
  shell::Session session_;
  std::deque<int> statuses_;  // what the next runs answer; then 0

 private:
  test_support::ScopedEnvironment env_;
  std::filesystem::path savedCwd_;
  std::vector<ProgramRun> runs_;
};

}  // namespace shell_test
