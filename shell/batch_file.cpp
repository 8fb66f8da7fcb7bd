// Running a batch file line by line, with ECHO and "@".
#include "shell/batch_file.h"

#include "dos/host_files.h"
#include "shell/command_line.h"
#include "shell/internal_commands.h"
#include "shell/output.h"

namespace shell {

std::vector<std::string> BatchLines(std::string_view bytes) {
  const std::size_t mark = bytes.find('\x1a');
  // The first Ctrl-Z cuts the text even in the middle of a line: "DIR", Ctrl-Z, "X" gives the one
  // line "DIR".
  if (mark != std::string_view::npos) bytes = bytes.substr(0, mark);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string line(bytes.substr(start, end - start));
    std::erase(line, '\r');
    lines.push_back(std::move(line));
    // Steps over the line feed. "A\nB" and "A\nB\n" both give A and B: in the second, start then
    // equals the size, so no empty line follows.
    start = end + 1;
  }
  return lines;
}

void RunBatchFile(Session& session, const std::string& hostPath, const LineRunner& runLine) {
  const bool echoBefore = session.echo;
  const bool inBatchBefore = session.inBatch;
  session.inBatch = true;
  std::string current = hostPath;
  while (!session.exitRequested) {
    std::string bytes;
    if (!dos::ReadHostFile(current, bytes)) {
      SayLine("Batch file missing");
      break;
    }
    for (const std::string& line : BatchLines(bytes)) {
      const CommandLine command = SplitCommandLine(line);
      if (command.name.empty() || command.name.front() == ':') continue;  // blank line, label
      if (session.echo && !command.silent) {
        Say("\n");
        SayLine(Prompt() + line);
      }
      runLine(session, line);
      // A line that sets a next batch file ends this one: its remaining lines are not run, and
      // control does not come back to them.
      if (session.exitRequested || session.nextBatch) break;
    }
    if (!session.nextBatch) break;
    current = *session.nextBatch;
    // Cleared before the next file runs; left set, it would break off that file after the first
    // line it runs and start it over.
    session.nextBatch.reset();
  }
  session.inBatch = inBatchBefore;
  session.echo = echoBefore;
}

}  // namespace shell
