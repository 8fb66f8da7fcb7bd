// Whole runs of the menu program in-process: the questionnaire's flows as a
// table of what the user types, and the error trap that takes one failure
// per run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/program.h"
#include "menu/command_lines.h"
#include "menu/config_file.h"
#include "menu/main_screen.h"
#include "menu/program_state.h"
#include "menu/vornarj.h"
#include "tests/menu/menu_fixture.h"

namespace menu_test {
namespace {

const char* const kFarewell = " Thanks For Using Vorn Arj From Lester Q. Vantom! ";

class ProgramTest : public MenuTest {
 protected:
  // Settings whose extract directory exists (the farewell changes to it).
  std::vector<std::string> Good(std::string first, std::string last) const {
    return {std::move(first), std::move(last), DosPath(dir_.path()), "c:\\arc", "c:\\usr\\bin"};
  }
  std::vector<std::string> Stored(const std::vector<std::string>& answers) const {
    std::vector<std::string> lines;
    for (std::string answer : answers) {
      for (char& c : answer)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      answer.erase(0, answer.find_first_not_of(' ') == std::string::npos ? answer.size()
                                                                         : answer.find_first_not_of(' '));
      lines.push_back(answer);
    }
    return lines;
  }
  void Pick(int item) { Line(std::to_string(item)); }

  int Run() { return menu::RunVornArj(); }

