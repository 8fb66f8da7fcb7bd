// vorn, the launcher installer, typed at as a user would in a terminal:
// the two questions, VORN.BAT byte for byte, and the fatal error report
// when the file cannot be made. Drive C: is a temporary directory.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/binaries.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::BinaryPath;
using test_support::PtyTerminal;
using test_support::TempDir;
namespace fs = std::filesystem;

constexpr const char* kDriveQuestion = "What Drive Do You Plan To Run Vorn Arj From? (C:\\) ";
constexpr const char* kPathQuestion = "Enter The Path You Plan To Run Vorn Arj From? (PATH) : ";
constexpr const char* kDone = "Vorn Batch File Has Been Created, You May Erase Vorn.Exe Now!";

// The five lines for a path answer, as the file holds them.
std::string BatchBytes(const std::string& cdLine) {
  return "@ECHO OFF\r\n@CLS\r\n@ECHO" + std::string(17, ' ') + "Loading Vorn Arj Menu Program\r\n" + cdLine +
         "\r\n@VORNARJ.EXE\r\n";
}

class VornTest : public testing::Test {
 protected:
  // Runs vorn in `cwd` (relative to the drive), answers both questions and
  // waits for it to end.
  std::unique_ptr<PtyTerminal> Install(const std::string& drive, const std::string& path,
                                       const std::string& cwd = {}) {
    return InstallOn(c_, drive, path, cwd);
  }
  static std::unique_ptr<PtyTerminal> InstallOn(const TempDir& c, const std::string& drive,
                                                const std::string& path, const std::string& cwd = {}) {
    PtyTerminal::Options options;
    options.argv = {BinaryPath("vorn")};
    options.env = {"VORN_DRIVES=C=" + c.str()};
    options.cwd = (c / cwd).string();
    auto term = std::make_unique<PtyTerminal>(options);
    EXPECT_TRUE(term->WaitForText(8, 8, kDriveQuestion)) << term->Dump();
    EXPECT_EQ(term->Fg(8, 8), 12);
    EXPECT_EQ(term->Bg(8, 8), 0);
    term->Text(drive);
    term->Enter();
    EXPECT_TRUE(term->WaitForText(9, 8, kPathQuestion)) << term->Dump();
    term->Text(path);
    term->Enter();
    return term;
  }

  // The report throws away keys typed during its short pause: a key is
  // typed again until the program takes one and ends.
  static bool HitAnyKey(PtyTerminal& term) {
    for (int tries = 0; tries < 100; ++tries) {
      term.Text("x");
      if (term.WaitForExit(std::chrono::milliseconds(200))) return true;
    }
    return false;
  }

  static void ExpectDone(PtyTerminal& term) {
    EXPECT_TRUE(term.WaitForText(12, 8, kDone)) << term.Dump();
    EXPECT_EQ(term.Fg(12, 8), 15);
    EXPECT_TRUE(term.WaitForExit()) << term.Dump();
    EXPECT_EQ(term.ExitStatus(), 0);
  }

  // The menu program, started by a launcher, shows the settings of `name`
  // and its menu; item 7 ends it, and nothing is left in the directory the
  // launcher was run from.
  static void ExpectMenuOfThenQuit(PtyTerminal& term, const std::string& name, const fs::path& runFrom) {
    ASSERT_TRUE(term.WaitForTextAnywhere(name + ", Here Is The Current Arj Default Set Up")) << term.Dump();
    ASSERT_TRUE(term.WaitForText(6, 27, "\u2561 Vorn Arj Main Command Menu \u255E")) << term.Dump();
    term.Text("7");
    term.Enter();
    ASSERT_TRUE(term.WaitForExit()) << term.Dump();
    EXPECT_EQ(term.ExitStatus(), 0) << term.Dump();
    EXPECT_TRUE(fs::is_empty(runFrom));
  }

  TempDir c_;
};

