// The menu program's first paint (start to the menu box on the terminal)
// and peak memory, started in three directories that each hold its
// VORNARJ.CFG: a small directory alone, a directory of 100,000 entries,
// and a small directory with an 8.3 name inside one of 100,000 entries.
// The three alternate run by run, each in a pseudo-terminal with the
// mouse on; minimum and median of each, and each as a ratio of the small
// one alone. Goal: at most 1.2 x the small one and at most 4 MB peak.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/many_entries.h"
#include "bench/process_status.h"
#include "bench/spread.h"
#include "tests/support/child_exec.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::PtyTerminal;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kRuns = 21;
constexpr int kLargeEntries = 100000;
constexpr const char* kConfig = "ADA\r\nLOVELACE\r\nC:\\TMP\r\nC:\\TMP\r\nC:\\USR\\BIN\r\n";

bool MenuShown(const PtyTerminal& t) {
  return t.CellsText(6, 27, 30) == "\u2561 Vorn Arj Main Command Menu \u255E" && t.CellsText(13, 22, 1) == "\u2551" &&
         t.Bg(7, 23) == 7;
}

struct Place {
  const char* name;
  std::string cwd;
  std::vector<double> times;
  long peakKb = 0;
  bool ok = true;
};

void StartOnce(Place& place) {
  PtyTerminal::Options options;
  options.argv = {std::string(VORN_BINARY_DIR) + "/bin/vornarj"};
  options.env = {"VORN_DRIVES=C=/", "COLORTERM"};
  options.cwd = place.cwd;
  const auto start = Clock::now();
  PtyTerminal term(options);
  if (!term.WaitFor([&] { return MenuShown(term); }, 20s)) {
    std::fprintf(stderr, "%s: the menu did not appear\n%s\n", place.name, term.Dump().c_str());
    place.ok = false;
    return;
  }
  place.times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  place.peakKb = std::max(place.peakKb, bench::PeakKb(term.Pid()));
}

}  // namespace

int main() {
  test_support::IgnoreSigpipe();
  test_support::TempDir root;
  root.MakeDir("small");
  root.WriteFile("small/VORNARJ.CFG", kConfig);
  root.MakeDir("large/inner");
  bench::MakeEntries(root / "large", kLargeEntries);
  root.WriteFile("large/VORNARJ.CFG", kConfig);
  root.WriteFile("large/inner/VORNARJ.CFG", kConfig);

  std::vector<Place> places = {{"small directory alone", (root / "small").string(), {}},
                               {"100,000 entries", (root / "large").string(), {}},
                               {"small inside 100,000", (root / "large/inner").string(), {}}};
  // One start in each first, so that the kernel's caches are warm for all.
  for (Place& place : places) {
    StartOnce(place);
    place.times.clear();
  }
  for (int run = 0; run < kRuns; ++run) {
    for (Place& place : places) StartOnce(place);
  }

  std::printf("vornarj first paint, %d runs each, alternating, mouse on\n", kRuns);
  std::printf("%-24s %10s %10s %10s %12s %10s\n", "start directory", "min ms", "median ms", "x small", "x small med",
              "peak kB");
  const bench::Spread small = bench::SpreadOf(places.front().times);
  for (const Place& place : places) {
    const bench::Spread spread = bench::SpreadOf(place.times);
    std::printf("%-24s %10.2f %10.2f %10.2f %12.2f %10ld%s\n", place.name, spread.min, spread.median,
                spread.min / small.min, spread.median / small.median, place.peakKb, place.ok ? "" : "  (failed)");
  }
  std::printf("\ngoals: at most 1.2 x the small directory alone, at most 4096 kB peak\n");
  return 0;
}
