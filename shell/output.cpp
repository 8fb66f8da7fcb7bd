// The interpreter's messages written as host text or as bytes.
#include "shell/output.h"

#include <string>

#include "dos/host_text.h"
#include "dos/standard_streams.h"
#include "terminal/tty.h"

namespace shell {

void Say(std::string_view text) {
  // A terminal shows host text; redirected output takes the bytes.
  if (terminal::tty::StandardOutputIsTerminal()) {
    dos::WriteStandardOutput(dos::Cp437ToTerminalText(text));
    return;
  }
  dos::WriteStandardOutput(text);
}

void SayLine(std::string_view text) {
  Say(text);
  Say("\n");
}

void FlushOutput() { dos::FlushStandardOutput(); }

}  // namespace shell
