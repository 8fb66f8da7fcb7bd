// The terminal after a program on the console has ended, whichever way it
// ended: its modes as before, the cursor visible in its old shape on a
// fresh line inside the window, no alternate screen, no mouse reporting,
// and the screen left as it was. Also: the terminal types users have, with
// and without an entry on this machine; nothing cleared or asked at start;
// and a terminal that cannot be driven refused with a message.

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/binaries.h"
#include "tests/support/processes.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/run_piped.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal_modes.h"

namespace {

using test_support::BinaryPath;
using test_support::PtyTerminal;
using namespace std::chrono_literals;

constexpr int kPromptRow = 20;
constexpr int kAnswerColumn = 7;

PtyTerminal::Options DemoOptions() { return {.argv = {BinaryPath("console_demo")}}; }

// Modes a program may set while it runs and must put back at the end.
constexpr int kModesToReset[] = {
    1,     // application cursor keys (smkx)
    1000,  // mouse reports: clicks
    1002,  // mouse reports: motion with a button
    1003,  // mouse reports: any motion
    1006,  // SGR mouse form
    1015,  // urxvt mouse form
    2004,  // bracketed paste
};

// Whether xterm's Alt-sends-ESC mode, where the program set it, was put
// back afterwards (reset, or restored from a saved value).
bool AltSendsEscapePutBack(const std::string& raw) {
  const auto set = raw.rfind("\x1b[?1036h");
  if (set == std::string::npos) return true;
  const auto reset = raw.rfind("\x1b[?1036l"), restore = raw.rfind("\x1b[?1036r");
  return (reset != std::string::npos && reset > set) || (restore != std::string::npos && restore > set);
}

void ExpectTerminalRestored(const PtyTerminal& term) {
  const termios now = term.SlaveTermios();
  const termios& before = term.InitialTermios();
  EXPECT_EQ(now.c_iflag, before.c_iflag) << "input modes";
  EXPECT_EQ(now.c_oflag, before.c_oflag) << "output modes";
  EXPECT_EQ(now.c_cflag, before.c_cflag) << "control modes";
  EXPECT_EQ(now.c_lflag, before.c_lflag) << "local modes (echo, canonical, signals)";
  EXPECT_EQ(std::memcmp(now.c_cc, before.c_cc, sizeof now.c_cc), 0) << "control characters";
  EXPECT_TRUE(term.CursorVisible()) << term.Dump();
  if (term.CursorShapeEverSet()) {
    EXPECT_EQ(term.CursorShape(), test_support::TerminalCursorShape::Block) << "cursor shape put back";
  }
  EXPECT_FALSE(term.AltScreenUsed());
  EXPECT_FALSE(term.MouseReportingOn());
  for (int mode : kModesToReset) EXPECT_NE(term.LastPrivateMode(mode), std::optional<bool>(true)) << "mode ?" << mode;
  EXPECT_NE(term.LastPrivateMode(25), std::optional<bool>(false)) << "cursor left hidden";
  EXPECT_TRUE(AltSendsEscapePutBack(term.RawOutput()));
}

// The screen stays as the program left it: the code table is still there.
void ExpectScreenKept(const PtyTerminal& term) {
  EXPECT_EQ(term.Glyph(1, 2), U'☺') << term.Dump();
  EXPECT_EQ(term.CellsText(kPromptRow, 1, 6), "Type: ") << term.Dump();
}

bool EndedWithoutCrash(const PtyTerminal& term, int allowedSignal) {
  return term.Exited() || (allowedSignal != 0 && term.TermSignal() == allowedSignal);
}

// How the program runs in a row of the table.
enum class Setup {
  Standard,      // 80x25, standard output the terminal
  StdoutPipe,    // standard output a pipe read by the test
  SmallWindow,   // an 80x12 window: the prompt lies below it
};

struct WayOut {
  const char* name;
  std::function<void(PtyTerminal&)> act;  // ends the program waiting in ReadLine
  int allowedSignal;                      // it may end by this signal
  bool expectStatusZero;
  Setup setup = Setup::Standard;
};

void PrintTo(const WayOut& way, std::ostream* os) { *os << way.name; }

PtyTerminal::Options OptionsFor(Setup setup) {
  PtyTerminal::Options options = DemoOptions();
  if (setup == Setup::StdoutPipe) options.stdoutToPty = false;
  if (setup == Setup::SmallWindow) options.rows = 12;
  return options;
}

// Waits until the program reads the answer, and types "ab".
void TypeIntoReadLine(PtyTerminal& term, Setup setup) {
  switch (setup) {
    case Setup::Standard:
      ASSERT_TRUE(term.WaitForText(kPromptRow, 1, "Type: ")) << term.Dump();
      term.Text("ab");
      // ReadLine shows the cursor while it waits.
      ASSERT_TRUE(term.WaitFor(
          [&] { return term.CellsText(kPromptRow, kAnswerColumn, 2) == "ab" && term.CursorVisible(); }))
          << term.Dump();
      break;
    case Setup::StdoutPipe:
      ASSERT_TRUE(term.WaitFor([&] { return term.StdoutBytes().find("Type: ") != std::string::npos; }))
          << term.StdoutBytes();
      term.Text("ab");  // raw mode is set before the prompt goes out
      break;
    case Setup::SmallWindow:
      // Raw mode is set before the first frame: once the code table shows,
      // keys are the program's.
      ASSERT_TRUE(term.WaitFor([&] { return term.Glyph(1, 2) == U'☺'; })) << term.Dump();
      term.Text("ab");
      break;
  }
}

class TerminalRestore : public ::testing::TestWithParam<WayOut> {};

TEST_P(TerminalRestore, AfterEveryWayOut) {
  const WayOut& way = GetParam();
  PtyTerminal term(OptionsFor(way.setup));
  TypeIntoReadLine(term, way.setup);
  if (HasFatalFailure()) return;
  way.act(term);
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_TRUE(EndedWithoutCrash(term, way.allowedSignal)) << "signal " << term.TermSignal();
  if (way.expectStatusZero) {
    EXPECT_EQ(term.ExitStatus(), 0);
  }
  ExpectTerminalRestored(term);
  // The shell goes on at the start of a line, inside the window.
  EXPECT_EQ(term.CursorCol(), 1) << term.Dump();
  switch (way.setup) {
    case Setup::Standard:
      ExpectScreenKept(term);
      EXPECT_GT(term.CursorRow(), kPromptRow) << "below the last line used\n" << term.Dump();
      break;
    case Setup::StdoutPipe:
      EXPECT_EQ(term.Glyph(1, 2), U'☺') << term.Dump();
      break;
    case Setup::SmallWindow:
      EXPECT_EQ(term.CursorRow(), 12) << "on the window's last row\n" << term.Dump();
      break;
  }
}

// Ctrl-Break (an outside SIGINT) and Ctrl-C: "*Break*" where the answer
// ends, then "Hit any key to return to system" on the next row.
void BreakThenAnyKey(PtyTerminal& term) {
  ASSERT_TRUE(term.WaitForText(kPromptRow, kAnswerColumn, "ab*Break*")) << term.Dump();
  ASSERT_TRUE(term.WaitForTextAnywhere("Hit any key to return to system")) << term.Dump();
  const auto at = term.Find("Hit any key to return to system");
  EXPECT_EQ(at->first, kPromptRow + 1);
  EXPECT_EQ(at->second, 1);
  // Keys typed during the short pause before the wait are thrown away.
  term.SendUntilExit(" ");
}

// The answer, then the Pause. The cursor hides during the Pause where the
// terminal can hide it.
void AnswerThenPause(PtyTerminal& term, bool cursorHides = true) {
  term.Enter();
  ASSERT_TRUE(term.WaitForText(22, 1, "You typed: ab")) << term.Dump();
  if (cursorHides) {
    ASSERT_TRUE(term.WaitFor([&] { return !term.CursorVisible(); })) << "hidden during Pause";
  }
}

// The answer, the Pause, then a key: the program's own end.
void AnswerAndEnd(PtyTerminal& term, bool cursorHides = true) {
  AnswerThenPause(term, cursorHides);
  if (::testing::Test::HasFatalFailure()) return;
  term.SendUntilExit("q");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TerminalRestore,
    ::testing::Values(
        WayOut{"NormalEnd", [](PtyTerminal& pty) { AnswerAndEnd(pty); }, 0, true},
        WayOut{"Sigterm", [](PtyTerminal& pty) { pty.Kill(SIGTERM); }, SIGTERM, false},
        WayOut{"Sighup", [](PtyTerminal& pty) { pty.Kill(SIGHUP); }, SIGHUP, false},
        WayOut{"SigtermDuringPause",
               [](PtyTerminal& pty) {
                 AnswerThenPause(pty);
                 if (::testing::Test::HasFatalFailure()) return;
                 pty.Kill(SIGTERM);
               },
               SIGTERM, false},
        WayOut{"OutsideSigintIsBreak",
               [](PtyTerminal& pty) {
                 pty.Kill(SIGINT);
                 BreakThenAnyKey(pty);
               },
               0, true},
        WayOut{"CtrlC",
               [](PtyTerminal& pty) {
                 pty.Ctrl('C');
                 BreakThenAnyKey(pty);
               },
               0, true},
        // The reader of standard output goes away (`| head -c 1`): the next
        // write ends the program.
        WayOut{"ClosedStandardOutput",
               [](PtyTerminal& pty) {
                 pty.CloseStdout();
                 pty.Enter();
               },
               0, true, Setup::StdoutPipe},
        // SIGPIPE from outside is ignored: the program goes on to its end.
        WayOut{"Sigpipe",
               [](PtyTerminal& pty) {
                 pty.Kill(SIGPIPE);
                 AnswerAndEnd(pty);
               },
               0, true},
        WayOut{"Sigxfsz", [](PtyTerminal& pty) { pty.Kill(SIGXFSZ); }, SIGXFSZ, false},
        WayOut{"Sigusr1", [](PtyTerminal& pty) { pty.Kill(SIGUSR1); }, SIGUSR1, false},
        WayOut{"Sigalrm", [](PtyTerminal& pty) { pty.Kill(SIGALRM); }, SIGALRM, false},
        // The program is the terminal's first process: no one could continue
        // it, so the stop is not taken; SIGCONT repaints, and it goes on.
        WayOut{"SigtstpThenSigcont",
               [](PtyTerminal& pty) {
                 const std::size_t mark = pty.RawOutput().size();
                 pty.Kill(SIGTSTP);
                 pty.Kill(SIGCONT);
                 ASSERT_TRUE(pty.WaitFor([&] { return pty.RawOutput().find("Type:", mark) != std::string::npos; }))
                     << "a full repaint after SIGCONT";
                 AnswerAndEnd(pty);
               },
               0, true},
        WayOut{"Window80x12",
               [](PtyTerminal& pty) {
                 pty.Enter();
                 pty.SendUntilExit("q");
               },
               0, true, Setup::SmallWindow}),
    [](const auto& param) { return std::string(param.param.name); });

// SIGTSTP from outside where a job-control shell can continue the program:
// it gives the terminal back before it stops (modes, cursor) and takes it
// again with a full repaint when the shell continues it.
TEST(TerminalStop, FromOutsideTheShellGetsTheTerminalBack) {
  PtyTerminal::Options options = DemoOptions();
  options.argv = {"/bin/sh", "-c", "set -m; \"$0\"; echo STOPPED; read line; fg", BinaryPath("console_demo")};
  options.launcher = true;
  PtyTerminal term(options);
  ASSERT_TRUE(term.WaitForText(kPromptRow, 1, "Type: ")) << term.Dump();
  const std::vector<pid_t> demo = test_support::ChildrenOf(term.Pid());
  ASSERT_EQ(demo.size(), 1u);
  term.Text("ab");
  ASSERT_TRUE(term.WaitForText(kPromptRow, kAnswerColumn, "ab")) << term.Dump();
  kill(demo[0], SIGTSTP);
  ASSERT_TRUE(term.WaitForTextAnywhere("STOPPED")) << term.Dump();
  EXPECT_EQ(test_support::ProcessState(demo[0]), 'T');
  const termios stopped = term.SlaveTermios();
  EXPECT_EQ(stopped.c_lflag, term.InitialTermios().c_lflag) << "line mode and echo back while stopped";
  EXPECT_TRUE(term.CursorVisible());
  const std::size_t mark = term.RawOutput().size();
  term.Enter();  // the shell's read; then fg
  ASSERT_TRUE(term.WaitFor([&] { return term.RawOutput().find("Type:", mark) != std::string::npos; }))
      << "a full repaint after the stop\n" << term.Dump();
  AnswerAndEnd(term);
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  ExpectTerminalRestored(term);
}

// Nothing is cleared at start: what the terminal showed before stays where
// the program does not write (here beyond its 80x25 screen).
TEST(TerminalStart, EarlierOutputStaysWhereTheProgramDoesNotWrite) {
  PtyTerminal::Options options = DemoOptions();
  options.rows = 30;
  options.cols = 100;
  options.screenBefore = "\x1b[28;1Hearlier output\x1b[3;85Hright side\x1b[1;1H";
  PtyTerminal term(options);
  ASSERT_TRUE(term.WaitForText(kPromptRow, 1, "Type: ")) << term.Dump();
  EXPECT_EQ(term.CellsText(28, 1, 14), "earlier output") << term.Dump();
  EXPECT_EQ(term.CellsText(3, 85, 10), "right side") << term.Dump();
  for (const char* clear : {"\x1b[2J", "\x1b[3J", "\x1b[J", "\x1b[0J", "\x1b" "c"})
    EXPECT_EQ(term.RawOutput().find(clear), std::string::npos) << "clear sequence sent";
  EXPECT_FALSE(term.AltScreenUsed());
}

// The program asks the terminal nothing before its first frame (it places
// the cursor itself): a terminal that never answers costs no wait.
TEST(TerminalStart, NoQueryBeforeTheFirstFrame) {
  PtyTerminal term(DemoOptions());
  ASSERT_TRUE(term.WaitForText(kPromptRow, 1, "Type: ")) << term.Dump();
  EXPECT_EQ(term.RawOutput().find("\x1b[6n"), std::string::npos) << "cursor position asked for";
}

// The terminal types users have, with their terminfo entries (vt100 can
// neither hide the cursor nor show colours), and a name
// this machine has no entry for (the built-in xterm-compatible
// description): no capability text (padding marks such as $<5>) reaches
// the screen, and every row stands in place.
struct TerminalType {
  const char* name;
  std::vector<std::string> env;
};

void PrintTo(const TerminalType& type, std::ostream* os) { *os << type.name; }

class TerminalTypes : public ::testing::TestWithParam<TerminalType> {};

TEST_P(TerminalTypes, ShowEveryRowInPlace) {
  PtyTerminal::Options options = DemoOptions();
  options.env = GetParam().env;
  PtyTerminal term(options);
  ASSERT_TRUE(term.WaitForText(kPromptRow, 1, "Type: ")) << term.Dump();
  for (int row = 1; row <= term.Rows(); ++row) {
    EXPECT_EQ(term.RowText(row).find("$<"), std::string::npos) << "padding shown on row " << row << "\n" << term.Dump();
  }
  // Codes 32 to 95 of the code table, and the colour pairs of rows 10 and 17.
  EXPECT_EQ(term.CellsText(2, 1, 32), " !\"#$%&'()*+,-./0123456789:;<=>?") << term.Dump();
  EXPECT_EQ(term.CellsText(3, 1, 32), "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_") << term.Dump();
  EXPECT_EQ(term.CellsText(10, 5, 8), " 10  20 ") << term.Dump();
  EXPECT_EQ(term.CellsText(17, 57, 8), " E7  F7 ") << term.Dump();
  term.Text("ab");
  ASSERT_TRUE(term.WaitForText(kPromptRow, 1, "Type: ab")) << term.Dump();
  AnswerAndEnd(term, false);
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitStatus(), 0);
  ExpectTerminalRestored(term);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, TerminalTypes,
    ::testing::Values(TerminalType{"vt100", {"TERM=vt100"}}, TerminalType{"vt102", {"TERM=vt102"}},
                      TerminalType{"vt220InACLocale", {"TERM=vt220", "LANG=C", "LC_ALL=C"}},
                      TerminalType{"xterm", {"TERM=xterm"}}, TerminalType{"screen", {"TERM=screen"}},
                      TerminalType{"linux", {"TERM=linux"}},
                      TerminalType{"rxvtUnicode256", {"TERM=rxvt-unicode-256color"}},
                      TerminalType{"NoEntry", {"TERM=vorn-test-terminal-with-no-entry"}},
                      TerminalType{"NoEntryInACLocale",
                                   {"TERM=vorn-test-terminal-with-no-entry", "COLORTERM", "LANG=C", "LC_ALL=C"}}),
    [](const auto& param) { return std::string(param.param.name); });

