// Item 1 of the menu program with a command that fails at once: the time
// from the Enter that picks it to "<< The Arj Command Line Failed! ... >>"
// on the terminal, in a pseudo-terminal of 80x25 that answers the
// program's queries and in one that never answers (a slow link, a
// terminal without cursor reports), taking turns run by run. The two
// should be the same: nothing after a command waits for an answer. Times
// are the minimum and median of the runs, in milliseconds.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/spread.h"
#include "tests/support/dos_path.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::DosPath;
using test_support::PtyTerminal;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kRuns = 31;
const char* const kCommandFailed = "<< The Arj Command Line Failed! Press Any Key To Continue >>";

// One run: the menu program up to its menu (not timed), then item 1 picked
// and timed until the failure line shows.
std::optional<double> TimeToFailureLine(const test_support::TempDir& dir, bool answers) {
  PtyTerminal::Options options;
  options.argv = {std::string(VORN_BINARY_DIR) + "/bin/vornarj"};
  options.env = {"TERM=xterm-256color", "VORN_DRIVES=C=/", "VORN_MOUSE=0", "COMSPEC=" + (dir / "fail.sh").string()};
  options.cwd = dir.str();
  options.answers = answers;
  // The answering terminal answers every query the program sends: the
  // cursor report and the device attributes (the emulator's own) and the
  // keyboard protocol's (CSI ? u), which libvterm leaves unanswered.
  if (answers) options.keyboardProtocolAnswer = "\x1b[?0u";
  PtyTerminal term(options);
  if (!term.WaitForTextAnywhere("Vorn Arj Main Command Menu", 10s)) {
    std::fprintf(stderr, "the menu did not appear\n%s\n", term.Dump().c_str());
    return std::nullopt;
  }
  term.Text("1");
  term.WaitFor([] { return false; }, 20ms);  // the digit moves the highlight first
  const auto start = Clock::now();
  term.Enter();
  if (!term.WaitForTextAnywhere(kCommandFailed, 10s)) {
    std::fprintf(stderr, "no failure line\n%s\n", term.Dump().c_str());
    return std::nullopt;
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
  test_support::TempDir dir;
  dir.MakeDir("OUT");
  dir.MakeDir("ARC");
  dir.WriteFile("VORNARJ.CFG", "Ada\r\nLovelace\r\n" + DosPath(dir / "OUT") + "\r\n" + DosPath(dir / "ARC") +
                                   "\r\nC:\\USR\\BIN\r\n");
  const fs::path fail = dir.WriteFile("fail.sh", "#!/bin/sh\necho 'the command says why it failed'\nexit 3\n");
  fs::permissions(fail, fs::perms::owner_all);

  std::vector<double> answering, silent;
  for (int run = 0; run < kRuns; ++run) {
    // Taking turns, and which goes first alternates too.
    for (const bool answers : run % 2 == 0 ? std::vector<bool>{true, false} : std::vector<bool>{false, true}) {
      const std::optional<double> ms = TimeToFailureLine(dir, answers);
      if (!ms) return 1;
      (answers ? answering : silent).push_back(*ms);
    }
  }
  const bench::Spread a = bench::SpreadOf(answering), s = bench::SpreadOf(silent);
  std::printf("item 1's failure line after the command, %d runs each, ms:\n", kRuns);
  std::printf("  %-28s min %7.2f  median %7.2f\n", "terminal that answers", a.min, a.median);
  std::printf("  %-28s min %7.2f  median %7.2f\n", "terminal that never answers", s.min, s.median);
  std::printf("never answers / answers: %.2f by the minimum, %.2f by the median\n", s.min / a.min,
              s.median / a.median);
  return 0;
}
