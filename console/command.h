// RunCommand: a command line through the DOS command interpreter.
#pragma once

#include <source_location>
#include <string_view>

namespace console {

// Answers the interpreter's exit status, which RunCommand itself does not
// judge: a command that ran and failed is no failure of RunCommand.
int RunCommand(std::string_view command, std::source_location where = std::source_location::current());

// Right after RunCommand: `text` as one more line under what the command
// left on the screen, which stays as it is (on the in-memory screen, and
// once the program has drawn again, through PrintLine instead).
void NoticeAfterCommand(std::string_view text);

}  // namespace console
