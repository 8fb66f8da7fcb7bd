// Every byte the menu program and the installer wrote, replayed through a
// model of xterm's modes (saved and restored ones included): whichever way
// the program ends, and whether or not a continue (SIGCONT) nobody asked
// for came first, each mode is as it was before the start.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/binaries.h"
#include "tests/support/dos_path.h"
#include "tests/support/processes.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal_modes.h"

namespace {

using test_support::BinaryPath;
using test_support::DosPath;
using test_support::PtyTerminal;
using test_support::TempDir;
namespace fs = std::filesystem;

enum class Program { Vornarj, Vorn };

enum class Way {
  NormalEnd,
  FatalReport,
  Break,          // Ctrl-C in a ReadLine
  OutsideSigint,  // SIGINT from outside, while a ReadLine waits
  Sigterm,
  Sighup,
  TwoSignals,          // SIGTERM and SIGHUP at once
  StopContinue,        // TSTP then CONT, no shell that could continue it
  StopUnderShell,      // TSTP, then `fg` from a job-control shell
  HardStopUnderShell,  // STOP (never seen by the program), then `fg`
  ContinueDuringChild, // SIGCONT while item 1's command runs, then the end
};

struct Case {
  const char* name;
  Program program;
  Way way;
  bool unaskedContinue;  // a `kill -CONT` first, with nothing stopped
  const char* term = "xterm-256color";  // rxvt keeps no saved modes: resets alone
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

bool UnderShell(Way way) { return way == Way::StopUnderShell || way == Way::HardStopUnderShell; }

const char* const kStopped = "JOB-STOPPED";

class ModesAfterEveryWayOut : public testing::TestWithParam<Case> {
 protected:
  void Start() {
    const Case& c = GetParam();
    PtyTerminal::Options options;
    const std::string program = BinaryPath(c.program == Program::Vornarj ? "vornarj" : "vorn");
    if (UnderShell(c.way)) {
      // bash reports the stop, waits for a line, then continues it.
      options.argv = {"/bin/bash", "-c", std::string("set -m; \"$0\"; echo ") + kStopped + "; read line; fg", program};
      options.launcher = true;
    } else {
      options.argv = {program};
    }
    // The installer's drive C: is the test directory.
    options.env = {std::string("TERM=") + c.term, "VORN_MOUSE", "COMSPEC",
                   c.program == Program::Vornarj ? "VORN_DRIVES=C=/" : "VORN_DRIVES=C=" + dir_.str()};
    if (c.way == Way::ContinueDuringChild) {
      // A command that shows a line, waits for one, and fails.
      const fs::path child = dir_.WriteFile("child.sh", "#!/bin/sh\necho child-output\nread line\nexit 3\n");
      fs::permissions(child, fs::perms::owner_all);
      options.env.push_back("COMSPEC=" + child.string());
    }
    dir_.MakeDir("MENU");
    if (c.program == Program::Vornarj) {
      dir_.MakeDir("OUT");
      dir_.MakeDir("ARC");
      // The fatal report needs the trap used up: the missing file's
      // questionnaire does that.
      if (c.way != Way::FatalReport) {
        dir_.WriteFile("VORNARJ.CFG", "Ada\r\nLovelace\r\n" + DosPath(dir_ / "OUT") + "\r\n" + DosPath(dir_ / "ARC") +
                                          "\r\nC:\\USR\\BIN\r\n");
      }
    }
    options.cwd = dir_.str();
    term_ = std::make_unique<PtyTerminal>(options);
  }

  PtyTerminal& T() { return *term_; }

  // The process of the program (the shell's child under a shell).
  pid_t ProgramPid() {
    if (!UnderShell(GetParam().way)) return T().Pid();
    const std::vector<pid_t> children = test_support::ChildrenOf(T().Pid());
    return children.size() == 1 ? children[0] : -1;
  }

  bool Shows(std::string_view text, std::size_t since) {
    return T().RawOutput().find(text, since) != std::string::npos;
  }

  // The text the program shows when it waits where it starts: the menu box
  // (mouse tracking on) or the installer's first question.
  std::string_view ReadyText() const {
    return GetParam().program == Program::Vornarj ? "Vorn Arj Main Command Menu" : "What Drive Do You Plan";
  }

