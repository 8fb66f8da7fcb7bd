// Item 2's listing, end to end in the real program, beside `ls -f`: both
// started the same way (fork and exec, no shell, no terminal) with standard
// output a pipe that this program drains, at 2, 10,000, 100,000 and
// 1,000,000 entries. vornarj starts, item 2 lists the directory, the archive name is
// answered, item 7 ends it; `ls -f` lists the same directory. The two
// alternate run by run, after one priming run of each (the kernel's caches
// warm for both). Reports the minimum and median wall time of each, their
// ratios, and the peak memory of each (the child's maximum resident set).
// Goals at 100,000 entries: at most 1.5 x `ls -f`, at most 6 MB peak; at
// 1,000,000, at most 1.3 x and 40 MB. `bench_listfiles DIR` measures the
// vornarj in DIR instead.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/child_run.h"
#include "bench/many_entries.h"
#include "bench/spread.h"
#include "tests/support/child_exec.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 15;
std::string programs = std::string(VORN_BINARY_DIR) + "/bin";
constexpr double kGoalRatio = 1.5;
constexpr long kGoalPeakKb = 6 * 1024;
constexpr int kGoalEntries = 100000;
constexpr double kMillionGoalRatio = 1.3;
constexpr long kMillionGoalPeakKb = 40 * 1024;
// Item 2, an archive name, item 7.
constexpr char kKeys[] = "2\rX\r7\r";

// The DOS form of a host path on drive C: (the root).
std::string OnDriveC(const std::filesystem::path& host) {
  std::string dos = "C:" + host.string();
  std::replace(dos.begin(), dos.end(), '/', '\\');
  return dos;
}

struct SizeResult {
  int entries = 0;
  bench::Spread ours, ls;
  long oursPeakKb = 0, lsPeakKb = 0;  // the highest of the runs
  double oursPeakMedianKb = 0;
  std::size_t oursBytes = 0, lsBytes = 0;
  bool ok = true;
};

SizeResult MeasureSize(int count) {
  test_support::TempDir root;
  const std::filesystem::path entries = root.MakeDir("entries");
  bench::MakeEntries(entries, count, bench::OwnNames::Upper);
  root.MakeDir("home");
  root.WriteFile("home/VORNARJ.CFG", "ADA\r\nLOVELACE\r\nC:\\TMP\r\n" + OnDriveC(entries) + "\r\nC:\\USR\\BIN\r\n");
  const std::string keys = root.WriteFile("keys", kKeys).string();
  const std::string home = (root / "home").string();
  const std::vector<std::string> ours = {programs + "/vornarj"};
  const std::vector<std::string> ls = {"ls", "-f", entries.string()};

  SizeResult result;
  result.entries = count;
  bench::RunOnce(ours, home, keys);
  bench::RunOnce(ls, home, "/dev/null");
  std::vector<double> oursMs, lsMs, oursPeaks;
  for (int run = 0; run < kRuns; ++run) {
    const bench::Run a = bench::RunOnce(ours, home, keys);
    const bench::Run b = bench::RunOnce(ls, home, "/dev/null");
    result.ok = result.ok && a.ok && b.ok;
    oursMs.push_back(a.ms);
    lsMs.push_back(b.ms);
    result.oursPeakKb = std::max(result.oursPeakKb, a.peakKb);
    oursPeaks.push_back(static_cast<double>(a.peakKb));
    result.lsPeakKb = std::max(result.lsPeakKb, b.peakKb);
    result.oursBytes = a.bytes;
    result.lsBytes = b.bytes;
  }
  result.ours = bench::SpreadOf(oursMs);
  result.ls = bench::SpreadOf(lsMs);
  result.oursPeakMedianKb = bench::SpreadOf(oursPeaks).median;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) programs = argv[1];
  std::printf("programs: %s\n", programs.c_str());
  std::printf("vornarj item 2 end to end against ls -f, standard output a pipe, no terminal,\n"
              "%d runs each, alternating, caches warm\n", kRuns);
  std::printf("%8s %20s %20s %9s %9s %17s %9s %10s\n", "entries", "vornarj min/median", "ls -f min/median",
              "ratio min", "ratio med", "vornarj kB max/med", "ls -f kB", "out bytes");
  bool missed = false;
  for (const int count : {2, 10000, kGoalEntries, 1000000}) {
    const SizeResult r = MeasureSize(count);
    std::printf("%8d %8.2f / %6.2f ms %8.2f / %6.2f ms %9.2f %9.2f %8ld / %6.0f %9ld %10zu%s\n", r.entries,
                r.ours.min, r.ours.median, r.ls.min, r.ls.median, r.ours.min / r.ls.min, r.ours.median / r.ls.median,
                r.oursPeakKb, r.oursPeakMedianKb, r.lsPeakKb, r.oursBytes, r.ok ? "" : "  (a run failed)");
    if (count == kGoalEntries || count == 1000000) {
      const double goalRatio = count == kGoalEntries ? kGoalRatio : kMillionGoalRatio;
      const long goalPeakKb = count == kGoalEntries ? kGoalPeakKb : kMillionGoalPeakKb;
      if (r.ours.median / r.ls.median > goalRatio) {
        std::printf("  MISSED: median ratio %.2f is above the goal of %.1f\n", r.ours.median / r.ls.median, goalRatio);
        missed = true;
      }
      if (r.oursPeakKb > goalPeakKb) {
        std::printf("  MISSED: the highest peak, %ld kB, is above the goal of %ld kB\n", r.oursPeakKb, goalPeakKb);
        missed = true;
      }
    }
  }
  std::printf("\ngoals at %d entries: at most %.1f x ls -f (median), at most %ld kB peak (every run); at 1,000,000:\n"
              "at most %.1f x and %ld kB: %s\n", kGoalEntries, kGoalRatio, kGoalPeakKb, kMillionGoalRatio, kMillionGoalPeakKb,
              missed ? "missed" : "met");
  return 0;
}
