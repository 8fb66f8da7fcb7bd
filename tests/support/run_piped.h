// Runs a program without a terminal: standard input and output are pipes,
// and it has no controlling terminal (a session of its own), as in CI or a
// script. For redirection tests.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace test_support {

struct PipedResult {
  bool exited = false;   // ended by itself
  int exitStatus = -1;   // its exit status when it did
  int termSignal = 0;    // the signal that ended it, else 0
  bool timedOut = false; // killed after the timeout
  std::string stdoutBytes;
  std::string stderrBytes;
};

// `env` as in PtyTerminal::Options (added to the same clean environment);
// `cwd` empty: the test's own. Standard input gets `stdinBytes`, then end of
// file. A program still running after `timeout` is killed.
PipedResult RunPiped(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                     const std::string& cwd = {}, const std::string& stdinBytes = {},
                     std::chrono::milliseconds timeout = std::chrono::seconds(30));

}  // namespace test_support
