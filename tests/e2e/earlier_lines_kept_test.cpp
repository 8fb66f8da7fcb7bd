// The lines a terminal showed before the menu program are in its history
// after it, in a real terminal multiplexer (tmux, as users run it, with the
// TERM values it sets and one users set), tall and short: ten lines
// printed, vornarj started, quit with item 7, and the pane's whole history
// read back. The farewell screen stays on the screen where it fits.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/binaries.h"
#include "tests/support/run_piped.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::PipedResult;
using test_support::RunPiped;
using test_support::TempDir;
using namespace std::chrono_literals;

struct Pane {
  const char* name;
  const char* term;  // tmux's default-terminal: the TERM the pane's programs see
  int rows;
};

void PrintTo(const Pane& pane, std::ostream* os) { *os << pane.name; }

// A tmux server of the test's own (its own socket and an empty
// configuration), ended with the test.
class Tmux {
 public:
  explicit Tmux(const TempDir& dir) : socket_((dir / "tmux.socket").string()) {}
  ~Tmux() { Run({"kill-server"}); }

  PipedResult Run(std::vector<std::string> arguments, std::chrono::milliseconds timeout = 20s) const {
    arguments.insert(arguments.begin(), {"tmux", "-S", socket_, "-f", "/dev/null"});
    return RunPiped(arguments, {"TMUX", "VORN_DRIVES", "COMSPEC"}, {}, {}, timeout);
  }
  std::string Capture(bool history) const {
    std::vector<std::string> arguments = {"capture-pane", "-p", "-t", "vornarj"};
    if (history) arguments.insert(arguments.end(), {"-S", "-", "-E", "-"});
    return Run(arguments).stdoutBytes;
  }
  const std::string& Socket() const { return socket_; }

 private:
  std::string socket_;
};

// A menu program's settings file in `dir`, its directories existing.
void WriteSettings(const TempDir& dir) {
  dir.MakeDir("OUT");
  const std::string out = "C:" + std::regex_replace((dir / "OUT").string(), std::regex("/"), "\\");
  dir.WriteFile("VORNARJ.CFG", "Ada\r\nLovelace\r\n" + out + "\r\n" + out + "\r\nC:\\USR\\BIN\r\n");
}

// Without a terminal nothing is moved: the redirected output holds the
// program's text and no line feeds of its own.
TEST(EarlierLinesWithoutATerminal, NothingIsMoved) {
  TempDir dir;
  WriteSettings(dir);
  const PipedResult run = RunPiped({test_support::BinaryPath("vornarj")}, {"VORN_DRIVES", "COMSPEC"}, dir.str(), "7\r");
  ASSERT_EQ(run.exitStatus, 0) << run.stderrBytes;
  EXPECT_NE(run.stdoutBytes.find("Vorn ARJ Compression Menu Program\r\n"), std::string::npos) << run.stdoutBytes;
  EXPECT_EQ(run.stdoutBytes.find("\n\n"), std::string::npos) << run.stdoutBytes;
  EXPECT_EQ(run.stdoutBytes.find('\x1b'), std::string::npos) << run.stdoutBytes;
}

class EarlierLines : public ::testing::TestWithParam<Pane> {};

TEST_P(EarlierLines, AreInTheHistoryAfterTheMenuProgram) {
  if (system("command -v tmux >/dev/null 2>&1") != 0) {
    FAIL() << "tmux is missing: ./build.sh test installs it (apt-get install tmux)";
  }
  const Pane& pane = GetParam();
  TempDir dir;
  WriteSettings(dir);
  // The pane prints its ten lines, runs the menu program, then says so
  // (the test waits on that channel) and stays until the server ends.
  const std::string script = "for i in 01 02 03 04 05 06 07 08 09 10; do echo \"earlier line $i\"; done; \"$1\"; "
                             "tmux -S \"$2\" wait-for -S vornarj-ended; exec sleep 600";
  Tmux tmux(dir);
  const PipedResult started = tmux.Run(
      {"set-option", "-g", "default-terminal", pane.term, ";", "set-option", "-g", "history-limit", "5000", ";",
       "new-session", "-d", "-s", "vornarj", "-x", "80", "-y", std::to_string(pane.rows), "-c", dir.str(), "sh",
       "-c", script, "sh", test_support::BinaryPath("vornarj"), tmux.Socket()});
  ASSERT_EQ(started.exitStatus, 0) << started.stderrBytes;

  // Until the menu shows (a few seconds at most, looked at every 50 ms).
  bool menuShown = false;
  for (auto until = std::chrono::steady_clock::now() + 20s; !menuShown && std::chrono::steady_clock::now() < until;) {
    menuShown = tmux.Capture(false).find("Vorn ARJ Compression Menu Program") != std::string::npos;
    if (!menuShown) std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(menuShown) << tmux.Capture(true);
  ASSERT_EQ(tmux.Run({"send-keys", "-t", "vornarj", "7", "Enter"}).exitStatus, 0);
  const PipedResult ended = tmux.Run({"wait-for", "vornarj-ended"});
  ASSERT_EQ(ended.exitStatus, 0) << "vornarj did not end\n" << tmux.Capture(true);

  // Each of the ten once, in order, in the history or on the screen.
  const std::string history = tmux.Capture(true);
  std::size_t at = 0;
  for (int line = 1; line <= 10; ++line) {
    const std::string text = std::string("earlier line ") + (line < 10 ? "0" : "") + std::to_string(line) + "\n";
    const std::size_t found = history.find(text, at);
    ASSERT_NE(found, std::string::npos) << text << "is not in the history:\n" << history;
    EXPECT_EQ(history.find(text, found + 1), std::string::npos) << text << "twice";
    at = found + text.size();
  }
  // The last screen stays as the program left it (its farewell on row 12).
  if (pane.rows >= 25) {
    EXPECT_NE(tmux.Capture(false).find("Thanks For Using Vorn Arj"), std::string::npos) << tmux.Capture(false);
  }
}

INSTANTIATE_TEST_SUITE_P(Panes, EarlierLines,
                         ::testing::Values(Pane{"ScreenTall", "screen", 200}, Pane{"ScreenShort", "screen", 10},
                                           Pane{"Tmux256Color", "tmux-256color", 25},
                                           Pane{"XtermTall", "xterm-256color", 200},
                                           Pane{"XtermShort", "xterm-256color", 10}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