  bool FarewellShown() const { return Row(12).substr(13, 50) == kFarewell; }
};

struct FlowCase {
  const char* what;
  // What the user types from the introduction screen on, as lines
  // (each ended by Enter) or raw text.
  std::vector<std::string> lines;
  std::vector<std::string> stored;  // the file afterwards
  friend void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.what; }
};

class QuestionnaireFlowTest : public ProgramTest, public testing::WithParamInterface<FlowCase> {};

TEST_P(QuestionnaireFlowTest, EndsWithTheConfirmedAnswersInTheFile) {
  const FlowCase& c = GetParam();
  const std::string here = DosPath(dir_.path());
  for (std::string line : c.lines) {
    if (line == "<here>") line = here;
    Line(line);
  }
  Pick(7);
  EXPECT_EQ(Run(), 0) << c.what << "\n" << ScreenDump();
  std::vector<std::string> stored = c.stored;
  for (std::string& line : stored)
    if (line == "<HERE>") line = Stored({here})[0];
  EXPECT_EQ(ReadConfigFile(), Lines(stored)) << c.what;
  EXPECT_TRUE(FarewellShown()) << c.what << "\n" << ScreenDump();
}

const std::string k255(255, 'q');
const std::string k255Upper(255, 'Q');

INSTANTIATE_TEST_SUITE_P(
    Cases, QuestionnaireFlowTest,
    testing::Values(
        FlowCase{"five answers and y",
                 {"  alice", "smith", "<here>", "c:\\arc", "c:\\usr\\bin", "y"},
                 {"ALICE", "SMITH", "<HERE>", "C:\\ARC", "C:\\USR\\BIN"}},
        FlowCase{"capital Y", {"a", "b", "<here>", "d", "e", "Y"}, {"A", "B", "<HERE>", "D", "E"}},
        FlowCase{"Enter leaves the introduction: an empty first name, asked again",
                 {"", "bob", "b", "<here>", "d", "e", "y"},
                 {"BOB", "B", "<HERE>", "D", "E"}},
        FlowCase{"an empty fifth answer asks all five again",
                 {"a", "b", "<here>", "d", "", "f", "g", "<here>", "i", "j", "y"},
                 {"F", "G", "<HERE>", "I", "J"}},
        FlowCase{"N asks again",
                 {"a", "b", "c", "d", "e", "n", "f", "g", "<here>", "i", "j", "y"},
                 {"F", "G", "<HERE>", "I", "J"}},
        // Neither Y nor N: a key is awaited (it is the first of the next
        // first name), then the questions come again.
        FlowCase{"a y with a leading blank",
                 {"a", "b", "c", "d", "e", " y", "fred", "g", "<here>", "i", "j", "y"},
                 {"FRED", "G", "<HERE>", "I", "J"}},
        FlowCase{"yes", {"a", "b", "c", "d", "e", "yes", "fred", "g", "<here>", "i", "j", "y"},
                 {"FRED", "G", "<HERE>", "I", "J"}},
        FlowCase{"an empty confirmation",
                 {"a", "b", "c", "d", "e", "", "fred", "g", "<here>", "i", "j", "y"},
                 {"FRED", "G", "<HERE>", "I", "J"}},
        FlowCase{"blanks only are an answer, stored as an empty line",
                 {"a", "   ", "<here>", "d", "e", "y"},
                 {"A", "", "<HERE>", "D", "E"}},
        FlowCase{"answers stop at 255 characters",
                 {k255 + "rest", "b", "<here>", "d", "e", "y"},
                 {k255Upper, "B", "<HERE>", "D", "E"}}));

TEST_F(ProgramTest, TheTrapTakesOneFailurePerRun) {
  // No file: the trap leads to the questionnaire. The answers name an
  // extract directory that does not exist, so quitting fails again: the
  // fatal error report ends the run.
  AnswerAll({"a", "b", "c:\\no\\such\\dir", "d", "e"});
  Pick(7);
  Type("x");
  Run();
  EXPECT_TRUE(console::HandlerActive());
  EXPECT_TRUE(ScreenHas("Path not found")) << ScreenDump();
  EXPECT_FALSE(FarewellShown());
  EXPECT_EQ(ReadConfigFile(), Lines({"A", "B", "C:\\NO\\SUCH\\DIR", "D", "E"}));
}

// What a run leaves (a used trap, the program's record) is gone after the
// machine's one reset, so no test sees the one before it.
TEST_F(ProgramTest, TheMachineResetForgetsTheTrapAndTheProgramsRecord) {
  AnswerAll({"a", "b", "c:\\no\\such\\dir", "d", "e"});
  Pick(7);
  Type("x");
  Run();
  ASSERT_TRUE(console::HandlerActive());
  ASSERT_FALSE(menu::TheProgram().MenuItems.empty());
  Reset();
  EXPECT_FALSE(console::HandlerActive());
  EXPECT_TRUE(menu::TheProgram().MenuItems.empty());
  EXPECT_EQ(menu::TheProgram().Choice, 0);
}

TEST_F(ProgramTest, ItemSixGoesToTheQuestionsWithoutUsingTheTrap) {
  dir_.WriteFile("VORNARJ.CFG", Lines(Stored(Good("old", "one"))));
  Pick(6);
  AnswerAll({"a", "b", "c:\\no\\such\\dir", "d", "e"});
  Pick(7);  // fails: the first failure of the run, so the questions again
  AnswerAll(Good("kim", "lee"));
  Pick(7);
  EXPECT_EQ(Run(), 0) << ScreenDump();
  EXPECT_TRUE(FarewellShown()) << ScreenDump();
  EXPECT_EQ(ReadConfigFile(), Lines(Stored(Good("kim", "lee"))));
}

TEST_F(ProgramTest, AShortFileLeadsToTheQuestionsAndIsReplaced) {
  dir_.WriteFile("VORNARJ.CFG", "ONE\r\nTWO\r\n");
  AnswerAll(Good("new", "name"));
  Pick(7);
  EXPECT_EQ(Run(), 0) << ScreenDump();
  EXPECT_TRUE(FarewellShown());
  EXPECT_EQ(ReadConfigFile(), Lines(Stored(Good("new", "name"))));
}

TEST_F(ProgramTest, AnswersAfterAnotherFailureReplaceTheSettings) {
  std::vector<std::string> old = Stored(Good("old", "one"));
  old[3] = "C:\\NO\\SUCH\\ARCHIVES";
  dir_.WriteFile("VORNARJ.CFG", Lines(old) + "EXTRA\r\n");
  Pick(2);  // the archive directory does not exist
  AnswerAll(Good("new", "name"));
  Pick(7);
  EXPECT_EQ(Run(), 0) << ScreenDump();
  EXPECT_EQ(ReadConfigFile(), Lines(Stored(Good("new", "name"))));
  EXPECT_EQ(menu::TheProgram().ConfigRecord.FirstName, "NEW") << "the restart reads the new file";
}

TEST_F(ProgramTest, ACommandLineOver124CharactersGoesToTheQuestionsAndSurvivesTheRestart) {
  std::vector<std::string> settings = Stored(Good("ada", "l"));
  settings[4] = "C:\\" + std::string(120, 'A');
  dir_.WriteFile("VORNARJ.CFG", Lines(settings));
  Pick(3);
  Line("*.*");
  Line("new");
  Pick(1);  // fails before anything runs
  AnswerAll(Good("bo", "b"));
  Pick(7);
  EXPECT_EQ(Run(), 0) << ScreenDump();
  EXPECT_EQ(menu::TheProgram().CommandLine, settings[4] + "\\ARJ A C:\\ARC\\new *.* -i2");
  EXPECT_EQ(ReadConfigFile(), Lines(Stored(Good("bo", "b"))));
}

// The command lines and rows 20 and 21 keep DOS's lengths: long names as
// held where the whole command fits row 22 (57 characters), else each
// directory component in its DOS name where that is shorter; a row's
// directory as held where it fits, else the same way.
class ShortFormsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    dir_.MakeDir("arc");
    dir_.MakeDir("Archives Of The Long Kind/Second Level Folder");
    dir_.MakeDir(std::string(40, 'a') + "/" + std::string(40, 'b') + "/" + std::string(40, 'c'));
    dir_.MakeDir("Extracted Files Of The Long Kind");
    env_.Set("VORN_DRIVES", "C=" + dir_.path().string());
    dos::ResetDosView();
    ASSERT_EQ(dos::ChangeDirectory("C:\\"), dos::ErrorNumber::None);
    menu::TheProgram().StartDirectory = console::HoldCurrentDirectory();
  }
  // Item 3 with these settings; the command it builds. ArjDir is the
  // drive's root, which needs no program file for the command.
  std::string CompressCommand(const std::string& extractDir, const std::string& archiveDir) {
    dir_.WriteFile("VORNARJ.CFG", Lines({"ADA", "L", extractDir, archiveDir, "C:"}));
    Pick(3);
    Line("*.*");
    Line("new");
    Key(terminal::key::Esc);
    Type("z");
    EXPECT_EQ(Run(), 0) << ScreenDump();
    return menu::TheProgram().CommandLine;
  }
};

