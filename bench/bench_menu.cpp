// The menu program beside `dialog --menu` and `whiptail --menu` (where
// installed) with seven items, each in a pseudo-terminal of 80x25 with the
// mouse on, the programs taking turns run by run: the time from start to
// the menu on the terminal, the same less the floor (a program that writes
// the very bytes the subject wrote, so what is left is the subject's own
// work; bench/raw_writer.cpp), the same on a terminal that never answers a query, the bytes sent
// for one highlight move, the CPU used while idle in the menu, and the peak
// memory. Times are the minimum and median of the runs.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/process_status.h"
#include "bench/spread.h"
#include "tests/support/child_exec.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::PtyTerminal;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kRuns = 41;

struct Subject {
  const char* name;
  std::vector<std::string> argv;
  std::vector<std::string> env;
  // The menu is on the terminal, with its first item highlighted.
  bool (*ready)(const PtyTerminal&);
  // The second item is highlighted after one Down.
  bool (*moved)(const PtyTerminal&);
  // What the terminal sends for Down once keypad-transmit mode is on.
  const char* down;
};

bool VornArjReady(const PtyTerminal& t) {
  return t.CellsText(6, 27, 30) == "\u2561 Vorn Arj Main Command Menu \u255E" && t.CellsText(13, 22, 1) == "\u2551" &&
         t.CellsText(23, 1, 1) == "\u2584" && t.Bg(7, 23) == 7;
}
bool VornArjMoved(const PtyTerminal& t) { return t.Bg(8, 23) == 7 && t.Bg(7, 23) == 1; }

// dialog and whiptail draw the items as "tag  text"; the current one stands out.
bool SameLook(const PtyTerminal& t, std::pair<int, int> a, std::pair<int, int> b) {
  return t.Fg(a.first, a.second) == t.Fg(b.first, b.second) && t.Bg(a.first, a.second) == t.Bg(b.first, b.second) &&
         t.Reverse(a.first, a.second) == t.Reverse(b.first, b.second) &&
         t.Bold(a.first, a.second) == t.Bold(b.first, b.second);
}
bool ItemCurrent(const PtyTerminal& t, const char* item, const char* other) {
  const auto where = t.Find(item);
  const auto plain = t.Find(other);
  return where && plain && !SameLook(t, *where, *plain);
}
bool DialogReady(const PtyTerminal& t) {
  return t.Find("7  g") && t.Find("<  OK  >") && ItemCurrent(t, "1  a", "3  c");
}
bool DialogMoved(const PtyTerminal& t) { return ItemCurrent(t, "2  b", "3  c") && !ItemCurrent(t, "1  a", "3  c"); }
bool WhiptailReady(const PtyTerminal& t) {
  return t.Find("7 g") && t.Find("<Cancel>") && ItemCurrent(t, "1 a", "3 c");
}
bool WhiptailMoved(const PtyTerminal& t) { return ItemCurrent(t, "2 b", "3 c") && !ItemCurrent(t, "1 a", "3 c"); }


bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// utime + stime of a process, in clock ticks.
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) {
      stime = std::stol(field);
      break;
    }
  }
  return utime + stime;
}

struct Tally {
  std::vector<double> paint, floor, silentPaint;
  std::string firstBytes;  // what the subject wrote up to its menu, for the floor
  std::size_t moveBytes = 0;
  long idleTicks = -1;
  long peakKb = -1;
  bool ok = true;
};

// Start to `ready` in a fresh terminal, in milliseconds; nullopt where the
// menu never showed. `last` gets what the terminal received.
std::optional<double> TimeToReady(PtyTerminal::Options options, bool (*ready)(const PtyTerminal&),
                                  std::string* bytes = nullptr) {
  const auto start = Clock::now();
  PtyTerminal term(std::move(options));
  if (!term.WaitFor([&] { return ready(term); }, 10s)) {
    std::fprintf(stderr, "the menu did not appear\n%s\n", term.Dump().c_str());
    return std::nullopt;
  }
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (bytes) *bytes = term.RawOutput();
  return ms;
}

