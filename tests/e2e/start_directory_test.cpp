// Every program started in a working directory that has been deleted
// refuses with a clear message and a non-zero status, and writes nothing
// anywhere else.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/binaries.h"
#include "tests/support/run_piped.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::BinaryPath;
using test_support::RunPiped;
using test_support::TempDir;

TEST(StartDirectory, DeletedStartDirectoryIsRefused) {
  for (const char* program : {"vornarj", "vorn", "vorncmd"}) {
    TempDir drive;
    const std::string gone = (drive / "gone").string();
    drive.MakeDir("gone");
    // The shell enters the directory, removes it, then becomes the program.
    const auto result = RunPiped({"/bin/sh", "-c", "cd \"$1\" && rmdir \"$1\" && exec \"$2\"", "sh", gone,
                                  BinaryPath(program)},
                                 {"VORN_DRIVES=C=" + drive.str(), "COMSPEC=" + BinaryPath("vorncmd")}, drive.str(),
                                 "Alice\r\nExample\r\n");
    ASSERT_TRUE(result.exited) << program;
    EXPECT_EQ(result.exitStatus, 1) << program;
    EXPECT_NE(result.stderrBytes.find("current directory no longer exists"), std::string::npos)
        << program << ": " << result.stderrBytes;
    EXPECT_TRUE(std::filesystem::is_empty(drive.path())) << program;
  }
}

}  // namespace