// The private modes the program changes are put back as the user had them:
// xterm saves them (XTSAVE) before the program sets them and restores them
// (XTRESTORE) after the resets; other terminals get the resets alone, and
// xterm's Alt-sends-Esc is asked of xterm only.
TEST(TerminalModes, SavedAndRestoredWhereTheTerminalKeepsThem) {
  struct Case {
    const char* term;
    bool xterm;
  };
  for (const Case c : {Case{"xterm-256color", true}, Case{"rxvt-unicode-256color", false}}) {
    PtyTerminal::Options options = DemoOptions();
    options.env = {std::string("TERM=") + c.term};
    PtyTerminal term(options);
    ASSERT_TRUE(term.WaitForText(kPromptRow, 1, "Type: ")) << term.Dump();
    term.Text("ab");
    AnswerAndEnd(term);
    ASSERT_TRUE(term.WaitForExit()) << term.Dump();
    const std::string& raw = term.RawOutput();
    const auto save = raw.find("\x1b[?1;7;1036;1003;1006s"), set = raw.find("\x1b[?1036h");
    const auto reset = raw.rfind("\x1b[?1036l"), restore = raw.rfind("\x1b[?1;7;1036;1003;1006r");
    if (c.xterm) {
      ASSERT_NE(save, std::string::npos) << c.term;
      ASSERT_NE(set, std::string::npos) << c.term;
      EXPECT_LT(save, set) << c.term;
      ASSERT_NE(restore, std::string::npos) << c.term;
      EXPECT_LT(reset, restore) << c.term;
    } else {
      EXPECT_EQ(save, std::string::npos) << c.term;
      EXPECT_EQ(set, std::string::npos) << c.term;
      EXPECT_EQ(restore, std::string::npos) << c.term;
    }
    ExpectTerminalRestored(term);
  }
}

