// The console program with standard input and output redirected to pipes
// and no terminal at all, as a script runs it.
#include <gtest/gtest.h>

#include "tests/support/binaries.h"
#include "tests/support/run_piped.h"

namespace {

using test_support::RunPiped;

// What the demo prints after its colour pairs, which go to standard output
// too (16 fields of 4 bytes on each of 8 rows), with no line end.
std::string AfterColourPairs(const std::string& output) {
  constexpr std::size_t kPairs = 16 * 8 * 4;
  EXPECT_GE(output.size(), kPairs);
  EXPECT_EQ(output.substr(0, 8), " 00  10 ");
  return output.size() < kPairs ? output : output.substr(kPairs);
}

std::string Demo() { return test_support::BinaryPath("console_demo"); }

TEST(Redirection, PromptAndPrintedTextGoToStandardOutputAsBytes) {
  const std::string demo = Demo();
  const auto result = RunPiped({demo}, {"TERM=xterm"}, {}, "hi there\r");
  ASSERT_TRUE(result.exited) << result.stderrBytes;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(AfterColourPairs(result.stdoutBytes), "Type: You typed: hi there\r\n");
}

TEST(Redirection, InputThatEndsMidAnswerIsAFatalErrorWithItsNumber) {
  const std::string demo = Demo();
  const auto result = RunPiped({demo}, {"TERM=xterm"}, {}, "hi");
  ASSERT_TRUE(result.exited) << result.stderrBytes;
  EXPECT_EQ(result.exitStatus, 62);
  const std::string head = "Type: \r\nInput past end of file in module CONSDEMO at address ";
  const std::string report = AfterColourPairs(result.stdoutBytes);
  ASSERT_EQ(report.size(), head.size() + 9 + 2) << report;
  EXPECT_EQ(report.substr(0, head.size()), head);
  const std::string site = report.substr(head.size(), 9);
  EXPECT_EQ(site.find_first_not_of("0123456789ABCDEF:"), std::string::npos) << site;
  EXPECT_EQ(site[4], ':');
  EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
}

TEST(Redirection, CtrlCFromStandardInputIsTheBreak) {
  const std::string demo = Demo();
  const auto result = RunPiped({demo}, {"TERM=xterm"}, {}, "ab\x03zz\r");
  ASSERT_TRUE(result.exited) << result.stderrBytes;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(AfterColourPairs(result.stdoutBytes), "Type: *Break*");
}

}  // namespace
