// vorncmd's wildcard match beside find: `vorncmd /C ARJ L *.ARJ` (ARJ a
// stand-in that ends at once, /bin/true by the name arj, so that what is
// measured is the match and the start) against `find DIR -maxdepth 1
// -name '*.arj'`, in directories of 2, 100,000 and 1,000,000 entries that
// hold no archive, both started the same way and alternating run by run.
// Reports the minimum and median of each, their ratios, and the peak
// memory of each. Goals at 1,000,000 entries: at most 1.3 x find, at most
// 40 MB peak. `bench_wildcard DIR` measures the vorncmd in DIR instead.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/child_run.h"
#include "bench/many_entries.h"
#include "bench/spread.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kRuns = 7;
std::string programs = std::string(VORN_BINARY_DIR) + "/bin";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) programs = argv[1];
  std::printf("programs: %s\n", programs.c_str());
  test_support::TempDir root;
  const std::filesystem::path bin = root.MakeDir("bin");
  std::filesystem::create_symlink("/bin/true", bin / "arj");
  std::printf("vorncmd /C ARJ L *.ARJ beside find -maxdepth 1 -name '*.arj', %d runs each, alternating\n", kRuns);
  std::printf("%9s %20s %20s %9s %9s %11s %9s\n", "entries", "vorncmd min/median", "find min/median", "ratio min",
              "ratio med", "vorncmd kB", "find kB");
  for (const int count : {2, 100000, 1000000}) {
    const std::filesystem::path dir = root.MakeDir("entries" + std::to_string(count));
    bench::MakeEntries(dir, count);
    const std::vector<std::string> ours = {programs + "/vorncmd", "/C", "ARJ L *.ARJ"};
    const std::vector<std::string> find = {"find", dir.string(), "-maxdepth", "1", "-name", "*.arj"};
    const std::vector<std::string> env = {"VORN_DRIVES=C=/", "COMSPEC", "PATH=" + bin.string()};
    bench::RunOnce(ours, dir.string(), "/dev/null", env);
    bench::RunOnce(find, dir.string(), "/dev/null", env);
    bench::Figures a, b;
    for (int run = 0; run < kRuns; ++run) {
      bench::Add(a, bench::RunOnce(ours, dir.string(), "/dev/null", env));
      bench::Add(b, bench::RunOnce(find, dir.string(), "/dev/null", env));
    }
    const bench::Spread s = bench::SpreadOf(a.ms), f = bench::SpreadOf(b.ms);
    std::printf("%9d %8.2f / %7.2f ms %8.2f / %7.2f ms %9.2f %9.2f %11ld %9ld%s\n", count, s.min, s.median, f.min,
                f.median, s.min / f.min, s.median / f.median, a.peakKb, b.peakKb, a.ok && b.ok ? "" : "  (a run failed)");
    std::filesystem::remove_all(dir);
  }
  return 0;
}