  void WaitUntilReady(std::size_t since = 0) {
    ASSERT_TRUE(T().WaitFor([&] { return Shows(ReadyText(), since); })) << T().Dump();
  }

  // Signals the program and waits for the repaint it makes.
  void SignalAndWaitForRepaint(int signal) {
    const std::size_t mark = T().RawOutput().size();
    kill(ProgramPid(), signal);
    WaitUntilReady(mark);
  }

  void AnswerQuestionnaire() {
    ASSERT_TRUE(T().WaitForText(12, 25, "<< Press Any Key To Continue >>")) << T().Dump();
    T().Text("A");
    const char* const prompts[] = {"Please Enter Your First Name: ", "Please Enter Your Last Name: ",
                                   "Where Do You Want Arj To Put Extracted Files? ",
                                   "Where Do You Want To Put Your Compressed ARJ Files? ",
                                   "Please Enter Path To Your Copy Of Arj.Exe: "};
    const std::string answers[] = {"da", "Lovelace", DosPath(dir_ / "OUT"), DosPath(dir_ / "NOPE"), "C:\\USR\\BIN"};
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(T().WaitForTextAnywhere(prompts[i])) << T().Dump();
      T().Text(answers[i]);
      T().Enter();
    }
    ASSERT_TRUE(T().WaitForTextAnywhere("<< Enter (Y) Or (N) >>")) << T().Dump();
    T().Text("y");
    T().Enter();
    // The two seconds of "Creating Vorn Arj Configuration File" end with a key
    // that leaves nothing for the menu box.
    ASSERT_TRUE(T().WaitForTextAnywhere("Creating Vorn Arj Configuration File")) << T().Dump();
    ASSERT_TRUE(T().EndPause([&] { return !T().Find("Creating Vorn Arj Configuration File"); })) << T().Dump();
  }

  void Pick(int item) {
    T().Text(std::to_string(item));
    T().Enter();
  }

  // To a ReadLine: item 4's question, or the installer's first one.
  void ToReadLine() {
    if (GetParam().program == Program::Vornarj) {
      Pick(4);
      ASSERT_TRUE(T().WaitForTextAnywhere("Type The Name Of The New Extract Directory: ")) << T().Dump();
    }
  }

  void HitAnyKeyUntilExit() {
    ASSERT_TRUE(T().WaitForTextAnywhere("Hit any key to return to system")) << T().Dump();
    T().SendUntilExit("x");
  }

  void EndNormally() {
    if (GetParam().program == Program::Vornarj) {
      T().Esc();
      ASSERT_TRUE(T().WaitFor([&] { return !T().Find("Vorn Arj Main Command Menu"); })) << T().Dump();
      T().SendUntilExit("x");
    } else {
      T().Text("C:\\");
      T().Enter();
      ASSERT_TRUE(T().WaitForTextAnywhere("Enter The Path You Plan To Run Vorn Arj From?")) << T().Dump();
      T().Text("MENU");
      T().Enter();
    }
  }

  void Act() {
    const Way way = GetParam().way;
    switch (way) {
      case Way::NormalEnd:
        return EndNormally();
      case Way::FatalReport:
        if (GetParam().program == Program::Vornarj) {
          Pick(2);
        } else {
          T().Text("C:\\");
          T().Enter();
          ASSERT_TRUE(T().WaitForTextAnywhere("Enter The Path You Plan To Run Vorn Arj From?")) << T().Dump();
          T().Text("NOPE");
          T().Enter();
        }
        return HitAnyKeyUntilExit();
      case Way::Break:
      case Way::OutsideSigint:
        ToReadLine();
        if (testing::Test::HasFatalFailure()) return;
        if (way == Way::Break) {
          T().Ctrl('C');
        } else {
          kill(ProgramPid(), SIGINT);
        }
        return HitAnyKeyUntilExit();
      case Way::Sigterm:
      case Way::Sighup:
        kill(ProgramPid(), way == Way::Sigterm ? SIGTERM : SIGHUP);
        return;
      case Way::TwoSignals:
        kill(ProgramPid(), SIGTERM);
        kill(ProgramPid(), SIGHUP);
        return;
      case Way::StopContinue:
        kill(ProgramPid(), SIGTSTP);
        SignalAndWaitForRepaint(SIGCONT);
        if (testing::Test::HasFatalFailure()) return;
        return EndNormally();
      case Way::StopUnderShell:
      case Way::HardStopUnderShell: {
        const bool released = way == Way::StopUnderShell;
        const std::size_t before = T().RawOutput().size();
        kill(ProgramPid(), released ? SIGTSTP : SIGSTOP);
        ASSERT_TRUE(T().WaitFor([&] { return Shows(kStopped, before); })) << T().Dump();
        const std::size_t mark = T().RawOutput().size();
        // The shell's read, then fg. A stop the program never saw leaves
        // the terminal raw: the line ends with LF itself.
        T().Send(released ? "\r" : "\n");
        WaitUntilReady(mark);
        if (testing::Test::HasFatalFailure()) return;
        return EndNormally();
      }
      case Way::ContinueDuringChild: {
        Pick(1);
        ASSERT_TRUE(T().WaitForTextAnywhere("child-output")) << T().Dump();
        kill(T().Pid(), SIGCONT);
        T().Enter();  // the command's read: it fails
        ASSERT_TRUE(T().WaitForTextAnywhere("<< The Arj Command Line Failed!")) << T().Dump();
        const std::size_t mark = T().RawOutput().size();
        T().Text("x");
        WaitUntilReady(mark);
        if (testing::Test::HasFatalFailure()) return;
        return EndNormally();
      }
    }
  }

