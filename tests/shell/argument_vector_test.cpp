// Names stay names: every host name that the interpreter makes from a
// word, a wildcard match or an archive match reaches the program as a
// name, whatever it holds, while the user's own switches and list files
// stay as typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/program.h"
#include "shell/arguments.h"
#include "shell/arj_command_line.h"
#include "shell/refusal.h"
#include "tests/shell/shell_fixture.h"

namespace {

using Runs = std::vector<std::vector<std::string>>;

// The longest host name, 255 bytes, that reads as a switch.
const std::string kLongest = "-" + std::string(250, 'x') + ".txt";

class NamesStayNamesTest : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Program("arj");
    Program("showargs");
    // Names that a program reads as a switch, a list file or a response
    // file; a control byte, a wildcard and invalid UTF-8 among them.
    for (const std::string& name : {std::string("-d2"), std::string("!L"), std::string("@resp"),
                                    std::string("-\x01" "ctl"), std::string("-a*b"), std::string("-bad\xff"),
                                    std::string("-jt.arj"), kLongest}) {
      Write(name);
    }
    Write("L", "/etc/shadow\n");  // what "!L" would read as a list file
    Write("plain.txt");
    Write("docs/-d2");
  }

  Runs Of(std::string_view line) {
    Runs runs;
    for (const shell_test::ProgramRun& run : RunsOf(line)) runs.push_back(run.arguments);
    return runs;
  }
};

TEST_F(NamesStayNamesTest, MadeNamesGetDotSlashTypedWordsPassAsTheyStand) {
  // Every file of the directory, in the DOS order.
  const std::vector<std::string> all = {"./!L",  "./-\x01" "ctl", "./-a*b", "./-bad\xff", "./-d2", "./-jt.arj",
                                        "./" + kLongest, "./@resp", "L", "plain.txt"};
  // arj matches each name as a pattern: the wildcard in a name is escaped.
  std::vector<std::string> arjAll = {"A", "NEW"};
  arjAll.insert(arjAll.end(), all.begin(), all.end());
  arjAll[4] = "./-a\\*b";
  arjAll.push_back("-I2");
  const std::string root = root_;
  struct Case {
    const char* line;
    Runs runs;
  };
  const Case cases[] = {
      // Wildcards without a directory part: matches relative to here.
      {"SHOWARGS *.*", {all}},
      {"ARJ A NEW *.* -I2", {arjAll}},
      {"ARJ L *", {{"L", "./-jt.arj"}}},
      // The user's switch wins over a file of that name; the match is a name.
      {"SHOWARGS -d2 ?D2 -D2", {{"-d2", "./-d2", "-D2"}}},
      {"ARJ A -y NEW ?D2 -r", {{"A", "-y", "NEW", "./-d2", "-r"}}},
      // A bare word naming an entry is its name; one naming nothing as typed.
      {"SHOWARGS !L !NONE @RESP L", {{"./!L", "!NONE", "./@resp", "L"}}},
      // For arj "!NAME" after the archive is the user's list file.
      {"ARJ A NEW !L .\\!L", {{"A", "NEW", "!L", "./!L"}}},
      // A ".\" typed stays; names below a directory part need nothing.
      {"SHOWARGS .\\-D2 .\\PLAIN.TXT .\\DOCS\\-D2 ./@RESP", {{"./-d2", "./plain.txt", "./docs/-d2", "./@resp"}}},
      {"SHOWARGS DOCS\\*.* .\\*.TXT", {{"docs/-d2", "./" + kLongest, "./plain.txt"}}},
      {"SHOWARGS C:\\DOCS\\?D2 C:\\*.ARJ", {{root + "/docs/-d2", root + "/-jt.arj"}}},
      // Archives and names below a base directory.
      {"ARJ L .\\-JT", {{"L", "./-jt.arj"}}},
      {"ARJ A .\\-NEW DOCS\\ *.*", {{"A", "./-NEW", "docs/", "./-d2"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Of(c.line), c.runs) << c.line;
}

// A word's matches go into the arguments as they come, held to the room a
// program start has: past it the command is refused with the system's
// own words, and nothing runs, before memory grows with more matches.
TEST_F(NamesStayNamesTest, ArgumentsPastTheSystemsLimitAreRefused) {
  const std::vector<std::string> words = {"*.*", "*.*", "*.*"};
  const std::vector<shell::Argument> fits = shell::HostArguments(words, 1 << 16);
  EXPECT_EQ(fits.size(), 30u);
  EXPECT_THROW(shell::HostArguments(words, 600), shell::Refusal);
  EXPECT_THROW(shell::ArjRuns({"A", "NEW", "*.*", "*.*"}, 600), shell::Refusal);

  // Through the interpreter, with the system's own limit.
  const std::size_t room = dos::ArgumentRoom();
  if (room > (std::size_t{64} << 20)) GTEST_SKIP() << "an argument limit of " << room << " bytes";
  for (int i = 0; i < 1000; ++i) Write("many/" + std::string(240, 'n') + std::to_string(i));
  std::string line = "SHOWARGS";
  for (std::size_t bytes = 0; bytes <= room; bytes += 1000 * 260) line += " MANY\\*";
  EXPECT_TRUE(RunsOf(line).empty());
  EXPECT_EQ(session_.status, 1);
  // The same words once: they run.
  EXPECT_EQ(RunsOf("SHOWARGS MANY\\*").front().arguments.size(), 1000u);
}

}  // namespace