TEST_F(VornTest, WritesTheFiveLinesIntoTheDirectory) {
  struct Case {
    const char* drive;
    const char* path;
    const char* file;    // where VORN.BAT lands, relative to drive C:
    const char* cdLine;  // its fourth line
  };
  const Case cases[] = {
      {"C:\\", "MENU", "MENU/VORN.BAT", "@CD\\MENU"},
      {"C:\\", "menu", "menu/VORN.BAT", "@CD\\MENU"},  // name as typed, line 4 upper-cased
      {"C:", "", "VORN.BAT", "@CD\\"},                   // the root
      {"C:", "\\MENU", "MENU/VORN.BAT", "@CD\\\\MENU"},  // two backslashes after @CD
      {"c:\\", "Menu\\Sub", "Menu/Sub/VORN.BAT", "@CD\\MENU\\SUB"},
      {"C:\\", "NOPE\\..\\MENU", "MENU/VORN.BAT", "@CD\\NOPE\\..\\MENU"},  // ".." resolved in the name
  };
  for (const Case& c : cases) {
    TempDir drive;
    fs::create_directories((drive / c.file).parent_path());
    auto term = InstallOn(drive, c.drive, c.path);
    ExpectDone(*term);
    EXPECT_EQ(drive.ReadFile(c.file), BatchBytes(c.cdLine)) << c.drive << c.path;
  }
}

// A long lower-case path names the directories it names, whatever the 8.3
// rules would cut it to; VORN.BAT lands there and nothing beside it.
TEST_F(VornTest, LongNamesAreTheDirectoriesTheyName) {
  struct Case {
    const char* path;
    const char* directory;  // relative to drive C:
    const char* cdLine;
  };
  const Case cases[] = {
      {"tmp\\nc-prefix\\bin", "tmp/nc-prefix/bin", "@CD\\TMP\\NC-PREFIX\\BIN"},
      {"home\\alice\\Downloads", "home/alice/Downloads", "@CD\\HOME\\ALICE\\DOWNLOADS"},
      {"verylongname", "verylongname", "@CD\\VERYLONGNAME"},
  };
  for (const Case& c : cases) {
    TempDir drive;
    drive.MakeDir(c.directory);
    drive.MakeDir("verylong.nam");  // the sibling the 8.3 cut of "verylongname" names
    auto term = InstallOn(drive, "C:\\", c.path);
    ExpectDone(*term);
    EXPECT_EQ(drive.ReadFile(std::string(c.directory) + "/VORN.BAT"), BatchBytes(c.cdLine)) << c.path;
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(drive / c.directory)) beside.push_back(entry.path().filename());
    EXPECT_EQ(beside, std::vector<std::string>{"VORN.BAT"}) << c.path;
    std::vector<std::string> stray;
    for (const auto& entry : fs::recursive_directory_iterator(drive.path())) {
      if (entry.is_regular_file() && entry.path().filename() != "VORN.BAT") stray.push_back(entry.path());
    }
    EXPECT_TRUE(stray.empty()) << c.path << ": " << (stray.empty() ? "" : stray.front());
    EXPECT_TRUE(fs::is_empty(drive / "verylong.nam")) << c.path;
  }
}

TEST_F(VornTest, DriveWithoutBackslashIsRelativeToItsCurrentDirectory) {
  c_.MakeDir("WORK/MENU");
  auto term = Install("C:", "MENU", "WORK");
  ExpectDone(*term);
  EXPECT_EQ(c_.ReadFile("WORK/MENU/VORN.BAT"), BatchBytes("@CD\\MENU"));
  EXPECT_FALSE(c_.Exists("MENU"));
}

TEST_F(VornTest, SecondRunAppendsASecondCopy) {
  c_.MakeDir("MENU");
  ExpectDone(*Install("C:\\", "MENU"));
  ExpectDone(*Install("C:\\", "menu"));
  EXPECT_EQ(c_.ReadFile("MENU/VORN.BAT"), BatchBytes("@CD\\MENU") + BatchBytes("@CD\\MENU"));
}

TEST_F(VornTest, MissingDirectoryEndsInTheFatalReportAndWritesNothing) {
  auto term = Install("C:\\", "NOPE");
  ASSERT_TRUE(term->WaitForTextAnywhere("Hit any key to return to system")) << term->Dump();
  const std::string report = "Path not found in module VORNBAT  at address ";
  const auto at = term->Find(report);
  ASSERT_TRUE(at) << term->Dump();
  const std::string address = term->CellsText(at->first, at->second + static_cast<int>(report.size()), 9);
  EXPECT_TRUE(std::regex_match(address, std::regex("[0-9A-F]{4}:[0-9A-F]{4}"))) << address;
  EXPECT_FALSE(term->Find(kDone)) << term->Dump();
  ASSERT_TRUE(HitAnyKey(*term)) << term->Dump();
  EXPECT_EQ(term->ExitStatus(), 76);  // the error number, so that a caller sees the failure
  EXPECT_TRUE(fs::is_empty(c_.path()));
}

