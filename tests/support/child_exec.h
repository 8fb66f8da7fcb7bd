// Starting a test program after fork(): everything that needs memory is
// prepared before the fork, so the child only calls async-signal-safe
// functions until execve.
#pragma once

#include <string>
#include <vector>

namespace test_support {

class PreparedExec {
 public:
  // `env` as in ChildEnvironment's overrides; `cwd` empty: unchanged.
  PreparedExec(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               std::string cwd);
  PreparedExec(const PreparedExec&) = delete;
  PreparedExec& operator=(const PreparedExec&) = delete;

  // In the child, once standard input, output and error are in place:
  // every other descriptor closed, default signal handling and an empty
  // signal mask (the tests ignore SIGPIPE, which a program would inherit),
  // the working directory, then the program. Never returns; exit status 127 when the
  // program cannot be started.
  [[noreturn]] void Exec() const;

 private:
  std::vector<std::string> argv_;
  std::vector<std::string> env_;
  std::string cwd_;
  std::vector<char*> argvPointers_;
  std::vector<char*> envPointers_;
  std::string program_;  // argv[0] resolved on PATH
};

// The tests write to pipes and terminals whose reader may have ended:
// a write error, not a SIGPIPE that ends the test binary.
void IgnoreSigpipe();

// A descriptor that becomes readable when the child ends (pidfd_open), or
// -1 where the kernel has none; then the caller polls with a short timeout.
int OpenPidfd(int pid);
// How long one poll() may block while waiting for a child without a pidfd.
inline constexpr int kChildPollMs = 20;

}  // namespace test_support