// A terminal whose strings make the restore text long (a cursor-show
// string of 1,500 bytes, and one longer than the handlers' room): a signal
// still puts back every mode and shows the cursor; nothing is cut off.
TEST(TerminalModes, ALongRestoreTextGoesOutWhole) {
  for (const int repeats : {250, 900}) {
    test_support::TempDir dir;
    std::string cnorm;
    for (int i = 0; i < repeats; ++i) cnorm += "\\E[?25h";
    dir.WriteFile("long.ti", "vorn-long|xterm with a long cursor-show string,\n\tcnorm=" + cnorm +
                                 ",\n\tuse=xterm-256color,\n");
    const test_support::PipedResult compiled =
        test_support::RunPiped({"tic", "-o", (dir / "db").string(), (dir / "long.ti").string()});
    ASSERT_EQ(compiled.exitStatus, 0) << compiled.stderrBytes;
    PtyTerminal::Options options = DemoOptions();
    options.env = {"TERMINFO=" + (dir / "db").string(), "TERM=vorn-long"};
    PtyTerminal term(options);
    TypeIntoReadLine(term, Setup::Standard);
    if (HasFatalFailure()) return;
    term.Kill(SIGTERM);
    ASSERT_TRUE(term.WaitForExit()) << term.Dump();
    test_support::TerminalModes modes;
    modes.Feed(term.RawOutput());
    EXPECT_EQ(modes.Changed(), std::vector<std::string>{}) << repeats * 6 << " bytes";
    ExpectTerminalRestored(term);
    EXPECT_EQ(term.CursorCol(), 1) << term.Dump();
  }
}

