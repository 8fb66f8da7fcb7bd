// Batch files: run line by line inside the interpreter, each line shown
// first (prompt and line) while ECHO is on and the line has no "@".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/session.h"

namespace shell {

// The lines of a batch file: split at line feeds, carriage returns
// dropped; an end-of-file mark (Ctrl-Z) ends the file.
std::vector<std::string> BatchLines(std::string_view bytes);

// Runs the batch file and any batch file that one of its lines starts in
// its place. ECHO is as it was before, afterwards.
void RunBatchFile(Session& session, const std::string& hostPath);

}  // namespace shell
