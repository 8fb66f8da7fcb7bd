// Finding the program a command word names: with a path through the DOS
// view, without one in the current directory and then along PATH; the
// extensions .COM, .EXE and .BAT in that order, then a host program
// without one (ARJ is /usr/bin/arj; VORNARJ.EXE is the host's vornarj).
// The current directory is searched only where nobody but the user (or
// root) can write it, and there only for files that nobody else can
// write: a program another user left in a shared directory never runs in
// place of one on PATH.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

struct Program {
  enum class Kind { Executable, Batch };
  Kind kind = Kind::Executable;
  std::string hostPath;
};

std::optional<Program> FindProgram(std::string_view name);

// The batch file that `name` names, with or without .BAT, in any case,
// as a path typed (no PATH search), by its host path.
std::optional<std::string> FindBatchFile(std::string_view name);

}  // namespace shell