// A terminal that cannot show the screen: a message that says what to
// set, exit status 1, and not one control sequence sent to the terminal
// (an ESC from TERM shown as ^[).
struct Refusal {
  const char* name;
  std::vector<std::string> env;
  const char* shown;  // in the message
};

void PrintTo(const Refusal& refusal, std::ostream* os) { *os << refusal.name; }

class TerminalRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(TerminalRefused, WithAMessageThatSaysWhatToSet) {
  PtyTerminal::Options options = DemoOptions();
  options.env = GetParam().env;
  options.screenBefore = "$ earlier output\r\n";
  PtyTerminal term(options);
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitStatus(), 1);
  std::string shown;
  for (int row = 2; row <= term.Rows(); ++row) shown += term.RowText(row);
  EXPECT_NE(shown.find(GetParam().shown), std::string::npos) << term.Dump();
  EXPECT_NE(shown.find("set TERM"), std::string::npos) << term.Dump();
  EXPECT_EQ(term.RawOutput().find('\x1b'), std::string::npos) << term.RawOutput();
  EXPECT_EQ(term.CellsText(1, 1, 16), "$ earlier output");
  ExpectTerminalRestored(term);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalRefused,
    ::testing::Values(Refusal{"Dumb", {"TERM=dumb"}, "TERM=dumb"}, Refusal{"Unset", {"TERM"}, "TERM is not set"},
                      Refusal{"Empty", {"TERM="}, "TERM is not set"},
                      Refusal{"EscInTerm", {"TERM=x\x1b[2Jy"}, "TERM=x^[[2Jy"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
