// ARJ's command line in the interpreter: each command line gives the runs
// of the host's arj (one argument vector each) that DOS's ARJ.EXE would
// have made of it, and every other program keeps the common rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/drives.h"
#include "shell/arj_command_line.h"
#include "tests/support/scoped_environment.h"
#include "tests/shell/shell_fixture.h"

namespace {

using Runs = std::vector<std::vector<std::string>>;

class ArjCommandLineTest : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Program("arj");
    Program("showargs");
    Write("one.arj");
    Write("Two.arj");
    MakeDir("dir.arj");  // a directory is no archive
    Write("notes.txt");
    Write("Report.Txt");
    Write("My Notes.txt");
    Write("docs/a.doc");
    Write("docs/B.DOC");
    Write("Data/x.txt");
    Write("twins/Same.txt");
    Write("twins/same.txt");
    Write("mixed/Same.txt");
    Write("mixed/sAme.txt");
    MakeDir("adir");
    MakeDir("OUT");
  }

  // "@/" in front of an expected argument (or after its "!") stands for
  // drive C:'s host root.
  Runs Expected(const Runs& runs) const {
    Runs expected = runs;
    for (auto& arguments : expected) {
      for (std::string& argument : arguments) {
        if (argument.starts_with("@/")) argument = root_ + argument.substr(1);
        if (argument.starts_with("!@/")) argument = "!" + root_ + argument.substr(2);
      }
    }
    return expected;
  }

  Runs ArgumentsOf(std::string_view line, std::string_view program) {
    Runs runs;
    for (const shell_test::ProgramRun& run : RunsOf(line)) {
      EXPECT_EQ(run.program, program) << line;
      runs.push_back(run.arguments);
    }
    return runs;
  }
};

