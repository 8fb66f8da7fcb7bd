// The menu program beside `dialog --menu` and `whiptail --menu` (where
// installed), all three with vornarj's seven item texts, each in a
// pseudo-terminal of 80x25 with the mouse on, the programs taking turns run
// by run: the time from start to the menu on the terminal, the same less
// the floor (a program that writes the very bytes the subject wrote, so
// what is left is the subject's own work; bench/raw_writer.cpp), the same
// on a terminal that never answers a query (the answering one answers the
// keyboard protocol query too, so a wait for any answer shows), vornarj's
// way back to its menu after a child program (item 1's interactive command
// interpreter, left with EXIT) on both terminals, the bytes sent for one
// highlight move, the CPU used and the wake-ups while idle in the menu for
// 30 seconds, and the peak memory. Times are the minimum and median of the
// runs; a figure that misses its goal says MISSED.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
constexpr auto kIdleTime = 30s;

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

// The seven item texts of vornarj's menu, which dialog and whiptail are
// given too (their tags hidden), so that a highlight move repaints the same
// texts in each.
const char* const kItems[] = {
    "  1} Execute Arj Command Line ",     "  2} Arj File to Extract      ",
    "  3} File(s) To Compress      ",     "  4} Change Extract Directory ",
    "  5} Change Compressed Directory",   "  6} Reset Vorn Arj Defaults Config",
    "  7} Quit Vorn Arj And Return To Dos",
};

// dialog and whiptail draw the items as their texts; the current one stands out.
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
bool PeerReady(const PtyTerminal& t, const char* button) {
  return t.Find("7} Quit Vorn Arj And Return To Dos") && t.Find(button) &&
         ItemCurrent(t, "1} Execute", "3} File(s)");
}
bool PeerMoved(const PtyTerminal& t) {
  return ItemCurrent(t, "2} Arj File", "3} File(s)") && !ItemCurrent(t, "1} Execute", "3} File(s)");
}
bool DialogReady(const PtyTerminal& t) { return PeerReady(t, "<  OK  >"); }
bool WhiptailReady(const PtyTerminal& t) { return PeerReady(t, "<Cancel>"); }

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// CPU time of a process, all its threads, in nanoseconds (the scheduler's
// own count, far finer than the clock ticks of /proc/PID/stat).
long long CpuNanoseconds(pid_t pid) {
  long long total = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    std::ifstream schedstat(task.path() / "schedstat");
    long long onCpu = 0;
    if (schedstat >> onCpu) total += onCpu;
  }
  return total;
}

// Voluntary and involuntary context switches of a process: each wake-up
// from a wait counts one.
long ContextSwitches(pid_t pid) {
  return bench::StatusKb(std::to_string(pid), "voluntary_ctxt_switches") +
         bench::StatusKb(std::to_string(pid), "nonvoluntary_ctxt_switches");
}

struct Tally {
  std::vector<double> paint, floor, silentPaint;
  std::vector<double> backFromChild, silentBackFromChild;  // vornarj only
  std::string firstBytes;  // what the subject wrote up to its menu, for the floor
  std::size_t moveBytes = 0;
  double idleCpuMs = -1;
  long idleWakeups = -1;
  long peakKb = -1;
  bool ok = true;
};

// Start to `ready` in a fresh terminal, in milliseconds; nullopt where the
// menu never showed. `last` gets what the terminal received.
constexpr char kKeyboardProtocolAnswer[] = "\x1b[?0u";

// A terminal that answers every query, the keyboard protocol's included.
PtyTerminal::Options OptionsOf(const Subject& s, const std::string& cwd) {
  PtyTerminal::Options options;
  options.argv = s.argv;
  options.env = s.env;
  options.cwd = cwd;
  options.keyboardProtocolAnswer = kKeyboardProtocolAnswer;
  return options;
}

