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
#include "tests/support/machine_test.h"
#include "tests/support/processes.h"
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

// Whether `shown` bytes are the free space of the disk that holds `where`
// as the host gives it to an ordinary process (std::filesystem::space,
// statvfs's f_bavail), worked out without the DOS view. The disk is
// shared, so two looks may differ by what was written in between; never
// by the blocks kept for root or by the disk's size.
inline testing::AssertionResult IsFreeSpaceOf(std::uint64_t shown, const std::filesystem::path& where) {
  const std::uint64_t available = std::filesystem::space(where).available;
  const std::uint64_t slack = available / 100 + (std::uint64_t{16} << 20);
  const std::uint64_t apart = shown > available ? shown - available : available - shown;
  if (apart <= slack) return testing::AssertionSuccess();
  return testing::AssertionFailure() << shown << " bytes shown, " << available << " available on the disk of "
                                     << where;
}

// What `check` answers when run as an ordinary user: directly when the
// tests are one, else in a child that becomes nobody (root reads and
// writes everything). The temporary tree must be open to others; 100
// when the child cannot become nobody.
inline int AsOrdinaryUser(const std::function<int()>& check) {
  return geteuid() != 0 ? check() : test_support::InChild(true, check);
}

class DosTest : public test_support::MachineTest {
 protected:
  void SetUp() override {
    dir_.MakeDir("C");
    dir_.MakeDir("D");
    MapDrives("");
    ASSERT_EQ(chdir((dir_ / "C").c_str()), 0);
    Reset();
  }

  // C: and D: in the temporary directory, and `more` ("E=/dev").
  void MapDrives(const std::string& more) {
    std::string drives = "C=" + (dir_ / "C").string() + ",d=" + (dir_ / "D").string();
    if (!more.empty()) drives += "," + more;
    env_.Set("VORN_DRIVES", drives);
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

  // Every user may reach it: some tests act as the ordinary user.
  test_support::TempDir dir_{test_support::TempDir::Reach::EveryUser};
};

}  // namespace dos_test
