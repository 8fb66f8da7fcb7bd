// The terminal after a program on the console has ended, whichever way it
// ended: its modes as before, the cursor visible in its old shape, no
// alternate screen, no mouse reporting, and the screen left as it was.
// Also: nothing cleared at start, and a terminal that cannot be driven
// (TERM=dumb) refused with a message.

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/binaries.h"
#include "tests/support/pty_terminal.h"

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

struct WayOut {
  const char* name;
  std::function<void(PtyTerminal&)> act;  // ends the program waiting in ReadLine
  int allowedSignal;                      // it may end by this signal
  bool expectStatusZero;
};

void PrintTo(const WayOut& way, std::ostream* os) { *os << way.name; }

class TerminalRestore : public ::testing::TestWithParam<WayOut> {};

TEST_P(TerminalRestore, AfterEveryWayOut) {
  const WayOut& way = GetParam();
  PtyTerminal term(DemoOptions());
  ASSERT_TRUE(term.WaitForText(kPromptRow, 1, "Type: ")) << term.Dump();
  term.Text("ab");
  // ReadLine shows the cursor while it waits.
  ASSERT_TRUE(term.WaitFor([&] { return term.CellsText(kPromptRow, kAnswerColumn, 2) == "ab" && term.CursorVisible(); }))
      << term.Dump();
  way.act(term);
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_TRUE(EndedWithoutCrash(term, way.allowedSignal)) << "signal " << term.TermSignal();
  if (way.expectStatusZero) {
    EXPECT_EQ(term.ExitStatus(), 0);
  }
  ExpectTerminalRestored(term);
  ExpectScreenKept(term);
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

INSTANTIATE_TEST_SUITE_P(
    Ways, TerminalRestore,
    ::testing::Values(
        WayOut{"NormalEnd",
               [](PtyTerminal& pty) {
                 pty.Enter();
                 ASSERT_TRUE(pty.WaitForText(22, 1, "You typed: ab")) << pty.Dump();
                 ASSERT_TRUE(pty.WaitFor([&] { return !pty.CursorVisible(); })) << "hidden during Pause";
                 pty.SendUntilExit("q");
               },
               0, true},
        WayOut{"Sigterm", [](PtyTerminal& pty) { pty.Kill(SIGTERM); }, SIGTERM, false},
        WayOut{"Sighup", [](PtyTerminal& pty) { pty.Kill(SIGHUP); }, SIGHUP, false},
        WayOut{"SigtermDuringPause",
               [](PtyTerminal& pty) {
                 pty.Enter();
                 ASSERT_TRUE(pty.WaitForText(22, 1, "You typed: ab")) << pty.Dump();
                 ASSERT_TRUE(pty.WaitFor([&] { return !pty.CursorVisible(); })) << "hidden during Pause";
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
               0, true}),
    [](const auto& param) { return std::string(param.param.name); });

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

// A terminal without cursor addressing cannot show the screen: a message,
// exit status 1, and not one control sequence sent to it.
TEST(TerminalStart, DumbTerminalIsRefused) {
  PtyTerminal::Options options = DemoOptions();
  options.env = {"TERM=dumb"};
  options.screenBefore = "$ earlier output\r\n";
  PtyTerminal term(options);
  ASSERT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitStatus(), 1);
  std::string shown;
  for (int row = 2; row <= term.Rows(); ++row) shown += term.RowText(row);
  EXPECT_NE(shown.find_first_not_of(' '), std::string::npos) << "a message is shown\n" << term.Dump();
  EXPECT_EQ(term.RawOutput().find('\x1b'), std::string::npos) << term.RawOutput();
  EXPECT_EQ(term.CellsText(1, 1, 16), "$ earlier output");
  ExpectTerminalRestored(term);
}

}  // namespace
