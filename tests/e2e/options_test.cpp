// The command-line options of the three programs, run as a user types them:
// help and version on standard output with status 0, an unknown option or
// a missing value or an argument the program does not take as one line on
// standard error with status 2, and the words of vorncmd's command line
// left to the command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/binaries.h"
#include "tests/support/run_piped.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::BinaryPath;
using test_support::RunPiped;
using test_support::TempDir;

enum class Output { Usage, Version, OneErrorLine, Text };

struct OptionCase {
  std::string program;
  std::vector<std::string> args;
  int status;
  Output output;
  std::string text = {};  // Output::Text: standard output exactly
};

std::ostream& operator<<(std::ostream& os, const OptionCase& c) {
  os << c.program;
  for (const std::string& a : c.args) os << ' ' << a;
  return os;
}

class OptionsTest : public testing::TestWithParam<OptionCase> {};

TEST_P(OptionsTest, StatusAndStreams) {
  const OptionCase& c = GetParam();
  TempDir dir;  // a program that did start would find nothing here to change
  std::vector<std::string> argv = {BinaryPath(c.program)};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  const auto result = RunPiped(argv, {"COMSPEC"}, dir.str());
  ASSERT_TRUE(result.exited) << c;
  EXPECT_EQ(result.exitStatus, c.status) << c;
  switch (c.output) {
    case Output::Usage:
      EXPECT_TRUE(result.stdoutBytes.starts_with("Usage: " + c.program)) << result.stdoutBytes;
      EXPECT_TRUE(result.stdoutBytes.ends_with("See " + c.program + "(1).\n")) << result.stdoutBytes;
      EXPECT_EQ(result.stderrBytes, "");
      break;
    case Output::Version:
      EXPECT_EQ(result.stdoutBytes, c.program + " " VORN_VERSION "\n");
      EXPECT_EQ(result.stderrBytes, "");
      break;
    case Output::OneErrorLine:
      EXPECT_EQ(result.stdoutBytes, "");
      EXPECT_TRUE(result.stderrBytes.starts_with(c.program + ": ")) << result.stderrBytes;
      EXPECT_TRUE(result.stderrBytes.ends_with("; see '" + c.program + " --help'\n")) << result.stderrBytes;
      EXPECT_EQ(result.stderrBytes.find('\n'), result.stderrBytes.size() - 1) << result.stderrBytes;
      for (char byte : result.stderrBytes.substr(0, result.stderrBytes.size() - 1))
        EXPECT_GE(static_cast<unsigned char>(byte), 32) << "a control byte reaches the terminal: " << c;
      break;
    case Output::Text:
      EXPECT_EQ(result.stdoutBytes, c.text);
      EXPECT_EQ(result.stderrBytes, "");
      break;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << c << ": wrote a file";
}

INSTANTIATE_TEST_SUITE_P(
    EachProgram, OptionsTest,
    testing::Values(
        OptionCase{"vornarj", {"--help"}, 0, Output::Usage},
        OptionCase{"vornarj", {"--version"}, 0, Output::Version},
        OptionCase{"vornarj", {"-P", "out", "--help"}, 0, Output::Usage},
        OptionCase{"vornarj", {"--printwd=out", "--version"}, 0, Output::Version},
        OptionCase{"vornarj", {"-x"}, 2, Output::OneErrorLine},
        OptionCase{"vornarj", {"--bogus"}, 2, Output::OneErrorLine},
        OptionCase{"vornarj", {"-P"}, 2, Output::OneErrorLine},
        OptionCase{"vornarj", {"--printwd"}, 2, Output::OneErrorLine},
        // The menu program takes no arguments but its options.
        OptionCase{"vornarj", {"foo"}, 2, Output::OneErrorLine},
        OptionCase{"vornarj", {"-P", "out", "foo"}, 2, Output::OneErrorLine},
        OptionCase{"vornarj", {"--", "-P"}, 2, Output::OneErrorLine},
        OptionCase{"vornarj", {"a\x1b[2Jb"}, 2, Output::OneErrorLine},
        OptionCase{"vorn", {"--help"}, 0, Output::Usage},
        OptionCase{"vorn", {"--version"}, 0, Output::Version},
        OptionCase{"vorn", {"-P", "out"}, 2, Output::OneErrorLine},
        OptionCase{"vorn", {"--bogus"}, 2, Output::OneErrorLine},
        OptionCase{"vorn", {"foo"}, 2, Output::OneErrorLine},
        OptionCase{"vorn", {"--", "foo"}, 2, Output::OneErrorLine},
        OptionCase{"vorncmd", {"--help"}, 0, Output::Usage},
        OptionCase{"vorncmd", {"/?"}, 0, Output::Usage},
        OptionCase{"vorncmd", {"--version"}, 0, Output::Version},
        OptionCase{"vorncmd", {"-x"}, 2, Output::OneErrorLine},
        OptionCase{"vorncmd", {"--bogus", "/C", "ECHO", "hi"}, 2, Output::OneErrorLine},
        // In place of /C, a switch it does not know; a path is a batch file's
        // name, and the words after a batch file's name are its parameters.
        OptionCase{"vorncmd", {"/K", "ECHO", "hi"}, 2, Output::OneErrorLine},
        OptionCase{"vorncmd", {"/k ECHO hi"}, 2, Output::OneErrorLine},
        OptionCase{"vorncmd", {"/CECHO", "hi"}, 2, Output::OneErrorLine},
        OptionCase{"vorncmd", {"/no/such.bat", "x"}, 1, Output::Text, "Bad command or file name\n"},
        OptionCase{"vorncmd", {"NOSUCH", "x"}, 1, Output::Text, "Bad command or file name\n"},
        OptionCase{"vorncmd", {"/C ECHO", "hi"}, 0, Output::Text, "hi\n"},
        // After the first argument the words are the command line's.
        OptionCase{"vorncmd", {"/C", "ECHO", "--help", "-x", "/?"}, 0, Output::Text, "--help -x /?\n"},
        OptionCase{"vorncmd", {"/c", "ECHO", "--version"}, 0, Output::Text, "--version\n"}));

}  // namespace
