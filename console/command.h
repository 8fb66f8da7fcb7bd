// RunCommand: a command line through the DOS command interpreter.
#pragma once

#include <source_location>
#include <string_view>

namespace console {

void RunCommand(std::string_view command, std::source_location where = std::source_location::current());

}  // namespace console
