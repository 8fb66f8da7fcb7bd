// The menu program beside `dialog --menu` with seven items, each in a
// pseudo-terminal: the time from start to the menu box on the terminal,
// the bytes sent for one highlight move, the CPU used while idle in the
// box, and the peak memory.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_exec.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::PtyTerminal;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kRuns = 21;

struct Subject {
  const char* name;
  std::vector<std::string> argv;
  std::vector<std::string> env;
  // The menu is on the terminal, with its first item highlighted.
  bool (*ready)(const PtyTerminal&);
  // The second item is highlighted after one Down.
  bool (*moved)(const PtyTerminal&);
  // What the terminal sends for Down: SS3 B once keypad-transmit mode is on.
  const char* down;
};

bool VornArjReady(const PtyTerminal& t) {
  return t.CellsText(6, 27, 30) == "\u2561 Vorn Arj Main Command Menu \u255E" && t.CellsText(13, 22, 1) == "\u2551" &&
         t.Bg(7, 23) == 7;
}
bool VornArjMoved(const PtyTerminal& t) { return t.Bg(8, 23) == 7 && t.Bg(7, 23) == 1; }

// dialog draws the items as "tag  text"; the current one stands out.
bool SameLook(const PtyTerminal& t, std::pair<int, int> a, std::pair<int, int> b) {
  return t.Fg(a.first, a.second) == t.Fg(b.first, b.second) && t.Bg(a.first, a.second) == t.Bg(b.first, b.second) &&
         t.Reverse(a.first, a.second) == t.Reverse(b.first, b.second) &&
         t.Bold(a.first, a.second) == t.Bold(b.first, b.second);
}
bool DialogItemCurrent(const PtyTerminal& t, const char* item, const char* other) {
  const auto where = t.Find(item);
  const auto plain = t.Find(other);
  return where && plain && !SameLook(t, *where, *plain);
}
bool DialogReady(const PtyTerminal& t) {
  return t.Find("7  g").has_value() && t.Find("<  OK  >").has_value() && DialogItemCurrent(t, "1  a", "3  c");
}
bool DialogMoved(const PtyTerminal& t) {
  return DialogItemCurrent(t, "2  b", "3  c") && !DialogItemCurrent(t, "1  a", "3  c");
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

// Peak resident memory (VmHWM) in kB.
long PeakKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

struct Result {
  double startMs = 0;  // median
  std::size_t moveBytes = 0;
  long idleTicks = -1;
  long peakKb = -1;
  bool ok = true;
};

Result Measure(const Subject& s, const std::string& cwd) {
  Result result;
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    PtyTerminal::Options options;
    options.argv = s.argv;
    options.env = s.env;
    options.cwd = cwd;
    const auto start = Clock::now();
    PtyTerminal term(options);
    if (!term.WaitFor([&] { return s.ready(term); }, 10s)) {
      std::fprintf(stderr, "%s: the menu did not appear\n%s\n", s.name, term.Dump().c_str());
      result.ok = false;
      return result;
    }
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (run + 1 < kRuns) continue;

    // The last run: idle CPU, one move, peak memory.
    term.WaitFor([] { return false; }, 300ms);  // let the start settle
    const long before = CpuTicks(term.Pid());
    std::this_thread::sleep_for(1s);
    term.Drain();
    result.idleTicks = CpuTicks(term.Pid()) - before;

    const std::size_t mark = term.RawOutput().size();
    term.Send(s.down);
    if (!term.WaitFor([&] { return s.moved(term); }, 5s)) {
      std::fprintf(stderr, "%s: the highlight did not move\n%s\n", s.name, term.Dump().c_str());
      result.ok = false;
    }
    term.WaitFor([] { return false; }, 300ms);  // whatever else the move sends
    result.moveBytes = term.RawOutput().size() - mark;
    if (std::getenv("BENCH_SHOW_BYTES")) {
      for (char c : term.RawOutput().substr(mark)) {
        if (c == 0x1b) std::fputs("\\e", stderr);
        else if (static_cast<unsigned char>(c) < 32) std::fprintf(stderr, "\\x%02x", c);
        else std::fputc(c, stderr);
      }
      std::fputc('\n', stderr);
    }
    result.peakKb = PeakKb(term.Pid());
  }
  std::sort(times.begin(), times.end());
  result.startMs = times[times.size() / 2];
  return result;
}

// The harness's own floor: a program that only prints the title and ends.
double FloorMs(const std::string& cwd) {
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    PtyTerminal::Options options;
    options.argv = {"printf", "Vorn Arj Main Command Menu"};
    options.cwd = cwd;
    const auto start = Clock::now();
    PtyTerminal term(options);
    term.WaitFor([&] { return term.Find("Vorn Arj Main Command Menu").has_value(); }, 10s);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

// Both run with 16 colours (COLORTERM unset), as dialog draws.
int main() {
  test_support::IgnoreSigpipe();
  test_support::TempDir dir;
  dir.WriteFile("VORNARJ.CFG", "ADA\r\nLOVELACE\r\nC:\\TMP\r\nC:\\TMP\r\nC:\\USR\\BIN\r\n");

  const Subject vornarj{"vornarj",
                        {std::string(VORN_BINARY_DIR) + "/bin/vornarj"},
                        {"VORN_DRIVES=C=/", "VORN_MOUSE=0", "COLORTERM"},
                        VornArjReady,
                        VornArjMoved,
                        "\x1b[B"};
  const Subject dialog{"dialog --menu",
                       {"dialog", "--menu", "x", "15", "50", "7", "1", "a", "2", "b", "3", "c", "4", "d", "5", "e",
                        "6", "f", "7", "g"},
                       {"COLORTERM"},
                       DialogReady,
                       DialogMoved,
                       "\x1bOB"};

  const Result ours = Measure(vornarj, dir.str());
  const Result theirs = Measure(dialog, dir.str());
  const double floor = FloorMs(dir.str());

  std::printf("%-16s %14s %12s %12s %10s\n", "", "start to box", "move bytes", "idle ticks", "peak kB");
  for (const auto& [name, r] : {std::pair{"vornarj", ours}, std::pair{"dialog --menu", theirs}})
    std::printf("%-16s %11.1f ms %12zu %12ld %10ld\n", name, r.startMs, r.moveBytes, r.idleTicks, r.peakKb);

  std::printf("%-16s %11.1f ms  (a program that only prints; the harness's floor)\n", "printf", floor);

  // Recolouring a 38-cell bar on two rows needs at least 108 bytes.
  constexpr double kLeastMoveBytes = 108;
  std::printf("\nstart time: %.2f of dialog's (goal at most 0.5)%s\n", ours.startMs / theirs.startMs,
              ours.startMs <= theirs.startMs / 2 ? "" : "  MISSED");
  std::printf("move bytes: %.2f of the least (goal at most 1.1)%s\n", static_cast<double>(ours.moveBytes) / kLeastMoveBytes,
              static_cast<double>(ours.moveBytes) <= 1.1 * kLeastMoveBytes ? "" : "  MISSED");
  std::printf("idle CPU:   %ld ticks in one second (goal 0)%s\n", ours.idleTicks, ours.idleTicks == 0 ? "" : "  MISSED");
  std::printf("peak memory: %ld kB\n", ours.peakKb);
  if (!ours.ok || !theirs.ok) std::printf("(a subject did not behave as expected; see above)\n");
  return 0;
}
