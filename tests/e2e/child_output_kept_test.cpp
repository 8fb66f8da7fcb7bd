// After item 1's command fails, what it wrote stays on the screen and the
// menu program's line stands at the start of the next line: on a terminal
// that has answered in the run (its column asked, then CR and erase-line),
// on one that answers only when asked and on one that never does (nothing
// is asked: blanks and CR), on one that stopped answering (asked once, in
// vain), and in rxvt, whose 1047 reset erases the normal screen too.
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
// How the terminal answers the program's queries.
enum class Answers {
  Never,       // nothing at all
  WhenAsked,   // the cursor report and the device attributes, not the keyboard protocol's query
  InTheRun,    // every query, the keyboard protocol's too: the program knows it answers
  NoLonger,    // the keyboard protocol's query, but no cursor report
};

const char* NameOf(Answers answers) {
  switch (answers) {
    case Answers::Never: return "Silent";
    case Answers::WhenAsked: return "AnsweringWhenAsked";
    case Answers::InTheRun: return "AnsweredInTheRun";
    case Answers::NoLonger: return "AnsweringNoLonger";
  }
  return "?";
}

class ChildOutputKept : public testing::Test {
 protected:
  void RunFailingCommand(const std::string& script, Answers answers, const std::string& term = "xterm-256color",
                         bool awaitTheLine = true) {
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
    options.answers = answers == Answers::WhenAsked || answers == Answers::InTheRun;
    if (answers == Answers::InTheRun || answers == Answers::NoLonger) options.keyboardProtocolAnswer = "\x1b[?0u";
    term_ = std::make_unique<PtyTerminal>(options);
    ASSERT_TRUE(T().WaitForTextAnywhere("Vorn Arj Main Command Menu")) << T().Dump();
    T().Text("1");
    T().Enter();
    if (!awaitTheLine) return;
    ASSERT_TRUE(T().WaitForTextAnywhere(kCommandFailed)) << T().Dump();
  }

  // What the terminal received from the end of `childText` up to the
  // failure line.
  std::string BytesAfter(const std::string& childText) {
    const std::string& raw = T().RawOutput();
    const std::size_t line = raw.rfind(kCommandFailed);
    const std::size_t child = raw.rfind(childText, line);
    if (line == std::string::npos || child == std::string::npos) return "(not found)";
    return raw.substr(child + childText.size(), line - child - childText.size());
  }

  PtyTerminal& T() { return *term_; }

  TempDir dir_;
  std::unique_ptr<PtyTerminal> term_;
};

struct Output {
  const char* name;
  const char* script;    // what the command writes
  const char* lastLine;  // the start of its last line on the screen
  bool endsItsLine;      // the cursor is left at column 1
};

void PrintTo(const Output& output, std::ostream* os) { *os << output.name; }

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

const std::string kBlanksAndCr = std::string(80, ' ') + "\r";

class FailureLine : public ChildOutputKept, public testing::WithParamInterface<std::tuple<Output, Answers>> {};

// The line stands at column 1 of the row below the command's last line,
// and the bytes that put it there are CR and erase-line (CR LF first from
// the middle of a line) where the terminal has answered in the run, and
// blanks and CR, with nothing asked, where it has not.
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

  const std::string after = BytesAfter(output.lastLine);
  const bool asked = answers == Answers::InTheRun || answers == Answers::NoLonger;
  EXPECT_EQ(Count(T().RawOutput(), "\x1b[6n"), asked ? 1u : 0u) << "cursor queries";
  EXPECT_EQ(Count(after, "\x1b[6n"), asked ? 1u : 0u) << "cursor queries after the command";
  if (answers == Answers::InTheRun) {
    // CR LF only where the command left its line unended.
    EXPECT_TRUE(EndsWith(after, output.endsItsLine ? "\r\x1b[K" : "\r\n\x1b[K")) << testing::PrintToString(after);
    EXPECT_FALSE(output.endsItsLine && EndsWith(after, "\n\r\x1b[K")) << testing::PrintToString(after);
    EXPECT_EQ(after.find("    "), std::string::npos) << testing::PrintToString(after);
  } else {
    EXPECT_TRUE(EndsWith(after, kBlanksAndCr)) << testing::PrintToString(after);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FailureLine,
    testing::Combine(
        testing::Values(Output{"Lines", "printf 'one\\ntwo\\n'", "two", true},
                        Output{"MidLine", "printf 'one\\ntwo'", "two", false},
                        // The whole row written, the wrap still pending.
                        Output{"FullRow", "printf 'one\\n'; printf '%080d' 0",
                               "00000000000000000000000000000000000000000000000000000000000000000000000000000000", false},
                        // Output that scrolls: the line stands on the last row.
                        Output{"Scrolled", "seq 101 140", "140", true}),
        testing::Values(Answers::Never, Answers::WhenAsked, Answers::InTheRun)),
    [](const auto& param) {
      return std::string(std::get<0>(param.param).name) + NameOf(std::get<1>(param.param));
    });