TEST_F(ShortFormsTest, CommandsAndRowsKeepDosLengths) {
  const std::string a(40, 'a'), b(40, 'b'), c(40, 'c');
  struct Case {
    std::string archiveDir;
    std::string command;
  };
  const Case cases[] = {
      {"arc", "C:\\ARJ A C:\\arc\\new *.* -i2"},  // fits: as held
      {"Archives Of The Long Kind\\Second Level Folder", "C:\\ARJ A C:\\ARCHIV~1\\SECOND~1\\new *.* -i2"},
      // 132 characters in long names, 52 in DOS names: it runs.
      {a + "\\" + b + "\\" + c, "C:\\ARJ A C:\\AAAAAA~1\\BBBBBB~1\\CCCCCC~1\\new *.* -i2"},
      // Directories not made yet stay as given, below the existing part in
      // DOS names: 146 characters in long names, 66 so.
      {a + "\\" + b + "\\" + c + "\\Not_Yet\\Deeper",
       "C:\\ARJ A C:\\AAAAAA~1\\BBBBBB~1\\CCCCCC~1\\Not_Yet\\Deeper\\new *.* -i2"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.archiveDir);
    EXPECT_EQ(CompressCommand("arc", each.archiveDir), each.command);
    EXPECT_LE(menu::StoredForm(menu::TheProgram().CommandLine).size(), 124u);
    menu::TheProgram() = {};
    input_ = &Reset();
    next_ = {};
    ASSERT_EQ(dos::ChangeDirectory("C:\\"), dos::ErrorNumber::None);
    menu::TheProgram().StartDirectory = console::HoldCurrentDirectory();
  }
}

