// The keyboard's costs on a real terminal, in the menu program. Esc to
// action: the time from Esc to the main menu box's ending on the screen,
// with the progressive keyboard protocol (Esc is a sequence of its own)
// and without it (a lone ESC waits out the decoder's timeout), beside Down
// to action (a sequence taken whole at once), the floor of the harness. System calls: strace -f -c counts the menu program's
// calls for many keys and many mouse reports against none, so one key and
// one mouse report come out as the difference divided by their number.
// `bench_keys DIR` measures the programs in DIR (another build's bin/)
// instead of this build's.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/spread.h"
#include "tests/support/child_exec.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::PtyTerminal;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kRuns = 9;
std::string kBin = std::string(VORN_BINARY_DIR) + "/bin/";
const std::string kTitle = "\u2561 Vorn Arj Main Command Menu \u255E";
constexpr std::string_view kPush = "\x1b[>29u";

bool BoxReady(const PtyTerminal& t) {
  return t.CellsText(6, 27, 30) == kTitle && t.Glyph(14, 61) == U'\u255D' && t.Bg(7, 23) == 7;
}

// --- Esc to action ---------------------------------------------------------

// The menu program's main menu, in a pseudo-terminal that answers the
// keyboard protocol query when `protocol` is set, started in `dir` (which
// holds its settings); none where it does not appear.
std::unique_ptr<PtyTerminal> MainMenu(const test_support::TempDir& dir, bool protocol) {
  PtyTerminal::Options options;
  options.argv = {kBin + "vornarj"};
  options.env = {"VORN_DRIVES=C=/", "VORN_MOUSE=0", "COLORTERM"};
  options.cwd = dir.str();
  if (protocol) options.keyboardProtocolAnswer = "\x1b[?0u";
  auto term = std::make_unique<PtyTerminal>(options);
  const bool ready = term->WaitFor([&] {
    return BoxReady(*term) && (!protocol || term->RawOutput().find(kPush) != std::string::npos);
  }, 10s);
  if (!ready) {
    std::fprintf(stderr, "the menu did not appear\n%s\n", term->Dump().c_str());
    return nullptr;
  }
  return term;
}

// Milliseconds from sending `key` to the menu program's answer on the
// screen: `acted` true.
double KeyToAction(const test_support::TempDir& dir, bool protocol, const std::string& key,
                   const std::function<bool(const PtyTerminal&)>& acted) {
  const std::unique_ptr<PtyTerminal> term = MainMenu(dir, protocol);
  if (!term) return -1;
  term->Drain();
  const auto sent = Clock::now();
  term->Send(key);
  if (!term->WaitFor([&] { return acted(*term); }, 5s)) {
    std::fprintf(stderr, "no answer to the key\n%s\n", term->Dump().c_str());
    return -1;
  }
  // The program is ended with its terminal.
  return std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
}

// --- System calls ----------------------------------------------------------

// The calls column of strace -c's total line.
long TotalCalls(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string w; fields >> w;) words.push_back(w);
    if (!words.empty() && words.back() == "total" && words.size() >= 5) return std::stol(words[3]);
  }
  return -1;
}

// The menu program's system calls for a run with `keys` highlight moves
// and `moves` mouse reports, each waited for on the screen.
long CallsOfARun(const test_support::TempDir& dir, int keys, int moves) {
  const std::string out = dir.str() + "/strace.txt";
  PtyTerminal::Options options;
  options.argv = {"strace", "-f", "-c", "-o", out, kBin + "vornarj"};
  options.env = {"VORN_DRIVES=C=/", "VORN_MOUSE", "COLORTERM"};
  options.cwd = dir.str();
  PtyTerminal term(options);
  if (!term.WaitFor([&] { return BoxReady(term); }, 20s)) {
    std::fprintf(stderr, "vornarj: the menu did not appear\n%s\n", term.Dump().c_str());
    return -1;
  }
  term.WaitFor([] { return false; }, 200ms);  // the start settles
  for (int i = 0; i < keys; ++i) {
    const bool down = i % 2 == 0;
    term.Send(down ? "\x1b[B" : "\x1b[A");
    term.WaitFor([&] { return term.Bg(down ? 8 : 7, 23) == 7; }, 5s);
  }
  for (int i = 0; i < moves; ++i) {
    // Along row 2, outside the box: the pointer moves, nothing else.
    const std::size_t mark = term.RawOutput().size();
    term.MouseMove(1, 2 + i % 60);
    term.WaitFor([&] { return term.RawOutput().size() > mark; }, 5s);
  }
  term.Esc();
  term.WaitFor([&] { return !BoxReady(term); }, 5s);
  term.SendUntilExit("x");
  return TotalCalls(out);
}

}  // namespace