// A terminal that answered the keyboard protocol's query but gives no
// cursor report: asked once, waited for no longer than the cursor wait,
// then the blanks and CR.
INSTANTIATE_TEST_SUITE_P(Unanswered, FailureLine,
                         testing::Combine(testing::Values(Output{"MidLine", "printf 'one\\ntwo'", "two", false}),
                                          testing::Values(Answers::NoLonger)),
                         [](const auto& param) {
                           return std::string(std::get<0>(param.param).name) + NameOf(std::get<1>(param.param));
                         });

// One cursor query that went unanswered is the last: the next failure line
// in the run asks nothing and waits for nothing.
TEST_F(ChildOutputKept, ATerminalThatLeftTheQueryUnansweredIsAskedNoMore) {
  RunFailingCommand("printf 'one\\ntwo'", Answers::NoLonger);
  if (HasFatalFailure()) return;
  T().Text("x");
  ASSERT_TRUE(T().WaitFor([&] {
    const std::string& raw = T().RawOutput();
    return raw.find("Vorn Arj Main Command Menu", raw.find(kCommandFailed)) != std::string::npos;
  })) << T().Dump();
  const std::size_t firstLine = T().RawOutput().find(kCommandFailed);
  T().Text("1");
  T().Enter();
  ASSERT_TRUE(T().WaitFor([&] { return T().RawOutput().find(kCommandFailed, firstLine + 1) != std::string::npos; }))
      << T().Dump();
  EXPECT_EQ(Count(T().RawOutput(), "\x1b[6n"), 1u);
  EXPECT_TRUE(EndsWith(BytesAfter("two"), kBlanksAndCr)) << testing::PrintToString(BytesAfter("two"));
}

// A key typed while the command runs comes in ahead of the cursor report;
// the decoder keeps it, and it answers the failure line's "Press Any Key".
TEST_F(ChildOutputKept, AKeyTypedWhileTheCommandRunsIsKeptThroughTheQuestion) {
  RunFailingCommand("printf 'one\\ntwo'; sleep 0.3", Answers::InTheRun, "xterm-256color", false);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(T().WaitForTextAnywhere("two")) << T().Dump();  // the command runs
  T().Text("x");
  const std::string& raw = T().RawOutput();
  ASSERT_TRUE(T().WaitFor([&] {
    const std::size_t line = raw.find(kCommandFailed);
    return line != std::string::npos && raw.find("Vorn Arj Main Command Menu", line) != std::string::npos;
  })) << "the menu did not come back after the failure line\n" << T().Dump();
  EXPECT_EQ(Count(raw, "\x1b[6n"), 1u);
}

// rxvt erases the screen in front on a 1047 reset, the normal screen too.
// The program's bytes after the command, played through a terminal that
// does so, still show the command's text.
TEST_F(ChildOutputKept, InRxvtWhoseAlternateScreenResetErases) {
  RunFailingCommand("printf 'child-line\\n'", Answers::WhenAsked, "rxvt-unicode-256color");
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
