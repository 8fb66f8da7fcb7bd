// The menu program as a user meets it, in a pseudo-terminal read back
// through a terminal emulator: the questionnaire of a first run, the main
// screen and the menu box, archiving and extracting through the real arj,
// the directory changes, the reset, the ways out, and the error recovery.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/support/binaries.h"
#include "tests/support/dos_path.h"
#include "tests/support/processes.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/run_piped.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::BinaryPath;
using test_support::DosPath;
using test_support::PtyTerminal;
using test_support::TempDir;
namespace fs = std::filesystem;

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string BarLine() {
  std::string bar;
  for (int i = 0; i < 80; ++i) bar += "\u2584";
  return bar;
}

std::string ConfigBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

const char* const kCommandFailed = "<< The Arj Command Line Failed! Press Any Key To Continue >>";

struct Answers {
  std::string firstName, lastName, extractDir, archiveDir, arjDir;
};

class VornArjTest : public testing::Test {
 protected:
  // `launcher`: the program that starts vornarj (its arguments first), for
  // a run that is not the terminal's first process; `launcherStays`: it
  // runs vornarj as its child and stays after it.
  void Start(bool ordinaryUser = false, bool mouse = false, const std::vector<std::string>& launcher = {},
             bool launcherStays = false) {
    PtyTerminal::Options options;
    options.argv = launcher;
    options.launcher = launcherStays;
    // As root every file may be written: refusals need an ordinary user.
    const bool asNobody = ordinaryUser && geteuid() == 0;
    options.argv.push_back(asNobody ? ProgramForOrdinaryUser() : BinaryPath("vornarj"));
    if (asNobody)
      options.argv.insert(options.argv.begin(),
                          {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    options.env = {"VORN_DRIVES=C=/", "COMSPEC", mouse ? "VORN_MOUSE" : "VORN_MOUSE=0"};
    options.env.insert(options.env.end(), extraEnv_.begin(), extraEnv_.end());
    options.cwd = startIn_.empty() ? dir_.str() : startIn_;
    term_ = std::make_unique<PtyTerminal>(options);
  }

  PtyTerminal& T() { return *term_; }

  // Checks that cells [from, to] of a row have the colours.
  void ExpectColors(int row, int from, int to, int fg, int bg) {
    for (int col = from; col <= to; ++col) {
      ASSERT_EQ(T().Fg(row, col), fg) << test_support::DescribeCell(T(), row, col) << "\n" << T().Dump();
      ASSERT_EQ(T().Bg(row, col), bg) << test_support::DescribeCell(T(), row, col) << "\n" << T().Dump();
    }
  }

  void ExpectText(int row, int col, const std::string& utf8) {
    EXPECT_TRUE(T().WaitForText(row, col, utf8)) << "row " << row << " col " << col << " should read '"
                                                 << utf8 << "'\n" << T().Dump();
  }

  bool BoxShown() { return T().CellsText(6, 27, 30) == "\u2561 Vorn Arj Main Command Menu \u255E"; }

  // The box drawn anew since the last pick: its title was sent again.
  bool NewBoxShown() {
    return T().RawOutput().find("Vorn Arj Main Command Menu", mark_) != std::string::npos && BoxShown();
  }

  void WaitForBox(std::chrono::milliseconds timeout = test_support::kDefaultWait) {
    ASSERT_TRUE(T().WaitFor([&] { return NewBoxShown(); }, timeout)) << T().Dump();
  }

  // Picks an item by its number and Enter, once the box is on screen.
  void Pick(int item) {
    WaitForBox();
    mark_ = T().RawOutput().size();
    T().Text(std::to_string(item));
    T().Enter();
  }

  // The fatal report throws away keys typed during its short pause: keep
  // pressing a key until the program has ended.
  void PressKeysUntilExit() {
    T().SendUntilExit("x");
    ASSERT_FALSE(T().Running()) << T().Dump();
  }

  // The whole questionnaire, from the introduction screen to the
  // confirmation, then on to the write and the restart. The key that
  // leaves the introduction is the first letter of the name.
  void AnswerQuestionnaireUntilWrite(const Answers& a) {
    ASSERT_TRUE(T().WaitForText(12, 25, "<< Press Any Key To Continue >>")) << T().Dump();
    ASSERT_TRUE(T().WaitForText(14, 1, BarLine())) << T().Dump();
    T().Text(a.firstName.substr(0, 1));
    ASSERT_TRUE(T().WaitForText(5, 2, "Please Enter Your First Name: ")) << T().Dump();
    T().Text(a.firstName.substr(1));
    T().Enter();
    struct Step {
      int row;
      const char* prompt;
      const std::string& answer;
    };
    const Step steps[] = {{7, "Please Enter Your Last Name: ", a.lastName},
                          {9, "Where Do You Want Arj To Put Extracted Files? ", a.extractDir},
                          {11, "Where Do You Want To Put Your Compressed ARJ Files? ", a.archiveDir},
                          {13, "Please Enter Path To Your Copy Of Arj.Exe: ", a.arjDir}};
    for (const Step& step : steps) {
      ASSERT_TRUE(T().WaitForText(step.row, 2, step.prompt)) << T().Dump();
      T().Text(step.answer);
      T().Enter();
    }
    ASSERT_TRUE(T().WaitForTextAnywhere("<< Enter (Y) Or (N) >>")) << T().Dump();
    T().Text("y");
    T().Enter();
  }

  void AnswerQuestionnaire(const Answers& a) {
    AnswerQuestionnaireUntilWrite(a);
    ASSERT_TRUE(T().WaitForText(14, 20, "Creating Vorn Arj Configuration File")) << T().Dump();
    EndCreatingPause();
  }

  // The two seconds of "Creating Vorn Arj Configuration File" end with a
  // key that leaves nothing for the menu box.
  void EndCreatingPause() {
    ASSERT_TRUE(T().EndPause([&] { return !T().Find("Creating Vorn Arj Configuration File"); })) << T().Dump();
  }

  // The interpreter's prompt: the current directory and ">".
  void WaitForInterpreterPrompt() {
    ASSERT_TRUE(T().WaitFor([&] {
      for (int row = 1; row <= 25; ++row) {
        const std::string text = T().RowText(row);
        if (text.find("C:\\") != std::string::npos && text.find('>') != std::string::npos) return true;
      }
      return false;
    })) << T().Dump();
  }

  void WriteConfig(const std::vector<std::string>& lines) {
    dir_.WriteFile("VORNARJ.CFG", ConfigBytes(lines));
  }

  // A configuration of directories under the test directory.
  std::vector<std::string> StandardConfig() {
    return {"Ada", "Lovelace", DosPath(dir_ / "OUT"), DosPath(dir_ / "ARC"), "C:\\USR\\BIN"};
  }

  void ExpectEndsWithFarewell() {
    ExpectText(12, 14, " Thanks For Using Vorn Arj From Lester Q. Vantom! ");
    ExpectColors(12, 15, 62, 12, 0);
    ASSERT_TRUE(T().WaitForExit()) << T().Dump();
    EXPECT_TRUE(T().Exited());
    EXPECT_EQ(T().ExitStatus(), 0) << T().Dump();
  }

  // After a command that failed: its own message stays on screen, the line
  // under it asks for a key, and the box does not come back by itself.
  void ExpectCommandFailureShown(const std::string& commandsMessage) {
    ASSERT_TRUE(T().WaitForTextAnywhere(kCommandFailed)) << T().Dump();
    EXPECT_TRUE(T().Find(commandsMessage)) << T().Dump();
    EXPECT_FALSE(BoxShown()) << T().Dump();
  }

  // Item 1 with a command that succeeds: arj runs and the main screen comes
  // back without asking for a key.
  void RunCommandThatSucceeds() {
    Pick(1);
    WaitForBox(std::chrono::seconds(30));
    EXPECT_FALSE(T().Find(kCommandFailed)) << T().Dump();
  }

  // Item 3 with its two answers.
  void BuildCompressCommand(const std::string& files, const std::string& archive) {
    Pick(3);
    ASSERT_TRUE(T().WaitForText(12, 8, "Type The Name Of The File(s) To Pack: ")) << T().Dump();
    T().Text(files);
    T().Enter();
    ASSERT_TRUE(T().WaitForText(14, 8, "Enter The Name Of The New ARJ File You Want To Create: ")) << T().Dump();
    T().Text(archive);
    T().Enter();
  }

  // arj itself, run in `cwd` under the test directory; it must succeed.
  void RunArj(const std::vector<std::string>& args, const std::string& cwd) {
    std::vector<std::string> argv = {"/usr/bin/arj"};
    argv.insert(argv.end(), args.begin(), args.end());
    const test_support::PipedResult run = test_support::RunPiped(argv, {}, (dir_ / cwd).string());
    ASSERT_EQ(run.exitStatus, 0) << run.stdoutBytes;
  }

  // Why the tests cannot run the program as an ordinary user, for a skip;
  // empty when they are one already, or root with setpriv and a test
  // directory every user may reach.
  std::string WhyCannotRunAsOrdinaryUser() const {
    if (geteuid() != 0) return {};
    if (access("/usr/bin/setpriv", X_OK) != 0) return "no /usr/bin/setpriv to become an ordinary user with";
    return test_support::WhyOrdinaryUserCannotReach(dir_.path());
  }

  // vornarj as the ordinary user may start it: the built program where
  // every user may reach it (a build in root's home directory is closed to
  // others), else a copy, beside a copy of the interpreter it starts, in a
  // directory of the test's own.
  std::string ProgramForOrdinaryUser() {
    const std::string built = BinaryPath("vornarj");
    if (!test_support::ClosedToOtherUsersAbove(built)) return built;
    if (!programs_) {
      programs_ = std::make_unique<TempDir>(TempDir::Reach::EveryUser);
      fs::permissions(programs_->path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
      for (const char* name : {"vornarj", "vorncmd"}) fs::copy_file(BinaryPath(name), programs_->path() / name);
    }
    return (programs_->path() / "vornarj").string();
  }

  // The test directory open to the ordinary user.
  void OpenToEverybody() { fs::permissions(dir_.path(), fs::perms::all); }

  // Every user may reach it: some tests run the program as the ordinary user.
  TempDir dir_{TempDir::Reach::EveryUser};
  std::unique_ptr<TempDir> programs_;  // ProgramForOrdinaryUser's copies
  std::unique_ptr<PtyTerminal> term_;
  std::size_t mark_ = 0;  // raw output seen before the last pick
  std::vector<std::string> extraEnv_;  // added to the program's environment by Start
  std::string startIn_;  // where the program starts; empty: the test directory
};

TEST_F(VornArjTest, NewUserAnswersTheQuestionsAndGetsTheMainScreen) {
  dir_.MakeDir("OUT");
  dir_.MakeDir("ARC");
  Start();
  ExpectText(2, 1, BarLine());
  ExpectColors(2, 1, 80, 15, 0);
  ExpectText(5, 16, "Vorn Arj Can't Find A Default Configuration File!");
  ExpectColors(5, 16, 64, 9, 0);
  ExpectText(7, 13, "Please Take A Moment To Answer The Following Questions");
  ExpectText(8, 22, "And Vorn Arj Will Create One For You!");
  ExpectText(10, 13, "<< You May Change These Defaults From The Main Menu >>");
  ExpectColors(10, 13, 66, 12, 0);
  ExpectText(12, 25, "<< Press Any Key To Continue >>");
  ExpectColors(12, 25, 55, 10, 0);
  ExpectText(14, 1, BarLine());

  // The space that leaves the introduction is the first of two leading blanks.
  // Relative directories keep the echoes and the main screen rows short.
  const Answers answers{"  alice", "smith", "out", "arc", "c:\\usr\\bin"};
  T().Text(" ");
  ASSERT_TRUE(T().WaitForText(5, 2, "Please Enter Your First Name: ")) << T().Dump();
  ExpectColors(5, 2, 31, 10, 0);
  T().Text(" alice");
  T().Enter();
  ExpectText(17, 2, "Your First Name Is: ALICE");
  ExpectColors(17, 2, 26, 15, 0);
  ASSERT_TRUE(T().WaitForText(7, 2, "Please Enter Your Last Name: "));
  T().Text("smith");
  T().Enter();
  ExpectText(18, 2, "Your Last Name Is: SMITH");
  ASSERT_TRUE(T().WaitForText(9, 2, "Where Do You Want Arj To Put Extracted Files? "));
  ExpectColors(9, 2, 10, 12, 0);
  T().Text(answers.extractDir);
  T().Enter();
  ExpectText(19, 2, "Decompressed Files Will Be Put In The: " + Upper(answers.extractDir) + " Directory");
  ASSERT_TRUE(T().WaitForText(11, 2, "Where Do You Want To Put Your Compressed ARJ Files? "));
  ExpectColors(11, 2, 10, 9, 0);
  T().Text(answers.archiveDir);
  T().Enter();
  ExpectText(20, 2, "Your Compressed Files Will Be Put In The : " + Upper(answers.archiveDir) + " Directory");
  ASSERT_TRUE(T().WaitForText(13, 2, "Please Enter Path To Your Copy Of Arj.Exe: "));
  ExpectColors(13, 2, 10, 13, 0);
  T().Text(answers.arjDir);
  T().Enter();
  ExpectText(21, 2, "The Path To ARJ.EXE Is: C:\\USR\\BIN\\ARJ.EXE");
  ExpectText(23, 2, "Is This Information Correct ALICE?");
  ExpectColors(23, 2, 35, 12, 0);
  ExpectText(24, 1, "  << Enter (Y) Or (N) >>");
  T().Text("y");
  T().Enter();
  ExpectText(14, 20, "Creating Vorn Arj Configuration File");
  ExpectColors(14, 20, 55, 10, 0);
  EndCreatingPause();

  // The main screen, row by row, and the box over it.
  WaitForBox();
  EXPECT_EQ(dir_.ReadFile("VORNARJ.CFG"),
            ConfigBytes({"ALICE", "SMITH", Upper(answers.extractDir), Upper(answers.archiveDir),
                         "C:\\USR\\BIN"}));
  ExpectText(1, 23, " Vorn ARJ Compression Menu Program");
  ExpectColors(1, 23, 56, 9, 0);
  ExpectText(2, 10, "Written By Lester Q. Vantom, Sysop, Bramlow BBS Quarry, Norva");
  ExpectColors(2, 10, 70, 9, 0);
  ExpectText(3, 33, "(555)010-4178");
  ExpectColors(3, 33, 45, 9, 0);
  for (int row : {4, 17, 23}) {
    ExpectText(row, 1, BarLine());
    ExpectColors(row, 1, 80, 15, 0);
  }
  ExpectText(16, 14, "Press Number<1-7> Or Move Mouse And Click On Selection");
  ExpectColors(16, 14, 67, 15, 0);
  ExpectText(19, 2, "ALICE, Here Is The Current Arj Default Set Up");
  ExpectColors(19, 2, 46, 12, 0);
  const std::string extractRow = "Arj Files Will Be Extracted Into Your " + Upper(answers.extractDir) + " Directory";
  ExpectText(20, 2, extractRow);
  ExpectColors(20, 2, 1 + static_cast<int>(extractRow.size()), 10, 0);
  ExpectText(21, 2, "Compressed Files Will Be Placed In Your " + Upper(answers.archiveDir) + " Directory");
  ExpectText(22, 1, " ARJ Command Line Is : " + std::string(57, ' '));
  ExpectColors(22, 2, 22, 12, 0);
  for (int row : {18, 24, 25}) EXPECT_EQ(T().RowText(row), std::string(80, ' ')) << T().Dump();
  EXPECT_EQ(T().RowText(5), std::string(80, ' ')) << T().Dump();

  // The box: a double frame in bright white on red at columns 22 to 61,
  // rows 6 to 14; the items in bright white on blue; item 1 highlighted.
  ExpectText(6, 22, "\u2554\u2550\u2550\u2550\u2550\u2561 Vorn Arj Main Command Menu \u255E");
  EXPECT_EQ(T().CellsText(6, 57, 5), "\u2550\u2550\u2550\u2550\u2557");
  EXPECT_EQ(T().CellsText(14, 22, 1), "\u255A");
  EXPECT_EQ(T().CellsText(14, 61, 1), "\u255D");
  ExpectColors(6, 22, 61, 15, 4);
  ExpectColors(14, 22, 61, 15, 4);
  const char* items[] = {"  1} Execute Arj Command Line ",    "  2} Arj File to Extract      ",
                         "  3} File(s) To Compress      ",    "  4} Change Extract Directory ",
                         "  5} Change Compressed Directory",  "  6} Reset Vorn Arj Defaults Config",
                         "  7} Quit Vorn Arj And Return To Dos"};
  for (int k = 1; k <= 7; ++k) {
    const int row = 6 + k;
    EXPECT_EQ(T().CellsText(row, 22, 1), "\u2551");
    EXPECT_EQ(T().CellsText(row, 61, 1), "\u2551");
    ExpectColors(row, 22, 22, 15, 4);
    ExpectColors(row, 61, 61, 15, 4);
    std::string text = items[k - 1];
    text.resize(38, ' ');
    EXPECT_EQ(T().CellsText(row, 23, 38), text) << T().Dump();
    if (k == 1)
      ExpectColors(row, 23, 60, 0, 7);
    else
      ExpectColors(row, 23, 60, 15, 1);
  }

  Pick(7);
  ExpectEndsWithFarewell();
}

TEST_F(VornArjTest, ArchivesWithItemThreeAndExtractsWithItemTwo) {
  dir_.MakeDir("OUT");
  dir_.MakeDir("ARC");
  std::string binary;
  for (int i = 0; i < 3000; ++i) binary += static_cast<char>(i * 37 % 256);
  dir_.WriteFile("SRC/A.TXT", "first file\r\n");
  dir_.WriteFile("SRC/B.BIN", binary);
  WriteConfig(StandardConfig());
  Start();

  // Item 3: what to pack, then the new archive.
  Pick(3);
  ExpectText(8, 8, "Please Enter The Path And Name Of The File(s) You Want To Compress");
  ExpectColors(8, 8, 73, 10, 0);
  ExpectText(9, 8, "You May Use WildCards To Compress Multiple Files. IE: C:\\work\\*.DOC");
  ASSERT_TRUE(T().WaitForText(12, 8, "Type The Name Of The File(s) To Pack: ")) << T().Dump();
  ExpectColors(12, 8, 45, 12, 0);
  const std::string files = DosPath(dir_ / "SRC") + "\\*.*";
  T().Text(files);
  T().Enter();
  ASSERT_TRUE(T().WaitForText(14, 8, "Enter The Name Of The New ARJ File You Want To Create: ")) << T().Dump();
  T().Text("newdocs.arj");
  T().Enter();

  // The command is longer than row 22 can hold even with the archive
  // directory in its DOS names (the files are the user's own answer): it
  // starts on row 23, runs on into row 24 and scrolls the screen up by one.
  const std::string row22 =
      "ARJ Command Line Is : C:\\USR\\BIN\\ARJ A " + Upper(DosPath(dir_.path().parent_path())) + "\\VORN-";
  ASSERT_TRUE(T().WaitForText(22, 1, row22)) << T().Dump();
  EXPECT_TRUE(T().Find("\\ARC\\NEWDOCS.ARJ C:")) << T().Dump();
  EXPECT_EQ(T().RowText(22).find("VORN-TEST"), std::string::npos) << "the temporary directory by its DOS name\n"
                                                                   << T().Dump();
  ExpectText(1, 10, "Written By Lester Q. Vantom, Sysop, Bramlow BBS Quarry, Norva");
  ExpectText(22 + 1, 1, BarLine());

  // Item 1 runs it through the command interpreter and the real arj.
  Pick(1);
  WaitForBox(std::chrono::seconds(30));
  EXPECT_TRUE(fs::exists(dir_ / "ARC" / "NEWDOCS.ARJ"));

  // Item 2 lists the archive directory and asks for the archive.
  Pick(2);
  ASSERT_TRUE(T().WaitForText(24, 8, "Type The Name Of The File: ")) << T().Dump();
  ExpectText(21, 8, "Please Enter The Path And Name Of The Arj File You Want To Unpack");
  ExpectText(22, 8, "You May Use WildCards To Extract Multiple Files. IE: C:\\work\\*.*");
  ExpectColors(21, 8, 72, 10, 0);
  ExpectColors(24, 8, 34, 12, 0);
  EXPECT_TRUE(T().Find("NEWDOCS .ARJ")) << T().Dump();
  EXPECT_TRUE(T().Find("Bytes free")) << T().Dump();
  T().Text("NEWDOCS.ARJ");
  T().Enter();
  ExpectText(22, 1, "ARJ Command Line Is : C:\\USR\\BIN\\ARJ E " + Upper(DosPath(dir_.path().parent_path())) + "\\VORN-");
  Pick(1);
  WaitForBox(std::chrono::seconds(30));
  EXPECT_EQ(dir_.ReadFile("OUT/A.TXT"), "first file\r\n");
  EXPECT_EQ(dir_.ReadFile("OUT/B.BIN"), binary);

  Pick(7);
  ExpectEndsWithFarewell();
  EXPECT_EQ(dir_.ReadFile("VORNARJ.CFG"), ConfigBytes(StandardConfig()));
}

TEST_F(VornArjTest, ItemsFourAndFiveChangeTheDirectoriesForTheRunOnly) {
  WriteConfig(StandardConfig());
  dir_.MakeDir("new");
  Start();

  Pick(4);
  ExpectText(8, 8, "The Default Extract Directory Is Set To : " + StandardConfig()[2]);
  ExpectText(9, 8, "Please Enter A New Directory Name For Arj To Unpack Files To");
  ASSERT_TRUE(T().WaitForText(12, 8, "Type The Name Of The New Extract Directory: ")) << T().Dump();
  const std::string newExtract = DosPath(dir_ / "new");
  T().Text(newExtract);
  T().Enter();
  ExpectText(20, 2, "Arj Files Will Be Extracted Into Your " + Upper(newExtract) + " Directory");

  Pick(5);
  ExpectText(8, 8, "The Default Compression Directory Is Set To : " + StandardConfig()[3]);
  ExpectText(9, 8, "Please Enter A New Directory Name For Arj To Pack From");
  ASSERT_TRUE(T().WaitForText(12, 8, "Type The Name Of The New Compression Directory: ")) << T().Dump();
  T().Text("c:\\stash");
  T().Enter();
  ExpectText(21, 2, "Compressed Files Will Be Placed In Your C:\\STASH Directory");
  EXPECT_EQ(dir_.ReadFile("VORNARJ.CFG"), ConfigBytes(StandardConfig()));

  // Esc leaves the box; one more key ends the program, in the new
  // extract directory (which exists, so the farewell is shown).
  WaitForBox();
  T().Esc();
  ASSERT_TRUE(T().WaitFor([&] { return !BoxShown(); })) << T().Dump();
  T().Text("x");
  ExpectEndsWithFarewell();
}

TEST_F(VornArjTest, ItemSixDeletesTheSettingsAndAsksAgain) {
  WriteConfig(StandardConfig());
  dir_.MakeDir("OUT");
  Start();
  Pick(6);
  AnswerQuestionnaire({"grace", "hopper", DosPath(dir_ / "OUT"), "c:\\arc", "c:\\usr\\bin"});
  WaitForBox();
  ExpectText(19, 2, "GRACE, Here Is The Current Arj Default Set Up");
  EXPECT_EQ(dir_.ReadFile("VORNARJ.CFG"),
            ConfigBytes({"GRACE", "HOPPER", Upper(DosPath(dir_ / "OUT")), "C:\\ARC", "C:\\USR\\BIN"}));
  Pick(7);
  ExpectEndsWithFarewell();
}

TEST_F(VornArjTest, AMissingExtractDirectoryAtQuitLeadsToTheQuestionsThenToTheFatalReport) {
  std::vector<std::string> config = StandardConfig();
  config[2] = DosPath(dir_ / "NOPE");
  WriteConfig(config);
  Start();
  Pick(7);
  // The failed directory change goes to the questionnaire; the answers
  // become the file's content although a file was there.
  AnswerQuestionnaire({"kim", "lee", DosPath(dir_ / "GONE"), "c:\\arc", "c:\\usr\\bin"});
  WaitForBox();
  ExpectText(19, 2, "KIM, Here Is The Current Arj Default Set Up");
  EXPECT_EQ(dir_.ReadFile("VORNARJ.CFG"),
            ConfigBytes({"KIM", "LEE", Upper(DosPath(dir_ / "GONE")), "C:\\ARC", "C:\\USR\\BIN"}));
  // The trap is used up: the second failure of the run is fatal.
  Pick(7);
  ASSERT_TRUE(T().WaitForTextAnywhere("Path not found in module VORNARJ  at address ")) << T().Dump();
  ASSERT_TRUE(T().WaitForTextAnywhere("Hit any key to return to system")) << T().Dump();
  PressKeysUntilExit();
  EXPECT_TRUE(T().Exited());
  EXPECT_EQ(T().ExitStatus(), 76) << "a failed run must not look like a success";
}

TEST_F(VornArjTest, AShortConfigurationFileIsReplacedByTheAnswers) {
  dir_.WriteFile("VORNARJ.CFG", "ONLY\r\nTWO\r\n");
  dir_.MakeDir("OUT");
  Start();
  AnswerQuestionnaire({"pat", "doe", DosPath(dir_ / "OUT"), "c:\\arc", "c:\\usr\\bin"});
  WaitForBox();
  ExpectText(19, 2, "PAT, Here Is The Current Arj Default Set Up");
  EXPECT_EQ(dir_.ReadFile("VORNARJ.CFG"),
            ConfigBytes({"PAT", "DOE", Upper(DosPath(dir_ / "OUT")), "C:\\ARC", "C:\\USR\\BIN"}));
  Pick(7);
  ExpectEndsWithFarewell();
}

TEST_F(VornArjTest, AMissingArjLeavesTheProgramAtTheMainScreen) {
  std::vector<std::string> config = StandardConfig();
  config[3] = "C:\\A";  // a short command line, so that row 22 shows it
  config[4] = "C:\\NO\\SUCH\\DIR";
  WriteConfig(config);
  dir_.MakeDir("OUT");
  Start();
  BuildCompressCommand("*.*", "X");
  ASSERT_TRUE(T().WaitForTextAnywhere("ARJ Command Line Is : C:\\NO\\SUCH\\DIR\\ARJ A")) << T().Dump();
  // The interpreter reports the missing program and fails: its message
  // stays until a key is pressed, then the main screen comes back.
  Pick(1);
  ExpectCommandFailureShown("Bad command or file name");
  T().Text("x");
  Pick(7);
  ExpectEndsWithFarewell();
  EXPECT_EQ(dir_.ReadFile("VORNARJ.CFG"), ConfigBytes(config));
}

TEST_F(VornArjTest, AReadOnlySettingsFileStaysWholeWhenTheWriteIsRefused) {
  if (const std::string why = WhyCannotRunAsOrdinaryUser(); !why.empty()) GTEST_SKIP() << why;
  OpenToEverybody();
  const std::vector<std::string> config = StandardConfig();
  const fs::path file = dir_.WriteFile("VORNARJ.CFG", ConfigBytes(config));
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Start(true);
  // The delete of a read-only file is refused: the questions through the trap.
  Pick(6);
  AnswerQuestionnaireUntilWrite({"new", "name", "c:\\x", "c:\\y", "c:\\z"});
  // The write is refused as well: the second failure is fatal.
  ASSERT_TRUE(T().WaitForTextAnywhere("Path/File access error")) << T().Dump();
  PressKeysUntilExit();
  EXPECT_EQ(dir_.ReadFile("VORNARJ.CFG"), ConfigBytes(config));
  EXPECT_FALSE(dir_.Exists("VORNARJ.$$$"));
}

TEST_F(VornArjTest, AnUnreadableArchiveDirectoryLeadsToTheQuestions) {
  if (const std::string why = WhyCannotRunAsOrdinaryUser(); !why.empty()) GTEST_SKIP() << why;
  OpenToEverybody();
  const fs::path file = dir_.WriteFile("VORNARJ.CFG", ConfigBytes(StandardConfig()));
  fs::permissions(file, fs::perms::all);
  fs::permissions(dir_.MakeDir("ARC"), fs::perms::none);
  Start(true);
  Pick(2);
  AnswerQuestionnaire({"new", "name", DosPath(dir_.path()), "c:\\y", "c:\\z"});
  WaitForBox();
  // The long pending command line moves the rows up by one.
  ASSERT_TRUE(T().WaitForTextAnywhere(" NEW, Here Is The Current Arj Default Set Up")) << T().Dump();
  Pick(7);
  ExpectEndsWithFarewell();
  EXPECT_EQ(dir_.ReadFile("VORNARJ.CFG"),
            ConfigBytes({"NEW", "NAME", Upper(DosPath(dir_.path())), "C:\\Y", "C:\\Z"}));
  fs::permissions(dir_ / "ARC", fs::perms::owner_all);
}

TEST_F(VornArjTest, ItemOneWithoutACommandOpensTheInterpreterUntilExit) {
  dir_.MakeDir("OUT");
  WriteConfig(StandardConfig());
  Start();
  Pick(1);
  WaitForInterpreterPrompt();
  T().Text("exit");
  T().Enter();
  Pick(7);
  ExpectEndsWithFarewell();
}

TEST_F(VornArjTest, AClickOnAnItemPicksIt) {
  WriteConfig(StandardConfig());
  Start(false, true);
  WaitForBox();
  ASSERT_TRUE(T().WaitFor([&] { return T().MouseReportingOn(); })) << "the box asks for mouse reports";
  // Item 4 stands on screen row 10 (row 9 counted from 0), from column 23.
  T().MouseMove(9, 30);
  T().MouseSgr(true, 0, 9, 30);
  ASSERT_TRUE(T().WaitFor([&] { return T().Bg(10, 30) == 7; })) << "the press moves the highlight\n" << T().Dump();
  T().MouseSgr(false, 0, 9, 30);
  ExpectText(12, 8, "Type The Name Of The New Extract Directory: ");
  T().Text(DosPath(dir_.path()));
  T().Enter();
  Pick(7);
  ExpectEndsWithFarewell();
}

// Item 1 runs the interpreter as the terminal's foreground job: Ctrl-Z and
// Ctrl-\ reach it alone. The menu program, here the terminal's first
// process (no shell that could continue it), is never stopped or killed:
// the stopped interpreter is continued at once; after the killed one (a
// failed command) one key brings the main screen back.
TEST_F(VornArjTest, KeyboardSignalsDuringItemOneReachTheInterpreterOnly) {
  dir_.MakeDir("OUT");
  WriteConfig(StandardConfig());
  Start();
  Pick(1);
  WaitForInterpreterPrompt();
  T().Ctrl('Z');
  T().Text("echo still-here");
  T().Enter();
  ASSERT_TRUE(T().WaitForTextAnywhere("still-here")) << "the interpreter goes on after Ctrl-Z\n" << T().Dump();
  // Ctrl-\ and Ctrl-C at its prompt drop the line, as a shell's would:
  // a new prompt, written after the key.
  const auto atPrompt = [&] {
    const std::string text = T().RowText(T().CursorRow());
    const std::size_t end = text.find_last_not_of(' ');
    return end != std::string::npos && text[end] == '>' && T().CursorCol() == static_cast<int>(end) + 2;
  };
  ASSERT_TRUE(T().WaitFor(atPrompt)) << T().Dump();
  const std::string prompt = T().RowText(T().CursorRow()).substr(0, T().CursorCol() - 1);
  for (const char key : {'\\', 'C'}) {
    T().Text("echo dropped");
    const std::size_t mark = T().RawOutput().size();
    T().Ctrl(key);
    ASSERT_TRUE(T().WaitFor([&] { return T().RawOutput().find(prompt, mark) != std::string::npos && atPrompt(); }))
        << key << "\n" << T().Dump();
  }
  for (int row = 1; row <= 25; ++row) EXPECT_FALSE(T().RowText(row).starts_with("dropped")) << T().Dump();
  T().Text("exit");
  T().Enter();
  WaitForBox();
  EXPECT_FALSE(T().Find(kCommandFailed)) << T().Dump();
  EXPECT_TRUE(T().Running());
  Pick(7);
  ExpectEndsWithFarewell();
}

// SIGTERM to the menu program while item 1 runs (started from a shell, so
// that the terminal outlives it): the interpreter ends with it.
TEST_F(VornArjTest, SigtermDuringItemOneLeavesNoProcessBehind) {
  dir_.MakeDir("OUT");
  WriteConfig(StandardConfig());
  Start(false, false, {"/bin/sh", "-c", "\"$0\"; exec sleep 600"}, true);
  Pick(1);
  WaitForInterpreterPrompt();
  const std::vector<pid_t> shellChildren = test_support::ChildrenOf(T().Pid());
  ASSERT_EQ(shellChildren.size(), 1u);
  const pid_t vornarj = shellChildren[0];
  const std::vector<pid_t> interpreters = test_support::ChildrenOf(vornarj);
  ASSERT_FALSE(interpreters.empty());
  kill(vornarj, SIGTERM);
  EXPECT_TRUE(test_support::EndsWithin(vornarj, test_support::kDefaultWait));
  for (const pid_t interpreter : interpreters) {
    EXPECT_TRUE(test_support::EndsWithin(interpreter, test_support::kDefaultWait)) << "interpreter " << interpreter;
  }
}

// A VORNARJ.CFG that is a FIFO trickling a byte every half second: Ctrl-C
// while the start waits for it is the break, as at a prompt.
TEST_F(VornArjTest, CtrlCEndsTheWaitForATricklingSettingsFile) {
  const fs::path file = dir_ / "VORNARJ.CFG";
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  int opened[2];
  ASSERT_EQ(pipe(opened), 0);
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    close(opened[0]);
    signal(SIGPIPE, SIG_IGN);
    const int fd = open(file.c_str(), O_WRONLY);  // returns once the program opens it
    if (fd < 0 || write(opened[1], "o", 1) != 1) _exit(1);
    for (int i = 0; i < 60 && write(fd, "A", 1) == 1; ++i) usleep(500'000);
    _exit(0);
  }
  // However the test ends: a writer left waiting in open() for a program
  // that never opened the FIFO would outlive the test and hold its output.
  const struct Reaped {
    pid_t pid;
    ~Reaped() {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  } reaped{writer};
  close(opened[1]);
  Start();
  char byte = 0;
  pollfd watch{opened[0], POLLIN, 0};
  ASSERT_EQ(poll(&watch, 1, static_cast<int>(test_support::kDefaultWait.count())), 1);
  ASSERT_EQ(read(opened[0], &byte, 1), 1) << "the program opened the FIFO";
  close(opened[0]);
  T().Ctrl('C');
  EXPECT_TRUE(T().WaitForTextAnywhere("*Break*")) << T().Dump();
  EXPECT_TRUE(T().WaitForTextAnywhere("Hit any key to return to system")) << T().Dump();
  PressKeysUntilExit();
  EXPECT_EQ(T().ExitStatus(), 0);
}

// A command that ignores SIGTERM and SIGHUP, as does the program it waits
// for: a way out of the menu program while it runs ends its whole process
// group (SIGKILL after a short grace) before the menu program is gone, also
// when the signal comes twice.
struct StubbornWayOut {
  const char* name;
  std::vector<int> signals;
  friend void PrintTo(const StubbornWayOut& c, std::ostream* os) { *os << c.name; }
};

class StubbornChild : public VornArjTest, public testing::WithParamInterface<StubbornWayOut> {};

TEST_P(StubbornChild, EndsWithTheMenuProgram) {
  dir_.MakeDir("OUT");
  WriteConfig(StandardConfig());
  const fs::path child =
      dir_.WriteFile("stubborn.sh", "#!/bin/sh\ntrap '' TERM HUP\necho stubborn-ran\nsleep 60\necho not-ended\n");
  fs::permissions(child, fs::perms::owner_all);
  extraEnv_ = {"COMSPEC=" + child.string()};
  Start(false, false, {"/bin/sh", "-c", "\"$0\"; exec sleep 600"}, true);
  Pick(1);
  ASSERT_TRUE(T().WaitForTextAnywhere("stubborn-ran")) << T().Dump();
  const std::vector<pid_t> shellChildren = test_support::ChildrenOf(T().Pid());
  ASSERT_EQ(shellChildren.size(), 1u);
  const pid_t vornarj = shellChildren[0];
  std::vector<pid_t> scripts = test_support::ChildrenOf(vornarj);
  ASSERT_EQ(scripts.size(), 1u);
  std::vector<pid_t> sleeps;
  ASSERT_TRUE(T().WaitFor([&] { return !(sleeps = test_support::ChildrenOf(scripts[0])).empty(); }));
  for (const int sig : GetParam().signals) kill(vornarj, sig);
  ASSERT_TRUE(test_support::EndsWithin(vornarj, test_support::kDefaultWait));
  // Gone, or dead and waiting to be reaped, by the time the menu program is.
  for (const pid_t pid : {scripts[0], sleeps[0]}) {
    const char state = test_support::ProcessState(pid);
    EXPECT_TRUE(state == 0 || state == 'Z') << "process " << pid << " is " << state;
  }
  EXPECT_FALSE(T().Find("not-ended")) << T().Dump();
}

INSTANTIATE_TEST_SUITE_P(WaysOut, StubbornChild,
                         testing::Values(StubbornWayOut{"Sigterm", {SIGTERM}},
                                         StubbornWayOut{"SigtermTwice", {SIGTERM, SIGTERM}},
                                         StubbornWayOut{"Sighup", {SIGHUP}},
                                         StubbornWayOut{"SighupThenSigterm", {SIGHUP, SIGTERM}}),
                         [](const auto& test) { return std::string(test.param.name); });

// A command that leaves the alternate screen and mouse reporting on: the
// menu program switches both off when it takes the terminal back, and the
// end finds them off.
TEST_F(VornArjTest, ModesACommandLeftOnAreSwitchedOff) {
  dir_.MakeDir("OUT");
  WriteConfig(StandardConfig());
  const fs::path child =
      dir_.WriteFile("child.sh", "#!/bin/sh\nprintf '\\033[?1049h\\033[?1000h\\033[?1006hchild ran'\n");
  fs::permissions(child, fs::perms::owner_all);
  extraEnv_ = {"COMSPEC=" + child.string()};
  Start();
  Pick(1);
  WaitForBox();
  EXPECT_FALSE(T().AltScreenOn()) << "the main screen is drawn on the normal screen";
  EXPECT_NE(T().RawOutput().find("child ran"), std::string::npos);
  Pick(7);
  ExpectEndsWithFarewell();
  EXPECT_FALSE(T().AltScreenOn());
  EXPECT_FALSE(T().MouseReportingOn());
  EXPECT_EQ(T().LastPrivateMode(1000), std::optional<bool>(false));
  EXPECT_EQ(T().LastPrivateMode(1006), std::optional<bool>(false));
}

TEST_F(VornArjTest, AFailingArjCommandWaitsForAKey) {
  WriteConfig(StandardConfig());
  dir_.MakeDir("OUT");
  dir_.MakeDir("ARC");
  dir_.WriteFile("SRC/A.TXT", "packed\r\n");
  Start();
  // arj finds nothing to pack and says so; the program waits for a key.
  BuildCompressCommand(DosPath(dir_ / "NOTHING") + "\\*.*", "BAD");
  Pick(1);
  ExpectCommandFailureShown("error");
  T().Text("x");
  WaitForBox(std::chrono::seconds(30));
  ASSERT_TRUE(T().WaitForTextAnywhere(" Ada, Here Is The Current Arj Default Set Up")) << T().Dump();
  // A command that succeeds returns to the main screen at once.
  BuildCompressCommand(DosPath(dir_ / "SRC") + "\\A.TXT", "GOOD.ARJ");
  RunCommandThatSucceeds();
  EXPECT_TRUE(fs::exists(dir_ / "ARC" / "GOOD.ARJ")) << T().Dump();
  Pick(7);
  ExpectEndsWithFarewell();
}

// Started with SIGCHLD ignored, as a parent may leave it (bash hands that
// on): a failing command is still a failure, with its notice.
TEST_F(VornArjTest, AFailingCommandIsAFailureWithChildSignalsIgnored) {
  WriteConfig(StandardConfig());
  dir_.MakeDir("OUT");
  dir_.MakeDir("ARC");
  Start(false, false, {"/bin/bash", "-c", "trap '' CHLD; exec \"$0\""});
  BuildCompressCommand(DosPath(dir_ / "NOTHING") + "\\*.*", "BAD");
  Pick(1);
  ExpectCommandFailureShown("error");
  T().Text("x");
  Pick(7);
  ExpectEndsWithFarewell();
}

// An arj that a signal ends (a crash, a kill from outside) failed: item 1
// says so and waits for a key, as for one that exits with an error.
TEST_F(VornArjTest, ACommandKilledByASignalIsAFailure) {
  std::vector<std::string> config = StandardConfig();
  config[4] = DosPath(dir_ / "CRASHING");
  WriteConfig(config);
  dir_.MakeDir("OUT");
  dir_.MakeDir("ARC");
  const fs::path arj = dir_.WriteFile("CRASHING/arj", "#!/bin/sh\necho crashing\nkill -SEGV $$\n");
  fs::permissions(arj, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  Start();
  BuildCompressCommand("ANY.TXT", "NEW");
  Pick(1);
  ExpectCommandFailureShown("crashing");
  T().Text("x");
  Pick(7);
  ExpectEndsWithFarewell();
}

// A binary file's bytes: an end-of-file mark, NUL, bytes of the upper half.
std::string BinaryBytes() {
  std::string bytes = "second\x1a file";
  bytes += '\0';
  for (int i = 0; i < 2000; ++i) bytes += static_cast<char>(i * 131 % 256);
  return bytes;
}

// The hint's own wildcard in item 2, over two archives that arj made, one
// of them with a capital: item 1 extracts both, every file byte for byte.
TEST_F(VornArjTest, ItemTwoWithAWildcardExtractsEveryArchive) {
  const std::string binary = BinaryBytes();
  dir_.WriteFile("src1/first.txt", "first file\r\n");
  dir_.WriteFile("src2/Second.Bin", binary);
  RunArj({"a", "one", "first.txt", "-i2"}, "src1");
  RunArj({"a", "Two", "Second.Bin", "-i2"}, "src2");
  dir_.MakeDir("ARC");
  fs::rename(dir_ / "src1/one.arj", dir_ / "ARC/one.arj");
  fs::rename(dir_ / "src2/Two.arj", dir_ / "ARC/Two.arj");
  dir_.MakeDir("OUT");
  WriteConfig(StandardConfig());
  Start();
  Pick(2);
  ASSERT_TRUE(T().WaitForText(24, 8, "Type The Name Of The File: ")) << T().Dump();
  EXPECT_TRUE(T().Find("ONE     .ARJ")) << T().Dump();
  EXPECT_TRUE(T().Find("TWO     .ARJ")) << T().Dump();
  T().Text("*.arj");
  T().Enter();
  RunCommandThatSucceeds();
  EXPECT_EQ(dir_.ReadFile("OUT/first.txt"), "first file\r\n");
  EXPECT_EQ(dir_.ReadFile("OUT/Second.Bin"), binary);
  Pick(7);
  ExpectEndsWithFarewell();
}

// An alias the listing of item 2 showed names the same archive in the
// interpreter and arj that item 1 starts, though an archive that takes
// that alias when the directory is worked out anew appeared meanwhile.
TEST_F(VornArjTest, AnAliasShownNamesTheSameArchiveInTheProgramsItemOneStarts) {
  dir_.WriteFile("src/beta.txt", "beta\r\n");
  dir_.WriteFile("src/alpha.txt", "alpha\r\n");
  RunArj({"a", "longarchive_beta", "beta.txt", "-i2"}, "src");
  RunArj({"a", "longarchive_alpha", "alpha.txt", "-i2"}, "src");
  dir_.MakeDir("ARC");
  dir_.MakeDir("OUT");
  fs::rename(dir_ / "src/longarchive_beta.arj", dir_ / "ARC/longarchive_beta.arj");
  WriteConfig(StandardConfig());
  Start();
  Pick(2);
  ASSERT_TRUE(T().WaitForText(24, 8, "Type The Name Of The File: ")) << T().Dump();
  EXPECT_TRUE(T().Find("LONGAR~1.ARJ")) << T().Dump();
  fs::rename(dir_ / "src/longarchive_alpha.arj", dir_ / "ARC/longarchive_alpha.arj");
  T().Text("LONGAR~1.ARJ");
  T().Enter();
  RunCommandThatSucceeds();
  EXPECT_EQ(dir_.ReadFile("OUT/beta.txt"), "beta\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "OUT/alpha.txt"));
  Pick(7);
  ExpectEndsWithFarewell();
}

// Item 3 with names typed as the files are named, in lower and mixed case:
// item 1 packs both, and arj gives them back byte for byte.
TEST_F(VornArjTest, ItemThreePacksFilesTypedAsNamed) {
  const std::string binary = BinaryBytes();
  dir_.WriteFile("notes.txt", "notes\r\n");
  dir_.WriteFile("Report.Txt", binary);
  dir_.WriteFile("café.txt", "au lait\r\n");  // reaches the interpreter as host text
  dir_.MakeDir("ARC");
  dir_.MakeDir("OUT");
  WriteConfig(StandardConfig());
  Start();
  BuildCompressCommand("notes.txt Report.Txt café.txt", "papers");
  RunCommandThatSucceeds();
  Pick(7);
  ExpectEndsWithFarewell();

  std::vector<std::string> archives;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_ / "ARC"))
    archives.push_back(entry.path().filename().string());
  ASSERT_EQ(archives.size(), 1u) << "one new archive";
  dir_.MakeDir("back");
  RunArj({"e", (dir_ / "ARC" / archives[0]).string(), "-i2"}, "back");
  EXPECT_EQ(dir_.ReadFile("back/notes.txt"), "notes\r\n");
  EXPECT_EQ(dir_.ReadFile("back/Report.Txt"), binary);
  EXPECT_EQ(dir_.ReadFile("back/café.txt"), "au lait\r\n");
}

// Files whose names read as arj's switches or list files, packed with
// *.* through items 3 and 1: each is packed as a file, none is emptied
// or deleted, and the file a list file would name is not packed.
TEST_F(VornArjTest, ItemThreePacksFilesNamedLikeSwitchesAsFiles) {
  dir_.WriteFile("OUTSIDE/secret.txt", "secret\n");
  const std::map<std::string, std::string> files = {
      {"-d2", "delete after adding\n"},
      {"!L", "a list file\n"},
      {"L", (dir_ / "OUTSIDE" / "secret.txt").string() + "\n"},
      {"a.txt", "plain\n"},
      {"VORNARJ.CFG", ConfigBytes(StandardConfig())},
  };
  for (const auto& [name, bytes] : files) dir_.WriteFile(name, bytes);
  dir_.MakeDir("ARC");
  dir_.MakeDir("OUT");
  Start();
  BuildCompressCommand("*.*", "packed");
  RunCommandThatSucceeds();
  Pick(7);
  ExpectEndsWithFarewell();

  const auto filesIn = [&](const fs::path& directory) {
    std::map<std::string, std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
      if (entry.is_regular_file()) found[entry.path().filename().string()] = dir_.ReadFile(fs::relative(entry.path(), dir_.path()).string());
    }
    return found;
  };
  EXPECT_EQ(filesIn(dir_.path()), files);
  EXPECT_EQ(dir_.ReadFile("OUTSIDE/secret.txt"), "secret\n");
  dir_.MakeDir("back");
  RunArj({"e", (dir_ / "ARC" / "PACKED.arj").string(), "-i2"}, "back");
  EXPECT_EQ(filesIn(dir_ / "back"), files) << "every file packed, and nothing else";
}

// Directories named as people name them, with blanks: item 3 packs into
// the archive directory and item 2 unpacks into the extract directory, each
// through item 1 and the real arj.
TEST_F(VornArjTest, DirectoriesWithBlanksHoldTheArchiveAndTheExtractedFiles) {
  dir_.WriteFile("notes.txt", "notes\r\n");
  dir_.MakeDir("My Archives");
  dir_.MakeDir("Extracted Files");
  WriteConfig({"Ada", "Lovelace", Upper(DosPath(dir_ / "Extracted Files")), Upper(DosPath(dir_ / "My Archives")),
               "C:\\USR\\BIN"});
  Start();
  BuildCompressCommand("notes.txt", "papers");
  RunCommandThatSucceeds();
  ASSERT_TRUE(fs::exists(dir_ / "My Archives" / "PAPERS.arj")) << T().Dump();

  Pick(2);
  ASSERT_TRUE(T().WaitForText(24, 8, "Type The Name Of The File: ")) << T().Dump();
  T().Text("papers.arj");
  T().Enter();
  RunCommandThatSucceeds();
  Pick(7);
  ExpectEndsWithFarewell();
  EXPECT_EQ(dir_.ReadFile("Extracted Files/notes.txt"), "notes\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "My Archives"), fs::directory_iterator()), 1);
}

// Item 2 leaves the current directory at ArjDir; item 6 and the questions
// that follow still act on VORNARJ.CFG in the start directory.
class SettingsPlaceTest : public VornArjTest {
 protected:
  void SetUp() override {
    dir_.MakeDir("ARC");
    dir_.MakeDir("OUT");
    arjDir_ = dir_.MakeDir("ARJ");  // only its owner may write it
    fs::permissions(arjDir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
  }

  // Item 2, then item 6 and the questions; the program then quits.
  void ExtractThenReset(const std::string& first, const std::string& last) {
    Pick(2);
    ASSERT_TRUE(T().WaitForText(24, 8, "Type The Name Of The File: ")) << T().Dump();
    T().Text("ANY.ARJ");
    T().Enter();
    Pick(6);
    AnswerQuestionnaire({first, last, DosPath(dir_ / "OUT"), DosPath(dir_ / "ARC"), "c:\\usr\\bin"});
    WaitForBox();
    // The long pending command line moves the rows up by one.
    ASSERT_TRUE(T().WaitForTextAnywhere(" " + Upper(first) + ", Here Is The Current Arj Default Set Up"))
        << T().Dump();
    Pick(7);
    ExpectEndsWithFarewell();
    EXPECT_EQ(dir_.ReadFile("VORNARJ.CFG"), ConfigBytes({Upper(first), Upper(last), Upper(DosPath(dir_ / "OUT")),
                                                         Upper(DosPath(dir_ / "ARC")), "C:\\USR\\BIN"}));
    EXPECT_FALSE(fs::exists(arjDir_ / "VORNARJ.CFG"));
  }

  fs::path arjDir_;
};

// Also for a user who may not write ArjDir.
class ExtractThenResetTest : public SettingsPlaceTest, public testing::WithParamInterface<bool> {};

TEST_P(ExtractThenResetTest, KeepTheSettingsInTheStartDirectory) {
  const bool ordinaryUser = GetParam();
  if (const std::string why = ordinaryUser ? WhyCannotRunAsOrdinaryUser() : ""; !why.empty()) GTEST_SKIP() << why;
  OpenToEverybody();
  std::vector<std::string> config = StandardConfig();
  config[4] = DosPath(arjDir_);
  fs::permissions(dir_.WriteFile("VORNARJ.CFG", ConfigBytes(config)), fs::perms::all);
  Start(ordinaryUser);
  ExtractThenReset("new", "user");
}

INSTANTIATE_TEST_SUITE_P(Users, ExtractThenResetTest, testing::Bool(),
                         [](const auto& param) { return param.param ? "OrdinaryUser" : "Owner"; });

// A first run uses the trap up for the missing file; extracting, then
// resetting, must not need it again.
TEST_F(SettingsPlaceTest, ANewcomerCanExtractThenReset) {
  Start();
  AnswerQuestionnaire({"first", "run", DosPath(dir_ / "OUT"), DosPath(dir_ / "ARC"), DosPath(arjDir_)});
  ExtractThenReset("second", "try");
}

// The set-up answers as a Linux user types them, through the real program
// and the real arj: "~" is the home directory, a relative answer lies
// below the start directory also once item 2 has moved into ArjDir, and
// the arj program's own file stands for its directory. The settings file
// keeps the answers as typed, upper-cased, and the restart after the
// questions reads them back.
struct SetupAnswerCase {
  const char* name;
  const char* extractAnswer;
  const char* archiveAnswer;
  const char* arjAnswer;
  // Below the start directory, which holds "home" too.
  const char* extractDir;  // where the files come out
  const char* archiveDir;  // where the archives go
  // Item 2 changes into the archive directory on its drive; it lists it
  // where that is the current drive (the start directory lies outside
  // the home drive H:, so a home answer leaves C:'s directory listed).
  bool listsArchiveDir;
  friend void PrintTo(const SetupAnswerCase& c, std::ostream* os) { *os << c.name; }
};

class SetupAnswerTest : public VornArjTest, public testing::WithParamInterface<SetupAnswerCase> {};

TEST_P(SetupAnswerTest, ArchivesAndExtractsWhereTheUserMeant) {
  const SetupAnswerCase& c = GetParam();
  dir_.MakeDir("home/arc");
  dir_.MakeDir("home/out");
  dir_.MakeDir("arc");
  dir_.MakeDir("out");
  dir_.WriteFile("notes.txt", "notes\r\n");
  extraEnv_ = {"HOME=" + (dir_ / "home").string()};
  Start();

  AnswerQuestionnaire({"ada", "l", c.extractAnswer, c.archiveAnswer, c.arjAnswer});
  BuildCompressCommand("notes.txt", "papers");
  RunCommandThatSucceeds();
  ASSERT_TRUE(fs::exists(dir_ / c.archiveDir / "PAPERS.arj")) << T().Dump();

  Pick(2);
  ASSERT_TRUE(T().WaitForText(24, 8, "Type The Name Of The File: ")) << T().Dump();
  EXPECT_EQ(T().Find("PAPERS  .ARJ").has_value(), c.listsArchiveDir) << "item 2 lists the archive directory\n" << T().Dump();
  T().Text("papers.arj");
  T().Enter();
  RunCommandThatSucceeds();
  EXPECT_EQ(dir_.ReadFile(std::string(c.extractDir) + "/notes.txt"), "notes\r\n") << T().Dump();

  // Item 2 has moved into ArjDir: the settings still mean the same places.
  BuildCompressCommand(DosPath(dir_ / "notes.txt"), "again");
  RunCommandThatSucceeds();
  EXPECT_TRUE(fs::exists(dir_ / c.archiveDir / "AGAIN.arj")) << T().Dump();
  Pick(7);
  ExpectEndsWithFarewell();
  EXPECT_EQ(dir_.ReadFile("VORNARJ.CFG"),
            ConfigBytes({"ADA", "L", Upper(c.extractAnswer), Upper(c.archiveAnswer), Upper(c.arjAnswer)}));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SetupAnswerTest,
    testing::Values(SetupAnswerCase{"HomeSlash", "~/out", "~/arc", "/usr/bin/arj", "home/out", "home/arc", false},
                    SetupAnswerCase{"HomeAlone", "~", "~", "c:\\usr\\bin", "home", "home", false},
                    SetupAnswerCase{"Relative", "out", "arc", "C:\\USR\\BIN\\ARJ", "out", "arc", true},
                    SetupAnswerCase{"DotRelative", ".\\out", ".\\arc", "/usr/bin", "out", "arc", true}),
    [](const auto& row) { return std::string(row.param.name); });

// Answers that name no place: another user that does not exist, a climb
// above the root. Item 2 fails, the questions come (the first run has used
// the one recovery for the missing file, so the failure ends the program
// with the DOS view's error).
TEST_F(VornArjTest, AnAnswerThatNamesNoPlaceEndsInPathNotFound) {
  for (const char* answer : {"~nosuchuser7/arc", "..\\..\\..\\..\\..\\..\\..\\..\\..\\.."}) {
    SCOPED_TRACE(answer);
    fs::remove(dir_ / "VORNARJ.CFG");
    mark_ = 0;
    Start();
    AnswerQuestionnaire({"ada", "l", "out", answer, "c:\\usr\\bin"});
    Pick(2);
    ASSERT_TRUE(T().WaitForTextAnywhere("Path not found in module VORNARJ")) << T().Dump();
    PressKeysUntilExit();
    EXPECT_EQ(T().ExitStatus(), 76) << T().Dump();
  }
}

// A home of /home and eight letters, made for the test (and removed after
// it); skipped where the test may not make one.
class HomeOfEightLettersTest : public VornArjTest {
 protected:
  void SetUp() override {
    std::random_device random;
    std::string name;
    for (int i = 0; i < 8; ++i) name += static_cast<char>('a' + random() % 26);
    home_ = fs::path("/home") / name;
    std::error_code error;
    if (!fs::create_directories(home_, error) || error) GTEST_SKIP() << "cannot make " << home_ << ": " << error.message();
    made_ = true;
    fs::create_directories(home_ / "Archives");
    fs::create_directories(home_ / "Work");
    fs::create_directories(home_ / "Notes");
    std::ofstream(home_ / "Notes" / "first.txt") << "first\r\n";
    std::ofstream(home_ / "Notes" / "second.txt") << "second\r\n";
    extraEnv_ = {"HOME=" + home_.string()};
  }
  void TearDown() override {
    std::error_code error;
    if (made_) fs::remove_all(home_, error);
  }
  fs::path home_;
  bool made_ = false;
};

// Settings a new user types keep the title row and the whole command on
// row 22 after items 3 and 2, and both commands run.
TEST_F(HomeOfEightLettersTest, EverydaySettingsKeepTheMainScreenWhole) {
  Start();
  AnswerQuestionnaire({"ada", "l", "~/Work", "~/Archives", "/usr/bin/arj"});
  const std::string title = " Vorn ARJ Compression Menu Program";
  BuildCompressCommand("~/Notes/*.TXT", "backup");
  const std::string pack = "C:\\USR\\BIN\\ARJ A H:\\ARCHIVES\\BACKUP H:\\NOTES/*.TXT -I2";
  ExpectText(22, 2, "ARJ Command Line Is : " + pack);
  ExpectText(1, 23, title);
  RunCommandThatSucceeds();
  ASSERT_TRUE(fs::exists(home_ / "Archives" / "BACKUP.arj")) << T().Dump();

  Pick(2);
  ASSERT_TRUE(T().WaitForText(24, 8, "Type The Name Of The File: ")) << T().Dump();
  T().Text("backup.arj");
  T().Enter();
  const std::string extract = "C:\\USR\\BIN\\ARJ E H:\\ARCHIVES\\BACKUP.ARJ H:\\WORK\\ -I2";
  ExpectText(22, 2, "ARJ Command Line Is : " + extract);
  ExpectText(1, 23, title);
  ExpectText(20, 2, "Arj Files Will Be Extracted Into Your ~/WORK Directory");
  RunCommandThatSucceeds();
  std::ifstream extracted(home_ / "Work" / "first.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(extracted), {}), "first\r\n");
  EXPECT_TRUE(fs::exists(home_ / "Work" / "second.txt"));
  Pick(7);
  ExpectEndsWithFarewell();
}

// Started in the home itself, on drive H:: the arj answer /usr/bin/arj is
// the host's, item 2 lists the archive directory on the same drive, and
// both commands run.
TEST_F(HomeOfEightLettersTest, StartedInTheHomeTheHostPathsStillNameTheHost) {
  startIn_ = home_.string();
  Start();
  AnswerQuestionnaire({"ada", "l", "~/Work", "Archives", "/usr/bin/arj"});
  BuildCompressCommand("Notes\\*.TXT", "backup");
  ExpectText(22, 2, "ARJ Command Line Is : C:\\USR\\BIN\\ARJ A H:\\ARCHIVES\\BACKUP NOTES\\*.TXT -I2");
  RunCommandThatSucceeds();
  ASSERT_TRUE(fs::exists(home_ / "Archives" / "BACKUP.arj")) << T().Dump();
  Pick(2);
  ASSERT_TRUE(T().WaitForText(24, 8, "Type The Name Of The File: ")) << T().Dump();
  EXPECT_TRUE(T().Find("BACKUP  .ARJ")) << T().Dump();
  T().Text("backup.arj");
  T().Enter();
  RunCommandThatSucceeds();
  EXPECT_TRUE(fs::exists(home_ / "Work" / "first.txt")) << T().Dump();
  Pick(7);
  ExpectEndsWithFarewell();
}

// An archive directory that does not exist: item 1 shows arj's failure and
// the failure line, and no file of a backslashed name appears anywhere.
TEST_F(VornArjTest, AMissingArchiveDirectoryShowsTheFailureLine) {
  dir_.WriteFile("notes.txt", "notes\r\n");
  dir_.MakeDir("OUT");
  WriteConfig({"Ada", "Lovelace", DosPath(dir_ / "OUT"), DosPath(dir_ / "MISSING" / "ALSO"), "C:\\USR\\BIN"});
  Start();
  BuildCompressCommand("notes.txt", "new");
  Pick(1);
  ExpectCommandFailureShown("No such file or directory");
  T().Text("x");
  WaitForBox();
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir_.path())) {
    EXPECT_EQ(entry.path().filename().string().find('\\'), std::string::npos) << entry.path();
  }
  EXPECT_FALSE(fs::exists(dir_ / "MISSING"));
  Pick(7);
  ExpectEndsWithFarewell();
}

}  // namespace
