// A program run once for a benchmark: started the same way as its peer
// (fork and exec, no shell, a session of its own without a terminal),
// standard input from a file, standard output a pipe drained to its end;
// the wall time from the fork to the reaping, and the child's peak memory.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "tests/support/child_exec.h"

namespace bench {

struct Run {
  double ms = 0;
  long peakKb = 0;
  std::size_t bytes = 0;
  bool ok = false;
};

inline Run RunOnce(const std::vector<std::string>& argv, const std::string& cwd, const std::string& input,
                   const std::vector<std::string>& env = {"VORN_DRIVES=C=/"}) {
  const test_support::PreparedExec exec(argv, env, cwd);
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return {};
  const int in = open(input.c_str(), O_RDONLY | O_CLOEXEC);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  Run run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    dup2(in, 0);
    dup2(out[1], 1);
    dup2(null, 2);
    exec.Exec();
  }
  close(out[1]);
  close(in);
  close(null);
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n > 0) {
      run.bytes += static_cast<std::size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.peakKb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return run;
}

// The runs of one side of a comparison: their times, the highest peak,
// and whether every run ended well.
struct Figures {
  std::vector<double> ms;
  long peakKb = 0;
  bool ok = true;
};

inline void Add(Figures& figures, const Run& run) {
  figures.ms.push_back(run.ms);
  figures.peakKb = std::max(figures.peakKb, run.peakKb);
  figures.ok = figures.ok && run.ok;
}

}  // namespace bench
