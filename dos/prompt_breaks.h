// Ctrl-C and Ctrl-\ at the interpreter's interactive prompt, taken as a
// shell takes them: the terminal sends SIGINT or SIGQUIT, the line being
// typed is dropped and a new prompt follows, and the interpreter goes on.
// A program started meanwhile still gets them: it is in the same process
// group and starts with the default dispositions.
#pragma once

#include <optional>
#include <string_view>

namespace dos {

class PromptBreaks {
 public:
  // Takes SIGINT and SIGQUIT while it lives, where the prompt's lines come
  // from standard input and that is a terminal; elsewhere they end the
  // interpreter as before.
  explicit PromptBreaks(bool readsStandardInput);
  ~PromptBreaks();
  PromptBreaks(const PromptBreaks&) = delete;
  PromptBreaks& operator=(const PromptBreaks&) = delete;

  // Before the prompt is shown: a break that came while a command ran is
  // not the next line's.
  void Arm();

  // Waits until standard input has a line to read; false where a break
  // came first, since Arm. Without a race: a break that comes just before
  // the wait ends it too.
  bool WaitForInput();

  // After the wait or a read that came back without a line: where a break
  // cut it short, what to show for it ("^C", "^\", or nothing where the
  // terminal has echoed it itself), and standard input is ready to be
  // read again; none where the input has ended.
  std::optional<std::string_view> TakeBreak();

 private:
  bool active_ = false;
};

}  // namespace dos
