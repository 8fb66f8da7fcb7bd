// A program found on PATH, counted in system calls beside dash: `vorncmd
// /C ARJ` against `dash -c arj` in three current directories (one of 200
// case spellings of ARJ.COM, ARJ.EXE, ARJ.BAT and ARJ that are no
// programs, the same shared with every user as /tmp is, and an empty
// one), along PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:
// /sbin:/bin, alternating run by run. Counted under strace -f: the calls
// of the interpreter's own process (reading PATH, finding arj, starting
// it, waiting for it) and those of the whole run, arj's included. Minimum
// and median of each, and the ratio to dash's.
// Goal: the interpreter's own calls at most 2 x dash's in every directory.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/spread.h"
#include "tests/support/run_piped.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 11;
constexpr const char* kPath = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";

struct Counts {
  double own = 0;    // the first process's calls
  double whole = 0;  // every process's
};

// The calls of one run under strace -f, read from its output file.
bool Count(const std::vector<std::string>& argv, const std::string& cwd, Counts& counts) {
  test_support::TempDir out;
  const std::string file = (out / "trace").string();
  std::vector<std::string> traced = {"strace", "-f", "-qq", "-o", file};
  traced.insert(traced.end(), argv.begin(), argv.end());
  const test_support::PipedResult result =
      test_support::RunPiped(traced, {"PATH=" + std::string(kPath), "VORN_DRIVES=C=/", "COMSPEC"}, cwd);
  if (!result.exited) return false;
  std::ifstream in(file);
  std::string line;
  std::string first;
  counts = {};
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string pid;
    words >> pid;
    // "+++ exited" and signal lines are no calls.
    if (line.find("+++") != std::string::npos || line.find("---") != std::string::npos) continue;
    if (line.find("resumed>") != std::string::npos) continue;  // the end of a call counted at its start
    if (first.empty()) first = pid;
    ++counts.whole;
    if (pid == first) ++counts.own;
  }
  return counts.whole > 0;
}

// 192 case spellings of ARJ.COM, ARJ.EXE and ARJ.BAT (the last directories)
// and the 8 of ARJ, none of them a program.
void MakeSpellings(const fs::path& dir) {
  int made = 0;
  for (const std::string base : {"ARJ.COM", "ARJ.EXE", "ARJ.BAT", "ARJ"}) {
    std::vector<std::size_t> letters;
    for (std::size_t i = 0; i < base.size(); ++i)
      if (base[i] != '.') letters.push_back(i);
    for (unsigned bits = 0; bits < (1u << letters.size()); ++bits) {
      std::string name = base;
      for (std::size_t k = 0; k < letters.size(); ++k)
        if ((bits >> k) & 1) name[letters[k]] = static_cast<char>(name[letters[k]] - 'A' + 'a');
      if (base == "ARJ.BAT") {
        fs::create_directory(dir / name);
      } else {
        std::ofstream(dir / name) << "x";
      }
      ++made;
    }
  }
  std::printf("  %d spellings in %s\n", made, dir.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string vorncmd = argc > 1 ? argv[1] : std::string(VORN_BINARY_DIR) + "/bin/vorncmd";
  if (system("strace -V >/dev/null 2>&1") != 0 || system("dash -c : >/dev/null 2>&1") != 0) {
    std::printf("bench_program_lookup_calls: needs strace and dash; skipped\n");
    return 0;
  }
  test_support::TempDir spellings, shared, empty;
  MakeSpellings(spellings.path());
  MakeSpellings(shared.path());
  fs::permissions(shared.path(), fs::perms::all | fs::perms::sticky_bit);
  const std::vector<std::pair<const char*, std::string>> places = {
      {"200 spellings", spellings.str()}, {"200 spellings, shared", shared.str()}, {"empty", empty.str()}};
  std::printf("A program on PATH, system calls (strace -f), %d runs each, alternating:\n", kRuns);
  bool met = true;
  for (const auto& [place, cwd] : places) {
    std::map<std::string, std::vector<double>> own, whole;
    for (int run = 0; run < kRuns; ++run) {
      for (const auto& [who, command] :
           std::vector<std::pair<std::string, std::vector<std::string>>>{{"vorncmd", {vorncmd, "/C", "ARJ"}},
                                                                         {"dash", {"dash", "-c", "arj"}}}) {
        Counts counts;
        if (!Count(command, cwd, counts)) {
          std::printf("  %s in %s: no count\n", who.c_str(), place);
          return 1;
        }
        own[who].push_back(counts.own);
        whole[who].push_back(counts.whole);
      }
    }
    const bench::Spread mine = bench::SpreadOf(own["vorncmd"]), theirs = bench::SpreadOf(own["dash"]);
    const bench::Spread mineWhole = bench::SpreadOf(whole["vorncmd"]), theirsWhole = bench::SpreadOf(whole["dash"]);
    std::printf("  %-22s own calls vorncmd min %.0f median %.0f, dash min %.0f median %.0f: %.2f x (goal 2)\n", place,
                mine.min, mine.median, theirs.min, theirs.median, mine.median / theirs.median);
    std::printf("  %-22s whole run vorncmd min %.0f median %.0f, dash min %.0f median %.0f: %.2f x\n", "", mineWhole.min,
                mineWhole.median, theirsWhole.min, theirsWhole.median, mineWhole.median / theirsWhole.median);
    met = met && mine.median <= 2 * theirs.median;
  }
  std::printf("  goal %s\n", met ? "met" : "missed");
  return 0;
}
