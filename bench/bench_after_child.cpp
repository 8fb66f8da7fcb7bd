// Item 1 of the menu program with a command that fails at once: the time
// from the Enter that picks it to "<< The Arj Command Line Failed! ... >>"
// on the terminal, and the bytes the program sent from the command's last
// text up to that line, in a pseudo-terminal of 80x25 that answers every
// query the program sends and in one that never answers (a slow link, a
// terminal without cursor reports), taking turns run by run. The one that
// never answers is asked nothing and waits for nothing; the one that
// answers has shown it does (the keyboard protocol's answer), so it is
// asked the cursor's column once and gets CR and erase-line where the
// other gets blanks to the end of the line. Times are the minimum and
// median of the runs, in milliseconds.
//
//   bench_after_child [VORNARJ ...]
//
// times the menu program of this build, or each one named (another
// build's, to compare two versions side by side), all taking turns.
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
const char* const kCommandSays = "the command says why it failed";

struct Run {
  double ms = 0;
  std::size_t bytes = 0;  // from the command's text to the failure line
};

// One run: the menu program up to its menu (not timed), then item 1 picked
// and timed until the failure line shows.
std::optional<Run> TimeToFailureLine(const std::string& vornarj, const test_support::TempDir& dir, bool answers) {
  PtyTerminal::Options options;
  options.argv = {vornarj};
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
  Run run;
  run.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  const std::string& raw = term.RawOutput();
  const std::size_t line = raw.rfind(kCommandFailed);
  const std::size_t says = raw.rfind(kCommandSays, line);
  if (line != std::string::npos && says != std::string::npos) run.bytes = line - says - std::string(kCommandSays).size();
  return run;
}

struct Side {
  std::string vornarj;
  bool answers;
  std::vector<double> ms;
  std::size_t bytes = 0;
};

}  // namespace

int main(int argc, char** argv) {
  test_support::TempDir dir;
  dir.MakeDir("OUT");
  dir.MakeDir("ARC");
  dir.WriteFile("VORNARJ.CFG", "Ada\r\nLovelace\r\n" + DosPath(dir / "OUT") + "\r\n" + DosPath(dir / "ARC") +
                                   "\r\nC:\\USR\\BIN\r\n");
  const fs::path fail = dir.WriteFile("fail.sh", "#!/bin/sh\necho '" + std::string(kCommandSays) + "'\nexit 3\n");
  fs::permissions(fail, fs::perms::owner_all);

  std::vector<std::string> programs;
  for (int i = 1; i < argc; ++i) programs.emplace_back(argv[i]);
  if (programs.empty()) programs.push_back(std::string(VORN_BINARY_DIR) + "/bin/vornarj");
  std::vector<Side> sides;
  for (const std::string& program : programs) {
    for (const bool answers : {true, false}) sides.push_back({program, answers, {}, 0});
  }

  for (int run = 0; run < kRuns; ++run) {
    // Taking turns, and which goes first moves on run by run.
    for (std::size_t turn = 0; turn < sides.size(); ++turn) {
      Side& side = sides[(turn + static_cast<std::size_t>(run)) % sides.size()];
      const std::optional<Run> got = TimeToFailureLine(side.vornarj, dir, side.answers);
      if (!got) return 1;
      side.ms.push_back(got->ms);
      side.bytes = got->bytes;
    }
  }
  std::printf("item 1's failure line after the command, %d runs each, ms; bytes from the command's text to the line:\n",
              kRuns);
  for (std::size_t i = 0; i < sides.size(); i += 2) {
    if (programs.size() > 1) std::printf("%s:\n", sides[i].vornarj.c_str());
    const bench::Spread a = bench::SpreadOf(sides[i].ms), s = bench::SpreadOf(sides[i + 1].ms);
    std::printf("  %-28s min %7.2f  median %7.2f  bytes %zu\n", "terminal that answers", a.min, a.median,
                sides[i].bytes);
    std::printf("  %-28s min %7.2f  median %7.2f  bytes %zu\n", "terminal that never answers", s.min, s.median,
                sides[i + 1].bytes);
    std::printf("  answers / never answers: %.2f by the minimum, %.2f by the median\n", a.min / s.min,
                a.median / s.median);
  }
  if (programs.size() > 1) {
    for (std::size_t i = 2; i < sides.size(); ++i) {
      const bench::Spread first = bench::SpreadOf(sides[i % 2].ms), other = bench::SpreadOf(sides[i].ms);
      std::printf("%s, terminal that %s, against the first: %.2f by the minimum, %.2f by the median\n",
                  sides[i].vornarj.c_str(), sides[i].answers ? "answers" : "never answers", other.min / first.min,
                  other.median / first.median);
    }
  }
  return 0;
}
