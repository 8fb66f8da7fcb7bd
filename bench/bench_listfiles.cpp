// ListFiles and find first/next over a directory of 10,000 entries, beside
// `ls -f` on the same directory in the same run. Goal: at most 3 times the
// time of `ls -f`. Each is timed cold (no cached listing) as the best of a
// few runs; ListFiles also warm.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/listing.h"
#include "dos/dos.h"
#include "dos/drives.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kEntries = 10000;
constexpr int kRuns = 7;

double BestMilliseconds(const std::function<void()>& run) {
  double best = 1e30;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = Clock::now();
    run();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

// Half the names are 8.3 names of their own, half need an alias.
void MakeEntries(const fs::path& dir) {
  for (int i = 0; i < kEntries; ++i) {
    const std::string number = std::to_string(100000 + i).substr(1);
    const std::string name = i % 2 == 0 ? "F" + number + ".TXT" : "long file name " + number + ".text";
    std::ofstream(dir / name) << i;
  }
}

}  // namespace

int main() {
  char pattern[] = "/tmp/vorn-bench-XXXXXX";
  if (!mkdtemp(pattern)) {
    perror("mkdtemp");
    return 0;
  }
  const fs::path dir = pattern;
  MakeEntries(dir);

  const std::string drives = "C=" + dir.string();
  setenv("VORN_DRIVES", drives.c_str(), 1);
  if (chdir(dir.c_str()) != 0) perror("chdir");
  dos::ResetDosView();
  console::DetachFromTerminal(false, false);

  std::size_t found = 0;
  const double findCold = BestMilliseconds([&] {
    dos::InvalidateCache();
    std::vector<dos::DirEntry> entries;
    dos::FindFiles("C:\\*.*", dos::kDirectory, entries);
    found = entries.size();
  });
  const double listCold = BestMilliseconds([] {
    dos::InvalidateCache();
    console::ListFiles("");
  });
  const double listWarm = BestMilliseconds([] { console::ListFiles(""); });

  const std::string command = "ls -f '" + dir.string() + "'";
  std::size_t lines = 0;
  const double ls = BestMilliseconds([&] {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return;
    char buffer[65536];
    lines = 0;
    while (const std::size_t got = fread(buffer, 1, sizeof buffer, pipe)) {
      lines += static_cast<std::size_t>(std::count(buffer, buffer + got, '\n'));
    }
    pclose(pipe);
  });

  std::error_code ignored;
  fs::remove_all(dir, ignored);

  std::cout << "entries:             " << found << " found, " << lines << " from ls -f\n";
  std::cout << "FindFiles (cold):    " << findCold << " ms\n";
  std::cout << "ListFiles (cold):    " << listCold << " ms\n";
  std::cout << "ListFiles (cached):  " << listWarm << " ms\n";
  std::cout << "ls -f:               " << ls << " ms\n";
  std::cout << "ratio ListFiles/ls:  " << listCold / ls << " (goal: at most 3)\n";
  std::cout << "ratio FindFiles/ls:  " << findCold / ls << "\n";
  return 0;
}