// vornarj: item 1 with no command line starts the command interpreter;
// the time from EXIT to the menu painted again, in milliseconds.
std::optional<double> TimeBackFromChild(PtyTerminal::Options options) {
  PtyTerminal term(std::move(options));
  if (!term.WaitFor([&] { return VornArjReady(term); }, 10s)) return std::nullopt;
  const std::size_t beforeChild = term.RawOutput().size();
  term.Send("1\r");
  // The interpreter's prompt names the drive.
  if (!term.WaitFor([&] { return term.RawOutput().find("C:\\", beforeChild) != std::string::npos; }, 10s)) {
    std::fprintf(stderr, "the command interpreter did not start\n%s\n", term.Dump().c_str());
    return std::nullopt;
  }
  term.WaitFor([] { return false; }, 100ms);  // the prompt settles
  const std::size_t mark = term.RawOutput().size();
  const auto start = Clock::now();
  term.Send("EXIT\r");
  // The full repaint after a child, not what the child left on the screen.
  constexpr std::size_t kRepaintBytes = 1000;
  if (!term.WaitFor([&] { return term.RawOutput().size() - mark > kRepaintBytes && VornArjReady(term); }, 10s)) {
    std::fprintf(stderr, "the menu did not come back after the child\n%s\n", term.Dump().c_str());
    return std::nullopt;
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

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
  PtyTerminal::Options options = OptionsOf(s, cwd);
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
  silent.keyboardProtocolAnswer.clear();
  if (const auto ms = TimeToReady(silent, s.ready)) tally.silentPaint.push_back(*ms);

  if (s.ready == VornArjReady) {
    if (const auto ms = TimeBackFromChild(options)) tally.backFromChild.push_back(*ms);
    if (const auto ms = TimeBackFromChild(silent)) tally.silentBackFromChild.push_back(*ms);
  }
}

// Idle CPU, one highlight move, peak memory: once, after the timed runs.
void Inspect(const Subject& s, const std::string& cwd, Tally& tally) {
  PtyTerminal term(OptionsOf(s, cwd));
  if (!term.WaitFor([&] { return s.ready(term); }, 10s)) {
    tally.ok = false;
    return;
  }
  term.WaitFor([] { return false; }, 300ms);  // let the start settle
  const long long cpuBefore = CpuNanoseconds(term.Pid());
  const long switchesBefore = ContextSwitches(term.Pid());
  std::this_thread::sleep_for(kIdleTime);
  term.Drain();
  tally.idleCpuMs = static_cast<double>(CpuNanoseconds(term.Pid()) - cpuBefore) / 1e6;
  tally.idleWakeups = ContextSwitches(term.Pid()) - switchesBefore;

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
  auto menuOf = [&](const char* program, const char* hideTags) {
    std::vector<std::string> command = {program, hideTags, "--title", "Vorn Arj Main Command Menu",
                                        "--menu", "x", "15", "50", "7"};
    for (int item = 0; item < 7; ++item) {
      command.push_back(std::to_string(item + 1));
      command.push_back(kItems[item]);
    }
    return command;
  };

  std::vector<Subject> subjects = {
      {"vornarj", {std::string(VORN_BINARY_DIR) + "/bin/vornarj"}, {"VORN_DRIVES=C=/", "VORN_MOUSE", "COLORTERM"},
       VornArjReady, VornArjMoved, "\x1b[B"},
      {"dialog --menu", menuOf("dialog", "--no-tags"), {"COLORTERM"}, DialogReady, PeerMoved, "\x1bOB"},
  };
  if (OnPath("whiptail")) {
    subjects.push_back({"whiptail --menu", menuOf("whiptail", "--notags"), {"COLORTERM"}, WhiptailReady, PeerMoved,
                        "\x1bOB"});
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
  std::printf("%-16s %15s %15s %15s %15s %6s %9s %7s %8s\n", "", "start to menu", "floor", "own (less floor)",
              "never answers", "move", "idle CPU", "wakeups", "peak kB");
  for (std::size_t i = 0; i < subjects.size(); ++i) {
    const Tally& t = tallies[i];
    const bench::Spread own = OwnTime(t);
    std::printf("%-16s %7.2f/%-7.2f %7.2f/%-7.2f %7.2f/%-7.2f %7.2f/%-7.2f %6zu %6.2f ms %7ld %8ld%s\n",
                subjects[i].name, Min(t.paint), Median(t.paint), Min(t.floor), Median(t.floor), own.min, own.median,
                Min(t.silentPaint), Median(t.silentPaint), t.moveBytes, t.idleCpuMs, t.idleWakeups, t.peakKb,
                t.ok ? "" : "  (did not behave as expected; see above)");
  }
  std::printf("(idle: CPU time and wake-ups in %lld s in the menu; a terminal that answers, answers the keyboard\n"
              "protocol query too)\n", static_cast<long long>(kIdleTime.count()));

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
  if (!ours.backFromChild.empty() && !ours.silentBackFromChild.empty()) {
    // A wait for an answer shows as a timeout (hundreds of milliseconds);
    // below a few milliseconds the difference is the machine's noise.
    constexpr double kMostExtraMs = 5;
    const double extraMs = Median(ours.silentBackFromChild) - Median(ours.backFromChild);
    std::printf("back to the menu after a child: %.2f/%.2f ms on a terminal that answers, %.2f/%.2f ms on one that\n"
                "never answers: %.2f by the minimum, %.2f by the median, %.2f ms more by the median\n"
                "(goal: no wait, at most %g ms more)%s\n",
                Min(ours.backFromChild), Median(ours.backFromChild), Min(ours.silentBackFromChild),
                Median(ours.silentBackFromChild), Min(ours.silentBackFromChild) / Min(ours.backFromChild),
                Median(ours.silentBackFromChild) / Median(ours.backFromChild), extraMs, kMostExtraMs,
                Goal(extraMs <= kMostExtraMs));
  } else {
    std::printf("back to the menu after a child: not measured (see above)  MISSED\n");
  }
  // Waiting in poll() without a timeout: no CPU and no wake-ups at all.
  std::printf("idle: %.2f ms CPU and %ld wake-ups in %lld s (goal 0 wake-ups)%s\n", ours.idleCpuMs, ours.idleWakeups,
              static_cast<long long>(kIdleTime.count()), Goal(ours.idleWakeups == 0));
  return 0;
}