TEST_F(ArjCommandLineTest, CommandLinesGiveTheseRuns) {
  struct Case {
    const char* line;
    Runs runs;
  };
  const Case cases[] = {
      // A wildcard archive name: one run per archive, in the DOS order.
      {"ARJ E *.ARJ OUT\\ -i2", {{"E", "Two.arj", "OUT/", "-i2"}, {"E", "one.arj", "OUT/", "-i2"}}},
      {"ARJ E C:\\*.ARJ C:\\OUT\\ -I2", {{"E", "@/Two.arj", "@/OUT/", "-I2"}, {"E", "@/one.arj", "@/OUT/", "-I2"}}},
      {"ARJ L C:\\\\T*.ARJ", {{"L", "@/Two.arj"}}},  // the menu's "C:\" and "\" joined
      {"arj l t*", {{"l", "Two.arj"}}},  // without an extension: .ARJ
      {"ARJ L NOMATCH*.ARJ", {{"L", "NOMATCH*.ARJ"}}},  // arj says it finds none
      {"ARJ L C:\\NO*\\*.ARJ", {{"L", "@/NO*/*.ARJ"}}},  // no wildcards in a directory part
      // One archive, by its host name.
      {"ARJ L ONE", {{"L", "one.arj"}}},
      {"ARJ L two.ARJ", {{"L", "Two.arj"}}},
      {"ARJ L ADIR", {{"L", "adir"}}},        // a directory: arj finds no adir.arj
      {"ARJ L DIR.ARJ", {{"L", "dir.arj"}}},  // and no archive dir.arj
      {"ARJ A NEW NOTES.TXT", {{"A", "NEW", "notes.txt"}}},  // arj makes NEW.arj
      // Adding: host files in any case, wildcards expanded, quotes kept together.
      {"ARJ A NEW NOTES.TXT REPORT.TXT -i2", {{"A", "NEW", "notes.txt", "Report.Txt", "-i2"}}},
      {"ARJ A NEW *.TXT", {{"A", "NEW", "My Notes.txt", "Report.Txt", "notes.txt"}}},
      {"ARJ A NEW \"MY NOTES.TXT\"", {{"A", "NEW", "My Notes.txt"}}},
      {"ARJ U -r NEW DOCS\\*.DOC", {{"U", "-r", "NEW", "docs/B.DOC", "docs/a.doc"}}},
      {"ARJ M NEW C:\\DOCS\\A.DOC", {{"M", "NEW", "@/docs/a.doc"}}},
      {"ARJ F NEW NOSUCH.TXT *.NONE", {{"F", "NEW", "NOSUCH.TXT", "*.NONE"}}},  // arj says so
      {"ARJ A NEW D*\\*.DOC", {{"A", "NEW", "D*/*.DOC"}}},
      {"ARJ A NEW TWINS\\SAME.TXT", {{"A", "NEW", "twins/same.txt"}}},  // lower case before the rest
      {"ARJ A NEW MIXED\\SAME.TXT", {{"A", "NEW", "mixed/Same.txt"}}},  // else the first in order
      {"ARJ A NEW twins\\same.txt", {{"A", "NEW", "twins/same.txt"}}},  // the exact spelling
      {"ARJ A NEW TWINS\\*.TXT", {{"A", "NEW", "twins/Same.txt", "twins/same.txt"}}},
      // A base directory: the names below it, relative to it.
      {"ARJ A NEW DATA\\ X.TXT *.TXT", {{"A", "NEW", "Data/", "x.txt", "x.txt"}}},
      {"ARJ A NEW C:\\DATA\\ X.TXT", {{"A", "NEW", "@/Data/", "x.txt"}}},
      // Reading: member names as typed; the base directory a host path.
      {"ARJ E ONE OUT\\ *.TXT NOTES.TXT", {{"E", "one.arj", "OUT/", "*.TXT", "NOTES.TXT"}}},
      {"ARJ X ONE NOTES.TXT", {{"X", "one.arj", "NOTES.TXT"}}},
      {"ARJ T *.ARJ REPORT.TXT", {{"T", "Two.arj", "REPORT.TXT"}, {"T", "one.arj", "REPORT.TXT"}}},
      // No ARJ command: the common rules.
      {"ARJ", {{}}},
      {"ARJ -?", {{"-?"}}},
      {"ARJ @NOTES.TXT", {{"@NOTES.TXT"}}},
      {"ARJ Q1 *.ARJ", {{"Q1", "Two.arj", "one.arj"}}},
      // Other programs: wildcards expanded, a bare name in any case is its host name.
      {"SHOWARGS E *.ARJ NOTES.TXT REPORT.TXT", {{"E", "Two.arj", "one.arj", "notes.txt", "Report.Txt"}}},
      {"SHOWARGS ADIR . .. NOSUCH", {{"adir", ".", "..", "NOSUCH"}}},
  };
  for (const Case& c : cases) {
    const bool arj = std::string_view(c.line).substr(0, 3) == "ARJ" || std::string_view(c.line).substr(0, 3) == "arj";
    EXPECT_EQ(ArgumentsOf(c.line, arj ? "arj" : "showargs"), Expected(c.runs)) << c.line;
  }
}

// A host path typed with slashes, as a Linux user types one, is a path
// (found in any case, like every name) and never a switch; a slash word
// without another separator is arj's switch, as typed.
TEST_F(ArjCommandLineTest, AHostPathWithSlashesIsAPathAndASlashWordASwitch) {
  const std::string line = "ARJ A " + root_ + "/NEWARC " + root_ + "/DOCS/A.DOC " + root_ + "/Data/ /r";
  EXPECT_EQ(ArgumentsOf(line, "arj"), Expected({{"A", "@/NEWARC", "@/docs/a.doc", "@/Data/", "/r"}})) << line;
}

