// Batch files: run line by line inside the interpreter, each line shown
// first (prompt and line) while ECHO is on and the line has no "@".
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shell/session.h"

namespace shell {

// The longest batch line held: the longest argument the host passes to a
// program (MAX_ARG_STRLEN), so no line that could run is ever cut.
inline constexpr std::size_t kLongestBatchLine = 128 * 1024;

// A batch file read a line at a time, one chunk of it held at once, so
// that what a batch file costs is its longest line, not its size: lines
// end at line feeds, carriage returns are dropped, and an end-of-file
// mark (Ctrl-Z) ends the file.
class BatchLineReader {
 public:
  explicit BatchLineReader(const std::string& hostPath);
  ~BatchLineReader();
  BatchLineReader(const BatchLineReader&) = delete;
  BatchLineReader& operator=(const BatchLineReader&) = delete;

  bool Opened() const { return opened_; }
  enum class Status { Line, TooLong, End };
  struct Line {
    Status status;
    std::string text;  // empty for a line longer than kLongestBatchLine
  };
  Line Next();

 private:
  int handle_ = -1;
  bool opened_ = false, ended_ = false;
  // The room of one read: what the reader holds of the file besides the line.
  using Chunk = std::array<char, 64 * 1024>;
  std::unique_ptr<Chunk> chunk_;
  std::size_t at_ = 0, size_ = 0;
};

// Runs one line of a batch file: the interpreter's own line runner,
// handed in so that batch files need not know the interpreter.
using LineRunner = std::function<void(Session& session, std::string_view line)>;

// Runs the batch file and any batch file that one of its lines starts in
// its place, each line through `runLine`. ECHO is as it was before,
// afterwards.
void RunBatchFile(Session& session, const std::string& hostPath, const LineRunner& runLine);

}  // namespace shell
