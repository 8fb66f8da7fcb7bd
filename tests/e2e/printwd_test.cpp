// vornarj -P FILE: the directory the program ends in, for the shell to
// follow; and the shell function that does so, run in bash and zsh with the
// real program in a pseudo-terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/binaries.h"
#include "tests/support/dos_path.h"
#include "tests/support/processes.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::BinaryPath;
using test_support::DosPath;
using test_support::PtyTerminal;
using test_support::TempDir;
namespace fs = std::filesystem;

const std::string kFarewell = " Thanks For Using Vorn Arj From Lester Q. Vantom! ";

// A start directory with a VORNARJ.CFG whose extract directory is OUT.
class PrintWorkingDirectoryTest : public testing::Test {
 protected:
  PrintWorkingDirectoryTest() {
    start_ = dir_.MakeDir("start");
    out_ = dir_.MakeDir("out dir");
    dir_.WriteFile("start/VORNARJ.CFG", "Ada\r\nLovelace\r\n" + DosPath(out_) + "\r\n" +
                                            DosPath(start_) + "\r\nC:\\USR\\BIN\r\n");
  }

  void Start(std::vector<std::string> argv, std::vector<std::string> moreEnv = {}) {
    PtyTerminal::Options options;
    options.argv = std::move(argv);
    options.env = {"VORN_DRIVES=C=/", "COMSPEC", "VORN_MOUSE=0", "TMPDIR=" + dir_.str(),
                   "PATH=" + fs::path(BinaryPath("vornarj")).parent_path().string() + ":/usr/bin:/bin"};
    options.env.insert(options.env.end(), moreEnv.begin(), moreEnv.end());
    options.cwd = start_.string();
    term_ = std::make_unique<PtyTerminal>(options);
  }

  PtyTerminal& T() { return *term_; }

  void WaitForMenu() {
    ASSERT_TRUE(T().WaitForTextAnywhere("Vorn Arj Main Command Menu")) << T().Dump();
  }

  // Item 7: the farewell, then the end with `status`.
  void Quit(int status = 0) {
    WaitForMenu();
    T().Text("7");
    T().Enter();
    ASSERT_TRUE(T().WaitForTextAnywhere(kFarewell)) << T().Dump();
    ASSERT_TRUE(T().WaitForExit()) << T().Dump();
    EXPECT_EQ(T().ExitStatus(), status) << T().Dump();
  }

  TempDir dir_;
  fs::path start_, out_;
  std::unique_ptr<PtyTerminal> term_;
};

TEST_F(PrintWorkingDirectoryTest, ItemSevenWritesTheExtractDirectory) {
  for (const std::vector<std::string>& option :
       {std::vector<std::string>{"-P", (dir_ / "pwd").string()}, {"--printwd=" + (dir_ / "pwd").string()}}) {
    fs::remove(dir_ / "pwd");
    std::vector<std::string> argv = {BinaryPath("vornarj")};
    argv.insert(argv.end(), option.begin(), option.end());
    Start(argv);
    Quit();
    const std::string written = dir_.ReadFile("pwd");
    ASSERT_FALSE(written.empty()) << option[0];
    EXPECT_TRUE(fs::equivalent(written, out_)) << written;
    EXPECT_EQ(fs::path(written).filename(), "out dir");
  }
}

// An extract directory on the home drive H: while the program starts on
// C:: item 7 changes H:'s directory, not the current drive, and -P still
// names the directory it changed into.
TEST_F(PrintWorkingDirectoryTest, TheExtractDirectoryOnTheHomeDriveIsWritten) {
  const fs::path home = dir_.MakeDir("abcdefgh");
  const fs::path out = dir_.MakeDir("abcdefgh/Out");
  dir_.WriteFile("start/VORNARJ.CFG", "Ada\r\nLovelace\r\n~/out\r\n" + DosPath(start_) + "\r\nC:\\USR\\BIN\r\n");
  Start({BinaryPath("vornarj"), "-P", (dir_ / "pwd").string()}, {"VORN_DRIVES", "HOME=" + home.string()});
  WaitForMenu();
  Quit();
  EXPECT_TRUE(fs::equivalent(dir_.ReadFile("pwd"), out)) << dir_.ReadFile("pwd");
}

// Esc leaves the box, and the key after it ends the program through the
// farewell, in the extract directory too.
TEST_F(PrintWorkingDirectoryTest, EscThenAKeyWritesTheExtractDirectory) {
  Start({BinaryPath("vornarj"), "-P", (dir_ / "pwd").string()});
  WaitForMenu();
  T().Esc();
  ASSERT_TRUE(T().WaitFor([&] { return !T().Find("Vorn Arj Main Command Menu"); })) << T().Dump();
  T().Text("x");
  ASSERT_TRUE(T().WaitForTextAnywhere(kFarewell)) << T().Dump();
  ASSERT_TRUE(T().WaitForExit()) << T().Dump();
  EXPECT_EQ(T().ExitStatus(), 0);
  EXPECT_TRUE(fs::equivalent(dir_.ReadFile("pwd"), out_)) << dir_.ReadFile("pwd");
}

TEST_F(PrintWorkingDirectoryTest, AFileThatCannotBeWrittenIsReported) {
  Start({BinaryPath("vornarj"), "-P", (dir_ / "no such dir" / "pwd").string()});
  Quit(1);
  EXPECT_TRUE(T().WaitForTextAnywhere("vornarj: cannot write the directory to")) << T().Dump();
}

// FILE may lie in a directory that others can write: a symbolic link is
// not followed, and a file of another owner is not written, whatever its
// mode allows; both are reported and stay byte for byte.
TEST_F(PrintWorkingDirectoryTest, ALinkOrAnotherOwnersFileIsNeverWritten) {
  const fs::path victim = dir_.WriteFile("victim", "precious\n");
  fs::create_symlink(victim, dir_ / "link");
  std::vector<fs::path> refused = {dir_ / "link"};
  if (geteuid() == 0) {
    const fs::path theirs = dir_.WriteFile("theirs", "theirs\n");
    ASSERT_EQ(chown(theirs.c_str(), test_support::kNobody, test_support::kNobody), 0);
    fs::permissions(theirs, fs::perms::all);
    refused.push_back(theirs);
  }
  for (const fs::path& file : refused) {
    const std::string before = fs::is_symlink(file) ? dir_.ReadFile("victim") : dir_.ReadFile(file.filename().string());
    Start({BinaryPath("vornarj"), "-P", file.string()});
    Quit(1);
    EXPECT_TRUE(T().WaitForTextAnywhere("vornarj: cannot write the directory to")) << T().Dump();
    EXPECT_EQ(fs::is_symlink(file) ? dir_.ReadFile("victim") : dir_.ReadFile(file.filename().string()), before) << file;
  }
}

// The shell function: the shell ends up in the extract directory, the
// temporary file is gone, and the program's status is the function's.
TEST_F(PrintWorkingDirectoryTest, ShellFunctionChangesIntoTheExtractDirectory) {
  const std::string script = std::string(VORN_SOURCE_DIR) + "/dist/vornarj.sh";
  for (const char* shell : {"bash", "zsh"}) {
    fs::remove(dir_ / "after");
    Start({shell, "-c", ". '" + script + "'; vornarj; rc=$?; pwd > ../after; echo $rc >> ../after"});
    Quit();
    EXPECT_EQ(dir_.ReadFile("after"), out_.string() + "\n0\n") << shell;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      EXPECT_FALSE(entry.path().filename().string().starts_with("vornarj.")) << shell << ": " << entry.path();
  }
}

}  // namespace
