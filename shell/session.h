// The state of one run of the command interpreter.
#pragma once

#include <optional>
#include <string>

namespace shell {

struct Session {
  bool echo = true;            // ECHO ON: batch lines are shown before they run
  bool exitRequested = false;  // EXIT was given
  int status = 0;              // exit status of the last program started
  bool inBatch = false;        // a batch file is running
  // A batch file started from a batch line: it takes the place of the
  // running one, as DOS does without CALL.
  std::optional<std::string> nextBatch;
};

}  // namespace shell
