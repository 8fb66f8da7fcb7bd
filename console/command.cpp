// RunCommand: a command line through the DOS command interpreter named by
// COMSPEC, with the terminal set aside while it runs.
#include "console/command.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/error.h"
#include "console/screen_writer.h"
#include "dos/dos.h"
#include "terminal/screen.h"
#include "terminal/tty.h"

namespace console {

namespace {

// DOS keeps a command tail of 127 bytes: "/C ", the command and the CR.
constexpr std::size_t kMaxCommand = 124;

// The interpreter's DOS name: COMSPEC, else \COMMAND.COM on the current drive.
std::string InterpreterName() {
  if (auto comspec = dos::GetEnv("COMSPEC")) return *comspec;
  return std::string(1, dos::CurrentDrive()) + ":\\COMMAND.COM";
}

bool IsProgram(const std::optional<std::string>& hostPath) {
  return hostPath && dos::InspectHostFile(*hostPath) == dos::HostFileKind::Executable;
}

// The interpreter's name is a DOS path. The bundled interpreter (no
// COMSPEC from the host) is taken by its host path.
std::optional<std::string> InterpreterHostPath(const std::string& name) {
  if (!dos::HostHasComspec()) {
    std::string bundled = dos::BundledInterpreterHostPath();
    if (IsProgram(bundled)) return bundled;
  }
  std::optional<std::string> host = dos::HostPathAsTyped(name);
  if (IsProgram(host)) return host;
  return std::nullopt;
}

// The console continues where the child left the cursor; a cursor on the
// key line first gets a line end, as after any output on row 25.
void TakeCursorFromScreen() {
  const terminal::Screen& screen = terminal::TheScreen();
  ConsoleState& state = TheConsole();
  state.CursorRow = std::clamp(screen.cursorRow + 1, 1, terminal::kRows);
  state.CursorColumn = std::clamp(screen.cursorColumn + 1, 1, terminal::kColumns);
  if (state.CursorRow == terminal::kRows) LineEnd();
}

}  // namespace

int RunCommand(std::string_view command, std::source_location where) {
  if (command.size() > kMaxCommand) Fail(ErrorNumber::IllegalFunctionCall, where);

  const std::optional<std::string> host = InterpreterHostPath(InterpreterName());
  if (!host) Fail(ErrorNumber::IllegalFunctionCall, where);

  // The parameter text without its CR, as host text (what the
  // interpreter takes from any program); none at all for interactive use.
  std::vector<std::string> args;
  if (!command.empty()) args.push_back(dos::Cp437ToHostText("/C " + std::string(command)));

  terminal::tty::Suspend();
  int error = 0;
  // The interpreter runs as the terminal's foreground job.
  static constexpr dos::ForegroundJob kJob{.groupChanged = terminal::tty::SetForegroundJob};
  const int status = dos::RunForegroundJob(*host, args, error, kJob);
  terminal::tty::Resume();
  detail::TakeCursorWhenUsed(TakeCursorFromScreen);

  // Only a failed start is a failure; the exit status goes to the caller.
  if (status < 0) Fail(dos::ErrorFromErrno(dos::Operation::Exec, error), where);
  return status;
}

void NoticeAfterCommand(std::string_view text) {
  if (!terminal::tty::WriteLineAfterChild(text)) PrintLine(text);
}

}  // namespace console