  TempDir dir_;
  std::unique_ptr<PtyTerminal> term_;
};

TEST_P(ModesAfterEveryWayOut, LeaveEachModeAsBefore) {
  Start();
  if (GetParam().way == Way::FatalReport && GetParam().program == Program::Vornarj) AnswerQuestionnaire();
  if (HasFatalFailure()) return;
  WaitUntilReady();
  if (HasFatalFailure()) return;
  if (GetParam().unaskedContinue) SignalAndWaitForRepaint(SIGCONT);
  if (HasFatalFailure()) return;
  Act();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(T().WaitForExit()) << T().Dump();

  test_support::TerminalModes modes(std::string_view(GetParam().term).starts_with("xterm"));
  modes.Feed(T().RawOutput());
  EXPECT_EQ(modes.Changed(), std::vector<std::string>{}) << T().RawOutput();
  // bash puts back, once its job has ended, the line modes it found when
  // the job stopped: a stop the program never saw leaves them raw there.
  if (GetParam().way != Way::HardStopUnderShell) {
    EXPECT_EQ(T().SlaveTermios().c_lflag, T().InitialTermios().c_lflag) << "line mode and echo";
  }
}

#define VORN_WAY(program, way)                                          \
  Case{#program #way, Program::program, Way::way, false},              \
      Case{#program #way "AfterUnaskedContinue", Program::program, Way::way, true}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModesAfterEveryWayOut,
    testing::Values(VORN_WAY(Vornarj, NormalEnd), VORN_WAY(Vornarj, FatalReport), VORN_WAY(Vornarj, Break),
                    VORN_WAY(Vornarj, OutsideSigint), VORN_WAY(Vornarj, Sigterm), VORN_WAY(Vornarj, Sighup),
                    VORN_WAY(Vornarj, TwoSignals),
                    VORN_WAY(Vornarj, StopContinue), VORN_WAY(Vornarj, StopUnderShell),
                    VORN_WAY(Vornarj, HardStopUnderShell), VORN_WAY(Vornarj, ContinueDuringChild),
                    VORN_WAY(Vorn, NormalEnd), VORN_WAY(Vorn, FatalReport), VORN_WAY(Vorn, Break),
                    VORN_WAY(Vorn, OutsideSigint), VORN_WAY(Vorn, Sigterm), VORN_WAY(Vorn, Sighup),
                    VORN_WAY(Vorn, StopContinue), VORN_WAY(Vorn, StopUnderShell),
                    VORN_WAY(Vorn, HardStopUnderShell),
                    Case{"RxvtVornarjSigtermAfterUnaskedContinue", Program::Vornarj, Way::Sigterm, true,
                         "rxvt-unicode-256color"},
                    Case{"RxvtVornarjStopUnderShellAfterUnaskedContinue", Program::Vornarj, Way::StopUnderShell,
                         true, "rxvt-unicode-256color"},
                    Case{"RxvtVornFatalReportAfterUnaskedContinue", Program::Vorn, Way::FatalReport, true,
                         "rxvt-unicode-256color"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
