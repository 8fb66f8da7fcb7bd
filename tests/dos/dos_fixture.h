// Tests of the DOS view in a temporary directory: drive C: is its "C"
// folder, drive D: its "D" folder, and the program starts in C:'s root.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "console/channels.h"
#include "console/console.h"
#include "console/error.h"
#include "dos/dos.h"
#include "dos/drives.h"
#include "tests/support/temp_dir.h"

namespace dos_test {

// The error number a call fails with; 0 when it does not fail.
inline int FailureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const console::DosError& error) {
    return static_cast<int>(error.number());
  }
  return 0;
}

class DosTest : public testing::Test {
 protected:
  void SetUp() override {
    char buffer[PATH_MAX];
    savedCwd_ = getcwd(buffer, sizeof buffer) ? buffer : "/";
    if (const char* drives = std::getenv("VORN_DRIVES")) savedDrives_ = drives;
    dir_.MakeDir("C");
    dir_.MakeDir("D");
    MapDrives("");
    ASSERT_EQ(chdir((dir_ / "C").c_str()), 0);
    dos::ResetDosView();
    console::ResetConsoleForTests(false, false);
  }

  void TearDown() override {
    console::CloseAllChannelsQuietly();
    if (chdir(savedCwd_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << savedCwd_;
    if (savedDrives_) {
      setenv("VORN_DRIVES", savedDrives_->c_str(), 1);
    } else {
      unsetenv("VORN_DRIVES");
    }
    dos::ResetDosView();
  }

  // C: and D: in the temporary directory, and `more` ("E=/dev").
  void MapDrives(const std::string& more) {
    std::string drives = "C=" + (dir_ / "C").string() + ",d=" + (dir_ / "D").string();
    if (!more.empty()) drives += "," + more;
    setenv("VORN_DRIVES", drives.c_str(), 1);
    dos::ResetDosView();
  }

  // A host path below drive C:'s root.
  std::string OnC(std::string_view relative) const {
    const std::string root = std::filesystem::canonical(dir_ / "C").string();
    return relative.empty() ? root : root + "/" + std::string(relative);
  }
  void Write(std::string_view relativeToC, std::string_view bytes) const {
    dir_.WriteFile("C/" + std::string(relativeToC), bytes);
  }
  std::string Read(std::string_view relativeToC) const { return dir_.ReadFile("C/" + std::string(relativeToC)); }
  bool Exists(std::string_view relativeToC) const { return dir_.Exists("C/" + std::string(relativeToC)); }
  void MakeDir(std::string_view relativeToC) const { dir_.MakeDir("C/" + std::string(relativeToC)); }

  test_support::TempDir dir_;

 private:
  std::string savedCwd_;
  std::optional<std::string> savedDrives_;
};

}  // namespace dos_test
