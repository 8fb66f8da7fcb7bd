// What a batch file costs vorncmd beside dash running the same script: a
// file of 1 KB and one of 100 MB, every line a remark but the first (ECHO
// OFF for vorncmd) and the last, which echoes one word (REM / ECHO for
// vorncmd, : / echo for dash). Both are
// started the same way, alternating run by run after one priming run of
// each. Reports the minimum and median wall time, their ratios, and the
// peak memory of each; the goal is a peak the same for both sizes (the
// file is read a line at a time).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/child_run.h"
#include "bench/spread.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kRuns = 5;

// `first`, `bytes` of remark lines, then the echo.
void MakeScript(const std::string& path, std::size_t bytes, const std::string& first, const std::string& remark,
                const std::string& echo, const std::string& lineEnd) {
  std::ofstream out(path, std::ios::binary);
  out << first << lineEnd;
  const std::string line = remark + std::string(60, 'r') + lineEnd;
  for (std::size_t written = 0; written < bytes; written += line.size()) out << line;
  out << echo << " done" << lineEnd;
}

}  // namespace

int main() {
  std::printf("a batch file run by vorncmd beside the same script run by dash, %d runs each, alternating\n", kRuns);
  std::printf("%10s %22s %22s %9s %9s %12s %10s\n", "size", "vorncmd min/median", "dash min/median", "ratio min",
              "ratio med", "vorncmd kB", "dash kB");
  for (const std::size_t size : {std::size_t{1024}, std::size_t{100} << 20}) {
    test_support::TempDir dir;
    MakeScript((dir / "BIG.BAT").string(), size, "@ECHO OFF", "REM ", "ECHO", "\r\n");
    MakeScript((dir / "big.sh").string(), size, ":", ": ", "echo", "\n");
    const std::vector<std::string> ours = {std::string(VORN_BINARY_DIR) + "/bin/vorncmd", "/C BIG"};
    const std::vector<std::string> dash = {"dash", (dir / "big.sh").string()};
    const std::vector<std::string> env = {"VORN_DRIVES=C=" + dir.str()};
    bench::RunOnce(ours, dir.str(), "/dev/null", env);
    bench::RunOnce(dash, dir.str(), "/dev/null", env);
    bench::Figures a, b;
    for (int run = 0; run < kRuns; ++run) {
      bench::Add(a, bench::RunOnce(ours, dir.str(), "/dev/null", env));
      bench::Add(b, bench::RunOnce(dash, dir.str(), "/dev/null", env));
    }
    const bench::Spread s = bench::SpreadOf(a.ms), d = bench::SpreadOf(b.ms);
    std::printf("%7zu kB %9.2f / %8.2f ms %9.2f / %8.2f ms %9.2f %9.2f %12ld %10ld%s\n", size / 1024, s.min, s.median,
                d.min, d.median, s.min / d.min, s.median / d.median, a.peakKb, b.peakKb,
                a.ok && b.ok ? "" : "  (a run failed)");
  }
  return 0;
}
