// vorncmd's look-ups, end to end: `vorncmd /C ARJ L TARGETARCHIVE.ARJ`
// (one long name, typed in upper case, that the host holds in lower case),
// `vorncmd /C ARJ L *.ARJ` (a wildcard) and `vorncmd /C ARJ` found along a
// PATH of twelve directories, each in a directory of 100,000 entries and
// in one of 2 entries, alternating run by run. ARJ is a stand-in that ends
// at once (/bin/true by the name arj), so that what is measured is
// vorncmd's own work and the start of the program. Minimum and median of
// each, the large directory as a ratio of the small one, and where strace
// is there the system calls of one run of each. An argument names another
// vorncmd to measure instead (an earlier build).
// Goal: a name and a program found in the large directory within 1.5 x the
// small one. A wildcard reads the whole directory by its nature; its goal
// is no system call for each entry.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/many_entries.h"
#include "bench/spread.h"
#include "tests/support/run_piped.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kRuns = 21;
constexpr int kLargeEntries = 100000;
constexpr int kPathDirectories = 12;

std::string vorncmd = std::string(VORN_BINARY_DIR) + "/bin/vorncmd";

struct Subject {
  const char* name;
  std::string command;
  std::string cwd;
  std::string path;  // PATH for vorncmd
  std::vector<double> times;
  bool ok = true;
};

std::vector<std::string> Environment(const Subject& subject) {
  return {"VORN_DRIVES=C=/", "COMSPEC", "PATH=" + subject.path};
}

void RunOnce(Subject& subject) {
  const auto start = Clock::now();
  const test_support::PipedResult result =
      test_support::RunPiped({vorncmd, "/C", subject.command},
                             Environment(subject), subject.cwd);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (!result.exited || result.exitStatus != 0 || !result.stdoutBytes.empty()) {
    std::fprintf(stderr, "%s: status %d, said '%s'\n", subject.name, result.exitStatus, result.stdoutBytes.c_str());
    subject.ok = false;
    return;
  }
  subject.times.push_back(ms);
}

// The system calls of one run, counted by strace; -1 without strace.
long SystemCalls(const Subject& subject, const fs::path& scratch) {
  if (access("/usr/bin/strace", X_OK) != 0) return -1;
  const fs::path summary = scratch / "strace.txt";
  const test_support::PipedResult result = test_support::RunPiped(
      {"/usr/bin/strace", "-f", "-c", "-o", summary.string(), vorncmd, "/C", subject.command},
      Environment(subject), subject.cwd);
  if (!result.exited) return -1;
  std::ifstream in(summary);
  std::string line, last;
  // The last line holds the total: "100.00 time seconds usecs calls errors total".
  while (std::getline(in, line)) {
    if (line.find("total") != std::string::npos) last = line;
  }
  long seconds = 0, usecs = 0, calls = -1;
  double percent = 0;
  if (std::sscanf(last.c_str(), "%lf %ld.%ld %*d %ld", &percent, &seconds, &usecs, &calls) != 4) {
    std::sscanf(last.c_str(), "%lf %ld.%ld %ld", &percent, &seconds, &usecs, &calls);
  }
  return calls;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) vorncmd = argv[1];
  test_support::TempDir root;
  root.MakeDir("small");
  root.WriteFile("small/targetarchive.arj", "");
  root.WriteFile("small/other.txt", "");
  root.MakeDir("large");
  bench::MakeEntries(root / "large", kLargeEntries);
  root.WriteFile("large/targetarchive.arj", "");
  // The stand-in arj at the end of a PATH of twelve directories, the
  // others holding two entries each, or (large) the first of 100,000.
  root.MakeDir("bin");
  fs::create_symlink("/bin/true", root / "bin/arj");
  std::string smallPath, largePath;
  for (int i = 0; i < kPathDirectories - 1; ++i) {
    const std::string dir = "path" + std::to_string(i);
    root.MakeDir(dir);
    root.WriteFile(dir + "/one", "");
    root.WriteFile(dir + "/two", "");
    smallPath += (root / dir).string() + ":";
    largePath += (i == 0 ? (root / "large").string() : (root / dir).string()) + ":";
  }
  smallPath += (root / "bin").string();
  largePath += (root / "bin").string();
  const std::string small = (root / "small").string(), large = (root / "large").string();
  const std::string onePath = (root / "bin").string();

  std::vector<Subject> subjects = {
      {"TARGETARCHIVE.ARJ, 2", "ARJ L TARGETARCHIVE.ARJ", small, onePath, {}},
      {"TARGETARCHIVE.ARJ, 100k", "ARJ L TARGETARCHIVE.ARJ", large, onePath, {}},
      {"*.ARJ, 2", "ARJ L *.ARJ", small, onePath, {}},
      {"*.ARJ, 100k", "ARJ L *.ARJ", large, onePath, {}},
      {"ARJ on PATH, 2", "ARJ", small, smallPath, {}},
      {"ARJ on PATH, 100k", "ARJ", small, largePath, {}},
  };
  // One run of each first, so that the kernel's caches are warm for all.
  for (Subject& subject : subjects) {
    RunOnce(subject);
    subject.times.clear();
  }
  for (int run = 0; run < kRuns; ++run) {
    for (Subject& subject : subjects) RunOnce(subject);
  }

  std::printf("vorncmd look-ups end to end, %d runs each, alternating; arj a stand-in that ends at once\n", kRuns);
  std::printf("%-26s %9s %10s %9s %12s %8s\n", "case", "min ms", "median ms", "x small", "x small med", "calls");
  bool withinGoal = true;
  long wildcardCalls[2] = {0, 0};
  for (std::size_t i = 0; i < subjects.size(); ++i) {
    const Subject& subject = subjects[i];
    const bench::Spread spread = bench::SpreadOf(subject.times);
    const bench::Spread base = bench::SpreadOf(subjects[i - i % 2].times);
    const double ratio = spread.min / base.min;
    const bool wildcard = subject.command.find('*') != std::string::npos;
    if (i % 2 == 1 && !wildcard && ratio > 1.5) withinGoal = false;
    const long calls = SystemCalls(subject, root.path());
    if (wildcard) wildcardCalls[i % 2] = calls;
    std::printf("%-26s %9.2f %10.2f %9.2f %12.2f %8ld%s\n", subject.name, spread.min, spread.median, ratio,
                spread.median / base.median, calls, subject.ok ? "" : "  (failed)");
  }
  std::printf("\ngoal: a name and a program in 100,000 entries within 1.5 x 2 entries: %s\n",
              withinGoal ? "met" : "MISSED");
  if (wildcardCalls[0] >= 0 && wildcardCalls[1] >= 0) {
    const bool fewCalls = wildcardCalls[1] - wildcardCalls[0] < kLargeEntries / 10;
    std::printf("goal: a wildcard over 100,000 entries without a call for each: %s (%ld more calls)\n",
                fewCalls ? "met" : "MISSED", wildcardCalls[1] - wildcardCalls[0]);
  }
  return 0;
}