TEST_F(VornTest, TheSameFailureReportsTheSameAddress) {
  std::vector<std::string> addresses;
  for (int run = 0; run < 2; ++run) {
    auto term = Install("C:\\", "NOPE\\DEEPER");
    ASSERT_TRUE(term->WaitForTextAnywhere("Hit any key to return to system")) << term->Dump();
    const auto at = term->Find(" at address ");
    ASSERT_TRUE(at) << term->Dump();
    addresses.push_back(term->CellsText(at->first, at->second + 12, 9));
    EXPECT_TRUE(HitAnyKey(*term));
  }
  EXPECT_EQ(addresses[0], addresses[1]);
}

// Installed from the package, the programs are on PATH and the launcher goes
// into a directory of the user's own: VORN.BAT, run from anywhere, changes
// into it and starts the vornarj found on PATH, which reads its settings
// there.
TEST_F(VornTest, TheBatchFileStartsTheMenuProgramFoundOnPath) {
  c_.MakeDir("home/alice/vorn");
  c_.MakeDir("elsewhere");
  c_.WriteFile("home/alice/vorn/VORNARJ.CFG", "INVORN\r\nX\r\nC:\\\r\nC:\\\r\nC:\\\r\n");
  ExpectDone(*Install("C:\\", "home\\alice\\vorn"));
  ASSERT_FALSE(c_.Exists("home/alice/vorn/vornarj"));

  PtyTerminal::Options options;
  options.argv = {BinaryPath("vorncmd"), "/C", "C:\\HOME\\ALICE\\VORN\\VORN.BAT"};
  options.env = {"VORN_DRIVES=C=" + c_.str(), "COMSPEC", "VORN_MOUSE=0",
                 "PATH=" + fs::path(BinaryPath("vornarj")).parent_path().string() + ":/usr/bin:/bin"};
  options.cwd = (c_ / "elsewhere").string();
  PtyTerminal term(options);
  ExpectMenuOfThenQuit(term, "INVORN", c_ / "elsewhere");
}

// The launcher of a user's own directory on the home drive, with a long
// mixed-case name holding blanks: run from another directory of the home
// (drive H: current), it changes into that directory and the menu program
// reads its settings there.
TEST_F(VornTest, TheBatchFileOnTheHomeDriveStartsTheMenuProgramThere) {
  c_.MakeDir("home/abcdefgh/My Vorn Menu");
  c_.MakeDir("home/abcdefgh/Documents");
  c_.WriteFile("home/abcdefgh/My Vorn Menu/VORNARJ.CFG", "ATHOME\r\nX\r\nC:\\\r\nC:\\\r\nC:\\\r\n");
  const std::string home = (c_ / "home/abcdefgh").string();
  const std::vector<std::string> env = {"VORN_DRIVES=C=" + c_.str(), "HOME=" + home, "COMSPEC", "VORN_MOUSE=0",
                                        "PATH=" + fs::path(BinaryPath("vornarj")).parent_path().string() + ":/usr/bin:/bin"};
  {
    PtyTerminal::Options options;
    options.argv = {BinaryPath("vorn")};
    options.env = env;
    options.cwd = home;
    PtyTerminal term(options);
    ASSERT_TRUE(term.WaitForText(8, 8, kDriveQuestion)) << term.Dump();
    term.Text("H:\\");
    term.Enter();
    ASSERT_TRUE(term.WaitForText(9, 8, kPathQuestion)) << term.Dump();
    term.Text("My Vorn Menu");
    term.Enter();
    ExpectDone(term);
  }
  EXPECT_EQ(c_.ReadFile("home/abcdefgh/My Vorn Menu/VORN.BAT"), BatchBytes("@CD\\MY VORN MENU"));

  PtyTerminal::Options options;
  options.argv = {BinaryPath("vorncmd"), "H:\\My Vorn Menu\\VORN.BAT"};
  options.env = env;
  options.cwd = (c_ / "home/abcdefgh/Documents").string();
  PtyTerminal term(options);
  ExpectMenuOfThenQuit(term, "ATHOME", c_ / "home/abcdefgh/Documents");
}

}  // namespace
