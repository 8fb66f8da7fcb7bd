// The commands the interpreter carries out itself: CD (CHDIR), CLS, ECHO,
// EXIT and REM.
#pragma once

#include <string>
#include <string_view>

#include "shell/session.h"

namespace shell {

// Runs `name` with `tail` (everything after the name, as typed) when it is
// an internal command; false when it is not one.
bool RunInternalCommand(Session& session, std::string_view name, std::string_view tail);

// "C:\DIR": the current drive and directory, as CD and the prompt show them.
std::string CurrentPathText();

// "C:\DIR>", the prompt.
std::string Prompt();

}  // namespace shell