TEST_F(ShortFormsTest, RowsShowADirectoryAsHeldWhereItFits) {
  CompressCommand("Extracted Files Of The Long Kind", "Archives Of The Long Kind\\Second Level Folder");
  menu::PaintMainScreen();
  EXPECT_EQ(Row(1).substr(22, 10), " Vorn ARJ ") << ScreenDump();
  EXPECT_TRUE(ScreenHas("ARJ Command Line Is : C:\\ARJ A C:\\ARCHIV~1\\SECOND~1\\NEW *.* -I2")) << ScreenDump();
  EXPECT_TRUE(ScreenHas("Extracted Into Your C:\\EXTRAC~1 Directory")) << ScreenDump();
  EXPECT_TRUE(ScreenHas("Placed In Your C:\\ARCHIV~1\\SECOND~1 Directory")) << ScreenDump();
}

TEST_F(ProgramTest, EscapeAndOneMoreKeyEndTheProgram) {
  dir_.WriteFile("VORNARJ.CFG", Lines(Stored(Good("ada", "l"))));
  Key(terminal::key::Esc);
  Type("z");
  EXPECT_EQ(Run(), 0) << ScreenDump();
  EXPECT_TRUE(FarewellShown()) << ScreenDump();
  EXPECT_EQ(menu::TheProgram().ExitKeys, terminal::key::Esc);
  EXPECT_FALSE(console::HandlerActive());
}

TEST_F(ProgramTest, ItemsFourAndFiveChangeTheSettingsInMemoryOnly) {
  const std::string file = Lines(Stored(Good("ada", "l")));
  dir_.WriteFile("VORNARJ.CFG", file);
  Pick(4);
  Line(DosPath(dir_.path()));
  Pick(5);
  Line("");
  Pick(7);
  EXPECT_EQ(Run(), 0) << ScreenDump();
  EXPECT_EQ(menu::TheProgram().ConfigRecord.ExtractDir, DosPath(dir_.path()));
  EXPECT_EQ(menu::TheProgram().ConfigRecord.ArchiveDir, "");
  EXPECT_EQ(ReadConfigFile(), file);
}

struct CommandEndCase {
  const char* what;
  int status;  // the interpreter's exit status
  int runs;    // how often the keys below run it
  friend void PrintTo(const CommandEndCase& c, std::ostream* os) { *os << c.what; }
};

class CommandEndTest : public ProgramTest, public testing::WithParamInterface<CommandEndCase> {};

// Item 1, then Enter, then item 7. After a failed command the Enter is the
// one key awaited under its messages; after a command that succeeded the
// main screen is back at once, and the Enter runs item 1 again.
TEST_P(CommandEndTest, AFailedCommandWaitsForOneKey) {
  const CommandEndCase& c = GetParam();
  const std::filesystem::path interpreter =
      dir_.WriteFile("CMD/FAKECMD", "#!/bin/sh\necho run >> \"$(dirname \"$0\")/RUNS.TXT\"\nexit " +
                                        std::to_string(c.status) + "\n");
  std::filesystem::permissions(interpreter, std::filesystem::perms::owner_all);
  env_.Set("COMSPEC", DosPath(interpreter));
  dir_.WriteFile("VORNARJ.CFG", Lines(Stored(Good("ada", "l"))));
  Pick(1);
  Enter();
  Pick(7);
  EXPECT_EQ(Run(), 0) << ScreenDump();
  std::string runs;
  for (int i = 0; i < c.runs; ++i) runs += "run\n";
  EXPECT_EQ(dir_.ReadFile("CMD/RUNS.TXT"), runs) << c.what;
  EXPECT_TRUE(FarewellShown()) << ScreenDump();
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandEndTest,
                         testing::Values(CommandEndCase{"status 3", 3, 1}, CommandEndCase{"status 0", 0, 2}));

}  // namespace
}  // namespace menu_test