void Run(const Subject& s, const std::string& cwd, Tally& tally) {
  PtyTerminal::Options options;
  options.argv = s.argv;
  options.env = s.env;
  options.cwd = cwd;
  const auto paint = TimeToReady(options, s.ready, tally.firstBytes.empty() ? &tally.firstBytes : nullptr);
  if (!paint) {
    tally.ok = false;
    return;
  }
  tally.paint.push_back(*paint);

  // The floor: the same bytes written to the same kind of terminal.
  PtyTerminal::Options floor;
  floor.argv = {std::string(VORN_BINARY_DIR) + "/bench/raw_writer", cwd + "/first-paint-" + std::string(s.name).substr(0, std::string(s.name).find(' '))};
  floor.cwd = cwd;
  {
    std::ofstream(floor.argv[1], std::ios::binary) << tally.firstBytes;
  }
  if (const auto ms = TimeToReady(floor, s.ready)) tally.floor.push_back(*ms);

  PtyTerminal::Options silent = options;
  silent.answers = false;
  if (const auto ms = TimeToReady(silent, s.ready)) tally.silentPaint.push_back(*ms);
}

// Idle CPU, one highlight move, peak memory: once, after the timed runs.
void Inspect(const Subject& s, const std::string& cwd, Tally& tally) {
  PtyTerminal::Options options;
  options.argv = s.argv;
  options.env = s.env;
  options.cwd = cwd;
  PtyTerminal term(options);
  if (!term.WaitFor([&] { return s.ready(term); }, 10s)) {
    tally.ok = false;
    return;
  }
  term.WaitFor([] { return false; }, 300ms);  // let the start settle
  const long before = CpuTicks(term.Pid());
  std::this_thread::sleep_for(1s);
  term.Drain();
  tally.idleTicks = CpuTicks(term.Pid()) - before;

  const std::size_t mark = term.RawOutput().size();
  term.Send(s.down);
  if (!term.WaitFor([&] { return s.moved(term); }, 5s)) {
    std::fprintf(stderr, "%s: the highlight did not move\n%s\n", s.name, term.Dump().c_str());
    tally.ok = false;
  }
  term.WaitFor([] { return false; }, 300ms);  // whatever else the move sends
  tally.moveBytes = term.RawOutput().size() - mark;
  if (std::getenv("BENCH_SHOW_BYTES")) {
    std::fprintf(stderr, "%s: ", s.name);
    for (char c : term.RawOutput().substr(mark)) {
      if (c == 0x1b) std::fputs("\\e", stderr);
      else if (static_cast<unsigned char>(c) < 32) std::fprintf(stderr, "\\x%02x", c);
      else std::fputc(c, stderr);
    }
    std::fputc('\n', stderr);
  }
  tally.peakKb = bench::PeakKb(term.Pid());
}

double Median(const std::vector<double>& v) { return bench::SpreadOf(v).median; }
double Min(const std::vector<double>& v) { return bench::SpreadOf(v).min; }

// The subject's own time: its minimum less the floor's minimum, and the
// median of each run's time less the floor's in the same run (a floor
// taken moments after its run meets the same load on the machine).
bench::Spread OwnTime(const Tally& t) {
  std::vector<double> paired;
  for (std::size_t i = 0; i < t.paint.size() && i < t.floor.size(); ++i) paired.push_back(t.paint[i] - t.floor[i]);
  return {Min(t.paint) - Min(t.floor), Median(paired)};
}

const char* Goal(bool met) { return met ? "" : "  MISSED"; }

}  // namespace