int main(int argc, char** argv) {
  test_support::IgnoreSigpipe();
  if (argc > 1) kBin = std::string(argv[1]) + "/";
  std::printf("programs: %s\n", kBin.c_str());

  test_support::TempDir dir;
  dir.WriteFile("VORNARJ.CFG", "ADA\r\nLOVELACE\r\nC:\\TMP\r\nC:\\TMP\r\nC:\\USR\\BIN\r\n");

  // Esc to action (the menu box ends: its highlight goes), beside Down to
  // action (the highlight moves), a sequence taken whole at once; the
  // three alternate run by run.
  const auto boxEnded = [](const PtyTerminal& t) { return t.Bg(7, 23) != 7 && t.Bg(8, 23) != 7; };
  const auto movedDown = [](const PtyTerminal& t) { return t.Bg(8, 23) == 7; };
  std::vector<double> with, without, down;
  for (int run = 0; run < kRuns; ++run) {
    without.push_back(KeyToAction(dir, false, "\x1b", boxEnded));
    with.push_back(KeyToAction(dir, true, "\x1b[27u", boxEnded));
    down.push_back(KeyToAction(dir, false, "\x1b[B", movedDown));
  }
  const bench::Spread w = bench::SpreadOf(with), wo = bench::SpreadOf(without), e = bench::SpreadOf(down);
  std::printf("vornarj's main menu, %d runs each, alternating\n", kRuns);
  std::printf("%-34s %10s %10s\n", "key to action (ms)", "min", "median");
  std::printf("%-34s %10.2f %10.2f\n", "Down (the floor)", e.min, e.median);
  std::printf("%-34s %10.2f %10.2f\n", "Esc with the keyboard protocol", w.min, w.median);
  std::printf("%-34s %10.2f %10.2f\n", "Esc without it (50 ms timeout)", wo.min, wo.median);
  std::printf("Esc with the protocol over the floor:    %.2f ms median (goal 0)\n", w.median - e.median);
  std::printf("Esc without it over the floor:           %.2f ms median (goal 50 + at most 2)\n",
              wo.median - e.median);

  // System calls per key and per mouse report.
  constexpr int kKeys = 200, kMoves = 200, kRounds = 3;
  std::vector<double> perKey, perMove;
  for (int round = 0; round < kRounds; ++round) {
    const long none = CallsOfARun(dir, 0, 0);
    const long keys = CallsOfARun(dir, kKeys, 0);
    const long moves = CallsOfARun(dir, 0, kMoves);
    if (none < 0 || keys < 0 || moves < 0) {
      std::printf("system calls: strace did not give its count (is strace installed?)\n");
      return 0;
    }
    perKey.push_back(static_cast<double>(keys - none) / kKeys);
    perMove.push_back(static_cast<double>(moves - none) / kMoves);
  }
  const bench::Spread k = bench::SpreadOf(perKey), m = bench::SpreadOf(perMove);
  std::printf("\n%-34s %10s %10s\n", "system calls", "min", "median");
  std::printf("%-34s %10.2f %10.2f  (goal at most 4)\n", "one key (a highlight move)", k.min, k.median);
  std::printf("%-34s %10.2f %10.2f  (goal at most 3)\n", "one mouse report (pointer move)", m.min, m.median);
  return 0;
}
