// What handing the run's aliases down costs a program start: vorncmd run
// with "/C CD" (which takes the table up and prints the current directory)
// through the DOS view's program start, from a run that has listed a
// directory of 2 long names beside one that has listed 100,000 (100,000
// aliases in the table). The two alternate run by run; each run lists its
// directory first, untimed, then starts vorncmd twice: the first start
// writes the table, the second passes it on. A third run has listed the
// 100,000 and then seen one entry appear there (arj made an archive), so
// that the table holds every alias, not the directory's times. Reports the minimum and
// median of each, their ratios, and the size of the table handed down.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/spread.h"
#include "dos/dos.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 15;
const std::string kInterpreter = std::string(VORN_BINARY_DIR) + "/bin/vorncmd";

void MakeLongNames(const fs::path& dir, int count) {
  fs::create_directories(dir);
  for (int i = 0; i < count; ++i) {
    const std::string name = "long archive name " + std::to_string(1000000 + i).substr(1) + ".arj";
    const int fd = open((dir / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
  }
}

// A new run that has listed `dir`; answers the size of the table it hands down.
std::size_t ListedRun(const fs::path& dir) {
  dos::ResetDosView();
  std::vector<dos::DirEntry> entries;
  dos::FindFilesIn(dir.string(), "*.*", 0, false, entries);
  return dos::FormatAliasTable(dos::HandedOutAliases()).size();
}

struct Starts {
  std::vector<double> first, again;
};

double StartMilliseconds() {
  int error = 0;
  const auto start = Clock::now();
  const int status = dos::RunHostProgram(kInterpreter, {"/C CD"}, error);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (status != 0) std::fprintf(stderr, "vorncmd: status %d, error %d\n", status, error);
  return ms;
}

}  // namespace

int main() {
  char pattern[] = "/tmp/vorn-bench-XXXXXX";
  if (!mkdtemp(pattern)) {
    perror("mkdtemp");
    return 1;
  }
  const fs::path root = pattern;
  MakeLongNames(root / "small", 2);
  MakeLongNames(root / "large", 100000);
  setenv("VORN_DRIVES", "C=/", 1);
  if (chdir(root.c_str()) != 0) perror("chdir");
  // The interpreter's output goes nowhere; ours is kept for the report.
  const int report = dup(STDOUT_FILENO);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  dup2(nowhere, STDOUT_FILENO);

  std::size_t smallTable = 0, largeTable = 0, changedTable = 0;
  Starts small, large, changed;
  const auto startTwice = [](Starts& starts) {
    starts.first.push_back(StartMilliseconds());
    starts.again.push_back(StartMilliseconds());
  };
  ListedRun(root / "large");
  StartMilliseconds();  // priming
  for (int run = 0; run < kRuns; ++run) {
    smallTable = ListedRun(root / "small");
    startTwice(small);
    largeTable = ListedRun(root / "large");
    startTwice(large);
    ListedRun(root / "large");
    const int added = open((root / "large" / "long archive name 100000.arj").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (added >= 0) close(added);
    changedTable = dos::FormatAliasTable(dos::HandedOutAliases()).size();
    startTwice(changed);
    fs::remove(root / "large" / "long archive name 100000.arj");
  }
  dup2(report, STDOUT_FILENO);
  std::printf("vorncmd /C CD started through the DOS view, %d runs each, alternating\n", kRuns);
  std::printf("%-26s %12s %23s %23s\n", "run has listed", "table bytes", "first start min/median", "next start min/median");
  const bench::Spread sf = bench::SpreadOf(small.first), sa = bench::SpreadOf(small.again);
  const bench::Spread lf = bench::SpreadOf(large.first), la = bench::SpreadOf(large.again);
  std::printf("%-26s %12zu %9.2f / %7.2f ms %9.2f / %7.2f ms\n", "2 long names", smallTable, sf.min, sf.median, sa.min,
              sa.median);
  std::printf("%-26s %12zu %9.2f / %7.2f ms %9.2f / %7.2f ms\n", "100,000 long names", largeTable, lf.min, lf.median,
              la.min, la.median);
  const bench::Spread cf = bench::SpreadOf(changed.first), ca = bench::SpreadOf(changed.again);
  std::printf("%-26s %12zu %9.2f / %7.2f ms %9.2f / %7.2f ms\n", "100,000, one added since", changedTable, cf.min,
              cf.median, ca.min, ca.median);
  std::printf("ratio 100,000 / 2, first start: min %.2f, median %.2f\n", lf.min / sf.min, lf.median / sf.median);
  std::printf("ratio one added / 2, first start: min %.2f, median %.2f\n", cf.min / sf.min, cf.median / sf.median);
  std::printf("ratio 100,000 / 2, next start:  min %.2f, median %.2f\n", la.min / sa.min, la.median / sa.median);
  if (chdir("/") != 0) perror("chdir");
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return 0;
}
