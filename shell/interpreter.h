// The command interpreter: one command line at a time, a /C command, a
// batch file named as the first argument, or interactive use with a DOS
// prompt until EXIT or the end of input.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "shell/session.h"

namespace shell {

// Runs one command line (CP437): an internal command, a batch file or a
// program.
void RunLine(Session& session, std::string_view line);

// The whole run for vorncmd's arguments; answers the exit status. The
// arguments and the lines read from `input` are host text; a batch file's
// lines are CP437, as the DOS file it is.
int RunInterpreter(const std::vector<std::string>& hostArguments, std::istream& input);

}  // namespace shell
