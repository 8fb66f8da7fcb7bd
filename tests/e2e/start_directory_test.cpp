// Every program started in a working directory that has been deleted, or
// whose name is longer than a host path may be, refuses with a message
// that says which and a non-zero status, and writes nothing anywhere else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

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

// Runs `program` in a directory of 25 levels of 200 letters below `drive`,
// made and entered step by step (no single path this long can be used);
// answers its exit status and what it wrote to standard error.
std::pair<int, std::string> RunTooDeep(const TempDir& drive, const std::string& program) {
  int errors[2];
  if (pipe(errors) != 0) return {-1, "no pipe"};
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(drive.str().c_str()) != 0) _exit(90);
    for (int level = 0; level < 25; ++level) {
      const std::string name(200, static_cast<char>('a' + level));
      mkdir(name.c_str(), 0700);
      if (chdir(name.c_str()) != 0) _exit(91);
    }
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(errors[1], 2);
    close(errors[0]);
    setenv("VORN_DRIVES", ("C=" + drive.str()).c_str(), 1);
    setenv("COMSPEC", BinaryPath("vorncmd").c_str(), 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(92);
  }
  close(errors[1]);
  std::string text;
  char buffer[512];
  for (ssize_t got; (got = read(errors[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
  close(errors[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// Longer than 4096 bytes: a directory that exists, but that the host
// cannot name in one piece.
TEST(StartDirectory, AStartDirectoryTooLongToNameIsSaidToBeSo) {
  TempDir drive;
  for (const char* program : {"vornarj", "vorn", "vorncmd"}) {
    const auto [status, errors] = RunTooDeep(drive, BinaryPath(program));
    EXPECT_EQ(status, 1) << program;
    EXPECT_NE(errors.find("current directory's name is longer than this system lets a path be"), std::string::npos)
        << program << ": " << errors;
  }
  // Removed from within, before the directory's own clean-up.
  RunPiped({"/bin/rm", "-rf", "--", std::string(200, 'a')}, {}, drive.str());
}

}  // namespace
