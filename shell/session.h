// The state of one run of the command interpreter.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dos/program.h"

namespace shell {

// Starts a host program with an argument vector and waits for it: its exit
// status, or -1 with the errno of a failed start. The DOS view's program
// start; tests put a stand-in here that records the runs.
using ProgramStarter =
    std::function<int(const std::string& hostPath, const std::vector<std::string>& arguments, int& error)>;

struct Session {
  bool echo = true;            // ECHO ON: batch lines are shown before they run
  bool exitRequested = false;  // EXIT was given
  int status = 0;              // exit status of the last program started
  bool inBatch = false;        // a batch file is running
  // A batch file started from a batch line: it takes the place of the
  // running one, as DOS does without CALL.
  std::optional<std::string> nextBatch;
  ProgramStarter startProgram = dos::RunHostProgram;
};

}  // namespace shell