// Every command that reads or changes an archive's members takes the names
// after the archive (and after a base directory) as member names, as
// typed, though files of those names lie in the current directory and in
// the base; every command that adds takes them as files. The commands are
// spelled here, not taken from the interpreter's own lists.
TEST_F(ArjCommandLineTest, EachCommandTakesItsNamesAsMembersOrAsFiles) {
  const char* const memberCommands[] = {"B", "C", "CC", "D", "DC", "E", "G", "I", "K", "L", "N",
                                        "O", "P", "Q", "R", "S", "T", "V", "W", "X", "Y"};
  for (const char* command : memberCommands) {
    const std::string c = command;
    EXPECT_EQ(ArgumentsOf("ARJ " + c + " ONE NOTES.TXT *.TXT", "arj"),
              Expected({{c, "one.arj", "NOTES.TXT", "*.TXT"}}))
        << command;
    EXPECT_EQ(ArgumentsOf("ARJ " + c + " ONE DATA\\ X.TXT *.TXT -y", "arj"),
              Expected({{c, "one.arj", "Data/", "X.TXT", "*.TXT", "-y"}}))
        << command;
  }
  for (const char* command : {"A", "AC", "F", "J", "M", "U"}) {
    const std::string c = command;
    EXPECT_EQ(ArgumentsOf("ARJ " + c + " ONE NOTES.TXT", "arj"), Expected({{c, "one.arj", "notes.txt"}}))
        << command;
    EXPECT_EQ(ArgumentsOf("ARJ " + c + " ONE DATA\\ X.TXT *.TXT -y", "arj"),
              Expected({{c, "one.arj", "Data/", "x.txt", "x.txt", "-y"}}))
        << command;
  }
}

// A name the interpreter makes is a name to the program, never a switch
// or a list file: a relative one that starts with - or ! gets ./ in front;
// what the user typed as a switch stays one.
TEST_F(ArjCommandLineTest, NamesThatLookLikeSwitchesStayNames) {
  Write("-n.txt");
  Write("!list.txt");
  struct Case {
    const char* line;
    Runs runs;
  };
  const Case cases[] = {
      {"SHOWARGS ?N.TXT ?LIST.TXT", {{"./-n.txt", "./!list.txt"}}},  // wildcard matches
      {"SHOWARGS !LIST.TXT", {{"./!list.txt"}}},                     // a bare name in any case
      {"SHOWARGS -N.TXT !NONE", {{"-N.TXT", "!NONE"}}},               // the user's own words
      {"SHOWARGS C:\\-N.TXT", {{"@/-n.txt"}}},                        // absolute: nothing to add
      // After the archive a typed "!NAME" is the user's list file for arj,
      // as a typed switch is a switch; a match is a name.
      {"ARJ A NEW ?N.TXT !LIST.TXT", {{"A", "NEW", "./-n.txt", "!LIST.TXT"}}},
      {"ARJ A NEW ?LIST.TXT", {{"A", "NEW", "./!list.txt"}}},
      {"ARJ L !LIST.TXT", {{"L", "./!list.txt"}}},
  };
  for (const Case& c : cases) {
    const bool arj = std::string_view(c.line).substr(0, 3) == "ARJ";
    EXPECT_EQ(ArgumentsOf(c.line, arj ? "arj" : "showargs"), Expected(c.runs)) << c.line;
  }
}

