// The interpreter's ways of running: /C, a batch file, the interactive prompt.
#include "shell/interpreter.h"

#include <algorithm>
#include <iostream>

#include "dos/directory_cache.h"
#include "dos/errors.h"
#include "dos/host_text.h"
#include "dos/program.h"
#include "dos/prompt_breaks.h"
#include "shell/argument_vector.h"
#include "shell/arguments.h"
#include "shell/arj_command_line.h"
#include "shell/batch_file.h"
#include "shell/command_line.h"
#include "shell/internal_commands.h"
#include "shell/output.h"
#include "shell/program_lookup.h"
#include "shell/refusal.h"

namespace shell {

namespace {

// The status of a command that could not be started.
constexpr int kNotStarted = 1;

// Host text that has no CP437 form: run as it stands, a name would name
// another file.
constexpr std::string_view kBadText = "Invalid character in command line";

// The arguments as CP437; none where one has no CP437 form.
std::optional<std::vector<std::string>> Cp437Arguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> converted;
  for (const std::string& argument : arguments) {
    std::optional<std::string> cp437 = dos::HostTextToCp437(argument);
    if (!cp437) return std::nullopt;
    converted.push_back(std::move(*cp437));
  }
  return converted;
}

// The runs a program's words give: one, but for ARJ's command line with a
// wildcard archive name; held to the room a start has for arguments (less
// the program's own name).
Runs RunsOf(const Program& program, std::string_view tail) {
  const std::vector<std::string> words = SplitWords(tail);
  const std::size_t room = dos::ArgumentRoom();
  const std::size_t own = std::min(room, dos::ArgumentCost(program.hostPath));
  if (IsArj(program.hostPath)) return ArjRuns(words, room - own);
  return Runs{HostArguments(words, room - own), {}, {}};
}

// Runs each argument vector in turn; the status is the highest of them.
void StartProgram(Session& session, const Program& program, std::string_view tail) {
  Runs runs;
  try {
    runs = RunsOf(program, tail);
  } catch (const Refusal& refusal) {
    session.status = kNotStarted;
    SayLine(refusal.message);
    return;
  }
  int highest = 0;
  for (std::size_t run = 0; run < runs.Count(); ++run) {
    const std::vector<std::string> arguments = ArgumentVector(runs.Run(run));
    FlushOutput();
    int error = 0;
    const int status = session.startProgram(program.hostPath, arguments, error);
    dos::InvalidateCache();  // the program may have changed any directory
    if (status < 0) {
      session.status = kNotStarted;
      const bool noMemory = dos::ErrorFromErrno(dos::Operation::Exec, error) == dos::ErrorNumber::OutOfMemory;
      SayLine(noMemory ? "Insufficient memory" : "Bad command or file name");
      return;
    }
    highest = std::max(highest, status);
  }
  session.status = highest;
}

}  // namespace

void RunLine(Session& session, std::string_view line) {
  const CommandLine command = SplitCommandLine(line);
  if (command.name.empty()) return;
  if (RunInternalCommand(session, command.name, command.tail)) return;
  const std::optional<Program> program = FindProgram(command.name);
  if (!program) {
    session.status = kNotStarted;
    SayLine("Bad command or file name");
    return;
  }
  if (program->kind == Program::Kind::Batch) {
    // A batch file's own arguments (%1 ...) are not taken over.
    if (session.inBatch) {
      session.nextBatch = program->hostPath;
    } else {
      RunBatchFile(session, program->hostPath, RunLine);
    }
    return;
  }
  StartProgram(session, *program, command.tail);
}

int RunInterpreter(const std::vector<std::string>& hostArguments, std::istream& input) {
  Session session;
  // The arguments and typed lines come as host text; inside, CP437.
  const std::optional<std::vector<std::string>> cp437Arguments = Cp437Arguments(hostArguments);
  if (!cp437Arguments) {
    SayLine(kBadText);
    FlushOutput();
    return kNotStarted;
  }
  const std::vector<std::string>& arguments = *cp437Arguments;
  const std::string parameters = ParameterText(arguments);
  const std::optional<std::string> command = CommandOfParameterText(parameters);
  if (command && !command->empty()) {
    RunLine(session, *command);
    FlushOutput();
    return session.status;
  }
  // "vorncmd VORN.BAT" runs the batch file, as "sh FILE" runs a script;
  // any other first word is no command the interpreter can run.
  const bool blank = parameters.find_first_not_of(" \t") == std::string::npos;
  if (!command && !blank) {
    const std::optional<std::string> batch = FindBatchFile(arguments.front());
    if (!batch) {
      SayLine("Bad command or file name");
      FlushOutput();
      return kNotStarted;
    }
    RunBatchFile(session, *batch, RunLine);
    FlushOutput();
    return session.status;
  }

  // Interactive: a prompt, a line, until EXIT or the end of the input. An
  // empty line after each command, as DOS leaves one. Ctrl-C (or
  // Ctrl-\) drops the line typed and gives a new prompt.
  dos::PromptBreaks breaks(&input == &std::cin);
  std::string hostLine;
  bool afterCommand = false;
  while (!session.exitRequested) {
    breaks.Arm();
    if (session.echo) {
      if (afterCommand) Say("\n");
      Say(Prompt());
    }
    FlushOutput();
    if (!breaks.WaitForInput() || !std::getline(input, hostLine)) {
      if (const std::optional<std::string_view> shown = breaks.TakeBreak()) {
        input.clear();
        Say(std::string(*shown) + "\n");
        afterCommand = false;
        continue;
      }
      if (session.echo) Say("\n");
      break;
    }
    const std::optional<std::string> line = dos::HostTextToCp437(hostLine);
    if (!line) {
      session.status = kNotStarted;
      SayLine(kBadText);
      afterCommand = true;
      continue;
    }
    afterCommand = !SplitCommandLine(*line).name.empty();
    RunLine(session, *line);
  }
  FlushOutput();
  return 0;
}

}  // namespace shell