// All run with 16 colours (COLORTERM unset), as dialog and whiptail draw.
int main() {
  test_support::IgnoreSigpipe();
  test_support::TempDir dir;
  dir.WriteFile("VORNARJ.CFG", "ADA\r\nLOVELACE\r\nC:\\TMP\r\nC:\\TMP\r\nC:\\USR\\BIN\r\n");
  const std::vector<std::string> items = {"1", "a", "2", "b", "3", "c", "4", "d", "5", "e", "6", "f", "7", "g"};
  auto menuOf = [&](const char* program) {
    std::vector<std::string> command = {program, "--menu", "x", "15", "50", "7"};
    command.insert(command.end(), items.begin(), items.end());
    return command;
  };

  std::vector<Subject> subjects = {
      {"vornarj", {std::string(VORN_BINARY_DIR) + "/bin/vornarj"}, {"VORN_DRIVES=C=/", "VORN_MOUSE", "COLORTERM"},
       VornArjReady, VornArjMoved, "\x1b[B"},
      {"dialog --menu", menuOf("dialog"), {"COLORTERM"}, DialogReady, DialogMoved, "\x1bOB"},
  };
  if (OnPath("whiptail")) {
    subjects.push_back({"whiptail --menu", menuOf("whiptail"), {"COLORTERM"}, WhiptailReady, WhiptailMoved, "\x1bOB"});
  }

  // Run by run, each subject in turn, starting with a different one each run.
  std::vector<Tally> tallies(subjects.size());
  for (int run = 0; run < kRuns; ++run) {
    for (std::size_t k = 0; k < subjects.size(); ++k) {
      const std::size_t i = (k + static_cast<std::size_t>(run)) % subjects.size();
      if (tallies[i].ok) Run(subjects[i], dir.str(), tallies[i]);
    }
  }
  for (std::size_t i = 0; i < subjects.size(); ++i) Inspect(subjects[i], dir.str(), tallies[i]);

  std::printf("%d runs each, alternating; times in ms as minimum / median (own: minimum less the floor's, and\n"
              "the median of each run less its floor)\n\n", kRuns);
  std::printf("%-16s %15s %15s %15s %15s %6s %6s %8s\n", "", "start to menu", "floor", "own (less floor)",
              "never answers", "move", "idle", "peak kB");
  for (std::size_t i = 0; i < subjects.size(); ++i) {
    const Tally& t = tallies[i];
    const bench::Spread own = OwnTime(t);
    std::printf("%-16s %7.2f/%-7.2f %7.2f/%-7.2f %7.2f/%-7.2f %7.2f/%-7.2f %6zu %6ld %8ld%s\n", subjects[i].name,
                Min(t.paint), Median(t.paint), Min(t.floor), Median(t.floor), own.min, own.median,
                Min(t.silentPaint), Median(t.silentPaint), t.moveBytes, t.idleTicks, t.peakKb,
                t.ok ? "" : "  (did not behave as expected; see above)");
  }

  const Tally& ours = tallies[0];
  const Tally& dialog = tallies[1];
  const double ownRatio = OwnTime(ours).median / OwnTime(dialog).median;
  const double ownRatioMin = OwnTime(ours).min / OwnTime(dialog).min;
  std::printf("\nfirst paint less the floor: %.2f of dialog's by the minimum, %.2f by the median (goal at most 0.4)%s\n",
              ownRatioMin, ownRatio, Goal(ownRatioMin <= 0.4));
  const double silentRatio = Median(ours.silentPaint) / Median(ours.paint);
  const double silentRatioMin = Min(ours.silentPaint) / Min(ours.paint);
  std::printf("first paint on a terminal that never answers: %.2f of one that answers by the minimum, %.2f by the\n"
              "median (goal 1)%s\n",
              silentRatioMin, silentRatio, Goal(silentRatioMin <= 1.1));

  // Recolouring the 38-cell bar on two rows, cell by cell: two absolute
  // moves (CSI 7;23H, CSI 8;23H), two colour changes (CSI 97;44m, CSI
  // 30;47m) and the 76 glyphs.
  constexpr double kLeastMoveBytes = 7 + 8 + 38 + 7 + 8 + 38;
  std::printf("highlight move: %.2f of the %g bytes that rewrite the bar (goal at most 97 bytes)%s\n",
              static_cast<double>(ours.moveBytes) / kLeastMoveBytes, kLeastMoveBytes, Goal(ours.moveBytes <= 97));
  std::printf("idle CPU: %ld ticks in one second (goal 0)%s\n", ours.idleTicks, Goal(ours.idleTicks == 0));
  return 0;
}