// Missing directories are host paths too; names arj would match as
// patterns are escaped; a list file is found as names are.
TEST_F(ArjCommandLineTest, PathsNamesAndListFilesAsArjTakesThem) {
  Write("star*name");
  Write("starXname");
  Write("q[1]");
  Write("list.txt");
  Write("a*b.arj");
  Write("s*d/in[1]");
  Write("-list");
  struct Case {
    const char* line;
    Runs runs;
  };
  const Case cases[] = {
      {"ARJ A C:\\NOSUCH\\DEEP\\X ONE.TXT", {{"A", "@/NOSUCH/DEEP/X", "ONE.TXT"}}},
      {"ARJ A NOSUCH\\DEEP\\..\\X NOTES.TXT", {{"A", "NOSUCH/X", "notes.txt"}}},
      {"ARJ A NOSUCH\\..\\X NOTES.TXT", {{"A", "X", "notes.txt"}}},
      {"ARJ E ONE C:\\NO\\OUT\\", {{"E", "one.arj", "@/NO/OUT/"}}},
      {"ARJ A NEW NOTES.TXT\\DEEP", {{"A", "NEW", "notes.txt/DEEP"}}},  // a file on the way
      // Names of one entry each: *, ? and [ escaped in the last component.
      {"ARJ A NEW STARNA~1", {{"A", "NEW", "star\\*name"}}},
      {"ARJ A NEW STAR*", {{"A", "NEW", "star\\*name", "starXname"}}},
      {"ARJ A NEW Q1~1", {{"A", "NEW", "q\\[1]"}}},
      {"ARJ A NEW NOPE*", {{"A", "NEW", "NOPE*"}}},  // the user's own pattern
      {"ARJ A NEW SD~1\\IN1~1", {{"A", "NEW", "s*d/in\\[1]"}}},  // a directory is never matched
      {"ARJ A NEW SD~1\\*", {{"A", "NEW", "s*d/in\\[1]"}}},
      {"ARJ L AB~1.ARJ", {{"L", "a\\*b.arj"}}},     // read: arj matches the archive
      {"ARJ A AB~1.ARJ NOTES.TXT", {{"A", "a*b.arj", "notes.txt"}}},  // written: it does not
      // The list file after "!" is looked up as names are.
      {"ARJ A NEW !LIST.TXT", {{"A", "NEW", "!list.txt"}}},
      {"ARJ A NEW !C:\\LIST.TXT", {{"A", "NEW", "!@/list.txt"}}},
      {"ARJ E ONE !NONE.TXT", {{"E", "one.arj", "!NONE.TXT"}}},
      {"ARJ A NEW !-LIST", {{"A", "NEW", "!./-list"}}},  // a name after the mark, never a switch
  };
  for (const Case& c : cases) EXPECT_EQ(ArgumentsOf(c.line, "arj"), Expected(c.runs)) << c.line;
}

TEST_F(ArjCommandLineTest, AWordWithNoHostPathIsRefusedAndNothingRuns) {
  for (const char* line : {"ARJ A Q:\\NEW.ARJ NOTES.TXT", "ARJ A NEW C:\\..\\..\\X", "SHOWARGS Q:\\X"}) {
    EXPECT_TRUE(RunsOf(line).empty()) << line;
    EXPECT_EQ(session_.status, 1) << line;
  }
}

// "~", "~/..." and "~\\..." name the home, as in a shell; "~name" and
// "~X" are names as they stand.
TEST_F(ArjCommandLineTest, TildeNamesTheHome) {
  test_support::ScopedEnvironment env;
  env.Set("HOME", root_ + "/Data");
  dos::ResetDosView();
  const Runs shown = ArgumentsOf("SHOWARGS ~ ~/X.TXT ~\\*.TXT ~/NEW\\ ~X ~user/x", "showargs");
  EXPECT_EQ(shown, Expected({{"@/Data", "@/Data/x.txt", "@/Data/x.txt", "@/Data/NEW/", "~X", "~user/x"}}));
  EXPECT_EQ(ArgumentsOf("ARJ A ~/NEW ~/X.TXT", "arj"), Expected({{"A", "@/Data/NEW", "@/Data/x.txt"}}));
  EXPECT_EQ(ArgumentsOf("ARJ A NEW ~\\ X.TXT", "arj"), Expected({{"A", "NEW", "@/Data/", "x.txt"}}));
  env.Restore();
  dos::ResetDosView();
}

TEST_F(ArjCommandLineTest, StatusIsTheHighestOfTheRuns) {
  statuses_ = {3, 1};
  EXPECT_EQ(RunsOf("ARJ T *.ARJ").size(), 2u);
  EXPECT_EQ(session_.status, 3);
  statuses_ = {0, 6};
  RunsOf("ARJ T *.ARJ");
  EXPECT_EQ(session_.status, 6);
}

TEST(ArjProgramTest, ArjIsTheHostProgramNamedSoInAnyCase) {
  for (const char* name : {"/usr/bin/arj", "ARJ", "/opt/ARJ.EXE", "c/Arj.com"}) EXPECT_TRUE(shell::IsArj(name)) << name;
  for (const char* name : {"/usr/bin/arj32", "/usr/bin/unarj", "/arj/tool", "arj.bat"}) {
    EXPECT_FALSE(shell::IsArj(name)) << name;
  }
}

}  // namespace
