// Batch files read a line at a time and run line by line.
#include "shell/batch_file.h"

#include <array>
#include <memory>

#include "dos/file_handles.h"
#include "shell/command_line.h"
#include "shell/internal_commands.h"
#include "shell/output.h"

namespace shell {

namespace {

BatchLineReader::Line Ended() { return {BatchLineReader::Status::End, {}}; }

}  // namespace

BatchLineReader::BatchLineReader(const std::string& hostPath) : chunk_(std::make_unique<Chunk>()) {
  opened_ = dos::OpenHandle(hostPath, dos::Access::Read, dos::Operation::OpenRead, handle_) == dos::ErrorNumber::None;
  ended_ = !opened_;
}

BatchLineReader::~BatchLineReader() {
  if (opened_) dos::CloseHandle(handle_);
}

BatchLineReader::Line BatchLineReader::Next() {
  Line line{Status::Line, {}};
  bool consumed = false;  // of this line: a line of nothing but its end still counts
  while (true) {
    if (at_ == size_) {
      std::size_t got = 0;
      if (ended_ || dos::ReadHandle(handle_, chunk_->data(), chunk_->size(), got) != dos::ErrorNumber::None ||
          got == 0) {
        ended_ = true;
        return consumed ? line : Ended();
      }
      at_ = 0;
      size_ = got;
    }
    std::size_t stop = at_;
    while (stop < size_ && (*chunk_)[stop] != '\n' && (*chunk_)[stop] != '\x1a') ++stop;
    if (stop > at_) consumed = true;
    for (std::size_t i = at_; i < stop && line.status == Status::Line; ++i) {
      const char c = (*chunk_)[i];
      if (c == '\r') continue;
      if (line.text.size() == kLongestBatchLine) {
        // Read through, never held: no command is that long.
        line.status = Status::TooLong;
        line.text.clear();
        line.text.shrink_to_fit();
      } else {
        line.text.push_back(c);
      }
    }
    at_ = stop;
    if (stop == size_) continue;
    if ((*chunk_)[stop] == '\x1a') {
      // The end-of-file mark: nothing after it is read.
      ended_ = true;
      at_ = size_;
      return consumed ? line : Ended();
    }
    ++at_;  // past the line feed
    return line;
  }
}

void RunBatchFile(Session& session, const std::string& hostPath, const LineRunner& runLine) {
  const bool echoBefore = session.echo;
  const bool inBatchBefore = session.inBatch;
  session.inBatch = true;
  std::string current = hostPath;
  while (!session.exitRequested) {
    BatchLineReader reader(current);
    if (!reader.Opened()) {
      SayLine("Batch file missing");
      break;
    }
    for (BatchLineReader::Line line = reader.Next(); line.status != BatchLineReader::Status::End; line = reader.Next()) {
      if (line.status == BatchLineReader::Status::TooLong) {
        SayLine("Bad command or file name");
        continue;
      }
      const CommandLine command = SplitCommandLine(line.text);
      if (command.name.empty() || command.name.front() == ':') continue;  // blank line, label
      if (session.echo && !command.silent) {
        Say("\n");
        SayLine(Prompt() + line.text);
      }
      runLine(session, line.text);
      if (session.exitRequested || session.nextBatch) break;
    }
    if (!session.nextBatch) break;
    current = *session.nextBatch;
    session.nextBatch.reset();
  }
  session.inBatch = inBatchBefore;
  session.echo = echoBefore;
}

}  // namespace shell
