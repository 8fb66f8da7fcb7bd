// Batch files: run line by line inside the interpreter, each line shown
// first (prompt and line) while ECHO is on and the line has no "@".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/session.h"

namespace shell {

// The lines of a batch file: split at line feeds, carriage returns
// dropped; an end-of-file mark (Ctrl-Z) ends the file.
std::vector<std::string> BatchLines(std::string_view bytes);

// Runs one line of a batch file: the interpreter's own line runner,
// handed in so that batch files need not know the interpreter.
using LineRunner = std::function<void(Session& session, std::string_view line)>;

// Runs the batch file and any batch file that one of its lines starts in
// its place, each line through `runLine`. ECHO is as it was before,
// afterwards.
void RunBatchFile(Session& session, const std::string& hostPath, const LineRunner& runLine);

}  // namespace shell
