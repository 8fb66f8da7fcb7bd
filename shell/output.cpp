// The interpreter's messages written as host text or as bytes.
#include "shell/output.h"

#include <cstdio>
#include <string>

#include "dos/host_text.h"
#include "terminal/tty.h"

namespace shell {

void Say(std::string_view text) {
  // A terminal shows host text; redirected output takes the bytes.
  if (terminal::tty::StandardOutputIsTerminal()) {
    const std::string shown = dos::Cp437ToTerminalText(text);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void SayLine(std::string_view text) {
  Say(text);
  Say("\n");
}

void FlushOutput() { std::fflush(stdout); }

}  // namespace shell
