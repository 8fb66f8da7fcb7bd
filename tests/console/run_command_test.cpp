// RunCommand: the 124-character limit, the interpreter named by COMSPEC
// (a DOS path), the parameter text "/C " + command, failures as DOS errors,
// and the console's cursor taken from where the command left it.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/command.h"
#include "console/console.h"
#include "console/error.h"
#include "dos/drives.h"
#include "terminal/screen.h"
#include "tests/support/binaries.h"
#include "tests/support/dos_path.h"
#include "tests/support/machine_test.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::TempDir;
namespace fs = std::filesystem;

// An interpreter that writes how many arguments it got and each on a line
// into ARGS.TXT beside itself, and ends with status 3 (never looked at).
constexpr const char* kRecordingInterpreter =
    "#!/bin/sh\n"
    "out=\"$(dirname \"$0\")/ARGS.TXT\"\n"
    "echo \"$#\" > \"$out\"\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
    "exit 3\n";

using test_support::DosPath;

int FailureOf(std::string_view command) {
  try {
    console::RunCommand(command);
  } catch (const console::DosError& error) {
    return static_cast<int>(error.number());
  }
  return 0;
}

// C: is the host root; the DOS view may move into the temporary drive,
// and the fixture goes back before it is removed.
class RunCommandTest : public test_support::MachineTest {
 protected:
  void SetUp() override {
    Reset();
    interpreter_ = dir_.WriteFile("CMD/FAKECMD", kRecordingInterpreter);
    fs::permissions(interpreter_, fs::perms::owner_all);
    env_.Set("COMSPEC", DosPath(interpreter_));
  }

  std::string Recorded() const { return dir_.ReadFile("CMD/ARGS.TXT"); }

  TempDir dir_;
  fs::path interpreter_;
};

TEST_F(RunCommandTest, ParameterTextIsSlashCBlankAndTheCommand) {
  EXPECT_EQ(FailureOf("ARJ L X"), 0);  // the status 3 is not looked at
  EXPECT_EQ(Recorded(), "1\n/C ARJ L X\n");
}

// The interpreter gets host text: UTF-8 in a UTF-8 locale, bytes in another.
TEST_F(RunCommandTest, TheParameterTextIsHostText) {
  env_.Unset("LC_CTYPE");
  env_.Set("LC_ALL", "C.UTF-8");
  EXPECT_EQ(FailureOf("ARJ A X CAF\x82.TXT"), 0);
  EXPECT_EQ(Recorded(), "1\n/C ARJ A X CAF\u00e9.TXT\n");
  env_.Set("LC_ALL", "C");
  EXPECT_EQ(FailureOf("ARJ A X CAF\x82.TXT"), 0);
  EXPECT_EQ(Recorded(), "1\n/C ARJ A X CAF\x82.TXT\n");
}

TEST_F(RunCommandTest, EmptyCommandStartsTheInterpreterWithNoParameters) {
  EXPECT_EQ(FailureOf(""), 0);
  EXPECT_EQ(Recorded(), "0\n");
}

TEST_F(RunCommandTest, OneHundredTwentyFourCharactersRunAndOneMoreFailsWithNothingRun) {
  const std::string longest = "ECHO " + std::string(119, 'X');
  ASSERT_EQ(longest.size(), 124u);
  EXPECT_EQ(FailureOf(longest), 0);
  EXPECT_EQ(Recorded(), "1\n/C " + longest + "\n");

  fs::remove(dir_ / "CMD/ARGS.TXT");
  EXPECT_EQ(FailureOf(longest + "X"), 5);
  EXPECT_FALSE(dir_.Exists("CMD/ARGS.TXT"));
}

TEST_F(RunCommandTest, ComspecIsADosPathInAnyCase) {
  std::string lower = DosPath(interpreter_);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  env_.Set("COMSPEC", lower);
  EXPECT_EQ(FailureOf("ECHO"), 0);
  EXPECT_EQ(Recorded(), "1\n/C ECHO\n");
}

TEST_F(RunCommandTest, ComspecThatNamesNoProgramFailsWithFive) {
  dir_.WriteFile("CMD/NOTEXEC", "#!/bin/sh\nexit 0\n");
  fs::permissions(dir_ / "CMD/NOTEXEC", fs::perms::owner_read | fs::perms::owner_write);
  const std::string names[] = {
      DosPath(dir_ / "CMD/NOSUCH"),          // nothing there
      DosPath(dir_ / "NODIR/FAKECMD"),       // a directory missing
      DosPath(dir_ / "CMD"),                 // a directory
      DosPath(dir_ / "CMD/NOTEXEC"),         // a file that cannot run
      "",                                    // COMSPEC= and nothing
      "Q:\\COMMAND.COM",                     // a drive that does not exist
  };
  for (const std::string& name : names) {
    env_.Set("COMSPEC", name);
    EXPECT_EQ(FailureOf("ECHO"), 5) << "COMSPEC=" << name;
  }
  EXPECT_FALSE(dir_.Exists("CMD/ARGS.TXT"));
}

TEST_F(RunCommandTest, WithoutComspecTheBundledInterpreterRunsTheCommand) {
  env_.Unset("COMSPEC");
  EXPECT_EQ(FailureOf(DosPath(interpreter_) + " ONE TWO"), 0);
  EXPECT_EQ(Recorded(), "2\nONE\nTWO\n");
}

TEST_F(RunCommandTest, BundledInterpreterOutsideEveryDriveRunsByItsHostPath) {
  env_.Unset("COMSPEC");
  env_.Set("VORN_DRIVES", "C=" + dir_.str());
  dos::ResetDosView();
  EXPECT_EQ(FailureOf("C:\\CMD\\FAKECMD THREE"), 0);
  EXPECT_EQ(Recorded(), "1\nTHREE\n");
}

// With SIGCHLD ignored (as a parent may leave it) the interpreter runs but
// its status cannot be had: that is a failure, never a success.
TEST_F(RunCommandTest, AWaitThatFailsIsIllegalFunctionCallNotSuccess) {
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(sigaction(SIGCHLD, &ignore, &before), 0);
  const int failure = FailureOf("ARJ L X");
  sigaction(SIGCHLD, &before, nullptr);
  EXPECT_EQ(failure, 5);
  EXPECT_EQ(Recorded(), "1\n/C ARJ L X\n");
}

TEST_F(RunCommandTest, ConsoleContinuesAtTheCursorTheCommandLeft) {
  struct Case {
    int screenRow, screenColumn;  // hardware cursor, counted from 0
    int row, column;              // console position afterwards, from 1
  };
  const Case cases[] = {
      {4, 9, 5, 10},
      {0, 0, 1, 1},
      {23, 79, 24, 80},
      {24, 12, 24, 1},  // on row 25: a line end first
  };
  console::TheConsole() = console::ConsoleState{};  // output on the screen, not redirected
  for (const Case& c : cases) {
    auto& screen = terminal::TheScreen();
    screen.at(1, 0).ch = 'M';  // row 2, to see the scroll
    screen.cursorRow = c.screenRow;
    screen.cursorColumn = c.screenColumn;
    EXPECT_EQ(FailureOf("ECHO"), 0);
    EXPECT_EQ(console::TheConsole().CursorRow, c.row) << c.screenRow << "," << c.screenColumn;
    EXPECT_EQ(console::TheConsole().CursorColumn, c.column) << c.screenRow << "," << c.screenColumn;
    const bool scrolled = c.screenRow == 24;
    EXPECT_EQ(screen.at(0, 0).ch == 'M', scrolled) << c.screenRow;
    screen.at(0, 0).ch = ' ';
  }
}

}  // namespace
