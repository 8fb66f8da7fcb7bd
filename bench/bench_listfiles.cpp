// ListFiles (item 2's listing) beside `ls -f` writing to a pipe, at 1,000,
// 10,000 and 100,000 entries. The two alternate run by run; each run of
// ListFiles reads the directory again (its own listing dropped first), as
// `ls -f` does. The kernel's caches are warm for both: one priming run of
// each comes first. Reports the minimum and median of each and their
// ratio, the time per entry (to show the cost is linear), and the peak
// memory a listing adds, per entry.
// Goals: at most 2 x `ls -f` at 10k and 100k, at most 200 bytes an entry.
#include <stdio.h>
#include <stdlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/process_status.h"
#include "bench/spread.h"
#include "console/console.h"
#include "console/listing.h"
#include "dos/dos.h"
#include "dos/drives.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 15;

double Milliseconds(const std::function<void()>& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Half the names are 8.3 names of their own, half need an alias.
void MakeEntries(const fs::path& dir, int count) {
  for (int i = 0; i < count; ++i) {
    const std::string number = std::to_string(1000000 + i).substr(1);
    const std::string name = i % 2 == 0 ? "F" + number + ".TXT" : "long file name " + number + ".text";
    const int fd = open((dir / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
  }
}

// Peak memory is counted from here on.
void ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

void ListOnce() {
  dos::InvalidateCache();
  console::ListFiles("");
}

std::size_t LsOnce(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return 0;
  char buffer[65536];
  std::size_t lines = 0;
  while (const std::size_t got = fread(buffer, 1, sizeof buffer, pipe)) {
    lines += static_cast<std::size_t>(std::count(buffer, buffer + got, '\n'));
  }
  pclose(pipe);
  return lines;
}

struct SizeResult {
  int entries = 0;
  bench::Spread ours, ls;
  double bytesPerEntry = 0;
};

SizeResult MeasureSize(int count) {
  char pattern[] = "/tmp/vorn-bench-XXXXXX";
  SizeResult result;
  result.entries = count;
  if (!mkdtemp(pattern)) {
    perror("mkdtemp");
    return result;
  }
  const fs::path dir = pattern;
  MakeEntries(dir, count);
  const std::string drives = "C=" + dir.string();
  setenv("VORN_DRIVES", drives.c_str(), 1);
  if (chdir(dir.c_str()) != 0) perror("chdir");
  dos::ResetDosView();
  console::DetachFromTerminal(false, false);
  const std::string command = "ls -f '" + dir.string() + "'";

  // Priming: the kernel's caches warm for both.
  ListOnce();
  LsOnce(command);

  // The memory one listing adds at its peak, beyond what was there.
  dos::ResetDosView();
  const long before = bench::StatusKb("self", "VmRSS");
  ResetPeak();
  ListOnce();
  result.bytesPerEntry = static_cast<double>(bench::StatusKb("self", "VmHWM") - before) * 1024.0 / count;

  std::vector<double> ours, ls;
  for (int run = 0; run < kRuns; ++run) {
    ours.push_back(Milliseconds(ListOnce));
    ls.push_back(Milliseconds([&] { LsOnce(command); }));
  }
  result.ours = bench::SpreadOf(ours);
  result.ls = bench::SpreadOf(ls);

  if (chdir("/") != 0) perror("chdir");
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return result;
}

}  // namespace

int main() {
  std::printf("ListFiles against ls -f to a pipe, %d runs each, alternating, caches warm\n", kRuns);
  std::printf("%9s %21s %21s %13s %13s %12s\n", "entries", "ListFiles min/median", "ls -f min/median",
              "ratio min", "ratio median", "bytes/entry");
  std::vector<SizeResult> results;
  for (const int count : {1000, 10000, 100000}) {
    const SizeResult r = MeasureSize(count);
    results.push_back(r);
    std::printf("%9d %9.2f / %7.2f ms %9.2f / %7.2f ms %13.2f %13.2f %12.0f\n", r.entries, r.ours.min, r.ours.median,
                r.ls.min, r.ls.median, r.ours.min / r.ls.min, r.ours.median / r.ls.median, r.bytesPerEntry);
  }
  std::printf("\nper entry (linear cost: about the same at every size):\n");
  for (const SizeResult& r : results) {
    std::printf("%9d  %6.3f us per entry (median)\n", r.entries, r.ours.median * 1000.0 / r.entries);
  }
  std::printf("\ngoals: ratio at most 2 at 10k and 100k; at most 200 bytes an entry\n");
  return 0;
}
