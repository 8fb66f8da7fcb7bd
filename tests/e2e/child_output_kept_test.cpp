// After item 1's command fails, what it wrote stays on the screen and the
// menu program's line stands at the start of the next line, on a terminal
// that answers queries and on one that never does (nothing is asked), and
// in rxvt, whose 1047 reset erases the normal screen too.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/binaries.h"
#include "tests/support/dos_path.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::BinaryPath;
using test_support::DosPath;
using test_support::PtyTerminal;
using test_support::TempDir;
namespace fs = std::filesystem;

const char* const kCommandFailed = "<< The Arj Command Line Failed! Press Any Key To Continue >>";

// The menu program with a command interpreter that is `script`, up to the
// line after the failed command.
class ChildOutputKept : public testing::Test {
 protected:
  void RunFailingCommand(const std::string& script, bool answers, const std::string& term = "xterm-256color") {
    dir_.MakeDir("OUT");
    dir_.MakeDir("ARC");
    dir_.WriteFile("VORNARJ.CFG", "Ada\r\nLovelace\r\n" + DosPath(dir_ / "OUT") + "\r\n" + DosPath(dir_ / "ARC") +
                                      "\r\nC:\\USR\\BIN\r\n");
    const fs::path child = dir_.WriteFile("child.sh", "#!/bin/sh\n" + script + "\nexit 3\n");
    fs::permissions(child, fs::perms::owner_all);
    PtyTerminal::Options options;
    options.argv = {BinaryPath("vornarj")};
    options.env = {"TERM=" + term, "VORN_DRIVES=C=/", "VORN_MOUSE=0", "COMSPEC=" + child.string()};
    options.cwd = dir_.str();
    options.answers = answers;
    term_ = std::make_unique<PtyTerminal>(options);
    ASSERT_TRUE(T().WaitForTextAnywhere("Vorn Arj Main Command Menu")) << T().Dump();
    T().Text("1");
    T().Enter();
    ASSERT_TRUE(T().WaitForTextAnywhere(kCommandFailed)) << T().Dump();
  }

  PtyTerminal& T() { return *term_; }

  TempDir dir_;
  std::unique_ptr<PtyTerminal> term_;
};

struct Output {
  const char* name;
  const char* script;    // what the command writes
  const char* lastLine;  // the start of its last line on the screen
};

void PrintTo(const Output& output, std::ostream* os) { *os << output.name; }

class FailureLine : public ChildOutputKept, public testing::WithParamInterface<std::tuple<Output, bool>> {};

TEST_P(FailureLine, StandsBelowTheCommandsOutput) {
  const auto& [output, answers] = GetParam();
  RunFailingCommand(output.script, answers);
  if (HasFatalFailure()) return;
  const auto last = T().Find(output.lastLine);
  ASSERT_TRUE(last) << T().Dump();
  EXPECT_EQ(last->second, 1) << T().Dump();
  const auto line = T().Find(kCommandFailed);
  ASSERT_TRUE(line) << T().Dump();
  EXPECT_EQ(*line, std::make_pair(last->first + 1, 1)) << T().Dump();
  EXPECT_EQ(T().RawOutput().find("\x1b[6n"), std::string::npos) << "the terminal was asked where its cursor is";
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FailureLine,
    testing::Combine(
        testing::Values(Output{"Lines", "printf 'one\\ntwo\\n'", "two"},
                        Output{"MidLine", "printf 'one\\ntwo'", "two"},
                        // The whole row written, the wrap still pending.
                        Output{"FullRow", "printf 'one\\n'; printf '%080d' 0",
                               "00000000000000000000000000000000000000000000000000000000000000000000000000000000"},
                        // Output that scrolls: the line stands on the last row.
                        Output{"Scrolled", "seq 101 140", "140"}),
        testing::Bool()),
    [](const auto& param) {
      return std::string(std::get<0>(param.param).name) + (std::get<1>(param.param) ? "Answering" : "Silent");
    });

// rxvt erases the screen in front on a 1047 reset, the normal screen too.
// The program's bytes after the command, played through a terminal that
// does so, still show the command's text.
TEST_F(ChildOutputKept, InRxvtWhoseAlternateScreenResetErases) {
  RunFailingCommand("printf 'child-line\\n'", true, "rxvt-unicode-256color");
  if (HasFatalFailure()) return;
  // rxvt's rule: every reset that names 1047 erases the screen first.
  std::string replay;
  const std::string& raw = T().RawOutput();
  for (std::size_t at = 0; at < raw.size();) {
    const std::size_t csi = raw.find("\x1b[?", at);
    const std::size_t end = csi == std::string::npos ? std::string::npos : raw.find_first_not_of("0123456789;", csi + 3);
    if (end == std::string::npos) {
      replay += raw.substr(at);
      break;
    }
    const std::string modes = ";" + raw.substr(csi + 3, end - csi - 3) + ";";
    replay += raw.substr(at, csi - at);
    if (raw[end] == 'l' && modes.find(";1047;") != std::string::npos) replay += "\x1b[2J";
    replay += raw.substr(csi, end + 1 - csi);
    at = end + 1;
  }
  const fs::path bytes = dir_.WriteFile("replay.bin", replay);
  PtyTerminal rxvt({.argv = {"/bin/sh", "-c", "stty raw -echo; cat \"$0\"", bytes.string()}});
  ASSERT_TRUE(rxvt.WaitForExit()) << rxvt.Dump();
  EXPECT_TRUE(rxvt.Find("child-line")) << rxvt.Dump();
  EXPECT_TRUE(rxvt.Find(kCommandFailed)) << rxvt.Dump();
}

}  // namespace
